#include "game/weapons/fire_control/auto_cannon.h"

#include "engine/base/random.h"
#include "engine/scene/clock.h"
#include "game/ai/line_of_fire.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/ballistics.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/turret.h"

namespace velkor {
namespace {

struct Discipline {
  float aimCone;    // degrees
  float extraRest;  // seconds
};

constexpr Discipline AGAINST_AIRCRAFT{0.8f, 0};
constexpr Discipline AGAINST_SURFACE{0.5f, 1};

// Seconds.
constexpr float BURST_MIN = 0.5f, BURST_MAX = 1;
constexpr float REST_MIN = 0.1f, REST_MAX = 0.3f;

// The player swings the nose as the burst goes on; friends are looked for in a cone as wide as it could swing through
// at 60 degrees a second, as for an AI pilot's burst.
constexpr float NOSE_SWING_RATE = 60;   // degrees a second
constexpr float NOSE_SWING_MARGIN = 5;  // degrees

std::optional<Vec3> LeadPoint(const IUnit& shooter, const Turret& gun, const IUnit& target) {
  const Vec3 offset = target.AimPoint() - gun.Muzzle().Position();
  if (offset.Length() > AutoCannon::MAX_RANGE) return {};
  const auto time = InterceptTime(offset, target.Velocity(), shooter.Velocity().Length() + gun.ammoConfig->speed);
  if (!time || *time > AutoCannon::MAX_FLIGHT_TIME) return {};
  return target.AimPoint() + target.Velocity() * *time;
}

}  // namespace

AutoCannon::AutoCannon() : _friendsInReach(std::make_unique<FriendsInReach>()) {}
AutoCannon::~AutoCannon() = default;

void AutoCannon::Update(const IUnit& unit, ArgumentedWeaponSystem& weapons) {
  Hold();
  if (!unit.HasLockedTarget() || weapons.alwaysReadyTurrets.empty()) return;
  const Ref<Turret> gun = weapons.alwaysReadyTurrets.front();
  if (!gun || !gun->ammoConfig || gun->canNotFire) return;

  const IUnit& target = *unit.LockedTarget();
  const std::optional<Vec3> lead = LeadPoint(unit, *gun, target);
  if (lead) _lastAngle = Angle(gun->Muzzle().Forward(), *lead - gun->Muzzle().Position());

  if (Time::Now() >= _burstUntil) {
    const Discipline discipline = IsAircraft(target.GetUnitType()) ? AGAINST_AIRCRAFT : AGAINST_SURFACE;
    if (_lastAngle.value_or(INF) > discipline.aimCone || Time::Now() < _restUntil) return;
    const float burst = Random().Range(BURST_MIN, BURST_MAX);
    _burstUntil = Time::Now() + burst;
    _restUntil = _burstUntil + Random().Range(REST_MIN, REST_MAX) + discipline.extraRest;
    GatherFriends(unit, *gun, burst);
  }
  // The burst runs on while a friend goes by, and fires again once it is clear.
  if (FriendInLineOfFire(unit, *gun)) return;
  weapons.TryDefaultTurretsFire(lead.value_or(target.AimPoint()), /*lerp=*/false);
  _firing = true;
}

// The guns are fixed along the nose: the friends that count are those that the nose may swing onto before the burst
// ends, and that may fly into the rounds' way while they last.
void AutoCannon::GatherFriends(const IUnit& unit, const Turret& gun, float seconds) {
  const SceneObject& muzzle = gun.Muzzle();
  const GunRounds rounds = RoundsOf(&gun, unit.Velocity().Length());
  const float cone = Min(NOSE_SWING_MARGIN + NOSE_SWING_RATE * seconds, 180);
  _friendsInReach->Gather(unit, muzzle.Position(), muzzle.Position() + muzzle.Forward() * rounds.Reach(), {}, cone,
                          gun.degreeRandomness, seconds + rounds.lifetime, rounds.struck);
}

bool AutoCannon::FriendInLineOfFire(const IUnit& unit, const Turret& gun) const {
  const SceneObject& muzzle = gun.Muzzle();
  const GunRounds rounds = RoundsOf(&gun, unit.Velocity().Length());
  return _friendsInReach->InLineOfFire(unit, muzzle.Position(), muzzle.Forward(),
                                       SpentPoint(muzzle.Position(), muzzle.Forward(), rounds.Reach()),
                                       gun.degreeRandomness, rounds.speed);
}

void AutoCannon::Hold() {
  _firing = false;
  _lastAngle.reset();
}

}  // namespace velkor
