#pragma once

#include <optional>
#include <vector>

#include "game/weapons/weapon_system.h"

namespace velkor {

class AmmoConfig;
class GearedVehiclePhysics;
class Item;
class Projectile;
class Rigidbody;
class TracerConfig;

/// Every gun, from a rifle to a ship's: it slews toward a point unless it is fixed, and fires along its muzzle.
class Turret final : public WeaponSystem {
 public:
  static constexpr int ENDLESS_AMMO = 999;

  // The mount.
  bool isFixed = false;
  Ref<SceneObject> horizontalRotatingObject;
  Ref<SceneObject> verticalRotatingObject;
  Ref<SceneObject> verticalRotatingObjectSecond;  ///< this and the third follow slowly, with inertia
  Ref<SceneObject> verticalRotatingObjectThird;
  float rotationSpeed = 25;        ///< degrees a second
  bool realisticRotation = false;  ///< it never snaps, whatever the caller asks
  bool useRotationConstraints = false;
  float minYaw = -180;
  float maxYaw = 180;
  float minPitch = -90;  ///< degrees; negative is up
  float maxPitch = 90;

  // The gun.
  Ref<SceneObject> muzzle;
  Ref<AmmoConfig> ammoConfig;
  Ref<Turret> parentTurret;    ///< this is another kind of shell for that gun: they share its reload, and its fate
  float cooldown = 2;          ///< seconds between rounds
  float preCooldown = 0;       ///< seconds from the pull to the first round
  float minCooldown = 0.2f;    ///< least seconds from a release to the next round
  float degreeRandomness = 0;  ///< spread: the length of a random offset to the unit direction
  bool useOffsetFire = false;  ///< spaces a frame's rounds evenly along the stream and the muzzle's sweep
  bool canNotFire = false;
  bool holdsFireOverOwnUnit = false;  ///< a mount over a load: it fires only where its own vehicle is not in the way
  bool noGravity = false;             ///< aim as if the rounds flew straight
  bool useGroundImpactIndicator = false;
  bool fireDebug = false;  ///< keeps firing at the player

  // Its looks.
  Ref<TracerConfig> tracerConfig;
  Ref<SceneObject> shootEffect;  ///< spawned for each round
  Ref<SceneObject> fireFlame;
  bool isFireFlameLoop = true;  ///< the flame burns while it fires; otherwise it flashes with each shot
  Ref<SceneObject> rotatingBarrel;
  Ref<SceneObject> actionCamera;
  bool hideFlameOnActionCamera = false;

  void Describe(Fields& fields);
  void Validate() const override;

  bool isDefaultTurret = false;
  Ref<Item> sourceItem;
  Ref<SceneObject> sourcePrefab;
  Signal<> fired;          ///< once for each `TryFire` in which rounds left
  Signal<> startedFiring;  ///< when `IsFiring` turns true

  WeaponSystemTypeCategory Category() const override { return WeaponSystemTypeCategory::Turret; }
  int GetAmmoCount() const override { return ENDLESS_AMMO; }

  /// Fires the rounds that are due, along the muzzle: it uses neither argument.
  int TryFire(Vec3 position = {}, bool lerp = false) override;
  void TurretLookAt(Vec3 position, bool useLerp, bool forceImmediate = false);

  /// Whether the line of fire, from the gun's pivot past the muzzle, runs through a part of the gun's own unit.
  bool LineOfFireMeetsOwnUnit() const;

  /// Keeps the barrels spinning and the flame burning without firing.
  void KeepFiringAlive();
  /// Stops firing, as when the trigger is let go.
  void ReleaseTrigger();
  void FireFlameOneShot();

  /// Where a round fired now would come down through that level.
  std::optional<Vec3> CalculateProjectileImpact(float groundHeight, float projectileSpeed,
                                                float gravityMultiplier = 1) const;

  const SceneObject& Muzzle() const { return muzzle ? *muzzle : Node(); }
  /// How fast its rounds leave, in m/s along the barrel: the round's own speed and the carrier's, whichever way it
  /// goes.
  float LaunchSpeed() const;
  /// The downward pull on its rounds in m/s²: none for a soldier's or an aircraft's gun, whose rounds fly straight.
  float RoundGravity() const;
  bool IsFiring() const { return _firing; }
  float CooldownLeft() const { return _cooldownLeft; }
  void SetCooldownLeft(float seconds) { _cooldownLeft = seconds; }
  int TotalRoundsFired() const { return _totalRoundsFired; }
  int BeltPosition() const { return _beltPosition; }
  Vec3 CurrentLookAtPosition() const { return _currentLookAtPosition; }

 private:
  void Awake() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

  // Aiming.
  void TurnYaw(Vec3 position, float maxStep);
  void FollowWithInertia(Ref<SceneObject> mount, Vec3 position, float& speed) const;
  Quat PitchToward(const SceneObject& mount, Vec3 position) const;
  void SettlePitch(SceneObject& mount, Quat rotation) const;

  // Firing.
  bool IsLoaded() const;
  void HoldTrigger();
  int FireDueRounds();
  int FireWithOffset();
  void Fire(float earlier);  ///< seconds before now
  Ref<Projectile> Launch(Vec3 position, Vec3 direction);
  void AddRecoil(int rounds);
  void HandOverTracers();

  // What is seen of it.
  void SpinBarrel();
  void UpdateFlameLoop();
  void SpawnShootEffect() const;
  bool IsFlameInTheWay() const;
  Task<> FlashFlame();
  void UpdateGroundImpactIndicator();
  void ShowGroundImpact(std::optional<Vec3> point);

  Vec3 _currentLookAtPosition;
  float _secondSlewSpeed = 0;
  float _thirdSlewSpeed = 0;
  float _barrelSpeed = 0;

  bool _firing = false;
  int _lastTryShootFrame = 0;
  float _cooldownLeft = 0;
  float _preCooldownLeft = 0;
  int _totalRoundsFired = 0;
  int _beltPosition = 0;
  bool _showsGroundImpact = false;

  Ref<Rigidbody> _recoilBody;
  Ref<GearedVehiclePhysics> _recoilCarrier;  ///< of that body, if it is a vehicle on wheels or tracks
  float _recoilImpulsePending = 0;
  float _recoilUnchecked = 0;  ///< of the rounds fired since the last step, which its springs may yet take up
  float _recoilRound = 0;      ///< the hardest kick of one of those rounds
  float _recoilTimeRemaining = 0;

  // Offset fire. Its rounds start behind the muzzle, so they get their tracers two updates later.
  std::optional<double> _lastFireTime;
  std::optional<Quat> _previousMuzzleRotation;
  std::vector<Ref<Projectile>> _justFired;
  std::vector<Ref<Projectile>> _awaitingTracer;
};

}  // namespace velkor
