#pragma once

#include <vector>

#include "game/core/runtime/unit.h"
#include "game/units/rotor/drone_flight_assist.h"

namespace velkor {

class AudioSource;
class DropBomb;

/// An attack drone that an AI flies. It carries a bomb and ends by setting it off, unless it is shot down first. The
/// player's own drone is a helicopter with a `DroneFlightAssist`.
class DroneKel final : public IUnit {
 public:
  Ref<DropBomb> bomb;
  Ref<AudioSource> audioSource;
  std::vector<Ref<Component>> disableOnDeath;
  Ref<SceneObject> graphicsRoot;

  void Describe(Fields& fields);

  UnitType GetUnitType() const override { return UnitType::FPVDrone; }
  void ApplyProjectileHit(Projectile& projectile, Vec3 hitPosition, Ref<Collider> collider) override;

  /// Detonates: nobody is credited, and nothing is left to see.
  void SelfExplode();

  /// It has been brought down, and falls.
  void Exploded(Ref<IUnit> killer);

 private:
  void Start() override;
  void Update() override;
  void OnContactEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;

  bool TakeRound(const Projectile& projectile);
  void Tumble(Ref<IUnit> killer);
  void SettleWreck();
  void DisableControl() const;
};

}  // namespace velkor
