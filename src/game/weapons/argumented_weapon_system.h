#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "game/weapons/weapon_system.h"

namespace velkor {

class BombHolder;
class GuidedMissileHolder;
class MissileModeSelector;
class Turret;
class VehicleSeat;

/// The weapons of one seat. It groups them into types by name, has one type selected, and fires that by the rules of
/// its category. The default turrets are guns that are ready whatever is selected.
class ArgumentedWeaponSystem final : public Component {
 public:
  static constexpr int WEAPONS_PER_PAGE = 3;
  static constexpr float RIPPLE_HOLD_DELAY = 0.35f;  ///< seconds from the first bomb of a pull to the second
  static constexpr float RIPPLE_INTERVAL = 0.15f;    ///< seconds between the later ones
  static constexpr float MISSILE_REFILL_DELAY = 5;   ///< seconds

  /// All the systems of one name.
  struct WeaponType {
    int key = 0;
    std::vector<Ref<WeaponSystem>> systems;
    Ref<WeaponSystem> current;  ///< fires next

    int AmmoCount() const;
  };

  std::vector<Ref<Turret>> alwaysReadyTurrets;
  std::vector<Ref<WeaponSystem>> weaponSystems;  ///< after a change, call `ReinitWeaponSystems`
  Ref<SceneObject> aimingAtTransform;            ///< kept at `aimingAt`
  Ref<MissileModeSelector> missileModeSelector;

  void Describe(Fields& fields);

  Ref<VehicleSeat> parent;
  Vec3 aimingAt;  ///< written by whoever sits in the seat

  /// The key of the type of that name. Never 0, which stands for none.
  static int TypeKey(std::string_view nameOnHUD);
  static WeaponSystemTypeCategory GetWeaponSystemTypeCategory(Ref<WeaponSystem> system);

  void Init(Ref<VehicleSeat> seat);
  void ReinitWeaponSystems();
  void InitWeaponSystems();

  /// A gun that two seats share fires for the one that claimed it last.
  void ClaimDefaultTurrets();

  Ref<IUnit> Unit() const;
  bool IsPlayer() const;

  std::span<const WeaponType> Types() const { return _types; }
  int WeaponSystemTypeCount() const { return static_cast<int>(_types.size()); }
  int CurrentWeaponSystemType() const { return _currentKey; }
  WeaponSystemTypeCategory CurrentWeaponSystemTypeCategory() const { return _currentCategory; }
  std::span<const Ref<WeaponSystem>> CurrentWeaponSet() const;  ///< the systems of the selected type
  Ref<WeaponSystem> CurrentWeapon() const;                      ///< the one of them that fires next
  Ref<WeaponSystem> CurrentWeaponOf(WeaponSystemTypeCategory category) const;
  const std::vector<Ref<Turret>>& SelectableTurrets() const { return _selectableTurrets; }
  bool HasTypeOfWeaponSystem(WeaponSystemTypeCategory category) const;
  bool HasTypeOfWeaponSystemAndAmmo(WeaponSystemTypeCategory category) const;

  void SelectNextWeaponSystem();
  void SelectWeaponSystem(int typeKey);
  void SelectWeaponSystemByCategory(WeaponSystemTypeCategory category);

  /// Of missiles and bombs, only the one that fires next is enabled.
  void SyncWeaponEnabled();

  /// Fires the selected type. Call it in every frame in which the trigger is held; true if something left.
  bool TryFire();
  bool IsFiring() const { return _isFiring; }
  /// A missile has left since the trigger was pulled, and it is still held.
  bool HasLaunchedThisPull() const { return _isFiring && _launchedThisPull; }

  // These return the rounds fired. The aligned ones hold fire while the muzzle is over 10 degrees off `position`.
  int TryDefaultTurretsFire(Vec3 position, bool lerp);
  int TryAlignedDefaultTurretsFire(Vec3 position, bool lerp);
  int TryTurretWeaponsFire(Vec3 position, bool lerp);
  void AllDefaultTurretLookAt(Vec3 position, bool lerp);
  void AllTurretWeaponsLookAt(Vec3 position, bool lerp);

  /// The default turrets look and sound as if they fired, but no round leaves.
  void SetDefaultTurretsFiringForReplay();
  bool IsDefaultTurretFiring() const { return _isDefaultTurretFiring; }

  /// The page of the weapon list that holds the selected type. Good until the next call.
  const std::string& GetHUDText();

 private:
  void Awake() override;
  void Update() override;

  void DropStrayFixedGuns();
  void AddToType(Ref<WeaponSystem> system);
  int IndexOfType(int key) const;
  WeaponType* SelectedType();
  void MakeCurrent(WeaponType& type, Ref<WeaponSystem> system);
  void Advance(WeaponType& type);
  void MarkDefaultTurretsFiring();
  int FireAndCount(Turret& turret, Vec3 position, bool lerp);

  // Missiles, bombs and rockets.
  void AdoptStore(WeaponSystem& system);
  void StowMissiles() const;
  void ReadySelectedStore();
  bool FireRockets(WeaponType& type);
  bool FindMissileToFire(WeaponType& type);
  bool FireMissile(WeaponType& type);
  bool ReleaseBomb(WeaponType& type);
  void AdvanceRippleLock(IUnit& unit, BombHolder& holder);
  int BombsFallingOn(const IUnit& target) const;
  void UpdateMissileRefill();

  std::vector<WeaponType> _types;  ///< in the order of their first systems
  std::map<WeaponSystemTypeCategory, Ref<WeaponSystem>> _currentByCategory;
  std::vector<Ref<Turret>> _selectableTurrets;
  int _currentKey = 0;
  WeaponSystemTypeCategory _currentCategory = WeaponSystemTypeCategory::None;

  bool _isFiring = false;
  int _notFiringElapsedFrames = 0;
  bool _isDefaultTurretFiring = false;
  int _lastDefaultTurretFireFrame = 0;
  float _nextRippleReleaseTime = 0;
  bool _rippleReleasedThisPull = false;
  bool _launchedThisPull = false;
  std::map<int, float> _missileRefillReadyTimes;  ///< by type key
  std::string _hudText;
};

}  // namespace velkor
