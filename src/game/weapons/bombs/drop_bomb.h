#pragma once

#include <optional>
#include <vector>

#include "game/core/runtime/unit.h"
#include "game/weapons/bombs/bomb_steering.h"

namespace velkor {

class ArgumentedWeaponSystem;
class BombRocketMotor;
class Explosive;
class LaserDesignator;
class MissileORVA;
class MoveForward;

enum class BombGuidanceType { Unguided, LaserGuided, GPSGuided, SelfSensorGuided };

/// A part that swings out once the bomb is clear of the aircraft.
struct WingPart {
  Ref<SceneObject> part;
  Vec3 closedAngles;     ///< local Euler angles
  Vec3 openAngles;       ///< local Euler angles
  float duration = 0;    ///< seconds to unfold
  Vec3 closedPosOffset;  ///< from where the template has it

  void Describe(Fields& fields);
};

/// A munition in flight that is also a unit: it can be seen, followed and shot down, and it explodes on contact. A bomb
/// or a rocket is nothing more; a missile carries one as its companion, and a drone as its warhead. Its colliders touch
/// nothing: impacts are found by sweeping them along its path.
class DropBomb : public IUnit {
 public:
  static constexpr float GUIDANCE_DELAY_AFTER_WINGS_START = 1;  ///< seconds

  Ref<Explosive> explosive;  ///< these four are the ones on its object unless set
  Ref<MoveForward> moveForward;
  Ref<MissileORVA> missileORVA;  ///< whose companion it is
  Ref<BombRocketMotor> rocketMotor;
  Ref<Collider> hitCollider;                ///< enabled when it is armed
  Ref<Collider> biggerHitCollider;          ///< takes over later
  float minimalTimeToExplode = 0.3f;        ///< seconds until it is armed
  float enableBiggeHitColliderTime = 1.5f;  ///< seconds
  float maxLifeTime = 60;                   ///< seconds
  bool doNotDespawn = false;                ///< at the end of its life it is disabled, and kept for its missile

  BombGuidanceType guidanceType = BombGuidanceType::Unguided;
  bool hasWing = false;        ///< it glides
  bool dropInverted = false;   ///< it leaves upside down, and rolls upright
  float wingsDeployDelay = 0;  ///< seconds
  std::vector<WingPart> wings;

  void Describe(Fields& fields);

  bool isExploded = false;
  bool detonateRequested = false;       ///< its missile has been told to go off
  bool missileWaveStageTarget = false;  ///< if it reaches the ground, that counts against the defender

  Vec3 gpsTargetPosition;
  Ref<IUnit> gpsTarget;             ///< what was locked at release; the aim point does not follow it
  Ref<SceneObject> guidanceTarget;  ///< the unit under the laser
  Vec3 currentTargetPosition;       ///< zero while it has no aim point
  BombSteering steering;            ///< of the last guided step
  AngleOfAttack currentAOA;

  /// All that exist and have woken.
  static const std::vector<Ref<DropBomb>>& Active();

  UnitType GetUnitType() const override { return UnitType::MissileProjectile; }

  /// The weapons that released it, which also own its warhead.
  Ref<ArgumentedWeaponSystem> ParentUnit() const { return _parentUnit; }
  void SetParentUnit(Ref<ArgumentedWeaponSystem> manager);

  bool IsGuided() const { return guidanceType != BombGuidanceType::Unguided; }
  bool IsStandoff() const;
  float FlightTime() const { return _time; }
  float RemainingTime() const { return maxLifeTime - _time; }
  float PreRollDuration() const { return dropInverted ? 1.5f : 0; }
  float GuidanceDeadTime() const;  ///< seconds from release until it steers
  float BombingRangeRatio() const { return Airframe().rangeRatio; }

  /// Arms it five times later, to be well clear of the aircraft.
  void SetExtraLateCollision() { _collisionTimeMultiplier = 5; }

  /// Call it once the bomb is placed, owned and aimed.
  void OnDropped();

  void RegisterBodyCollider(Ref<Collider> collider);
  void ResetSweepForRelaunch();

  /// Looks for what it has passed through since the last physics step. A second call in one step does nothing.
  void SweepForImpact();
  void HandleCollisionOrTrigger(SceneObject& other);
  void ApplyProjectileHit(Projectile& projectile, Vec3 hitPosition, Ref<Collider> collider) override;
  void Explode();
  void Remove();

  void ResetVisualsForReplay();
  void ApplyWingDeployForReplay(float secondsSinceDrop);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void OnTriggerEnter(Collider& other) override;
  void OnContactEnter(const Collision& collision) override;
  virtual void OnGuidanceOriginShift(Vec3 delta);

  float _time = 0;  ///< seconds since release

 private:
  struct BodyCollider {
    Ref<Collider> collider;
    float radius;
  };

  bool CheckArmed();
  void UpdateArming();
  void DisableHitColliders() const;
  void EndLife();
  std::optional<float> SweepRadius() const;
  void CreditIntercept(const Projectile& projectile, Vec3 hitPosition) const;
  void SetOffMissile();
  void FireWarhead();

  // Flight.
  const BombAirframe& Airframe() const { return hasWing ? WINGED_AIRFRAME : WINGLESS_AIRFRAME; }
  void ResetFlight();
  void InitializeGuidance();
  void ResolveDesignator();
  void ReadLaserSpot();
  std::optional<Vec3> ResolveGuidanceTarget();
  void UpdateWingDeploy();
  void ApplyWingPose(std::optional<float> secondsUnfolding);  ///< none: folded
  void Fly();
  void UpdatePreDeployRoll();
  void UpdateGuidance(std::optional<Vec3> aimPoint);
  void ApplyWeathervane();
  void ApplyAoaTorque(AngleOfAttack desired, Vec3 lift);
  void ApplyRollTowardUpright(float gain, float damping);

  Ref<ArgumentedWeaponSystem> _parentUnit;
  float _collisionTimeMultiplier = 1;

  std::vector<BodyCollider> _bodyColliders;
  LayerMask _sweepMask;
  double _lastSweepTime = -1;
  std::optional<Vec3> _sweepOrigin;
  std::optional<Vec3> _sweepContact;  ///< while a sweep's hit is being handled
  Ref<IUnit> _lastDirectHitUnit;

  std::vector<Vec3> _wingBasePositions;
  std::optional<float> _wingsDeployTime;  ///< seconds since they began to unfold
  Ref<LaserDesignator> _designator;
  std::optional<Vec3> _laserSpot;  ///< where it was last seen
};

}  // namespace velkor
