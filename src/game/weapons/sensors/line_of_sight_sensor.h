#pragma once

#include <span>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class RangeSensor;
class SensorHit;

/// Looks along its object's z axis and tells, on each pulse, which targets lie in its cone with nothing in between.
class LineOfSightSensor final : public Component {
 public:
  static constexpr float EDGE_STRENGTH = 0.1f;  ///< of a signal at `maxDistance`; it is 1 at the sensor
  static constexpr int RAYS_PER_PULSE = 24;     ///< further targets keep their last answer until their turn

  float maxDistance = 10000;      ///< metres
  float maxHorizontalAngle = 60;  ///< full width in degrees, up to 360
  float maxVerticalAngle = 60;    ///< full height in degrees, up to 180

  void Describe(Fields& fields);

  /// For every target in sight on every pulse, new or not: what hides a target changes while its signal does not.
  Signal<SensorHit&, float /*strength*/> signalReceived;
  Signal<SensorHit&> signalLost;

  void Pulse();

  /// Within the view angles, at any distance.
  bool InView(Vec3 point) const;

  /// No land or building lies between the sensor and the target.
  bool HasClearLineTo(const SensorHit& target) const;

 private:
  void Awake() override;
  bool SeesAllRound() const;
  bool InViewAlong(Vec3 local) const;  ///< a direction in the sensor's own axes
  void FindTargetsInCone();
  void FindTargetsInSight();
  void SortIds(std::span<const Ref<SensorHit>> hits);
  bool HasId(Ref<SensorHit> hit) const;  ///< among those last sorted

  Ref<RangeSensor> _range;
  std::vector<Ref<SensorHit>> _inCone;
  std::vector<Ref<SensorHit>> _inSight;
  std::vector<Ref<SensorHit>> _wasInSight;
  std::vector<ObjectId> _sortedIds;
  int _nextRay = 0;
};

}  // namespace velkor
