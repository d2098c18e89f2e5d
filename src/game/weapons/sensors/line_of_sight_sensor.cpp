#include "game/weapons/sensors/line_of_sight_sensor.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/register.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/sensors/range_sensor.h"
#include "game/weapons/sensors/sensor_hit.h"

namespace velkor {
namespace {

const RegisterTypes<LineOfSightSensor> registered;

// Cover is the land, and the buildings and trees: what stands still and is tagged as ground on the layer that they
// share with vehicles.
constexpr QueryFilter COVER{LayerMask::Of(GROUND_LAYER, FAR_TERRAIN_LAYER, DEFAULT_LAYER), Triggers::Ignore,
                            Bodies::Ignore};
constexpr float SKYLINE_HEIGHT = 2;  // metres: a vehicle's top shows over a rise that hides its wheels

constexpr auto HIDES = [](const Collider& collider, const Rigidbody*) {
  const SceneObject& node = collider.Node();
  return node.Layer() != DEFAULT_LAYER || node.HasTag(GROUND_TAG);
};

bool IsTargetable(const SensorHit& hit) {
  const IUnit* unit = hit.parent.Get();
  return hit.IsActiveAndEnabled() && unit && unit->IsAlive();
}

}  // namespace

void LineOfSightSensor::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, maxDistance, maxHorizontalAngle, maxVerticalAngle);
}

void LineOfSightSensor::Pulse() {
  if (!_range) return;
  FindTargetsInCone();
  std::swap(_inSight, _wasInSight);
  FindTargetsInSight();

  for (const auto hit : _inSight) {
    if (hit) signalReceived(*hit, Lerp(1, EDGE_STRENGTH, Distance(hit->Position(), Position()) / Max(maxDistance, 1)));
  }
  SortIds(_inSight);
  for (const auto hit : _wasInSight) {
    if (hit && !HasId(hit)) signalLost(*hit);
  }
}

bool LineOfSightSensor::InView(Vec3 point) const {
  return SeesAllRound() || InViewAlong(Node().InverseTransformDirection(point - Position()));
}

bool LineOfSightSensor::SeesAllRound() const { return maxHorizontalAngle >= 360 && maxVerticalAngle >= 180; }

bool LineOfSightSensor::InViewAlong(Vec3 local) const {
  return (maxHorizontalAngle >= 360 || std::abs(AzimuthOf(local)) <= maxHorizontalAngle / 2) &&
         (maxVerticalAngle >= 180 || std::abs(ElevationOf(local)) <= maxVerticalAngle / 2);
}

bool LineOfSightSensor::HasClearLineTo(const SensorHit& target) const {
  return !Physics::LinecastAny(Position(), target.Position() + Vec3::UP * SKYLINE_HEIGHT, COVER, HIDES);
}

void LineOfSightSensor::Awake() {
  _range = Node().GetOrAddComponent<RangeSensor>();
  _range->SetRadius(maxDistance);
}

void LineOfSightSensor::FindTargetsInCone() {
  _inCone.clear();
  // What `InView` asks of the sensor's own object, once for all the candidates.
  const Vec3 eye = Position();
  const bool allRound = SeesAllRound();
  const Quat back = allRound ? Quat::IDENTITY : Node().Rotation().Inverse();
  const float reach = Square(maxDistance);
  for (const auto candidate : _range->Candidates()) {
    const SensorHit* hit = candidate.Get();  // once: each use of a reference looks its object up again
    if (!hit) continue;
    // Where it lies first: a narrow sensor has most of the battle outside its cone, and their units, which lie
    // elsewhere in memory, need not be fetched.
    const Vec3 point = hit->Position();
    if (DistanceSquared(point, eye) <= reach && (allRound || InViewAlong(back * (point - eye))) && IsTargetable(*hit))
      _inCone.push_back(candidate);
  }
}

void LineOfSightSensor::FindTargetsInSight() {
  _inSight.clear();
  const int count = static_cast<int>(_inCone.size());
  if (count == 0) return;
  SortIds(_wasInSight);
  for (int i = 0; i < count; ++i) {
    const bool hasTurn = Modulo(i - _nextRay, count) < RAYS_PER_PULSE;
    if (hasTurn ? HasClearLineTo(*_inCone[i]) : HasId(_inCone[i])) _inSight.push_back(_inCone[i]);
  }
  _nextRay = (_nextRay + RAYS_PER_PULSE) % count;
}

// Hundreds of targets may each be looked for among hundreds.
void LineOfSightSensor::SortIds(std::span<const Ref<SensorHit>> hits) {
  _sortedIds.clear();
  for (const auto hit : hits) _sortedIds.push_back(hit.Id());
  std::ranges::sort(_sortedIds);
}

bool LineOfSightSensor::HasId(Ref<SensorHit> hit) const { return std::ranges::binary_search(_sortedIds, hit.Id()); }

}  // namespace velkor
