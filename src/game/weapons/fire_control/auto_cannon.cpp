/*
 * Decides each frame whether an aircraft's gun fires at the locked target. Update clears the last
 * result through Hold, finds a lead point, opens a burst when the aim is close enough and the rest
 * is over, and then fires until the burst ends, except while a friend is in the line. Hold leaves
 * the burst and rest times alone, so losing the lock does not cut a rest short.
 */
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

std::optional<Vec3> LeadPoint(const IUnit& shooter, const Turret& gun, const IUnit& target) {
  const Vec3 offset = target.AimPoint() - gun.Muzzle().Position();
  if (offset.Length() > AutoCannon::MAX_RANGE) return {};
  // The shooter's whole speed is added to the shell's, which takes the aircraft to be flying the
  // way the gun points: 200 m/s and a shell of 800 m/s count as 1000 m/s.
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

  // Aim and rest are tested only to open a burst. One that is running goes on if the nose drifts
  // off, and fires at the target itself if the lead point is lost.
  if (Time::Now() >= _burstUntil) {
    const Discipline discipline = IsAircraft(target.GetUnitType()) ? AGAINST_AIRCRAFT : AGAINST_SURFACE;
    if (_lastAngle.value_or(INF) > discipline.aimCone || Time::Now() < _restUntil) return;
    const float burst = Random().Range(BURST_MIN, BURST_MAX);
    _burstUntil = Time::Now() + burst;
    // The rest counts from the end of the burst. Against a surface target, a burst of 0.8 s opened
    // at 10 s ends at 10.8 s, and the next can open between 11.9 and 12.1 s.
    _restUntil = _burstUntil + Random().Range(REST_MIN, REST_MAX) + discipline.extraRest;
    // The player swings the nose as the burst goes on, as an AI pilot does.
    _friendsInReach->GatherForNoseGun(unit, *gun, burst);
  }
  // The burst runs on while a friend goes by, and fires again once it is clear.
  if (_friendsInReach->InNoseGunLine(unit, *gun)) return;
  weapons.TryDefaultTurretsFire(lead.value_or(target.AimPoint()), /*lerp=*/false);
  _firing = true;
}

void AutoCannon::Hold() {
  _firing = false;
  _lastAngle.reset();
}

}  // namespace velkor
