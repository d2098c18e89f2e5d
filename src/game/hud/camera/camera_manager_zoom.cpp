// Zoom, and the looks of the thermal view and of a missile's camera.

#include "engine/render/camera.h"
#include "engine/render/post_volume.h"
#include "engine/scene/clock.h"
#include "game/ai/ac130.h"
#include "game/core/match_events.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/damage/tank_damage_model.h"
#include "game/hud/camera/camera_types.h"
#include "game/hud/camera/zoom_memory.h"
#include "game/loadout/weapon_catalog.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"

namespace velkor {
namespace {

constexpr float MAX_ZOOM = 10;
constexpr float MAX_ZOOM_IN_REPLAY = 50;
constexpr float TANK_SIGHT_ZOOM = 4;
constexpr float ZOOM_CHANGE_SPEED = 3;        ///< per second at full input; faster in proportion above `MAX_ZOOM`
constexpr float ZOOM_BLEND_RATE = 5;          ///< per second
constexpr float MIN_TRACKED_DISTANCE = 0.1f;  ///< metres

void Switch(Ref<PostVolume> volume, bool on) {
  if (volume) volume->SetEnabled(on);
}

}  // namespace

// In a replay the limit is a flat 50, whatever the seat's optics say. Elsewhere the optics can
// only raise it above 10: a seat with optics of 6 still gets 10, one with 20 gets 20.
float CameraManager::CurrentMaxZoom() const {
  return IsReplaying() ? MAX_ZOOM_IN_REPLAY : Max(MAX_ZOOM, _seatOpticsMaxZoom);
}

void CameraManager::TryToggleZoom() {
  if (_zoomCooldownLeft > 0) return;
  isZoomOn = !isZoomOn;
  _zoomCooldownLeft = zoomCooldown;
}

// Unlike the toggle, this works during the cooldown and starts it afresh, so a toggle that comes
// right after is ignored until the time runs out.
void CameraManager::ZoomOff() {
  isZoomOn = false;
  _zoomCooldownLeft = zoomCooldown;
}

// Each missing link gives null: a seat that is not a driver's, no unit, no armour model, no main
// gun, no action camera, or a gun absent from the ready turrets. `ViewOf`, `IsOffered` and
// `SwitchZoomMemory` share this test, so the camera setup, the offer and the starting zoom agree.
Ref<Turret> CameraManager::TankSightGun(Ref<VehicleSeat> seat) {
  const auto unit = seat.Is<VehicleSeatDriver>() ? seat->Unit() : nullptr;
  const auto armor = unit ? unit->GetComponent<TankDamageModel>() : nullptr;
  const auto gun = armor ? armor->mainGun : nullptr;
  return gun && gun->actionCamera && std::ranges::count(ReadyTurrets(seat), gun) > 0 ? gun : nullptr;
}

float CameraManager::OpticsMaxZoomOf(Ref<VehicleSeat> seat) {
  if (!seat) return 0;
  float best = seat->opticsMaxZoom;
  if (!seat->argumentedWeaponSystem) return best;
  for (const auto system : seat->argumentedWeaponSystem->weaponSystems) {
    if (const auto definition = WeaponCatalog::DefinitionOf(system)) best = Max(best, definition->opticsMaxZoom);
  }
  return best;
}

void CameraManager::SwitchZoomMemory(Ref<VehicleSeat> seat, GameCameraType type) {
  // Set before anything else, because `CurrentMaxZoom` clamps the target with it on the next
  // update.
  _seatOpticsMaxZoom = OpticsMaxZoomOf(seat);
  const auto unit = seat ? seat->Unit() : nullptr;
  const ZoomMemory::Key key =
      unit ? ZoomMemory::Key{unit->unitName, seat->parent->GetSeatIndex(seat), type} : ZoomMemory::Key{"", -1, type};
  const bool tankSight = type == GameCameraType::GUNNER_SIGHT && TankSightGun(seat);
  // Hands over the present zoom along with a starting state: 4 and switched on for a tank sight,
  // otherwise the lowest level and switched off. A null answer leaves the present zoom alone.
  const auto state = _zoomMemory->Switch(key, {targetZoomLevel, isZoomOn},
                                         {tankSight ? TANK_SIGHT_ZOOM : TARGET_ZOOM_LEVEL_MIN, tankSight});
  if (!state) return;
  targetZoomLevel = state->targetZoomLevel;
  isZoomOn = state->isZoomOn;
}

void CameraManager::UpdateZoom() {
  const float dt = Time::UnscaledDelta();
  UpdateTargetZoom(dt);
  // Switching off blends toward 1 but leaves `targetZoomLevel` untouched, so switching on again
  // returns to the same level.
  _zoomLevel = Lerp(_zoomLevel, isZoomOn ? targetZoomLevel : 1, ZOOM_BLEND_RATE * dt);

  const auto driver = selectedSeat.As<VehicleSeatDriver>();
  if (driver && currentGameCameraType == GameCameraType::UNIT_FPS_POV)
    driver->UpdatePOVZoomPosition(isZoomOn, ZOOM_BLEND_RATE * dt);
}

void CameraManager::UpdateTargetZoom(float dt) {
  if (!IsReplaying() || !trackingTarget) autoZoom = false;
  const float change = targetZoomInput * ZOOM_CHANGE_SPEED * dt;
  if (const auto distance = autoZoom ? TrackedDistance() : std::nullopt) {
    // Zoom follows distance, which keeps the target about equally large in the picture. At 0.02
    // per metre, 200 m asks for 4 and 400 m for 8; the input changes the ratio, not the level.
    _autoZoomPerMetre *= 1 + change;
    targetZoomLevel = Lerp(targetZoomLevel, _autoZoomPerMetre * *distance, ZOOM_BLEND_RATE * dt);
  } else {
    // At level 30 the factor is 3, so full input adds 9 levels a second instead of 3.
    targetZoomLevel += change * Max(1, targetZoomLevel / MAX_ZOOM);
  }
  targetZoomLevel = Clamp(targetZoomLevel, TARGET_ZOOM_LEVEL_MIN, CurrentMaxZoom());
}

void CameraManager::SetAutoZoom(bool on) {
  if (!on) {
    autoZoom = false;
  } else if (const auto distance = TrackedDistance()) {
    // Starting from the zoom in effect avoids a jump when auto zoom takes over. `TrackedDistance`
    // gives nothing below 0.1 m, so the divisor is never zero; without a distance the request
    // changes nothing.
    _autoZoomPerMetre = _actualZoomLevel / *distance;
    autoZoom = isZoomOn = true;
  }
}

std::optional<float> CameraManager::TrackedDistance() const {
  if (!mainCamera || !trackingTarget) return {};
  const float distance = Distance(mainCamera->Position(), trackingTarget->Position());
  return distance < MIN_TRACKED_DISTANCE ? std::nullopt : std::optional(distance);
}

void CameraManager::FLIROn() {
  isFLIROn = true;
  Switch(AC130::GetActivePlayerAC130() ? ac130Volume : flirVolume, true);
}

void CameraManager::FLIROff() {
  isFLIROn = false;
  // Both volumes go off, since the one that `FLIROn` chose depended on whether an AC130 was active
  // at that moment.
  Switch(flirVolume, false);
  Switch(ac130Volume, false);
}

void CameraManager::ManualMissileFxOn() { Switch(manualMissileVolume, true); }
void CameraManager::ManualMissileFxOff() { Switch(manualMissileVolume, false); }

}  // namespace velkor
