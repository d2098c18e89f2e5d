#pragma once

#include <optional>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class AmmoConfig;
class ArgumentedWeaponSystem;
class BulletORVA;
class IUnit;
class Rigidbody;
class SoundSet;
class TracerConfig;
class Turret;
enum class ArmorHitOutcome;
struct AmmoRound;
struct RayHit;

/// A pooled bullet or shell, and the base of the guided missile. It has no body: each physics step it sweeps a sphere
/// along its path, and what it meets stops it, turns it or sets it off. Whoever spawns it fills in its flight.
///
/// A round of this type itself is stepped by `RoundsInFlight`, which keeps its velocity, its clock and the rest of what
/// each step needs in one row with those of every other round, and touches the round only when its sweep meets
/// something. So its flight is read and set through the calls below, never kept on it while it flies.
class Projectile : public Component {
 public:
  float damage = 1;  ///< hit points; a gun sets its ammunition's
  bool doesRicochet = true;
  bool useGravityByDefault = false;
  bool extraLifeTime = false;  ///< 15 seconds in place of 7
  bool doNotDespawn = false;
  LayerMask raycastLayerMask = LayerMask::All();
  float raycastRadius = 0.1f;  ///< metres

  bool isExplosive = false;  ///< it bursts at the first contact
  float splashRadius = 0;    ///< metres, at scale 1
  std::vector<Ref<SceneObject>> explosionEffects;
  std::vector<Ref<SceneObject>> explosionLightningEffects;

  Ref<SceneObject> airHitEffectPrefab;
  Ref<SceneObject> groundHitEffectPrefab;
  Ref<SceneObject> wallHitEffectPrefab;
  Ref<SceneObject> unitHitEffectPrefab;
  Ref<SceneObject> bodyHitEffectPrefab;
  Ref<SceneObject> waterHitEffectPrefab;
  Ref<SceneObject> missileTrailEffectFollowerPrefab;  ///< a gun gives it this in place of a tracer
  Ref<SoundSet> onHitSoundSet;

  void Describe(Fields& fields);

  // This flight.
  Ref<ArgumentedWeaponSystem> parent;
  Ref<Turret> parentTurret;
  Ref<AmmoConfig> ammo;
  int roundIndex = 0;
  bool disableGravityThisLife = false;
  bool isCosmetic = false;  ///< only seen and heard: it hurts nobody and is not recorded
  bool exploded = false;

  /// Where it is in the world. In flight among the rounds, that lies ahead of its object until the object is written
  /// (see `RoundsInFlight`); whoever reads the object itself places it first with `RoundsInFlight::Place`.
  Vec3 Position() const { return _flight >= 0 ? FlightPosition() : Node().Position(); }
  Vec3 RaycastVelocity() const;  ///< m/s
  void SetRaycastVelocity(Vec3 velocity);
  float DistanceTravelled() const;  ///< metres
  void SetDistanceTravelled(float metres);
  float Lifetime() const { return extraLifeTime ? EXTRA_LIFETIME : LIFETIME; }  ///< seconds before it is spent

  // What the armour model reads and writes.
  float penetrationScale = 1;  ///< what ricochets and plates have left of its penetration
  Ref<Collider> passThrough;   ///< pierced, and ignored from now on
  ArmorHitOutcome lastArmorOutcome{};
  int lastHitTriangle = -1;
  Vec3 lastHitNormal;
  std::vector<Ref<IUnit>> triggerHitUnits;  ///< hurt already through their triggers

  Ref<IUnit> Shooter() const;
  /// Adds a hit to the shooter's tally when it has struck an enemy (`IsHitFor`): one for each round, and one for a
  /// charge however much it hurts.
  void CountHit(const IUnit& struck) const;
  const AmmoRound* Round() const;  ///< null without ammunition
  float TimeAlive() const;

  /// Gives it a new tracer of that kind, if there is one, which is drawn from `from` to it.
  void AttachTracer(Ref<TracerConfig> config, std::optional<Vec3> from = {});
  /// The one that it had goes back to the pool.
  void SetTracer(Ref<BulletORVA> tracer);
  Ref<BulletORVA> Tracer() const { return _tracer; }

  void Despawn();

  /// Bursts where it is, and hurts every unit within the splash once.
  void Explode();

  /// A hit without a burst: the damage, the effect, and then a stop or a ricochet.
  void HandleHit(Vec3 point, Vec3 normal, Collider& collider);
  void ApplySplashDamageTo(IUnit& unit, Vec3 position, Ref<Collider> collider);
  void ApplyDirectHitTo(IUnit& unit, Vec3 position, Vec3 normal, Ref<Collider> collider);
  float GhostDirectHitDamage(const IUnit& unit) const;

  void ShowHitEffect(Ref<SceneObject> effect, Vec3 point, Quat rotation, bool record);
  void RecordHitEvent(Vec3 position, Quat rotation, Ref<SceneObject> effect, bool isExplosion);

  /// The nearest thing that it can strike along that path: not its shooter, and of an armoured vehicle only the armour.
  std::optional<RayHit> Sweep(Vec3 origin, Vec3 direction, float distance) const;

 protected:
  // A round's own: they reset its flight and hand it to the rounds in flight, and take it back. A subclass that flies
  // in its own way overrides them, and keeps its flight on itself.
  void OnEnable() override;
  void OnDisable() override;
  /// Its clock, for a subclass that flies in its own way: it goes back to its pool once its time is up.
  void Age(float seconds);

  float _timeAlive = 0;
  float _destroyDelay = 0;  ///< seconds since the burst

 private:
  friend class RoundsInFlight;
  struct SurfaceResponse;

  static constexpr float LIFETIME = 7;  ///< seconds
  static constexpr float EXTRA_LIFETIME = 15;
  static constexpr float DESTROY_DELAY = 0.2f;  ///< seconds from a burst to the pool

  Vec3 FlightPosition() const;

  std::optional<RayHit> Sweep(Vec3 origin, Vec3 direction, float distance, float radius, LayerMask mask) const;
  /// Where a sweep of its flight has stopped it.
  void Strike(const RayHit& hit);
  Vec3 DrawnPosition() const;
  bool CanStrike(const Collider& collider, const Rigidbody* body, const IUnit* shooter) const;
  void Burst();
  void Splash();
  bool BurstOnArmor(IUnit& unit);
  void HurtDirectly(IUnit& unit, Vec3 point, Vec3 normal, Collider& collider);
  SurfaceResponse RespondTo(const Collider& collider, Vec3 normal) const;
  void Ricochet(Vec3 point, Vec3 normal, float speedFactor);

  Ref<BulletORVA> _tracer;
  Ref<TracerConfig> _tracerConfig;
  Vec3 _velocity;
  float _distanceTravelled = 0;
  int _flight = -1;  ///< its handle in the rounds in flight, while it is among them
  bool _awaitingFlight = false;
  Vec3 _burstAxis;
  float _burstSpeed = 0;
};

}  // namespace velkor
