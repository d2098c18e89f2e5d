/*
 * Starts a unit and ties it to the rest of the match: player, camera rig, seats, decoy emitters
 * and event listeners. Start sets hit points and, where asked, a driver, and then announces the
 * unit; OnDestroy announces its end. In between, the camera rig's seat signal switches the objects
 * that are shown or hidden while the unit is followed.
 */
#include "game/core/runtime/unit.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "engine/scene/object_lists.h"
#include "engine/scene/register.h"
#include "game/ai/ac130.h"
#include "game/core/match_events.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/seat_system.h"
#include "game/weapons/decoys/decoy_emitter.h"
#include "game/weapons/player.h"
#include "game/weapons/sensors/jammer_system.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

const RegisterTypes<IUnit> registered;

constexpr float VISIBILITY_RADIUS = 50;  // metres

}  // namespace

void IUnit::Describe(Fields& fields) {
  PhysicsObject::Describe(fields);
  VELKOR_FIELDS(fields, unitName, team, isBoss, maxHp, playerMaxHp, groundOffset, cameraDistanceMultiplier,
                chaseViewPitch, chaseViewSide, flareSalvo, autoLockOnEnabled, noOnDeadEffect,
                notSpawnedBySpawnerAndStartWithAI, graphics, seatSystem, sensor, sensorHit, missileTarget,
                flareEmitters, chaffEmitters, jammers, tacticalDisplayUIPrefabs, cameraTargetOnlyObjects,
                cameraNonTargetOnlyObjects);
}

// Colliders can lie on children of the body's object that hold no unit, so the body is asked
// first; the collider's own object serves when there is no body or no unit on it.
Ref<IUnit> IUnit::Of(const Collider& collider) {
  const auto body = collider.Body();
  const auto unit = body ? body->GetComponent<IUnit>() : Ref<IUnit>();
  return unit ? unit : collider.GetComponent<IUnit>();
}

// Only a real change reaches the sensor, and during a replay none does.
void IUnit::SetAlive(bool alive) {
  if (std::exchange(_isAlive, alive) != alive && sensor && !IsReplaying()) sensor->SetEnabled(alive);
}

bool IUnit::IsVisible() const {
  const auto camera = Camera::Main();
  return !camera || camera->GetFrustum().Intersects(Position(), VISIBILITY_RADIUS);
}

bool IUnit::IsPlayerUnit() const { return Player::Instance && Player::Instance->currentUnit == this; }
float IUnit::HitRate() const {
  return shootCount > 0 ? static_cast<float>(hitCount) / static_cast<float>(shootCount) : 0;
}
float IUnit::AliveTime() const { return _initTime ? Time::Now() - *_initTime : 0; }
Ref<AC130> IUnit::GetAC130() const { return GetComponent<AC130>(); }

void IUnit::SetCameraTargetActive(bool active) {
  SetAllActive(cameraTargetOnlyObjects, active);
  SetAllActive(cameraNonTargetOnlyObjects, !active);
}

void IUnit::PlaceAt(Vec3 position, Quat rotation) {
  Node().SetPose(position, rotation);
  if (rigidbody) rigidbody->SetPose(position, rotation);
  // Otherwise a kinematic unit moved 1000 m in a frame of 0.02 s would report 50,000 m/s.
  ResetKinematicBaseline();
}

void IUnit::Start() {
  PhysicsObject::Start();
  _initTime = Time::Now();
  for (const auto emitter : flareEmitters) {
    if (emitter) emitter->parent = this;
  }
  for (const auto emitter : chaffEmitters) {
    if (emitter) emitter->parent = this;
  }
  currentHp = IsPlayerUnit() ? playerMaxHp : maxHp;
  FollowCameraSelection();
  if (notSpawnedBySpawnerAndStartWithAI && seatSystem) seatSystem->EnterFirstDriVehicleSeat(SeatUser::AI);
  initialized = true;
  // Last, so that listeners find hit points, driver and `initialized` already set.
  MatchEvents::Get().unitStarted(*this);
}

void IUnit::FollowCameraSelection() {
  const auto cameras = CameraRig::Instance;
  // Sets the present state at once, since the signal tells only of later changes; an empty seat or
  // no rig counts as not followed.
  SetCameraTargetActive(cameras && cameras->selectedUnit == this);
  if (!cameras) return;
  Listen(cameras->onSelectedSeatChanged,
         [this](Ref<VehicleSeat> seat) { SetCameraTargetActive(seat && seat->Unit() == this); });
}

void IUnit::OnDestroy() { MatchEvents::Get().unitDestroying(*this); }

}  // namespace velkor
