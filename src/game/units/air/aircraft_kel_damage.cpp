// How an `AircraftKel` is hurt, dies and comes down.

#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/core/match_events.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/stage/stage.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/parts/detatchable_part.h"
#include "game/units/parts/sea_water.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/effects/despawn_self.h"
#include "game/weapons/guns/projectile.h"

namespace velkor {
namespace {

constexpr float GROUND_DAMAGE = 1000;
constexpr float BUMP_DAMAGE = 2;
constexpr float BLAST_SHED_CHANCE = 0.7f;  // for each part
constexpr float DRONE_DETONATION_CHANCE = 0.5f;
constexpr float WRECK_SLOWING = 0.7f;  // at each touch of the ground

constexpr int MAX_DEBRIS = 3;
constexpr float DEBRIS_SPEED = 5;       // m/s
constexpr float DEBRIS_DAMPING = 0.1f;  // per second
constexpr float SMOKE_LINGER = 10;      // seconds

/// A fragment that is seen only by the smoke that it carries, and goes when that does.
class Debris final : public Component {
 public:
  Ref<SceneObject> smoke;

 private:
  // The smoke can end in two ways: destroyed, or alive but moved under another parent. Either one
  // takes the invisible fragment with it.
  void Update() override {
    if (!smoke || smoke->Parent() != &Node()) Destroy(&Node());
  }
};

Vec3 RandomDirection() {
  return Vec3{Random().Range(-1, 1), Random().Range(-1, 1), Random().Range(-1, 1)}.Normalized();
}

// The member pointer picks which of the manager's pools to draw from. The result is null when
// there is no manager.
Ref<SceneObject> RandomEffect(Pools MyPoolManager::* pool) {
  const auto pools = MyPoolManager::Instance;
  return pools ? (*pools.*pool).GetRandom() : nullptr;
}

// Follows the chain from a body to its bomb, the bomb's weapon system, that system's seat and so
// to the unit. A break at any link gives null, which matches no aircraft.
Ref<IUnit> WhoDropped(Ref<Rigidbody> body) {
  const auto bomb = body ? body->GetComponent<DropBomb>() : nullptr;
  const auto weapons = bomb ? bomb->ParentUnit() : nullptr;
  return weapons && weapons->parent ? weapons->parent->Unit() : nullptr;
}

void LeaveOnStage(SceneObject& object) { object.SetParent(Stage::Instance ? &Stage::Instance->Node() : nullptr); }

}  // namespace

bool AircraftKel::CanBeHurt() const { return IsEnabled() && !IsReplaying(); }

// Handles solid contacts. A projectile is dealt with as a hit and costs no bump damage besides.
// Touching the aircraft's own dropped bomb costs nothing, while any other bump takes 2 points and
// the ground 1000.
void AircraftKel::OnContactEnter(const Collision& collision) {
  if (!CanBeHurt()) return;
  const bool ground = collision.collider->Node().HasTag(GROUND_TAG);
  if (const auto projectile = collision.collider->GetComponent<Projectile>()) {
    return ApplyProjectileHit(*projectile, Position(), collision.ownCollider);
  }

  if (WhoDropped(collision.body) != this) currentHp -= ground ? GROUND_DAMAGE : BUMP_DAMAGE;
  DieIfSpent({}, {});
  // Tested after the damage, so the contact that kills also counts as the wreck's first touch of
  // the ground.
  if (ground && !IsAlive()) OnWreckHitGround();
}

// At an aircraft's speed the sea is as hard as the land, though it stops nothing: its wreck comes down there, and the
// water holds it up.
void AircraftKel::OnTriggerEnter(Collider& other) {
  const bool sea = SeaWater::IsSea(other);
  if (!CanBeHurt() || !(sea || other.Node().HasTag(GROUND_TAG))) return;
  // A wreck loses no more points here but can still come down in the sea. Ground-tagged triggers
  // that are not sea do damage only.
  if (IsAlive()) {
    currentHp -= GROUND_DAMAGE;
    DieIfSpent({}, {});
  }
  if (sea && !IsAlive()) OnWreckHitGround();
}

// Reached from solid contacts too, with the aircraft's own struck collider. Its own rounds do
// nothing to it.
void AircraftKel::ApplyProjectileHit(Projectile& projectile, Vec3, Ref<Collider> collider) {
  const auto shooter = projectile.Shooter();
  if (!CanBeHurt() || shooter == this) return;
  currentHp -= projectile.damage;
  projectile.CountHit(*this);
  DieIfSpent(&projectile, collider);
}

// Spent hit points are not yet death: IsAlive holds until the death below is carried out, so this
// runs through once however many hits follow.
void AircraftKel::DieIfSpent(Ref<Projectile> projectile, Ref<Collider> struck) {
  if (currentHp > 0 || !IsAlive()) return;
  if (rigidbody) {
    rigidbody->SetUseGravity(true);
    rigidbody->SetFreezeRotation(false);
  }
  // Without a projectile there is no killer to name, and no part is shed.
  if (!projectile) return Dead({});
  const Vec3 firePosition = ShedParts(struck, projectile->isExplosive);
  // Must be set before the death is handled, because Dead reads it to decide whether a drone blows
  // up at once.
  killedByProjectile = true;
  DeadByProjectile(projectile, projectile->Shooter(), firePosition);
}

// Returns where the struck part broke off, or zero if none did.
Vec3 AircraftKel::ShedParts(Ref<Collider> struck, bool explosive) {
  Vec3 wound;
  // A part counts as struck if the collider sits on its object or on a direct child of it, no
  // deeper.
  const auto hit = std::ranges::find_if(detatchableParts, [&](Ref<SimpleDetatchablePart> part) {
    return part && struck && (&struck->Node() == &part->Node() || struck->Node().Parent() == &part->Node());
  });
  if (hit != detatchableParts.end()) {
    if (const auto smokePoint = (*hit)->smokePoint) wound = smokePoint->Position();
    (*hit)->Detatch(Velocity());
  }
  for (const auto part : detatchableParts) {
    if (explosive && part && !part->IsDetached() && Random().Chance(BLAST_SHED_CHANCE)) part->Detatch(Velocity());
  }
  return wound;
}

void AircraftKel::Dead(Ref<IUnit> killer, bool doNotDestroyAndNoKillFeed, Vec3 firePosition) {
  // Set ahead of the base class's handling, which follows on the next line.
  if (kamikazeBomb) noOnDeadEffect = true;
  IUnit::Dead(killer, doNotDestroyAndNoKillFeed, firePosition);
  if (aircraft) aircraft->isWreck = true;

  if (kamikazeBomb) {
    // A drone that dies by anything but a projectile detonates at once. One shot down does so half
    // the time, and otherwise falls trailing smoke until OnWreckHitGround sets it off.
    if (!killedByProjectile || Random().Chance(DRONE_DETONATION_CHANCE)) return DetonateKamikazeBomb();
    _kamikazeSmokeInstance =
        MyPoolManager::Spawn(RandomEffect(&MyPoolManager::aircraftOnSmokeEffects), Position(), {}, &Node());
    return;
  }
  for (int left = Random().RangeInt(0, MAX_DEBRIS + 1); left > 0; --left) InstantiateRandomDebrisWithSmoke();
  if (aircraft) {
    aircraft->SetInputTorque({Random().Range(-0.2f, 0), 0, 0});
    aircraft->SetInputForce({0, 0, Random().Range(0, 0.1f)});
  }
}

// The crash effect and the match event come once, at the first touch, but the slowing repeats: 100
// m/s becomes 70, then 49.
void AircraftKel::OnWreckHitGround() {
  if (kamikazeBomb) return DetonateKamikazeBomb();
  if (!std::exchange(deadAndHitGround, true)) {
    MyPoolManager::Spawn(RandomEffect(&MyPoolManager::aircraftOnCrashEffects), Position());
    MatchEvents::Get().unitHitGround(*this);
  }
  rigidbody->SetVelocity(rigidbody->Velocity() * WRECK_SLOWING);
}

// The bomb is credited to a seat's weapon system, then woken and moved out to the stage before it
// explodes. Both it and the smoke must leave the drone before the last line, which switches off
// the drone's object with all its children.
void AircraftKel::DetonateKamikazeBomb() {
  if (kamikazeBomb->isExploded) return;
  if (const auto seat = seatSystem ? seatSystem->GetAnySeat() : nullptr)
    kamikazeBomb->SetParentUnit(seat->argumentedWeaponSystem);
  kamikazeBomb->Node().SetActive(true);
  LeaveOnStage(kamikazeBomb->Node());
  kamikazeBomb->Explode();
  if (const auto smoke = std::exchange(_kamikazeSmokeInstance, {})) LeaveOnStage(*smoke);
  Node().SetActive(false);
}

void AircraftKel::InstantiateRandomDebrisWithSmoke() {
  const auto effect = RandomEffect(&MyPoolManager::aircraftDebrisEffects);
  // This also covers a missing pool manager, for which the effect is null, so the instance can be
  // used below.
  if (!effect) return;
  const auto debris = SceneObject::Create("Debris", &MyPoolManager::Instance->Node());
  debris->SetPose(Position() + RandomDirection(), Rotation());
  const auto body = debris->AddComponent<Rigidbody>();
  body->SetLinearDamping(DEBRIS_DAMPING);
  // The fragment keeps the aircraft's speed and gains 5 m/s in a random direction: from a jet at
  // 200 m/s, it leaves at 195 to 205.
  body->SetVelocity(Velocity() + RandomDirection() * DEBRIS_SPEED);

  const auto smoke = MyPoolManager::Spawn(effect, debris->Position(), {}, debris);
  const auto timer = smoke->GetOrAddComponent<DespawnSelf>();
  timer->timeStopParticle = Random().Range(1, 3);
  // Counts on from the random stop time: a stop at 2 seconds gives 12 in all.
  timer->time = timer->timeStopParticle + SMOKE_LINGER;
  debris->AddComponent<Debris>()->smoke = smoke;
}

}  // namespace velkor
