#pragma once

#include "engine/character/shooter.h"

namespace velkor {

class CharacterKel;
class IUnit;

enum class DroneReaction { Fight, Freeze, Flee };

/// What sets a raw recruit (skill 0) apart from a sharpshooter (skill 1).
struct SoldierSkill {
  float errorDegrees = 0;
  float settleScale = 1;
  float burstScale = 1;
  float pauseScale = 1;
  float recoilControl = 1;    ///< how fast recoil builds up
  float inputScale = 1;       ///< of speed and turn rate
  float dronePanicRange = 0;  ///< metres
  float droneSpotRange = 0;
  float fightChance = 0;
  float freezeChance = 0;

  static SoldierSkill At(float skill);
  /// For a roll of 0..1.
  DroneReaction ReactionFor(float roll) const;
};

/// Fights with a soldier. He walks into range of the nearest enemy and fires in bursts, with an aim that wanders and
/// climbs; he will not shoot through a friend, and a drone may well break his nerve.
class SoldierAI final : public Component {
 public:
  float aimHeightOffset = 1;      ///< metres above the target's origin
  float retargetInterval = 0.5f;  ///< seconds
  float maxInitialDelay = 5;
  bool holdPosition = false;  ///< he stays put, and minds only what is in range

  void Describe(Fields& fields);

  // Drawn anew whenever it is enabled.
  SoldierSkill skill;
  DroneReaction droneReaction = DroneReaction::Fight;

  /// False for anything but a soldier.
  static bool TrySetHoldPosition(Ref<IUnit> unit, bool hold);
  static bool IsDroneThreat(const IUnit& target);

  Ref<IUnit> FindNearestEnemy() const;
  bool FriendlyInLane(Vec3 aimPoint) const;
  Vec3 RaiseOverTerrain(Vec3 aimPoint) const;

 private:
  /// How much higher he aims to clear the ground, and how things stood when that was worked out.
  struct Lift {
    float metres = 0;
    Ref<IUnit> target;
    Vec3 selfPosition;
    Vec3 targetPosition;
    bool crouched = false;
    float heightOffset = 0;
  };
  struct Panic {
    float until = 0;
    float legEndTime = 0;
    Vec3 from;
    Vec3 side;
  };

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  bool HasGun() const;
  float FireRange() const;
  Vec3 MuzzlePosition() const;
  void Retarget(float dt);
  void Settle();
  void Aim(float distance, float dt);
  bool LiftGeometryChanged(float heightOffset) const;
  void NoticeDrone(float distance);
  bool Evade();
  void Approach();
  void Engage(float dt);
  void AdvanceBurst();
  void Halt();
  void SetCrouched(bool crouched) const;

  Ref<CharacterKel> _unit;
  Ref<IUnit> _target;
  Ref<IUnit> _lastTarget;
  float _aiTime = 0;
  float _initialDelay = 0;
  float _retargetTimer = 0;
  bool _prefersCrouch = false;
  std::optional<Vec3> _issuedMoveTarget;
  std::optional<Panic> _panic;

  Vec3 _aimErrorDir;
  float _aimErrorTimer = 0;
  float _recoil = 0;  ///< 0..1
  Lift _lift;

  bool _bursting = false;
  float _burstTimer = 0;  ///< what is left of the burst, or of the pause
  float _settleTimer = 0;
  float _laneBlockedTime = 0;
  float _repositionTimer = 0;
};

/// Has a soldier's figure aim at his aim point, whoever sets that, and any other figure straight ahead.
class AimSoldierAI final : public AimProvider {
 public:
  Vec3 GetPoint(const SceneObject& shooter) const override;
};

}  // namespace velkor
