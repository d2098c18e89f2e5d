#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class ArgumentedWeaponSystem;
class IUnit;
class Projectile;
class Rigidbody;
class WarheadData;

/// Whether a round that strikes `struck`, or a blast that hurts it, is a hit in `shooter`'s tally: it is when it
/// meets a living unit of the other side, and never a friend, a wreck or the shooter itself.
bool IsHitFor(const IUnit& shooter, const IUnit& struck);

/// The round that a trigger contact with `other` brings through a unit, if any. A missile's blast opens on the missile
/// itself: that is its warhead going off, not the missile going through, so its blast trigger brings none; its strike
/// was dealt when it hit, and a burst beside the unit is no strike at all.
Ref<Projectile> PassingRound(Collider& other);

/// The warhead of a bomb or missile. It shows the blast and hands it to everything within its trigger's bounds as an
/// `OnTriggerEnter`; a unit that blasts can hurt finds the charge on the trigger's object, and asks `Claim`.
class Explosive final : public Component {
 public:
  std::vector<Ref<SceneObject>> explosionEffects;
  std::vector<Ref<SceneObject>> explosionLightningEffects;
  int damage = 10;              ///< hit points, for a unit without an armour layout
  Ref<Collider> damageTrigger;  ///< on this object; enabled by the blast
  Ref<WarheadData> warhead;

  void Describe(Fields& fields);

  Ref<ArgumentedWeaponSystem> parentUnit;
  bool hasExploded = false;
  Vec3 burstPosition;
  Vec3 burstAxis;        ///< of any length
  float burstSpeed = 0;  ///< m/s

  Ref<IUnit> Shooter() const;

  // One blast for each arming.
  void Explode() { Explode(Position()); }
  void Explode(Vec3 position) { Explode(position, Forward()); }
  void Explode(Vec3 position, Vec3 axis, float speed = 0);
  void ApplySplash();
  void ResetForRelaunch();

  /// Whether the unit takes this blast's damage now: once, never the shooter, and not in a replay.
  bool Claim(IUnit& unit);
  /// One hit in the shooter's tally for each arming, whether it struck or its blast hurt an enemy, and however many.
  void CountHit(IUnit& shooter);
  void CountBlastHit(const IUnit& hurt);

 private:
  std::vector<Ref<IUnit>> _alreadyDamagedUnits;
  bool _hitCounted = false;
};

/// Sends a body off along its nose, and can make it fall faster.
class MoveForward final : public Component {
 public:
  float speed = 120;            ///< m/s, read once at the start
  float gravityMultiplier = 0;  ///< gravity that is added to the body's own
  Ref<Rigidbody> rb;            ///< the one on its object unless set

  void Describe(Fields& fields);

 private:
  void Start() override;
  void FixedUpdate() override;
};

}  // namespace velkor
