#pragma once

#include <optional>
#include <vector>

#include "game/core/runtime/unit.h"

namespace velkor {

class Explosive;
class GearedVehiclePhysics;
class GroundUnitDrivingAI;
class TankDamageModel;
class Turret;

/// A tank, a truck or a ship. It takes hits, dies on its roof, parks itself when nobody drives it, and has a slot for
/// an exchangeable close-in weapon. Without wheels it is kinematic.
class GroundUnit final : public IUnit {
 public:
  static constexpr float BRAKE_GRACE_PERIOD = 10;  ///< seconds for which it rolls on after the player has left

  bool isNavy = false;
  bool useCIWS = true;            ///< a turret is mounted in the slot; otherwise its own first gun stands for one
  Ref<SceneObject> ciwsPosition;  ///< the slot
  Ref<SceneObject> defaultCIWS;   ///< the template that is mounted when no other is chosen
  Ref<GearedVehiclePhysics> gearedVehicle;  ///< the one on its object unless set
  std::vector<Ref<Collider>> wreckWheelColliders;
  std::vector<Ref<Collider>> solidColliders;  ///< the hull; unless set, its body's colliders on the unit's own layer

  void Describe(Fields& fields);

  Ref<Turret> ciws;

  // Orders for the driving AI.
  bool holdPosition = false;
  Ref<SceneObject> objective;
  Vec3 objectiveOffset;
  float objectiveSpeed = INF;  ///< m/s at most on the way to the objective

  UnitType GetUnitType() const override { return isNavy ? UnitType::Navy : UnitType::Ground; }
  Vec3 AimPoint() const override;
  void PlaceAt(Vec3 position, Quat rotation) override;
  void ApplyProjectileHit(Projectile& projectile, Vec3 hitPosition, Ref<Collider> collider) override;
  void Dead(Ref<IUnit> killer, bool doNotDestroyAndNoKillFeed = false, Vec3 firePosition = {}) override;

  /// Hands the turret, and all of its `TowerModule`, to the gunner. The one that was in the slot is destroyed.
  void SetCIWS(Ref<Turret> turret);

  void RestWreckOnWheels();
  void ResetWreckWheels();

  /// Whether it died of lying on its side or back rather than of a hit: its wreck may since have fallen back onto its
  /// wheels.
  bool RolledOver() const { return _rolledOver; }

 private:
  DeathLook DeathEffects() const override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnContactEnter(const Collision& collision) override;

  Ref<TankDamageModel> LivingArmor() const;  ///< none for a wreck
  void FindAimPoint();
  void UpdateParkingBrake();
  bool IsAIDriving() const;
  void TakeBlast(Explosive& explosive);
  void TakePassingRound(Projectile& projectile);
  bool LoseHp(float damage);  ///< true if that is its death
  void RemoveCIWS();

  Vec3 _aimLocalOffset;
  Ref<GroundUnitDrivingAI> _drivingAI;
  float _brakeGraceTimer = 0;
  bool _wasDriverPlayer = false;
  bool _rolledOver = false;
};

}  // namespace velkor
