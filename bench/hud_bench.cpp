#include <benchmark/benchmark.h>

#include "engine/base/random.h"
#include "engine/render/draw_list.h"
#include "engine/render/graphics.h"
#include "engine/scene/world.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/markers/general_hud.h"
#include "game/weapons/player.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

constexpr std::size_t UNITS = 50;

Ref<SceneObject> Place(std::string_view path, Vec3 position = {}) {
  return Instantiate(Assets::LoadTemplate(path), position, {});
}

/// A whole frame, updated and painted, of a gunner who has 50 targets in view and on his radar. They do nothing else.
void HudWith50Units(benchmark::State& state) {
  World world;
  Place("game/cameras");
  Place("game/player");
  const auto own = Place("units/ground/m163-vads/m163-vads")->GetComponent<IUnit>();
  Player::Instance->SetUnit(own, false);
  const Ref<VehicleSeat> seat = own->seatSystem->EnterFirstGunnerVehicleSeat(SeatUser::Player);
  CameraManager::Instance->SetCamera(seat);
  Place("hud/stage/stage");

  for (std::size_t i = 0; i < UNITS; ++i) {
    const auto target = Place("units/air/f-16/f-16", Vec3{0, 0, 3000} + Random().InsideUnitSphere() * 1000);
    target->SetActive(false);
    target->GetComponent<IUnit>()->team = Team::Red;
    own->sensor->RegisterDetectedUnit(target->GetComponent<IUnit>());
  }

  DrawList draws;
  const auto frame = [&] {
    world.Step(1.0f / 60);
    draws.Clear();
    Graphics::Overlay()(draws);
  };
  for (int i = 0; i < 30; ++i) frame();
  for (auto _ : state) frame();
  state.counters["draws"] = static_cast<double>(draws.Items().size());
  state.counters["vertices"] = static_cast<double>(draws.Vertices().size());
  if (seat->generalHUD->GetComponent<GeneralHUD>()->Markers().size() != UNITS)
    state.SkipWithError("markers are missing");
}
BENCHMARK(HudWith50Units)->Iterations(120)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velkor
