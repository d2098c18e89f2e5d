#pragma once

#include <optional>
#include <vector>

#include "game/core/runtime/unit.h"

namespace velkor {

class HelicopterPhysics1;
class SimpleDetatchablePart;
class VehicleSeat;

/// A helicopter as a unit: its hits, its crash, and the hover that it keeps by itself while the player is busy with a
/// sight, a missile or a bomb.
class HelicopterKel : public IUnit {
 public:
  static constexpr float AUTO_LEVEL_ENGAGEMENT_DELAY = 1;  ///< seconds

  Ref<HelicopterPhysics1> helicopterController;              ///< the one on its object unless set; a drone has none
  std::vector<Ref<SimpleDetatchablePart>> detatchableParts;  ///< unless set, all below it

  void Describe(Fields& fields);

  bool isPlayer = false;  ///< the player flies it
  bool playerInputPaused = false;

  UnitType GetUnitType() const override { return UnitType::Heli; }
  Ref<IUnit> OperatorUnit() const override;
  void OnDriverChanged(SeatUser user) override;
  void ApplyProjectileHit(Projectile& projectile, Vec3 hitPosition, Ref<Collider> collider) override;
  void Dead(Ref<IUnit> killer, bool doNotDestroyAndNoKillFeed = false, Vec3 firePosition = {}) override;

  /// Gives the player the controls or takes them away, with cyclic and pedals centred.
  void SetPlayerCanControlNow(bool value);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnContactEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;

 private:
  Ref<VehicleSeat> PlayerGunnerSeat() const;
  bool WantsAutoLevel() const;
  bool HasPilotInput() const;

  bool CanBeHurt() const;
  bool TakeRound(Projectile& projectile);
  void StrikeGround(const Collision& collision);
  void ShedPartAt(Vec3 point);
  void SettleWreck();

  std::optional<float> _autoLevelWantStartTime;
  float _gunnerAimFollowYaw = 0;
};

/// The pedal that swings the hull after a gunner who aims that many degrees to the right.
float GunnerFollowYaw(float bearing);

}  // namespace velkor
