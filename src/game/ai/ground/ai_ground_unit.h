#pragma once

#include <span>
#include <vector>

#include "game/ai/ai.h"
#include "game/ai/ground/ballistic_lead.h"
#include "game/ai/line_of_fire.h"
#include "game/ai/missile_course.h"
#include "game/core/runtime/schedule_manager.h"

namespace velkor {

class ArgumentedWeaponSystem;
class Turret;

/// The gunner of a ground vehicle or a ship. It picks an enemy, leads it, and fires in bursts, each of which may be
/// meant to miss; it drops everything for a bomb or missile that comes its way. Against surface targets it also works
/// the guns of the seats that nobody is in, such as a tank's main gun.
class AiGroundUnit final : public Ai, public ISchedulable {
 public:
  static constexpr float GROUND_TARGET_ATTACK_DISTANCE = 2000;  ///< metres

  bool useLead = false;              ///< it aims without scatter
  float recognitionDistance = 6000;  ///< metres within which the turrets follow a target
  float startAttackDistance = 5000;  ///< metres within which they fire, at munitions too
  float maxAttackCooldown = 10;      ///< seconds: the longest pause after a burst into the air
  float openFireDuration = 1;        ///< seconds that a burst lasts; twice that against munitions
  float useMissileProbability = 0;   ///< of a missile in place of a burst
  float interceptSuccessRate = 1;    ///< share of the bursts into the air that are meant to hit
  float missileCooldownMin = 15;     ///< seconds between missiles
  float missileCooldownMax = 25;
  float missileLaunchDelay = 0;  ///< least seconds before the first missile at a target
  float maxInitialTime = 5;      ///< seconds for which it may stay idle at first
  float cooldownAfterKill = 3;   ///< seconds
  Ref<IUnit> debugTarget;        ///< if set, its only target

  void Describe(Fields& fields);

  static bool IsDisarmed(const IUnit& unit);
  /// For every gunner of the unit, manned or not yet. False for a unit that has none.
  static bool TrySetHoldFire(Ref<IUnit> unit, bool hold);

  bool HoldsFire() const { return _holdFire; }  ///< it follows its targets with the guns and fires none
  void SetHoldFire(bool hold);

  float EffectiveAttackDistance() const;
  bool LosBlocked() const { return _losBlocked; }  ///< as of the last attempt at a burst
  Vec3 FinalTargetPosition() const { return _finalTargetPosition; }

  void OnScheduledUpdate(ScheduleGroup) override { ScheduledTargetSearch(); }

 private:
  /// The weapons of another seat.
  struct Station {
    Ref<ArgumentedWeaponSystem> weapons;
    float cooldown = 0;
    Vec3 leadCorrection;  ///< its rounds are not as fast as the main turret's
  };

  /// How far a burst is meant to go wide.
  struct Miss {
    float lateralMrad = 0;  ///< of a surface target
    float alongTrack = 0;   ///< metres, of any other
    float vertical = 0;
  };

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  bool IsReady() const;
  bool PlayerAboard() const;
  bool HasEnemyTarget() const;
  bool HasSurfaceTarget() const;
  bool HasMunitionTarget() const;
  bool HasFreeFallingTarget() const;
  void CountDown();
  void UpdateState();

  // Choosing a target.
  /// An enemy to which the line of fire was found blocked, and when.
  struct BlockedLine {
    Ref<IUnit> target;
    float since;
  };
  void ScheduledTargetSearch();
  void NoteBlockedLine();
  bool LineLatelyBlocked(const IUnit& unit) const;
  Ref<IUnit> FindPriorityBomb() const;
  bool SeesBySensors() const;
  std::span<const Ref<IUnit>> Candidates() const;
  float ScoreOf(const IUnit& unit) const;
  void SetTarget(Ref<IUnit> target);
  void ReviewTarget();

  // Aiming.
  const Turret& MainTurret() const;
  void UpdateTargetAccelEstimate();
  Vec3 CalculateLeadAimPosition(const Turret& gun) const;
  void ChooseArmorAim();
  float StationPenetration() const;
  Vec3 ArmorAimShift() const;
  Vec3 MissOffset() const;
  void ComposeFinalTargetPosition();
  void Aim() const;
  bool TerrainBlocksLineOfSight() const;
  /// Whether a wreck stands between one of the guns that a burst fires and the aim, where its rounds would be spent.
  bool WreckBlocksLineOfFire() const;
  bool DriverGoesRound() const;

  // Firing.
  void Attack();
  void OnLineBlocked();
  void BeginBurst();
  float BurstDuration() const;  ///< seconds
  void RollHitOrMiss();
  void LayGuns();
  void TryLaunchMissile();
  /// Whether a friend stands on the way that the missile next on the rail would take to the target.
  bool FriendOnMissileCourse();
  /// Gathers the friends in reach of a burst at the aim, and says whether one stands where the rounds would go, laid
  /// on it: against a surface target alone, which they stay beside.
  bool FriendBlocksLineOfFire();
  bool FriendInTheWay() const;
  void FireGuns();
  void CollectUnmannedStations();
  void FireUnmannedStations();
  /// Forgets the last burst, as a gunner that has not fired yet has none: its time left, its aim and its friends.
  void ForgetBurst();

  Ref<ArgumentedWeaponSystem> _weapons;
  std::vector<Station> _stations;
  bool _holdFire = false;
  float _startDelayLeft = 0;

  Ref<IUnit> _closestEnoughBomb;
  float _targetDistance = 0;
  bool _losBlocked = false;
  float _unlaidTime = 0;                   ///< seconds for which the gun has pointed well off the aim
  std::vector<BlockedLine> _blockedLines;  ///< of late

  float _attackCooldown = 0;
  float _openFireTimeLeft = 0;
  float _missileAttackCooldown = 0;
  bool _useMissileThisTime = false;
  FriendsInReach _friendsInReach;  ///< of the burst
  Ref<IUnit> _missileLaunchTarget;
  MissileCourse _missileCourse;

  // The aim is the target's aim point plus these offsets, to whose sum the turrets sweep.
  Vec3 _leadOffset;
  Vec3 _attackRandomOffset;
  Miss _miss;
  Ref<IUnit> _missRollTarget;
  Vec3 _armorAimLocal;
  Ref<IUnit> _armorAimTarget;
  bool _armorBeyondOwnGuns = false;  ///< the gunner's own guns get through it nowhere, and a station's gun does
  Vec3 _smoothedAimOffset;
  Ref<IUnit> _aimOffsetTarget;
  bool _aimSettled = false;  ///< the sweep has arrived
  Vec3 _finalTargetPosition;

  AccelerationEstimate _targetAcceleration;
  Ref<IUnit> _accelTrackTarget;
};

/// The share of bursts at a surface target that many metres away that are meant to hit.
float SurfaceHitChance(float distance);

}  // namespace velkor
