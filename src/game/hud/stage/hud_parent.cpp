/*
 * Chooses which form of a seat's display is visible. Enabling fills in unset references,
 * subscribes to the signals that can change the choice, and evaluates once for the present state.
 * Each signal then reruns the whole evaluation, which reads camera, game and cinematic state
 * afresh.
 */
#include "game/hud/stage/hud_parent.h"

#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "engine/ui/canvas.h"
#include "game/core/match_events.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_manager.h"
#include "game/mission/cinematic_manager.h"

namespace velkor {
namespace {

const RegisterTypes<HUDParent> registered;
WorldLocal<Signal<>> refreshAsked;

}  // namespace

void HUDParent::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, showHUDInPOV, showHUDInNonPOV, seat, hud, fakeHUD, canvas, centerMarker,
                variableDistanceObjects, activeLayer, inactiveLayer);
}

void HUDParent::RefreshAll() { (*refreshAsked)(); }

void HUDParent::OnEnable() {
  if (!seat) seat = Node().GetComponentInParent<VehicleSeat>();
  if (!canvas) canvas = GetComponent<Canvas>();

  const auto follow = [this](auto& signal) {
    // The handler drops whatever arguments a signal carries, as the evaluation reads the current
    // values itself.
    _connections.push_back(signal.Connect([this](auto...) { UpdateHUDVisibility(); }));
  };
  follow(*refreshAsked);
  follow(CinematicManager::PlayingChanged());
  if (const auto cameras = CameraManager::Instance) {
    follow(cameras->onCameraTypeChanged);
    follow(cameras->onSelectedSeatChanged);
  }
  UpdateHUDVisibility();
}

void HUDParent::UpdateHUDVisibility() {
  using enum GameCameraType;
  const auto cameras = CameraManager::Instance;
  if (!cameras || !seat) return;

  const GameCameraType type = cameras->currentGameCameraType;
  const bool inPlay = Velkor::CurrentState() == GameState::Stage || Velkor::CurrentState() == GameState::Pause;
  const bool hideAll = type == BOMB_CAM || type == FLYBY_CAM || CinematicManager::IsPlaying();
  const bool shown = inPlay && cameras->selectedSeat == seat && !hideAll;
  const bool cinematicMode = Velkor::Instance && Velkor::Instance->isCinematicMode;
  // Cinematic mode counts only outside UNIT_FPS_POV, where showHUDInPOV alone decides.
  const bool suitsCamera =
      type == UNIT_FPS_POV ? showHUDInPOV : showHUDInNonPOV && !cinematicMode && type != FLY_MAN && type != FREE_TOUCH;
  const bool real = shown && suitsCamera;

  if (hud) {
    hud->SetActive(real);
    Node().SetLayer(real ? activeLayer : inactiveLayer);
  }
  // With the default flags, the selected seat in an ordinary outside view has shown true and real
  // false, so the substitute appears; under BOMB_CAM both are false and neither display does.
  if (fakeHUD) fakeHUD->SetActive(shown && !real);
  if (centerMarker) centerMarker->SetActive(type != FREE_ORBIT_CURSOR);
  if (canvas) canvas->SetEnabled(shown);
  UpdateVariableDistanceObjects();
}

void HUDParent::UpdateVariableDistanceObjects() const {
  const float distance = seat->povCam ? Distance(seat->povCam->Position(), Position()) : 0;
  // Without a povCam the distance is 0, so this return also guards the division below.
  if (distance < MIN_DIRECTION_LENGTH) return;
  for (const auto object : variableDistanceObjects) {
    if (!object) continue;
    const Vec3 place = object->LocalPosition();
    object->SetLocalPosition({place.x, place.y, HUD_DISTANCE});
    // Scaling with the distance keeps a symbol's apparent size: an eye 1.95 m away gives 1950 /
    // 1.95 = 1000.
    object->SetLocalScale(Vec3::ONE * (HUD_DISTANCE / distance));
  }
}

}  // namespace velkor
