#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/scene/component.h"
#include "game/damage/armor_profile.h"
#include "game/damage/armor_zone.h"
#include "game/damage/wreck_scorch.h"

namespace velkor {

class ArmorHitRecord;
class Explosive;
class GearedVehiclePhysics;
class GuidedMissileHolder;
class IUnit;
class Projectile;
class SensorKel;
class Turret;
enum class AmmoKind;
enum class SensorRole;
struct AmmoRound;
struct Warhead;

/// What is broken. Only `TankDamageModel::ClearDamage` takes any of it back.
struct TankDamageFlags {
  bool trackLeftDestroyed = false;
  bool trackRightDestroyed = false;
  bool tiresDamaged = false;
  bool engineDamaged = false;
  bool engineDestroyed = false;
  bool transmissionDamaged = false;
  bool transmissionDestroyed = false;

  bool gunDamaged = false;
  bool breechDestroyed = false;
  bool barrelDestroyed = false;
  bool turretRingDamaged = false;
  bool turretDriveDestroyed = false;
  bool autoloaderDamaged = false;
  bool autoloaderDown = false;
  bool ammoLost = false;
  bool noPower = false;  ///< for radars and traverse

  bool driverDown = false;
  bool gunnerDown = false;
  bool commanderDown = false;
  bool loaderDown = false;

  bool knockedOut = false;     ///< out of the fight
  bool missionKilled = false;  ///< because it can neither move nor shoot
  bool detonated = false;
  bool burnt = false;
};

/// The latest hit, for the HUD and for tuning.
struct TankHitReport {
  ArmorHitOutcome lastOutcome = ArmorHitOutcome::None;
  ArmorZoneKind lastZone = ArmorZoneKind::HullFront;
  float lastDamage = 0;
  float lastIncidenceDeg = 0;
  float lastPenetrationMm = 0;
  float lastEffectiveThicknessMm = 0;
  float lastDistanceKm = 0;
  std::string lastRoundName;
  std::string lastModulesHit;
  std::string lastBlastNote;
  int kineticHitsTaken = 0;
  int penetrationsTaken = 0;
  int explosionsTaken = 0;
};

/// Decides what hits do to an armoured vehicle. With a layout of modules it loses no hit points until it is knocked
/// out, and then all of them; without one, a formula and a roll of the dice stand in for its inside.
///
/// `applyEffects` is false on a network ghost: damage is then only noted, and queued for the vehicle's owner.
class TankDamageModel final : public Component, public TankDamageFlags, public TankHitReport {
 public:
  static constexpr float FIRE_SECONDS = 12;
  static constexpr float GUNNER_SWAP_SECONDS = 20;
  static constexpr float GUNNER_OVERRIDE_SECONDS = 2;
  static constexpr int NET_HIT_BYTES = 5;
  static constexpr float NO_SHOT = std::numeric_limits<float>::lowest();

  enum class NetPart : std::uint8_t { Module, TrackLeft, TrackRight, Tyres, Gun, Barrel, TurretRing, Engine, Fire };

  /// A module's place, in the space of the hull, the turret or a slot weapon.
  struct ModuleBox {
    Ref<SceneObject> frame;
    Vec3 center;
    Vec3 half;

    Vec3 WorldCenter() const { return frame->TransformPoint(center); }
    Mat4 CubeToWorld() const { return frame->LocalToWorld() * Mat4::Compose(center, {}, half * 2); }
    float DistanceTo(Vec3 point) const;
    std::optional<float> Raycast(const Ray& ray, float reach) const;
  };

  /// The plate that a hit met, in world axes.
  struct PlateHit {
    ArmorZoneKind kind;
    Vec3 normal;
    Vec3 axis;
    float thicknessMm;
  };

  Ref<TankArmorProfile> profile;
  Ref<Turret> mainGun;
  Ref<SceneObject> turretRoot;
  Ref<SceneObject> engineSmokePoint;  ///< unless set, one is made on the deck above the engine
  bool wheeled = false;

  // Found from the object and its model unless set.
  Ref<IUnit> unit;
  Ref<GearedVehiclePhysics> vehicle;
  std::vector<Ref<ArmorZone>> armorZones;
  Bounds hullBounds;  ///< in the hull zone's space
  Bounds turretBounds;
  std::vector<Ref<MeshRenderer>> bodyRenderers;

  void Describe(Fields& fields);

  bool onFire = false;
  std::vector<float> moduleHealth;

  /// The hit points that damage is scaled to.
  static float ReferenceMaxHp(const IUnit& unit);

  // The layout.
  int ModuleCount() const { return static_cast<int>(_modules.size()); }
  bool HasLayout() const { return !_modules.empty(); }
  const InternalModule& Module(int index) const { return _modules[index].def; }
  const ModuleBox& RuntimeBox(int index) const { return _modules[index].box; }
  bool IsExposed(int index) const { return static_cast<bool>(_modules[index].hitbox); }
  int FindModule(ModuleKind kind) const;  ///< the first, or -1
  bool HasModule(ModuleKind kind) const { return FindModule(kind) >= 0; }
  void AttachSlotWeapon(Ref<Turret> weapon);

  // Hits. Each returns the hit points that the unit loses.
  float ResolveKineticHit(Projectile& projectile, Vec3 position, Vec3 normal, Ref<Collider> collider,
                          bool applyEffects);
  float ResolveExplosion(const Explosive& explosive, Ref<IUnit> shooter, bool applyEffects);
  float ResolveBurst(const Warhead& warhead, Vec3 at, Vec3 axis, float speed, Ref<IUnit> shooter, bool applyEffects);
  PlateHit ClassifyHit(Ref<Collider> collider, Vec3 normal, int triangle) const;

  // Damage to one part.
  ArmorHitOutcome DamageModule(int index, float amount, AmmoKind round, Ref<IUnit> shooter, bool applyEffects,
                               bool ignites);
  ArmorHitOutcome ApplyModuleDamage(int index, float amount, Ref<IUnit> shooter, bool applyEffects, bool fire = false,
                                    bool detonate = false);
  ArmorHitOutcome TrackHit(bool leftSide, bool applyEffects);
  ArmorHitOutcome TyreHit(bool applyEffects);
  ArmorHitOutcome EngineHit(Ref<IUnit> shooter, bool applyEffects);
  ArmorHitOutcome GunHit(bool applyEffects);
  ArmorHitOutcome BarrelHit(bool applyEffects);
  ArmorHitOutcome TurretRingHit(bool applyEffects);
  void StartFire(Ref<IUnit> shooter, int module);  ///< -1: in no module
  void Dying() { burnt = onFire || detonated; }

  // How it fares.
  ArmorHitOutcome KnockoutOutcome() const;
  bool Disarmed() const;  ///< none of its guns can fire
  bool RadarDown(SensorRole role) const;
  int LaunchersDown() const;
  bool IsCrewWounded(ModuleKind kind) const;
  /// What a health bar shows of a vehicle that loses no hit points until it is knocked out, from 1 to 0: the share of
  /// its crew's health that is left, and no more than the time left to a fire in a module, which knocks it out when it
  /// burns out.
  float FightLeft() const;
  SceneObject& SmokePoint();  ///< where it burns
  int FireModule() const { return _fireModule; }

  /// Fills `points` with places to aim at on hull (18) and turret (3), and returns how many.
  int AimCandidates(std::span<Vec3> points) const;

  /// The millimetres of `penetration` that are left behind the armour, or `NO_SHOT` if the shot misses it.
  float ShotMargin(Vec3 from, Vec3 point, float penetration) const;

  // Hits on a ghost, on their way to its owner.
  void QueueNetHit(NetPart part, int module = 0, float amount = 0, bool fire = false, bool detonate = false);
  bool HasNetHits() const { return !_netHits.empty(); }
  std::vector<std::uint8_t> TakeNetHits(int max);
  void ApplyNetworkHits(std::span<const std::uint8_t> data, Ref<IUnit> shooter);

  // The state, for peers and replays. Merging only ever adds damage, and ignores what is out of range.
  int NetModuleDamage(int index) const;  ///< 0 whole, 255 destroyed
  int NetFlags() const;
  void MergeNetModule(int index, int damage);
  void MergeNetFlags(int flags);
  void ClearDamage();
  void ResetNetGhost();
  void ReplayState(std::span<const std::uint8_t> damage, int flags, int fireModule);

 private:
  friend class TankArmorProbe;  // sets off a rack, and reads the saved paint, by their own entry points

  class Interior;
  class BurstResolver;

  struct ModuleState {
    InternalModule def;
    ModuleBox box;
    Ref<Collider> hitbox;      ///< if it lies outside the armour
    int target = -1;           ///< the gun, holder or radar that it serves
    bool feedsHolder = false;  ///< ammunition for missiles, not for a gun
    bool rackSpent = false;
    float hitDamage = 0;  ///< collected during one hit
  };

  struct GunState {
    Ref<Turret> turret;
    bool baseCanNotFire = false;
    float baseRotation = 0;
    bool out = false;
    int leader = 0;  ///< the gun whose breech serves it
  };

  struct NetHit {
    NetPart part;
    int module;
    float amount;
    bool fire;
    bool detonate;
  };

  struct PendingBurst {
    int module;
    Ref<IUnit> shooter;
  };

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Setting up.
  void FindZones();
  void MeasureHull(Ref<ArmorZone> track);
  void AddProfileModule(const InternalModule& def);
  void AddModule(const InternalModule& def, const ModuleBox& box);
  void AddSmokePoint();
  void DropSlotModules();
  void CollectSystems();
  void AddGun(Ref<Turret> turret, std::span<const GunState> known);
  void AssignTarget(ModuleState& module) const;
  void AssignGunLeaders();
  int NearestGun(Vec3 at) const;
  int NearestRadar(Vec3 at, SensorRole role) const;
  void BuildExposedHitboxes(int from);
  bool SeesOut(const ModuleBox& box) const;
  Ref<ArmorZone> OwnZone(Ref<Collider> collider) const;
  int ExposedIndexOf(Ref<Collider> collider) const;
  std::span<RayHit> CastAtOwnArmor(const Ray& ray, float reach, std::span<RayHit> buffer) const;  ///< nearest first

  // Rounds.
  struct Strike;
  ArmorHitOutcome StrikePlate(Strike& strike, Vec3 normal);
  ArmorHitOutcome Penetrate(Strike& strike, const PlateHit& plate, float effectiveMm);
  ArmorHitOutcome ExposedHit(Strike& strike, int module);
  ArmorHitOutcome TraceInterior(const Strike& strike, Vec3 plateNormal, float overmatch);
  ArmorHitOutcome RollModule(ArmorZoneKind kind, Strike& strike);
  ArmorHitOutcome AmmoRackHit(Strike& strike);
  ArmorHitOutcome RunningGearHit(Vec3 position, bool applyEffects);
  ArmorHitOutcome ApplyCollected(AmmoKind round, Ref<IUnit> shooter, bool applyEffects, ArmorHitOutcome outcome);
  float KnockoutDamage() const;

  // The hit camera's record.
  void StartRecord(bool playerFired, Vec3 at, Vec3 direction);
  void FinishRecord(ArmorHitOutcome outcome, ObjectId round = {});
  ArmorHitOutcome Noted(ArmorHitOutcome outcome);

  // Consequences.
  ArmorHitOutcome AmmoModuleHit(int index, bool detonate, Ref<IUnit> shooter, bool applyEffects);
  ArmorHitOutcome OuterHit(NetPart part, Ref<IUnit> shooter, bool applyEffects, ArmorHitOutcome outcome);
  void BreakOuterPart(NetPart part, Ref<IUnit> shooter);
  void CrewDown(ModuleKind kind, bool applyEffects);
  bool StillHolds(int index) const;
  void ApplyMobility();
  void ApplyGun();
  void ApplyTraverse();
  void ApplyReload();
  void ApplySystems();
  void CheckDisabled();
  bool MainArmamentLost() const;
  bool GunWrecked(int gun) const;
  bool GunOutOfAmmo(int gun) const;
  bool HolderOutOfAmmo(int holder) const;
  bool HasBreech(int gun) const;

  // Fire and death.
  void LightFire();
  void StopFire();
  void Burn(float dt);
  void BurnModules(float dt);
  void SlotBursts();
  void Kill(Ref<IUnit> killer, Vec3 at);
  void UpdateScorch();

  Ref<ArmorZone> _hullZone;
  Ref<ArmorZone> _turretZone;
  float _lowerSideTopY = 0;
  float _noseLineY = 0;
  bool _started = false;

  std::vector<ModuleState> _modules;  ///< the profile's, then the slot weapon's
  int _profileModuleCount = 0;
  std::vector<int> _modulesHit;  ///< by the hit that is being resolved
  std::vector<std::pair<float, int>> _rayHits;

  std::vector<GunState> _guns;
  std::vector<Ref<GuidedMissileHolder>> _holders;
  std::vector<Ref<SensorKel>> _radars;
  float _mainGunCooldown = 0;
  float _gunnerSwapLeft = 0;
  bool _gunnerReplaced = false;

  float _fireLeft = 0;
  int _fireModule = -1;
  Ref<IUnit> _fireShooter;
  Ref<SceneObject> _fireEffect;
  std::vector<PendingBurst> _pendingBursts;
  WreckScorch _scorch;

  ArmorHitRecord* _record = nullptr;  ///< only while a hit is being resolved
  bool _knockedOutBeforeRecord = false;
  ArmorHitOutcome _plateVerdict = ArmorHitOutcome::None;

  std::vector<NetHit> _netHits;
};

}  // namespace velkor
