/*
 * Steps the registered cars as one batch. Joining and leaving only edit _comps and _rbs and ask
 * for a rebuild; the next step then lays the buffers out again, reads the cars in, runs the jobs,
 * and hands forces, steering and arrival back. One index stands for the same car in both lists and
 * in the _v buffers, while the _w buffers hold the wheels car after car and lead back to their car
 * through _wVehicleIdx. A rebuild therefore has to come before anything else in a step that
 * follows a change of the lists.
 */
#include "game/devtools/fleet/fleet_manager_batched.h"

#include <algorithm>
#include <functional>
#include <set>
#include <thread>

#include "engine/base/parallel.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/devtools/fleet/fleet_jobs.h"
#include "game/devtools/fleet/fleet_vehicle_batched.h"
#include "game/devtools/fleet/fleet_wheel_physics.h"

namespace velkor {
namespace {

const RegisterTypes<FleetManagerBatched> registered;

// Clearing a vector keeps its capacity, so shrink_to_fit follows to ask for the memory back as
// well.
template <class... Buffers>
void Free(Buffers&... buffers) {
  ((buffers.clear(), buffers.shrink_to_fit()), ...);
}

// Overwrites the whole buffer with zero values, which is what the entries of a car that is gone
// keep, since Rebuild and Gather skip its settings.
template <class... Buffers>
void Allocate(std::size_t count, Buffers&... buffers) {
  (buffers.assign(count, typename Buffers::value_type{}), ...);
}

// A number for the calling thread that fits in a plain buffer. The readers of _wJobThread take 0
// to mean that no piece of work began at that wheel.
std::size_t ThisThread() { return std::hash<std::thread::id>{}(std::this_thread::get_id()); }

}  // namespace

void FleetManagerBatched::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, groundLayers, raycastBatchSize, jobBatchSize);
}

Ref<FleetManagerBatched> FleetManagerBatched::GetOrCreate() {
  // Awake sets Instance, so the return below relies on it having run by the time AddComponent
  // comes back.
  if (!Instance) SceneObject::Create(OBJECT_NAME)->AddComponent<FleetManagerBatched>();
  return Instance;
}

void FleetManagerBatched::Awake() {
  // The first manager keeps its place; a later one takes its whole scene object away with it.
  if (Instance && Instance != this) return Destroy(Node());
  Instance = this;
}

void FleetManagerBatched::OnDestroy() {
  Release();
  // A second manager must not clear the pointer to the first when it goes.
  if (Instance == this) Instance = nullptr;
}

// The size before the append is the new car's index. Rb is copied here, so it has to be set before
// the car joins. The buffers do not know the car until the next step rebuilds them.
void FleetManagerBatched::Register(FleetVehicleBatched& vehicle) {
  vehicle.RegisteredIndex = static_cast<int>(_comps.size());
  _comps.emplace_back(vehicle);
  _rbs.push_back(vehicle.Rb);
  _rebuildNeeded = true;
}

// Fills the gap with the last car instead of shifting the rest: when car 0 of three leaves, car 2
// moves to index 0 and its RegisteredIndex follows. Both lists must change alike, or a car would
// be paired with another car's body.
void FleetManagerBatched::Unregister(FleetVehicleBatched& vehicle) {
  const int index = vehicle.RegisteredIndex;
  const int last = static_cast<int>(_comps.size()) - 1;
  // A car that never joined or has already left has index -1 and changes nothing. The last test
  // makes sure that the slot still holds this very car.
  if (index < 0 || index > last || _comps[index] != Ref(vehicle)) return;
  if (index != last) {
    _comps[index] = _comps[last];
    _rbs[index] = _rbs[last];
    if (_comps[index]) _comps[index]->RegisteredIndex = index;
  }
  _comps.pop_back();
  _rbs.pop_back();
  vehicle.RegisteredIndex = -1;
  _rebuildNeeded = true;
}

void FleetManagerBatched::FixedUpdate() {
  if (Instance != this) return;  // a second manager, on its way out
  // The flag is taken down as it is read, so any number of joins and leaves between two steps
  // costs one rebuild.
  if (std::exchange(_rebuildNeeded, false)) Rebuild();
  if (!_allocated) return;
  Gather();
  RunJobs();
  ApplyForces();
  WriteBack();
}

// Leaves _threadsSeen alone, because that list has to outlast rebuilds.
void FleetManagerBatched::Release() {
  Free(_vPos, _vVel, _vAngVel, _vTarget, _vRot, _vCurrentSteer, _vArrived, _vMaxSpeed, _vMaxSteer, _vSteerSpeed,
       _vAccelForce, _vBrakeForce, _vArriveRadius, _vSlowDownRadius, _vMinDriveSpeed, _vSpringStiffness, _vWheelMaxSusp,
       _vWheelRadius, _vTireGrip, _vSpringForcePerWheel, _vMass, _vNumWheels, _vWheelStart);
  Free(_wLocalPos, _wIsSteer, _wIsDrive, _wVehicleIdx, _wRcCmd, _wRcHit, _wSuspForce, _wSuspPos, _wLatForce, _wLatPos,
       _wTracForce, _wTracPos, _wGrounded, _wJobThread);
  _allocated = false;
}

// Copies the cars' settings, so a new maxSpeed on a car that has already joined takes effect only
// when some car next joins or leaves. The same goes for gravity, which enters the spring force
// here.
void FleetManagerBatched::Rebuild() {
  Release();
  _nV = static_cast<int>(_comps.size());
  _nW = 0;
  // A car that is gone adds no wheels but keeps its index, so that the buffers still line up with
  // _comps.
  for (const auto& vehicle : _comps) _nW += vehicle ? vehicle->WheelCount() : 0;
  // Release has already cleared _allocated, so without cars or wheels FixedUpdate stops before it
  // touches the empty buffers.
  if (_nV == 0 || _nW == 0) return;

  Allocate(_nV, _vPos, _vVel, _vAngVel, _vTarget, _vRot, _vCurrentSteer, _vArrived, _vMaxSpeed, _vMaxSteer,
           _vSteerSpeed, _vAccelForce, _vBrakeForce, _vArriveRadius, _vSlowDownRadius, _vMinDriveSpeed,
           _vSpringStiffness, _vWheelMaxSusp, _vWheelRadius, _vTireGrip, _vSpringForcePerWheel, _vMass, _vNumWheels,
           _vWheelStart);
  Allocate(_nW, _wLocalPos, _wIsSteer, _wIsDrive, _wVehicleIdx, _wRcCmd, _wRcHit, _wSuspForce, _wSuspPos, _wLatForce,
           _wLatPos, _wTracForce, _wTracPos, _wGrounded, _wJobThread);

  const float gravityY = Physics::Gravity().y;
  int wheel = 0;
  for (int v = 0; v < _nV; ++v) {
    const Ref<FleetVehicleBatched> vehicle = _comps[v];
    _vWheelStart[v] = wheel;
    if (!vehicle) continue;  // steers nowhere and has no wheels
    const FleetVehicleBatched& car = *vehicle;
    _vMaxSpeed[v] = car.maxSpeed;
    _vMaxSteer[v] = car.maxSteer;
    _vSteerSpeed[v] = car.steerSpeed;
    _vAccelForce[v] = car.accelerationForce;
    _vBrakeForce[v] = car.brakeForce;
    _vArriveRadius[v] = car.arriveRadius;
    _vSlowDownRadius[v] = car.slowDownRadius;
    _vMinDriveSpeed[v] = car.minDriveSpeed;
    _vSpringStiffness[v] = car.springStiffness;
    _vWheelMaxSusp[v] = car.wheelMaxSuspension;
    _vWheelRadius[v] = car.wheelRadius;
    _vTireGrip[v] = car.tireGrip;
    _vMass[v] = _rbs[v] ? _rbs[v]->Mass() : 0;
    _vNumWheels[v] = car.WheelCount();
    _vSpringForcePerWheel[v] =
        FleetWheelPhysics::SpringForcePerWheel(gravityY, car.bodyMassForSpringForce, car.WheelCount());
    // The wheel counter runs on from car to car: with cars of 4 and 6 wheels, the second car's
    // wheels take entries 4 to 9, and each holds 1 in _wVehicleIdx.
    for (int i = 0; i < car.WheelCount(); ++i, ++wheel) {
      _wVehicleIdx[wheel] = v;
      _wLocalPos[wheel] = car.LocalWheelPosition(i);
      _wIsSteer[wheel] = car.IsSteering(i) ? 1 : 0;
      _wIsDrive[wheel] = car.IsDriving(i) ? 1 : 0;
    }
  }
  _allocated = true;
}

// Takes in what may have changed since the last step. Steering and arrival make a round trip: they
// are read here, updated in place by the steering job and returned by WriteBack, so an Arrived
// flag cleared between steps is seen here.
void FleetManagerBatched::Gather() {
  for (int v = 0; v < _nV; ++v) {
    const Ref<FleetVehicleBatched> vehicle = _comps[v];
    const Ref<Rigidbody> body = _rbs[v];
    if (body) {
      _vPos[v] = body->BodyPosition();
      _vRot[v] = body->BodyRotation();
      _vVel[v] = body->Velocity();
      _vAngVel[v] = body->AngularVelocity();
    } else if (vehicle) {
      // A car without a body still needs a pose for its rays. Its velocities are not touched and
      // stay zero if it had no body at the rebuild.
      _vPos[v] = vehicle->Position();
      _vRot[v] = vehicle->Rotation();
    }
    if (!vehicle) continue;
    _vTarget[v] = vehicle->TargetPoint;
    _vCurrentSteer[v] = vehicle->CurrentSteer;
    _vArrived[v] = vehicle->Arrived ? 1 : 0;
  }
}

// The jobs look into the buffers and the lambdas hold the jobs by reference, so no buffer may
// change size here and every batch must end before this method does. The wheel forces come last
// because they read the hits, the new steering angles and the arrival flags.
void FleetManagerBatched::RunJobs() {
  const BuildRaycastsJob rays{
      _vPos, _vRot, _vWheelMaxSusp, _vWheelRadius, _wLocalPos, _wVehicleIdx, {groundLayers, Triggers::Ignore}, _wRcCmd};
  ParallelFor(_nW, jobBatchSize, [&rays](int begin, int end) {
    for (int w = begin; w < end; ++w) rays.Execute(w);
  });

  // The scheduler waits for each batch before it returns, so the casts and the steering, which both need only the rays
  // built above, run one after the other.
  Physics::RaycastBatch(_wRcCmd, _wRcHit, raycastBatchSize);
  const SteerDecisionJob steering{_vPos,          _vRot,          _vTarget,  _vMaxSteer,   _vSteerSpeed,
                                  _vArriveRadius, _vCurrentSteer, _vArrived, Time::Delta()};
  ParallelFor(_nV, jobBatchSize, [&steering](int begin, int end) {
    for (int v = begin; v < end; ++v) steering.Execute(v);
  });

  const WheelForceJob forces{.VPos = _vPos,
                             .VRot = _vRot,
                             .VVel = _vVel,
                             .VAngVel = _vAngVel,
                             .VCurrentSteer = _vCurrentSteer,
                             .VArrived = _vArrived,
                             .VTarget = _vTarget,
                             .VArriveRadius = _vArriveRadius,
                             .VSlowDownRadius = _vSlowDownRadius,
                             .VMinDriveSpeed = _vMinDriveSpeed,
                             .VMaxSpeed = _vMaxSpeed,
                             .VAccelForce = _vAccelForce,
                             .VBrakeForce = _vBrakeForce,
                             .VSpringForcePerWheel = _vSpringForcePerWheel,
                             .VSpringStiffness = _vSpringStiffness,
                             .VWheelMaxSusp = _vWheelMaxSusp,
                             .VWheelRadius = _vWheelRadius,
                             .VTireGrip = _vTireGrip,
                             .VMass = _vMass,
                             .VNumWheels = _vNumWheels,
                             .WLocalPos = _wLocalPos,
                             .WIsSteer = _wIsSteer,
                             .WIsDrive = _wIsDrive,
                             .WVehicleIdx = _wVehicleIdx,
                             .WRcHit = _wRcHit,
                             .Dt = Time::Delta(),
                             .SuspForce = _wSuspForce,
                             .SuspPos = _wSuspPos,
                             .LatForce = _wLatForce,
                             .LatPos = _wLatPos,
                             .TracForce = _wTracForce,
                             .TracPos = _wTracPos,
                             .Grounded = _wGrounded};
  // Wipes the last step's marks, which would otherwise be counted again if the work is split
  // differently this time.
  std::ranges::fill(_wJobThread, 0);
  const std::span<std::size_t> threads = _wJobThread;
  ParallelFor(_nW, jobBatchSize, [&forces, &threads](int begin, int end) {
    for (int w = begin; w < end; ++w) forces.Execute(w);
    // Marks only the piece's own first wheel, so two threads do not write the same entry and no
    // lock is needed. Pieces that begin at wheels 0, 8 and 16 leave three marks.
    threads[begin] = ThisThread();
  });
  // Runs on the calling thread after the batch is done, so _threadsSeen needs no lock either.
  for (const std::size_t thread : _wJobThread) {
    if (thread != 0 && std::ranges::find(_threadsSeen, thread) == _threadsSeen.end()) _threadsSeen.push_back(thread);
  }
}

void FleetManagerBatched::ApplyForces() {
  for (int w = 0; w < _nW; ++w) {
    const Ref<Rigidbody> body = _rbs[_wVehicleIdx[w]];
    // A wheel that is not marked as grounded pushes nothing, whatever its force entries hold.
    if (_wGrounded[w] != 1 || !body) continue;
    body->AddForceAtPoint(_wSuspForce[w], _wSuspPos[w]);
    body->AddForceAtPoint(_wLatForce[w], _wLatPos[w]);
    body->AddForceAtPoint(_wTracForce[w], _wTracPos[w]);
  }
}

void FleetManagerBatched::WriteBack() {
  for (int v = 0; v < _nV; ++v) {
    const Ref<FleetVehicleBatched> vehicle = _comps[v];
    if (!vehicle) continue;
    vehicle->CurrentSteer = _vCurrentSteer[v];
    vehicle->Arrived = _vArrived[v] != 0;
    const Ref<Rigidbody> body = _rbs[v];
    if (!vehicle->Arrived || !body) continue;
    // Stops sideways motion and spin in every step while the car is marked as arrived. The
    // vertical speed is kept so that the car can still settle on its springs.
    body->SetVelocity({0, body->Velocity().y, 0});
    body->SetAngularVelocity({});
  }
}

// Counts the marks and the different threads among them: marks from threads A, B and A give 3 jobs
// on 2 threads. Both are 0 while the buffers are released.
FleetManagerBatched::JobSpread FleetManagerBatched::LastWheelJobSpread() const {
  std::set<std::size_t> threads;
  JobSpread spread;
  for (const std::size_t thread : _wJobThread) {
    if (thread == 0) continue;
    ++spread.jobs;
    threads.insert(thread);
  }
  spread.threads = static_cast<int>(threads.size());
  return spread;
}

int FleetManagerBatched::WorkerThreadsSeen() const {
  // The comparison counts as 1 when the calling thread is in the list, which takes it out of the
  // total: itself and three workers give 4 - 1 = 3.
  return static_cast<int>(_threadsSeen.size()) - (std::ranges::find(_threadsSeen, ThisThread()) != _threadsSeen.end());
}

}  // namespace velkor
