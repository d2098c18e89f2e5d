/*
 * Launches a drone as a unit of its own in place of the racked missile. TryFire chooses between
 * manual and AI flight, has SpawnDrone create the unit, and only then spends the round. For manual
 * flight BeginManualControl moves the player and the camera to the drone and switches off the
 * owner's input. The drone's death calls ReturnFromManualDrone, which hands control back if the
 * player is still in that drone.
 */
#include "game/weapons/missiles/shahed_rail_holder.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/register.h"
#include "game/ai/unit_ai.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/stage/spawn_manager.h"
#include "game/units/air/aircraft_kel.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/missiles/guided_missile.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_mode_selector.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<ShahedRailHolder> registered;

constexpr Vec3 SPAWN_OFFSET{0, 0.9f, 0.2f};  // metres from the slot
constexpr float WAY_ROAD_HEIGHT = 450;
constexpr float WAY_ROAD_SCALE = 7;

}  // namespace

void ShahedRailHolder::Describe(Fields& fields) {
  GuidedMissileHolder::Describe(fields);
  VELKOR_FIELDS(fields, dronePrefab, launchSpeed);
}

bool ShahedRailHolder::CanRefill() const {
  // While the last drone lives the rail cannot be refilled, whatever the base class would allow.
  return !(lastLaunchedUnit && lastLaunchedUnit->IsAlive()) && GuidedMissileHolder::CanRefill();
}

bool ShahedRailHolder::IsSteeredByPlayer(const IUnit& owner) const {
  const auto selector = parent->missileModeSelector;
  // While the player flies a drone, CurrentUnit is that drone, so the owner fails this test and
  // cannot start a second manual flight.
  return selector && selector->used && selector->currentMode == MissileMode::Manual && Player::CurrentUnit() == &owner;
}

int ShahedRailHolder::TryFire(Vec3, bool) {
  const auto owner = Unit();
  if (destroyed || !owner || !missileLauncher->currentMissile) return 0;
  const bool manual = IsSteeredByPlayer(*owner);
  if (!manual && !owner->HasLockedTarget()) return 0;
  const auto drone = SpawnDrone(*missileLauncher->currentMissile->laucherSlot, manual);
  // Nothing has been spent yet, so without a spawner the round stays on the rail.
  if (!drone) return 0;

  lastFiredMissile = missileLauncher->TakeCurrentMissile();
  lastFiredMissile->Node().SetActive(false);
  lastLaunchedUnit = drone;
  drone->team = owner->team;
  if (manual) {
    BeginManualControl(*drone, *owner);
  } else {
    drone->SetLockedTarget(owner->LockedTarget());
    if (const auto pilot = drone->GetComponent<UnitAI>()) pilot->closestAliveTarget = owner->LockedTarget();
  }
  return 1;
}

Ref<IUnit> ShahedRailHolder::SpawnDrone(const SceneObject& slot, bool manual) const {
  const auto spawner = SpawnManager::Instance;
  if (!spawner) return {};
  const Vec3 position = slot.GetPose() * SPAWN_OFFSET;
  const auto drone =
      manual ? spawner->SpawnUnit(dronePrefab, position, slot.Rotation(), {}, false)
             : spawner->SpawnAirUnit(dronePrefab, position, slot.Rotation(), {}, WAY_ROAD_HEIGHT, WAY_ROAD_SCALE);
  // The cast is empty for other kinds of unit, which then start without launchSpeed.
  if (const auto aircraft = drone.As<AircraftKel>()) {
    aircraft->overrideStartSpeed = launchSpeed;
    aircraft->rigidbody->SetVelocity(slot.Forward() * launchSpeed);
  }
  return drone;
}

void ShahedRailHolder::BeginManualControl(IUnit& drone, IUnit& owner) {
  _manualDrone = drone;
  _manualOwner = owner;
  // The owner's seat and input handler are recorded before the player is moved, as the return
  // needs them.
  _manualReturnSeat = owner.seatSystem->GetPlayerSeat();
  _manualOwnerInputHandler = PlayerInputHandlerOf(owner);
  if (_manualOwnerInputHandler) _manualOwnerInputHandler->SetEnabled(false);

  const auto seat = drone.seatSystem->EnterFirstDriVehicleSeat(SeatUser::Player);
  Player::Instance->currentUnit = drone;
  if (const auto cameras = CameraRig::Instance) {
    cameras->SetCamera(seat);
    cameras->SetCameraByType(GameCameraType::UNIT_FPS_POV);
  }
  // The drone may outlive this holder, so the callback keeps a Ref and tests it before use.
  drone.onDeadOnce = [self = Ref(this)] {
    if (self) self->ReturnFromManualDrone();
  };
}

void ShahedRailHolder::ReturnFromManualDrone() {
  // Emptying the field first makes a repeated call return at once.
  const auto drone = std::exchange(_manualDrone, {});
  if (!drone || Player::CurrentUnit() != drone || !_manualOwner) return;
  Player::Instance->currentUnit = _manualOwner;
  if (CameraRig::Instance && _manualReturnSeat) CameraRig::Instance->SetCamera(_manualReturnSeat);
  // A dead owner gets the view back, but its input stays off.
  if (_manualOwnerInputHandler && _manualOwner->IsAlive()) _manualOwnerInputHandler->SetEnabled(true);
}

}  // namespace velkor
