#pragma once

#include <span>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/scene/component.h"

namespace velkor {

class GearedVehiclePhysics;

/// Casts the wheel probes of all geared vehicles as one batch on worker threads, before any of them takes its step.
/// Those that are parked or rest are left out.
class GearedVehicleCastBatcher final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -100;
  static constexpr int MAX_HITS_PER_RAY = 4;
  static inline Ref<GearedVehicleCastBatcher> Instance;

  /// Without a batcher, one is made.
  static void Register(GearedVehiclePhysics& vehicle);
  static void Unregister(GearedVehiclePhysics& vehicle);

  int TotalWheels() const { return static_cast<int>(_commands.size()); }
  int ProbesCast() const { return _probesCast; }  ///< in the latest step

  /// What that probe met in this step, nearest first. The slots left over have no collider.
  std::span<const RayHit> HitsOf(int index) const;

 private:
  void Awake() override;
  void FixedUpdate() override;
  void Rebuild();

  std::vector<Ref<GearedVehiclePhysics>> _vehicles;
  std::vector<RayQuery> _commands;
  std::vector<RayHit> _hits;
  int _probesCast = 0;
  bool _rebuildNeeded = false;
};

}  // namespace velkor
