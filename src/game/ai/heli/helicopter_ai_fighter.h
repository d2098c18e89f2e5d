#pragma once

#include <string>

#include "game/ai/fighter_state.h"
#include "game/ai/flight_ai_interface.h"
#include "game/ai/line_of_fire.h"
#include "game/ai/missile_course.h"

namespace velkor {

class GuidedMissileHolder;
class Turret;

enum class HeliAttackPattern { HoverAttack, AttackRun, OrbitAttack };

/// The tactics of an attack helicopter. It fights its target for a while from a hover, in runs or from an orbit, with
/// gun bursts or missiles; then it breaks away, and comes back in a pattern chosen by chance.
class HelicopterAIFighter final : public FlightAIInterface {
 public:
  HeliAttackPattern attackPattern = HeliAttackPattern::HoverAttack;  ///< without a turret it only flies runs

  // Metres from the target, and above it.
  float attackHoverDistance = 500;
  float attackHoverRelativeHeight = 70;
  float attackRunHeight = 70;
  float attackRunPassDistance = 100;       ///< where it pulls out
  float attackRunDisengageDistance = 400;  ///< and where it turns back
  float orbitRadius = 400;
  float orbitHeight = 70;
  float orbitApproachMin = 350;  ///< the orbit begins between these two
  float orbitApproachMax = 450;

  float missileCooldown = 20;  ///< seconds

  void Describe(Fields& fields);

  FighterState state = FighterState::Attatk;
  Ref<IUnit> target;
  bool useGun = true;     ///< otherwise missiles
  bool holdFire = false;  ///< it flies its patterns with the guns on the target, and fires nothing
  float engageTime = 12;  ///< seconds for which it keeps this pattern up
  float engageTimer = 0;
  std::string lastStateChangeReason;

  // These need a target.
  float DistanceBetweenTarget() const;
  float DegreeBetweenTarget() const;  ///< off the nose

 private:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnOriginShift(Vec3 delta) override;

  void FollowPickedTarget();
  void BeginEngagement();
  void RandomizePattern();
  void Enter(FighterState next);
  void FlyTo(Vec3 point) const;
  void FaceTarget() const;
  Vec3 AwayFromTarget() const;
  /// `height` over a target on the surface. An aircraft is met at its own height: two helicopters that each kept above
  /// the other would climb without end.
  Vec3 OverTarget(float height) const;
  Vec3 ClimbOutPoint(Vec3 offset, float heightOverTarget) const;
  bool EngageTimeSpent() const { return engageTimer >= engageTime; }

  // The patterns.
  void UpdateHover();
  void UpdateRun();
  void UpdatePullOut();
  float AngleAboutTarget() const;
  Vec3 OrbitPoint(float angle) const;
  void UpdateOrbitApproach();
  void UpdateOrbit();
  void StartDisengage(std::string_view reason);
  void UpdateDisengage();

  // The weapons.
  bool HasRotatingTurret() const;
  void RandomizeWeapon();
  void UpdateWeapons();
  void StartBurst();
  void UpdateGunBurst();
  bool TurretOnTarget() const;
  /// Whether a friend stands where a gun's rounds would strike it, on the way to the target or beyond it.
  bool FriendInLineOfFire();
  Vec3 GunAim(const Turret& gun, const GunRounds& rounds) const;
  Ref<GuidedMissileHolder> FindMissileForTarget() const;
  void TryMissileShot();

  Vec3 _hoverOffsetDir;
  float _orbitApproachAngle = 0;
  Vec3 _escapePoint;  ///< of a pull-out, or of the break after a pattern
  float _disengageTimer = 0;

  bool _isBursting = true;
  float _burstTimeLeft = 0;  ///< seconds, of the burst or of the pause
  FriendsInReach _friendsInReach;
  float _friendsGatheredUntil = 0;  ///< the time after which they are looked for again
  MissileCourse _missileCourse;
  float _missileCooldownLeft = 0;
};

}  // namespace velkor
