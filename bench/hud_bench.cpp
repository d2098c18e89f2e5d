#include <benchmark/benchmark.h>

#include "engine/base/random.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/graphics.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_rect.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/common/hud_paint.h"
#include "game/hud/markers/general_hud.h"
#include "game/hud/stage/stage_ui.h"
#include "game/hud/tactical/tactical_display_slots.h"
#include "game/weapons/player.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

constexpr std::size_t UNITS = 50;
constexpr std::size_t MOST_DRAWS = 30;
constexpr float TARGET_RANGE = 3000;   // metres ahead of the camera
constexpr float TARGET_SPREAD = 0.3f;  // of the range, to either side and up and down: well within the view

enum class Seat { Pilot, Gunner };

Ref<SceneObject> Place(std::string_view path, Vec3 position = {}) {
  return Instantiate(Assets::LoadTemplate(path), position, {});
}

/// How many of the units' markers lie on the screen.
std::size_t MarkersInView(const GeneralHUD& hud) {
  const Rect screen = hud.GetRect().LocalRect();
  return static_cast<std::size_t>(std::ranges::count_if(hud.Markers(), [&](const GeneralHUD::Marker& marker) {
    const auto at = marker.target ? HudPaint::Project(hud.Node(), marker.target->Position()) : std::nullopt;
    return at && screen.Contains(*at);
  }));
}

/// A whole frame, updated and painted, of the player in that seat with 50 enemies in view and on his own sensors. They
/// do nothing else. Without the HUD it is the same frame, for comparison: what the HUD adds is the difference.
void MeasureFrame(benchmark::State& state, std::string_view vehicle, Seat kind, bool withHud) {
  World world;
  Place("game/cameras");
  Place("game/player");
  const auto own = Place(vehicle)->GetComponent<IUnit>();
  Player::Instance->SetUnit(own, false);
  const Ref<VehicleSeat> seat = kind == Seat::Pilot
                                    ? Ref<VehicleSeat>(own->seatSystem->EnterFirstDriVehicleSeat(SeatUser::Player))
                                    : own->seatSystem->EnterFirstGunnerVehicleSeat(SeatUser::Player);
  CameraManager::Instance->SetCamera(seat);
  if (withHud) Place("hud/stage/stage");

  DrawList draws;
  const auto frame = [&] {
    world.Step(1.0f / 60);
    draws.Clear();
    Graphics::Overlay()(draws);
  };
  frame();

  const auto& view = Camera::Main()->Node();
  for (std::size_t i = 0; i < UNITS; ++i) {
    const Vec2 offset = Random().InsideUnitCircle() * TARGET_SPREAD * TARGET_RANGE;
    const Vec3 at = view.Position() + view.Forward() * TARGET_RANGE + view.Right() * offset.x + view.Up() * offset.y;
    const auto target = Place("units/air/f-16/f-16", at);
    target->SetActive(false);
    target->GetComponent<IUnit>()->team = Team::Red;
    own->sensor->RegisterDetectedUnit(target->GetComponent<IUnit>());
  }
  for (int i = 0; i < 10; ++i) frame();  // the HUD takes its seat
  // The warning receiver on the left; the radar keeps the right.
  if (withHud && kind == Seat::Pilot) {
    for (int press = 0; press < 2; ++press) StageUI::Instance->displays->SelectNextTacticalDisplay();
  }

  for (int i = 0; i < 30; ++i) frame();
  for (auto _ : state) frame();
  state.counters["draws"] = static_cast<double>(draws.Items().size());
  state.counters["vertices"] = static_cast<double>(draws.Vertices().size());
  if (!withHud) return;
  if (MarkersInView(*seat->generalHUD->GetComponent<GeneralHUD>()) != UNITS) state.SkipWithError("markers are missing");
  if (kind == Seat::Pilot && (!StageUI::Instance->displays->ShownLeft() || !StageUI::Instance->displays->ShownRight()))
    state.SkipWithError("a display is missing");
  if (draws.Items().size() > MOST_DRAWS) state.SkipWithError("the HUD takes more than 30 draws");
}

/// The fullest HUD: flight instruments, markers and two displays.
void HudWith50Units(benchmark::State& state) { MeasureFrame(state, "units/air/f-16/f-16", Seat::Pilot, true); }
void HudWith50UnitsAtAGun(benchmark::State& state) {
  MeasureFrame(state, "units/ground/m163-vads/m163-vads", Seat::Gunner, true);
}
void NoHudWith50Units(benchmark::State& state) { MeasureFrame(state, "units/air/f-16/f-16", Seat::Pilot, false); }
void NoHudWith50UnitsAtAGun(benchmark::State& state) {
  MeasureFrame(state, "units/ground/m163-vads/m163-vads", Seat::Gunner, false);
}
BENCHMARK(HudWith50Units)->Iterations(120)->Unit(benchmark::kMicrosecond);
BENCHMARK(HudWith50UnitsAtAGun)->Iterations(120)->Unit(benchmark::kMicrosecond);
BENCHMARK(NoHudWith50Units)->Iterations(120)->Unit(benchmark::kMicrosecond);
BENCHMARK(NoHudWith50UnitsAtAGun)->Iterations(120)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velkor
