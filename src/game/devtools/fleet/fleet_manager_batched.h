#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/scene/component.h"

namespace velkor {

class FleetVehicleBatched;
class Rigidbody;

/// Drives every `FleetVehicleBatched` of the scene at once. In each physics step it copies the cars' state into flat
/// buffers, has worker threads cast one ray per wheel, decide each car's steering and work out each wheel's forces,
/// waits for them, and applies the forces on the main thread. The buffers are made again only when a car joins or
/// leaves.
class FleetManagerBatched final : public Component {
 public:
  static inline Ref<FleetManagerBatched> Instance;
  static constexpr std::string_view OBJECT_NAME = "__FleetManagerBatched";

  LayerMask groundLayers = LayerMask::All();  ///< what the wheels' rays can stand on
  int raycastBatchSize = 32;                  ///< least rays that one worker casts
  int jobBatchSize = 8;                       ///< least wheels or cars that one worker takes in one go

  void Describe(Fields& fields);

  /// The scene's manager, made if there is none.
  static Ref<FleetManagerBatched> GetOrCreate();

  void Register(FleetVehicleBatched& vehicle);
  void Unregister(FleetVehicleBatched& vehicle);

  int VehicleCount() const { return _nV; }
  int WheelCount() const { return _nW; }
  bool IsAllocated() const { return _allocated; }

  /// How the last step's wheel forces were shared out: pieces of work, and the threads that ran them.
  struct JobSpread {
    int jobs = 0;
    int threads = 0;
  };
  JobSpread LastWheelJobSpread() const;
  /// Threads other than the main one that have taken a piece of the wheel forces since the manager was made. Asked on
  /// the main thread.
  int WorkerThreadsSeen() const;

 private:
  void Awake() override;
  void OnDestroy() override;
  void FixedUpdate() override;

  void Rebuild();
  void Release();
  void Gather();
  void RunJobs();
  void ApplyForces();
  void WriteBack();

  std::vector<Ref<FleetVehicleBatched>> _comps;
  std::vector<Ref<Rigidbody>> _rbs;
  int _nV = 0;
  int _nW = 0;
  bool _rebuildNeeded = false;
  bool _allocated = false;

  // Refilled in every step.
  std::vector<Vec3> _vPos, _vVel, _vAngVel, _vTarget;
  std::vector<Quat> _vRot;
  std::vector<float> _vCurrentSteer;
  std::vector<std::uint8_t> _vArrived;

  // Filled at every rebuild.
  std::vector<float> _vMaxSpeed, _vMaxSteer, _vSteerSpeed, _vAccelForce, _vBrakeForce, _vArriveRadius, _vSlowDownRadius,
      _vMinDriveSpeed, _vSpringStiffness, _vWheelMaxSusp, _vWheelRadius, _vTireGrip, _vSpringForcePerWheel, _vMass;
  std::vector<int> _vNumWheels, _vWheelStart;

  std::vector<Vec3> _wLocalPos;
  std::vector<std::uint8_t> _wIsSteer, _wIsDrive;
  std::vector<int> _wVehicleIdx;
  std::vector<RayQuery> _wRcCmd;
  std::vector<RayHit> _wRcHit;
  std::vector<Vec3> _wSuspForce, _wSuspPos, _wLatForce, _wLatPos, _wTracForce, _wTracPos;
  std::vector<std::uint8_t> _wGrounded;
  std::vector<std::size_t> _wJobThread;   ///< at the first wheel of each piece of work: the thread that ran it
  std::vector<std::size_t> _threadsSeen;  ///< every thread that has run a piece of the wheel forces
};

}  // namespace velkor
