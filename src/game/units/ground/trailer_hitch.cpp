/*
 * Keeps a trailer at the truck's tail without a joint. Awake records the socket's parent and local
 * pose, and Start then takes the trailer out of the truck's tree, after which that record alone
 * tells where it belongs. From then on Update copies the pedals across, while the fixed and the
 * late update both measure the gap to the socket and close it when it is too wide.
 */
#include "game/units/ground/trailer_hitch.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/register.h"
#include "game/units/ground/geared_vehicle_physics.h"

namespace velkor {
namespace {

const RegisterTypes<TrailerHitch> registered;

// Metres from its socket at which a trailer is put back.
constexpr float LIVE_SLACK = 1;
constexpr float REPLAY_SLACK = 25;

}  // namespace

void TrailerHitch::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, trailerPivot, truckCenterOfMass, trailerCenterOfMass);
}

void TrailerHitch::Awake() {
  _truckPhysics = GetComponent<GearedVehiclePhysics>();
  _truckBody = GetComponent<Rigidbody>();
  if (!trailerPivot) return;
  _trailerPhysics = trailerPivot->GetComponent<GearedVehiclePhysics>();
  _trailerBody = trailerPivot->GetComponent<Rigidbody>();
  _socketParent = trailerPivot->Parent();
  _socket = {trailerPivot->LocalPosition(), trailerPivot->LocalRotation()};
}

void TrailerHitch::OnEnable() {
  if (trailerPivot) trailerPivot->SetActive(true);
}

void TrailerHitch::Start() {
  if (!IsCoupled()) return;
  _truckBody->SetCenterOfMass(truckCenterOfMass);
  _trailerBody->SetCenterOfMass(trailerCenterOfMass);

  // Not before now: whoever spawns the truck finds the trailer's weapons and meshes below it. Nor may it end with a
  // map.
  trailerPivot->SetParent({});
  trailerPivot->KeepAcrossScenes();
}

void TrailerHitch::Update() {
  if (!_truckPhysics || !_trailerPhysics) return;
  _trailerPhysics->throttleInput = _truckPhysics->throttleInput;
  _trailerPhysics->brakeInput = _truckPhysics->brakeInput;
  _trailerPhysics->handbrakeInput = _truckPhysics->handbrakeInput;
  _trailerPhysics->playerDriving = _truckPhysics->playerDriving;
}

void TrailerHitch::OnDisable() {
  if (trailerPivot) trailerPivot->SetActive(false);
}

void TrailerHitch::OnDestroy() { Destroy(trailerPivot); }

void TrailerHitch::SnapToSocket() {
  if (!IsCoupled()) return;
  // A live trailer may stray up to 1 m and a replayed one up to 25 m. A kinematic one that no
  // replay moves gets 0, and since no distance is below 0, it is set on its socket at every call.
  const float slack = !_trailerBody->IsKinematic() ? LIVE_SLACK : _replayDriven ? REPLAY_SLACK : 0;
  if (Distance(trailerPivot->Position(), _socketParent->TransformPoint(_socket.position)) >= slack) SnapToTruck();
}

void TrailerHitch::SnapToTruck() {
  if (!IsCoupled()) return;
  _trailerBody->SetPose(_socketParent->TransformPoint(_socket.position), _socketParent->Rotation() * _socket.rotation);
  if (_trailerBody->IsKinematic()) return;
  // A live trailer also takes over the truck's motion, or it would drift off the socket again at
  // its old speed.
  _trailerBody->SetVelocity(_truckBody->Velocity());
  _trailerBody->SetAngularVelocity(_truckBody->AngularVelocity());
}

void TrailerHitch::PrepareForReplayPlayback(bool trailerRecorded) {
  if (!IsCoupled()) return;
  _trailerBody->SetVelocity({});
  _trailerBody->SetAngularVelocity({});
  _trailerBody->SetKinematic(true);
  _replayDriven = trailerRecorded;
  // Snaps whatever the gap, so playback starts coupled even within the 25 m of slack.
  SnapToTruck();
}

}  // namespace velkor
