/*
 * Sorts a seat's weapons into types, keeps one type selected and fires it, while the default
 * turrets fire apart from that selection. Init sets the seat, builds the types and selects the
 * first. Selecting a type enables its weapons and picks the one that fires next; TryFire then
 * hands over to the rule for the category. TryFire marks the trigger as held, and Update drops
 * that mark once the calls stop, which is how the missile and bomb rules recognise a new pull. The
 * selection is kept as a key, not an index, and is looked up in the list of types each time.
 */
#include "game/weapons/argumented_weapon_system.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/missile_mode_selector.h"

namespace velkor {
namespace {

const RegisterTypes<ArgumentedWeaponSystem> registered;

using Category = WeaponSystemTypeCategory;

constexpr float ALIGNED_ANGLE = 10;  // degrees

bool IsAligned(const Turret& turret, Vec3 position) {
  return Angle(turret.Muzzle().Forward(), position - turret.Muzzle().Position()) <= ALIGNED_ANGLE;
}

void LookAt(const std::vector<Ref<Turret>>& turrets, Vec3 position, bool lerp) {
  for (const auto turret : turrets) {
    if (turret) turret->TurretLookAt(position, lerp);
  }
}

bool FireGuns(const std::vector<Ref<WeaponSystem>>& guns) {
  int rounds = 0;
  for (const auto gun : guns) {
    // The guns share one trigger, so each is tried even after another has fired.
    if (gun) rounds += gun->TryFire({}, false);
  }
  return rounds > 0;
}

}  // namespace

int ArgumentedWeaponSystem::WeaponType::AmmoCount() const {
  int count = 0;
  for (const auto system : systems) {
    if (system) count += system->GetAmmoCount();
  }
  return count;
}

void ArgumentedWeaponSystem::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, alwaysReadyTurrets, weaponSystems, aimingAtTransform, missileModeSelector);
}

int ArgumentedWeaponSystem::TypeKey(std::string_view nameOnHUD) {
  std::uint32_t hash = 2166136261;  // FNV-1a
  for (const unsigned char letter : nameOnHUD) hash = (hash ^ letter) * 16777619;
  // A hash of 0 would read as no selection, so it becomes 1.
  return hash == 0 ? 1 : static_cast<int>(hash);
}

Category ArgumentedWeaponSystem::GetWeaponSystemTypeCategory(Ref<WeaponSystem> system) {
  return system ? system->Category() : Category::None;
}

void ArgumentedWeaponSystem::Init(Ref<VehicleSeat> seat) {
  // The seat comes first, because adopting the missiles below asks it for the unit and its team.
  // Stray guns go before the turrets are claimed, so that none of them is claimed.
  parent = seat;
  if (!seat.Is<VehicleSeatDriver>()) DropStrayFixedGuns();
  InitWeaponSystems();
  SelectNextWeaponSystem();
}

void ArgumentedWeaponSystem::ReinitWeaponSystems() {
  if (!parent) return;
  _types.clear();
  _currentByCategory.clear();
  // Without this reset, selecting the type that was current before would return early, and the
  // rebuilt weapons would not be enabled or readied.
  _currentKey = 0;
  _currentCategory = Category::None;
  InitWeaponSystems();
  SelectNextWeaponSystem();
}

void ArgumentedWeaponSystem::ClaimDefaultTurrets() {
  for (const auto turret : alwaysReadyTurrets) {
    if (!turret) continue;
    turret->parent = this;
    turret->isDefaultTurret = true;
  }
}

void ArgumentedWeaponSystem::InitWeaponSystems() {
  ClaimDefaultTurrets();
  _selectableTurrets.clear();
  for (const auto system : weaponSystems) {
    if (!system) continue;
    const auto turret = system.As<Turret>();
    // A turret that is also a default one stays out of this list, but it still joins a type below
    // and can be selected.
    if (turret && !std::ranges::count(alwaysReadyTurrets, turret)) _selectableTurrets.push_back(turret);
    system->parent = this;
    AdoptStore(*system);
    AddToType(system);
  }
}

/// A gunner cannot aim a fixed gun, unless it rides on one that slews.
void ArgumentedWeaponSystem::DropStrayFixedGuns() {
  // The search for a mount needs a copy, since erase_if moves the elements of the list while the
  // test still runs.
  const auto all = alwaysReadyTurrets;
  std::erase_if(alwaysReadyTurrets, [&](Ref<Turret> gun) {
    const auto carries = [&](Ref<Turret> mount) {
      return mount && !mount->isFixed && gun->Node().IsUnder(mount->Node());
    };
    return !gun || (gun->isFixed && std::ranges::none_of(all, carries));
  });
}

void ArgumentedWeaponSystem::AddToType(Ref<WeaponSystem> system) {
  const int key = TypeKey(system->nameOnHUD);
  const int index = IndexOfType(key);
  // The first system of a name creates the type and becomes its current one; later ones only join.
  // The reference holds only until another type is added, as the vector may then move.
  WeaponType& type = index >= 0 ? _types[index] : _types.emplace_back(WeaponType{.key = key, .current = system});
  if (!std::ranges::count(type.systems, system)) type.systems.push_back(system);
  // Does nothing if the category has an entry, so its first system stays current until a selection
  // or a shot changes it.
  _currentByCategory.try_emplace(system->Category(), system);
}

Ref<IUnit> ArgumentedWeaponSystem::Unit() const { return parent ? parent->Unit() : Ref<IUnit>(); }

bool ArgumentedWeaponSystem::IsPlayer() const { return parent && parent->CurrentUser() == SeatUser::Player; }

int ArgumentedWeaponSystem::IndexOfType(int key) const {
  const auto found = std::ranges::find(_types, key, &WeaponType::key);
  return found == _types.end() ? -1 : static_cast<int>(found - _types.begin());
}

ArgumentedWeaponSystem::WeaponType* ArgumentedWeaponSystem::SelectedType() {
  const int index = IndexOfType(_currentKey);
  return index >= 0 ? &_types[index] : nullptr;
}

std::span<const Ref<WeaponSystem>> ArgumentedWeaponSystem::CurrentWeaponSet() const {
  const int index = IndexOfType(_currentKey);
  if (index < 0) return {};
  return _types[index].systems;
}

Ref<WeaponSystem> ArgumentedWeaponSystem::CurrentWeapon() const {
  const int index = IndexOfType(_currentKey);
  return index >= 0 ? _types[index].current : nullptr;
}

Ref<WeaponSystem> ArgumentedWeaponSystem::CurrentWeaponOf(Category category) const {
  const auto found = _currentByCategory.find(category);
  return found == _currentByCategory.end() ? nullptr : found->second;
}

bool ArgumentedWeaponSystem::HasTypeOfWeaponSystem(Category category) const {
  return static_cast<bool>(CurrentWeaponOf(category));
}

bool ArgumentedWeaponSystem::HasTypeOfWeaponSystemAndAmmo(Category category) const {
  const auto system = CurrentWeaponOf(category);
  // The ammunition is that of the whole type to which the category's current system belongs, so
  // one empty holder does not hide a full one beside it. Other types of the same category are not
  // counted.
  const int index = system ? IndexOfType(TypeKey(system->nameOnHUD)) : -1;
  return index >= 0 && _types[index].AmmoCount() > 0;
}

void ArgumentedWeaponSystem::SelectNextWeaponSystem() {
  // With nothing selected the index is -1, so the first type comes next. With three types, index 2
  // wraps to 0.
  if (!_types.empty()) SelectWeaponSystem(_types[(IndexOfType(_currentKey) + 1) % _types.size()].key);
}

void ArgumentedWeaponSystem::SelectWeaponSystemByCategory(Category category) {
  if (const auto system = CurrentWeaponOf(category)) SelectWeaponSystem(TypeKey(system->nameOnHUD));
}

void ArgumentedWeaponSystem::SelectWeaponSystem(int typeKey) {
  if (typeKey == _currentKey || IndexOfType(typeKey) < 0) return;
  _currentKey = typeKey;
  WeaponType& type = *SelectedType();
  // Must be set before MakeCurrent, which files the system under this category and lets it decide
  // what to enable.
  _currentCategory = GetWeaponSystemTypeCategory(type.current);

  // Everything is switched off first, so nothing of the former type stays enabled. Rockets and
  // turrets then come on as a whole set, while for missiles and bombs MakeCurrent enables a single
  // one.
  for (const auto system : weaponSystems) {
    if (system) system->SetEnabled(false);
  }
  StowMissiles();
  if (_currentCategory == Category::RocketPod || _currentCategory == Category::Turret) {
    for (const auto system : type.systems) {
      if (system) system->SetEnabled(true);
    }
  }
  MakeCurrent(type, type.current);
  ReadySelectedStore();
}

void ArgumentedWeaponSystem::SyncWeaponEnabled() {
  if (_currentCategory != Category::GuidedMissileHolder && _currentCategory != Category::SingleDropBombHolder) return;
  for (const auto system : CurrentWeaponSet()) {
    if (system) system->SetEnabled(system == CurrentWeapon());
  }
}

void ArgumentedWeaponSystem::MakeCurrent(WeaponType& type, Ref<WeaponSystem> system) {
  // The type and the category each remember a current system. They are written together here so
  // that firing and lookups by category agree.
  type.current = _currentByCategory[_currentCategory] = system;
  SyncWeaponEnabled();
}

void ArgumentedWeaponSystem::Advance(WeaponType& type) {
  // Of four systems, index 3 is followed by 0. A lone system follows itself.
  const auto index = std::ranges::find(type.systems, type.current) - type.systems.begin();
  MakeCurrent(type, type.systems[(index + 1) % type.systems.size()]);
}

bool ArgumentedWeaponSystem::TryFire() {
  WeaponType* type = SelectedType();
  // An ignored pull returns before the trigger is marked as held, so the first frame that gets
  // through still counts as the start of a pull.
  if (_currentCategory == Category::GuidedMissileHolder && !FindMissileToFire(*type)) return false;

  bool fired = false;
  switch (_currentCategory) {
    case Category::None: break;
    case Category::Turret: fired = FireGuns(type->systems); break;
    case Category::RocketPod: fired = FireRockets(*type); break;
    case Category::GuidedMissileHolder: fired = FireMissile(*type); break;
    case Category::SingleDropBombHolder: fired = ReleaseBomb(*type); break;
  }
  // Set only after firing, because FireMissile and ReleaseBomb take a false value to mean that the
  // trigger has just been pulled.
  _isFiring = true;
  _notFiringElapsedFrames = 0;
  return fired;
}

int ArgumentedWeaponSystem::TryDefaultTurretsFire(Vec3 position, bool lerp) {
  MarkDefaultTurretsFiring();
  int rounds = 0;
  for (const auto turret : alwaysReadyTurrets) {
    if (turret) rounds += FireAndCount(*turret, position, lerp);
  }
  return rounds;
}

int ArgumentedWeaponSystem::TryAlignedDefaultTurretsFire(Vec3 position, bool lerp) {
  const auto first = alwaysReadyTurrets.empty() ? nullptr : alwaysReadyTurrets.front();
  // Only the first turret is tested, and the rest fire with it. An empty list or a null first
  // entry fires nothing.
  return first && IsAligned(*first, position) ? TryDefaultTurretsFire(position, lerp) : 0;
}

int ArgumentedWeaponSystem::TryTurretWeaponsFire(Vec3 position, bool lerp) {
  int rounds = 0;
  for (const auto turret : _selectableTurrets) {
    // Each turret is judged on its own, so some may fire while others are still slewing. The
    // selected type plays no part.
    if (turret && IsAligned(*turret, position)) rounds += FireAndCount(*turret, position, lerp);
  }
  return rounds;
}

int ArgumentedWeaponSystem::FireAndCount(Turret& turret, Vec3 position, bool lerp) {
  // A gun shared between seats has to belong to the seat that fires it now, whoever claimed it
  // before.
  turret.parent = this;
  const int rounds = turret.TryFire(position, lerp);
  if (const auto unit = Unit()) unit->CountShots(rounds);
  return rounds;
}

void ArgumentedWeaponSystem::AllDefaultTurretLookAt(Vec3 position, bool lerp) {
  LookAt(alwaysReadyTurrets, position, lerp);
}

void ArgumentedWeaponSystem::AllTurretWeaponsLookAt(Vec3 position, bool lerp) {
  LookAt(_selectableTurrets, position, lerp);
}

void ArgumentedWeaponSystem::SetDefaultTurretsFiringForReplay() {
  MarkDefaultTurretsFiring();
  for (const auto turret : alwaysReadyTurrets) {
    if (turret) turret->KeepFiringAlive();
  }
}

void ArgumentedWeaponSystem::MarkDefaultTurretsFiring() {
  _isDefaultTurretFiring = true;
  _lastDefaultTurretFireFrame = Time::FrameCount();
}

const std::string& ArgumentedWeaponSystem::GetHUDText() {
  _hudText.clear();
  // The integer division finds the first row of the page: index 4 gives 4 / 3 * 3 = 3, so the page
  // holds rows 3 to 5. Without a selection the first page is shown.
  const int first = std::max(IndexOfType(_currentKey), 0) / WEAPONS_PER_PAGE * WEAPONS_PER_PAGE;
  for (int i = first; i < std::min(first + WEAPONS_PER_PAGE, WeaponSystemTypeCount()); ++i) {
    const WeaponType& type = _types[i];
    const auto system = type.systems.front();
    fmt::format_to(std::back_inserter(_hudText), "{}{:5}{} {}", i > first ? "\n" : "", type.AmmoCount(),
                   type.key == _currentKey ? '>' : ' ', system ? std::string_view(system->nameOnHUD) : "");
  }
  return _hudText;
}

void ArgumentedWeaponSystem::Awake() {
  // The aim is a point in the scene, so it has to move along when the origin shifts; otherwise it
  // would jump until the next write.
  Listen(FloatingOrigin::Shifted(), [this](Vec3 delta) { aimingAt += delta; });
}

void ArgumentedWeaponSystem::Update() {
  // A gap of one frame is allowed, so the mark holds whether the turrets are fired before or after
  // this Update.
  if (Time::FrameCount() - _lastDefaultTurretFireFrame > 1) _isDefaultTurretFiring = false;
  if (aimingAtTransform) aimingAtTransform->SetPosition(aimingAt);
  UpdateMissileRefill();
  // TryFire sets the count to 0. The first Update after it counts 1 and keeps the mark; a second
  // without a new call counts 2 and ends the pull.
  if (_isFiring && ++_notFiringElapsedFrames > 1) _isFiring = false;
}

}  // namespace velkor
