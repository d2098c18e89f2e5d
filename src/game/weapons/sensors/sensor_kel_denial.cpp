// What hides a target from a sensor that has it in sight.

#include <array>
#include <map>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/clock.h"
#include "engine/scene/world_local.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/sensors/jammer_system.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "game/weapons/sensors/sensor_kel.h"

namespace velkor {
namespace {

// The probe starts this far above the unit's position, so that ground level with its origin is
// still hit, and the ray is lengthened by the same amount. It therefore reaches exactly
// GROUND_CLUTTER_HEIGHT, 25 m, below the origin.
constexpr float PROBE_LIFT = 2;  // metres
constexpr std::size_t MAX_CACHED_PROBES = 512;

struct ClutterProbe {
  // Makes a new entry count as expired, so a target is probed the first time it is asked about.
  float time = -INF;
  bool inClutter = false;
};

WorldLocal<std::map<ObjectId, ClutterProbe>> clutterProbes;

bool HasObstacleBelow(const IUnit& unit) {
  std::array<RayHit, 32> buffer;
  const Ray down{unit.Position() + Vec3::UP * PROBE_LIFT, Vec3::DOWN};
  return std::ranges::any_of(Physics::RaycastAll(down, PROBE_LIFT + SensorKel::GROUND_CLUTTER_HEIGHT, buffer),
                             [&](const RayHit& hit) { return !hit.collider->Node().IsUnder(unit.Node()); });
}

/// Ships stand out from the sea and rotors never stand still.
bool IsTakenForGround(const IUnit& target) {
  const UnitType type = target.GetUnitType();
  if (type == UnitType::Navy || type == UnitType::MissileProjectile || type == UnitType::Heli) return false;
  if (!target.rigidbody || target.Velocity().LengthSquared() >= Square(SensorKel::GMTI_MIN_SPEED)) return false;
  return type != UnitType::Air || SensorKel::InGroundClutter(target);
}

}  // namespace

float SensorKel::AspectRcs(const IUnit& target, const SensorHit& hit, Vec3 observer) {
  if (!hit.signature) return 1;
  return hit.signature->Toward(target.Node().InverseTransformDirection((observer - target.Position()).Normalized()));
}

bool SensorKel::InGroundClutter(const IUnit& target) {
  // Past the limit the whole cache goes, at the cost of one new ray per target. This has to come
  // before the reference below is taken, since clearing the map would leave it dangling.
  if (clutterProbes->size() > MAX_CACHED_PROBES) clutterProbes->clear();
  ClutterProbe& probe = (*clutterProbes)[target.Id()];
  if (Time::Now() - probe.time >= CLUTTER_CACHE_TTL) probe = {Time::Now(), HasObstacleBelow(target)};
  return probe.inClutter;
}

// The order decides which reason is reported. An FPV drone is refused in every band and even to
// its own team, while the other reasons apply only to a radar looking at another team's unit.
Denial SensorKel::DenialOf(const IUnit& target, const SensorHit& hit) const {
  if (target.GetUnitType() == UnitType::FPVDrone) return Denial::TooSmall;
  if (!IsRadar() || _originalMaxDistance <= 0 || (Unit() && Unit()->team == target.team)) return Denial::None;
  if (IsTakenForGround(target)) return Denial::Clutter;

  const Vec3 offset = target.Position() - Position();
  const float distance = offset.Length();
  if (IsJammedBy(target, distance)) return Denial::Jammed;
  // Guards the division by distance below. Jamming needs no direction, so it could be weighed
  // first.
  if (distance <= POINT_BLANK) return Denial::None;

  const float doppler = DopplerVisibility(target, offset / distance);
  const float factor = ReachFactor(AspectRcs(target, hit, Position()), doppler);
  // The factor shortens the reach and never extends it: at 0.5, a reach of 40 km denies beyond 20
  // km. At 1 or more distance is not tested at all, so callers check the reach themselves.
  if (factor >= 1 || distance <= factor * CurrentDetectDistance()) return Denial::None;
  return doppler <= 0 ? Denial::Notch : Denial::Range;
}

float SensorKel::DopplerVisibility(const IUnit& target, Vec3 direction) const {
  if (target.GetUnitType() != UnitType::Air || !target.rigidbody) return 1;
  return NotchVisibility(direction, target.Velocity(), Unit() ? Unit()->Velocity() : Vec3{}, NotchWidthFor(band));
}

bool SensorKel::TargetInNotch(const IUnit& target) const {
  const Vec3 offset = target.Position() - Position();
  return offset.Length() >= POINT_BLANK && DopplerVisibility(target, offset.Normalized()) <= 0;
}

bool SensorKel::IsJammedBy(const IUnit& target, float distance) const {
  return std::ranges::any_of(target.jammers, [&](Ref<JammerSystem> jammer) {
    // A jammer hides its carrier only from afar: with strength 0.3 and a reach of 40 km, the
    // target is jammed beyond 28 km and shows again nearer than that.
    return jammer && jammer->isJamming && jammer->Covers(band) &&
           distance > CurrentDetectDistance() * (1 - jammer->strength);
  });
}

}  // namespace velkor
