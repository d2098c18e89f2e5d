/*
 * Caches the targets within the radius plus a margin, and rebuilds that list on a pulse or when
 * Candidates finds that a target has arrived since.
 */
#include "game/weapons/sensors/range_sensor.h"

#include "engine/scene/register.h"
#include "game/weapons/sensors/sensor_hit.h"

namespace velkor {
namespace {
const RegisterTypes<RangeSensor> registered;
}  // namespace

void RangeSensor::SetRadius(float metres) {
  // A larger radius makes the list stale, since farther targets may be missing; a smaller one only
  // leaves surplus candidates. The arrival count is never -1, so the next Candidates call pulses.
  if (metres > std::exchange(_radius, metres)) _arrivalsSeen = -1;
}

void RangeSensor::Pulse() {
  _arrivalsSeen = SensorHit::ArrivalCount();
  _candidates.clear();
  const Vec3 center = Position();
  for (const auto hit : SensorHit::All()) {
    if (DistanceSquared(hit->Position(), center) <= Square(_radius + MARGIN)) _candidates.push_back(hit);
  }
}

const std::vector<Ref<SensorHit>>& RangeSensor::Candidates() {
  if (_arrivalsSeen != SensorHit::ArrivalCount()) Pulse();
  return _candidates;
}

}  // namespace velkor
