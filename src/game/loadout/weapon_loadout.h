#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/core/game_types.h"
#include "game/loadout/weapon_definition.h"

namespace velkor {

class ArgumentedWeaponSystem;
class IUnit;
class WeaponSystem;

/// One weapon station of a vehicle.
struct WeaponHardpoint {
  std::string id;           ///< stored selections are keyed by it
  std::string defaultName;  ///< the factory weapon; empty for none
  Ref<SceneObject> pylon;   ///< what its stores hang under; the factory weapon is hung there when the unit wakes
  Vec3 socketLocalPosition;
  Vec3 socketLocalEuler;
  std::vector<WeaponBloc> allowedBlocs;  ///< with none, it offers nothing at all
  WeaponSizeClass slotSize = WeaponSizeClass::Standard;
  std::vector<std::string> extraOptions;  ///< offered whatever their bloc and size

  // What hangs there now. Only a template whose factory weapon is built in sets these, in place of `pylon`.
  Ref<SceneObject> defaultRoot;  ///< a placeholder when it is empty
  std::vector<Ref<WeaponSystem>> defaultWeapons;

  void Describe(Fields& fields);

  /// False for a station of a shared layout that this airframe lacks.
  bool Exists() const { return pylon || defaultRoot; }
};

/// A template name for each hardpoint, in their order; an empty one leaves the hardpoint empty.
using WeaponSelections = std::vector<std::string>;

struct WeaponLoadoutPreset {
  std::string name;
  WeaponSelections selections;

  void Describe(Fields& fields);
  bool operator==(const WeaponLoadoutPreset&) const = default;
};

/// A vehicle's hardpoints: the one place where a choice of stores becomes weapons on a unit. Its statics keep the
/// player's choices in the preferences, by vehicle id.
class WeaponLoadout final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = 100;  ///< stores are hung on a unit that is fully awake
  static constexpr int ENCODED_EMPTY_STATION = -2;
  static constexpr int MAX_CUSTOM_PRESETS = 20;
  static constexpr std::array SLOT_ROLES{LoadoutRole::AirToAir, LoadoutRole::AirToGround, LoadoutRole::Multirole};

  Ref<ArgumentedWeaponSystem> weaponSystem;
  std::vector<std::string> weaponWhitelist;  ///< carried whatever their bloc
  std::vector<std::string> weaponExcluded;   ///< never carried
  std::vector<WeaponHardpoint> hardpoints;
  std::vector<WeaponLoadoutPreset> presets;  ///< those named by `RoleKey` are the roles' defaults

  void Describe(Fields& fields);

  /// By hardpoint id. One that still has its factory weapon is not listed.
  std::map<std::string, std::string, std::less<>> appliedSelections;

  // Harmless for a unit without a loadout. The id is empty for any unit but the player's own vehicle.
  static void TryApplySaved(IUnit& unit, std::string_view vehicleId);
  static void TryApplyRole(IUnit& unit, std::string_view vehicleId, LoadoutRole role);

  static std::string_view LegacyWeaponAlias(std::string_view name);
  static std::string_view RoleKey(LoadoutRole role);
  static std::string_view RoleStringKey(LoadoutRole role);
  static std::string_view RoleJsConstant(LoadoutRole role);
  static std::string RoleDisplayName(LoadoutRole role);

  void ApplySaved(std::string_view vehicleId);
  void ApplyRole(std::string_view vehicleId, LoadoutRole role);
  void ApplyEncoded(std::string_view text);

  /// "-1,4,-2": for each hardpoint the index of its option, -1 for the factory weapon or -2 for nothing.
  std::string EncodeAppliedSelections() const;

  // These say whether they changed anything. If so, call `FinishMounting` after the last of them.
  bool ApplyOne(std::string_view hardpointId, std::string_view name);
  bool StripDisallowedMounted();
  bool SortWeaponsForRole(LoadoutRole role);
  void FinishMounting();

  const std::string& MountedName(const WeaponHardpoint& hardpoint) const;
  bool WeaponWhitelisted(std::string_view name) const;
  bool WeaponExcluded(std::string_view name) const;
  bool SelectionAllowed(std::string_view name) const;
  bool StationOffers(const WeaponHardpoint& hardpoint, std::string_view name) const;

  /// The name, or the factory weapon's if the hardpoint cannot carry it.
  std::string ResolveForStation(const WeaponHardpoint& hardpoint, std::string_view name) const;
  WeaponSelections FilterSelections(std::span<const std::string> selections) const;

  /// The player's own for that role, or else the template's.
  std::optional<WeaponSelections> ResolveSlotSelections(std::string_view vehicleId, LoadoutRole role) const;
  const WeaponLoadoutPreset* PrefabPresetForRole(LoadoutRole role) const;

  // What is stored. Every write stamps the vehicle with the time and saves the preferences.
  static bool HasSelection(std::string_view vehicleId, std::string_view hardpointId);
  static std::string GetSelection(std::string_view vehicleId, std::string_view hardpointId);
  static void SetSelection(std::string_view vehicleId, std::string_view hardpointId,
                           std::optional<std::string_view> name);  ///< none forgets the choice
  static std::vector<std::string> ReadHardpointList(std::string_view vehicleId);

  static std::optional<WeaponLoadoutPreset> ReadSlot(std::string_view vehicleId, LoadoutRole role);
  static std::optional<WeaponSelections> LoadSlotSelections(std::string_view vehicleId, LoadoutRole role);
  static std::string LoadSlotName(std::string_view vehicleId, LoadoutRole role);
  static void SaveSlotSelections(std::string_view vehicleId, LoadoutRole role, const WeaponSelections& selections,
                                 std::string_view name);
  static void ClearSlot(std::string_view vehicleId, LoadoutRole role);
  static LoadoutRole GetActiveSlot(std::string_view vehicleId);
  static void SetActiveSlot(std::string_view vehicleId, LoadoutRole role);

  static std::vector<WeaponLoadoutPreset> LoadCustomPresets(std::string_view vehicleId);
  static void SaveCustomPresets(std::string_view vehicleId, std::span<const WeaponLoadoutPreset> customs);

  static std::int64_t ReadModified(std::string_view vehicleId);  ///< seconds since 1970; 0 if never
  static bool HasAnyStored(std::string_view vehicleId);

  /// In old saves an empty selection meant the factory weapon. The migration spells it out.
  static bool IsLegacyStored(std::string_view vehicleId);
  void MigrateLegacySelections(std::string_view vehicleId) const;

 private:
  void Awake() override;

  void HangFactoryWeapon(WeaponHardpoint& hardpoint);
  void RemoveWeapon(WeaponHardpoint& hardpoint);
  void ReplaceWeapon(WeaponHardpoint& hardpoint, Ref<SceneObject> prefab);
  void Exchange(WeaponHardpoint& hardpoint, Ref<SceneObject> store);
  void HookEquipment(const SceneObject& store) const;
  void UnhookEquipment(const SceneObject& store) const;
};

}  // namespace velkor
