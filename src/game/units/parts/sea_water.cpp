#include "game/units/parts/sea_water.h"

#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/weapons/bombs/drop_bomb.h"

namespace velkor {
namespace {

const RegisterTypes<SeaWater> registered;

constexpr float SPLASH_DELAY = 0.1f;  // seconds

bool Flies(const IUnit& unit) { return unit.GetUnitType() == UnitType::Air || unit.GetUnitType() == UnitType::Heli; }

float Drag(float rate) { return Max(0, 1 - rate * Time::Delta()); }

/// The water's push on a wreck whose pivot is `depth` metres under, as a share of gravity: all of its weight at
/// `FLOAT_DEPTH`, so that is where it comes to rest.
float WreckBuoyancy(float depth) { return Clamp(depth / SeaWater::FLOAT_DEPTH, 0, SeaWater::MAX_BUOYANCY); }

/// Where a wreck that is `depth` metres under, plunging at `velocity`, met the water: the last step, or a trigger that
/// only hears of it once its pivot is in, may have carried it metres down, from where the water would lift it out
/// tail first.
Vec3 WhereItMetTheWater(Vec3 position, Vec3 velocity, float depth) {
  if (velocity.y >= 0) return position;
  return position - velocity * (Min(depth, SeaWater::MAX_PLUNGE_UNDONE) / -velocity.y);
}

/// What is left of a wreck's velocity as it hits the water.
Vec3 PlungeStopped(Vec3 velocity) {
  return velocity.Horizontal() * SeaWater::SURFACE_SPEED_KEPT + Vec3::UP * Max(velocity.y, -SeaWater::SINK_SPEED_KEPT);
}

/// The attitude nearest to `rotation` in which a wreck lies level on the water: the nose on the horizon and the wings
/// flat, whichever way up it came down. One standing on its nose or its tail falls onto its belly.
Quat LyingLevel(Quat rotation) {
  constexpr float STANDING = 0.05f;  // of the nose's direction along the surface, under which it stands upright
  const Vec3 forward = rotation.Forward();
  Vec3 along = forward.Horizontal();
  if (along.Length() < STANDING) along = rotation.Up().Horizontal() * -Sign(forward.y);
  const Quat noseLevel = Quat::FromTo(forward, along.Normalized()) * rotation;
  const Vec3 right = noseLevel.Right();
  Vec3 flat = right.Horizontal();
  if (flat.Length() < STANDING) flat = Cross(Vec3::UP, noseLevel.Forward());
  return Quat::FromTo(right, flat.Normalized()) * noseLevel;
}

/// The turn that the water gives a wreck toward lying level, in radians per second squared; `afloat` is the share of
/// its weight that the water bears.
Vec3 Righting(Quat rotation, float afloat) {
  const auto [degrees, axis] = (LyingLevel(rotation) * rotation.Inverse()).ToAngleAxis();
  return axis * (WrapAngle(degrees) * DEG_TO_RAD * SeaWater::RIGHTING * Min(afloat, 1));
}

}  // namespace

void SeaWater::Describe(Fields& fields) { VELKOR_FIELDS(fields, fxPrefabs); }

bool SeaWater::IsSea(const Collider& collider) { return collider.IsTrigger() && collider.GetComponent<SeaWater>(); }

void SeaWater::OnTriggerEnter(Collider& other) {
  const Ref<IUnit> unit = other.Body() ? other.Body()->GetComponent<IUnit>() : nullptr;
  if (!unit) return;
  if (const auto munition = unit.As<DropBomb>(); munition && munition->IsAlive() && !munition->isExploded)
    munition->Explode();
  if (!Flies(*unit) || other.IsTrigger() || std::ranges::count(_enteredUnits, unit) > 0) return;
  _enteredUnits.push_back(unit);
  StartTask(Splash(unit));
}

Task<> SeaWater::Splash(Ref<IUnit> unit) {
  co_await Seconds(SPLASH_DELAY);
  if (!unit || !Stage::Instance) co_return;
  Instantiate(Random().Pick(fxPrefabs), unit->Position().WithY(Position().y), {}, Stage::Instance->Node());
}

// The aircraft dies of the water by its own rules; a wreck is left to the water's.
void SeaWater::FixedUpdate() {
  for (const Ref<IUnit> unit : _enteredUnits) {
    const Ref<Rigidbody> body = unit ? unit->rigidbody : nullptr;
    if (body && !unit->IsAlive() && body->IsActiveAndEnabled() && !body->IsKinematic()) HoldUp(*unit);
  }
}

void SeaWater::HoldUp(IUnit& wreck) {
  Rigidbody& body = *wreck.rigidbody;
  float depth = Position().y - body.BodyPosition().y;
  if (depth <= 0) return;
  Vec3 velocity = body.Velocity();
  if (const Ref<IUnit> stopped = wreck; std::ranges::count(_stoppedWrecks, stopped) == 0) {
    _stoppedWrecks.push_back(stopped);
    body.MovePosition(WhereItMetTheWater(body.BodyPosition(), velocity, depth));
    depth = Position().y - body.BodyPosition().y;
    velocity = PlungeStopped(velocity);
  }
  const float along = Drag(SURFACE_DRAG);
  body.SetVelocity({velocity.x * along, velocity.y * Drag(SINK_DRAG), velocity.z * along});
  body.SetAngularVelocity(body.AngularVelocity() * Drag(TURN_DRAG));
  body.AddForce(-Physics::Gravity() * WreckBuoyancy(depth), ForceMode::Acceleration);
  body.AddTorque(Righting(body.BodyRotation(), WreckBuoyancy(depth)), ForceMode::Acceleration);
}

}  // namespace velkor
