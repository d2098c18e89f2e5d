#include "game/weapons/sensors/line_of_sight_sensor.h"

#include "engine/base/lists.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/register.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/sensors/range_sensor.h"
#include "game/weapons/sensors/sensor_hit.h"

namespace velkor {
namespace {

const RegisterTypes<LineOfSightSensor> registered;

// What stands still on the land's layers or the buildings' (and the trees'), which vehicles share.
constexpr QueryFilter COVER{LayerMask::Of(GROUND_LAYER, FAR_TERRAIN_LAYER, DEFAULT_LAYER), Triggers::Ignore,
                            Bodies::Ignore};
constexpr float SKYLINE_HEIGHT = 2;  // metres: a vehicle's top shows over a rise that hides its wheels

bool Hides(const Collider& collider) {
  const SceneObject& node = collider.Node();
  return node.Layer() != DEFAULT_LAYER || node.HasTag(GROUND_TAG);
}

bool IsTargetable(Ref<SensorHit> hit) {
  return hit && hit->IsActiveAndEnabled() && hit->parent && hit->parent->IsAlive();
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
  for (const auto hit : _wasInSight) {
    if (hit && !Holds(_inSight, hit)) signalLost(*hit);
  }
}

bool LineOfSightSensor::InView(Vec3 point) const {
  const Vec3 local = Node().InverseTransformDirection(point - Position());
  return (maxHorizontalAngle >= 360 || std::abs(AzimuthOf(local)) <= maxHorizontalAngle / 2) &&
         (maxVerticalAngle >= 180 || std::abs(ElevationOf(local)) <= maxVerticalAngle / 2);
}

bool LineOfSightSensor::HasClearLineTo(const SensorHit& target) const {
  return !Physics::LinecastAny(Position(), target.Position() + Vec3::UP * SKYLINE_HEIGHT, COVER, Hides);
}

void LineOfSightSensor::Awake() {
  _range = Node().GetOrAddComponent<RangeSensor>();
  _range->SetRadius(maxDistance);
}

void LineOfSightSensor::FindTargetsInCone() {
  _inCone.clear();
  const Vec3 eye = Position();
  for (const auto hit : _range->Candidates()) {
    if (!IsTargetable(hit)) continue;
    const Vec3 point = hit->Position();
    if (DistanceSquared(point, eye) <= Square(maxDistance) && InView(point)) _inCone.push_back(hit);
  }
}

void LineOfSightSensor::FindTargetsInSight() {
  _inSight.clear();
  const int count = static_cast<int>(_inCone.size());
  if (count == 0) return;
  for (int i = 0; i < count; ++i) {
    const bool hasTurn = Modulo(i - _nextRay, count) < RAYS_PER_PULSE;
    if (hasTurn ? HasClearLineTo(*_inCone[i]) : Holds(_wasInSight, _inCone[i])) _inSight.push_back(_inCone[i]);
  }
  _nextRay = (_nextRay + RAYS_PER_PULSE) % count;
}

}  // namespace velkor
