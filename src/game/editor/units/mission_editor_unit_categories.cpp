/*
 * Sorts definitions by two routes: identity with one of the default player slots, which `Awake`
 * copies into an array, and membership of the definition's tab in the category lists. The tab
 * tests share `CategoryOf` and `Lists`, which turn a null definition or tab into a plain no. Until
 * `Awake` has run the slots are empty, so no default is found. `EditorObjectName` stands apart and
 * needs only the definition and the string table.
 */
#include "game/editor/units/mission_editor_unit_categories.h"

#include <algorithm>

#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {
namespace {

const RegisterTypes<MissionEditorUnitCategories> registered;

// Null is refused first, or it would match an unset entry in the list.
bool Lists(const std::vector<Ref<BuildableObjectUICategorySO>>& categories,
           const Ref<BuildableObjectUICategorySO>& category) {
  return category && std::ranges::find(categories, category) != categories.end();
}

Ref<BuildableObjectUICategorySO> CategoryOf(const Ref<BuildableObjectSO>& definition) {
  return definition ? definition->buildableObjectUICategorySO : Ref<BuildableObjectUICategorySO>();
}

}  // namespace

void MissionEditorUnitCategories::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, defaultGroundPlayerSO, defaultAircraftPlayerSO, defaultHelicopterPlayerSO, defaultShipPlayerSO,
                groundCategories, aircraftCategories, helicopterCategories, shipCategories, spawnerCategories,
                buildingCategories, waveSpawnerSOs);
}

void MissionEditorUnitCategories::Awake() {
  // `GetDefaultPlayerSO` and `GetPlayerUnitType` cast between slot index and `PlayerUnitType`, so
  // this order must follow the enum.
  defaultPlayerSOs = {defaultGroundPlayerSO, defaultAircraftPlayerSO, defaultHelicopterPlayerSO, defaultShipPlayerSO};
}

Ref<BuildableGridObjectSO> MissionEditorUnitCategories::GetDefaultPlayerSO(PlayerUnitType type) const {
  const auto index = static_cast<size_t>(type);
  return index < defaultPlayerSOs.size() ? defaultPlayerSOs[index] : Ref<BuildableGridObjectSO>();
}

bool MissionEditorUnitCategories::IsDefaultPlayerSO(const Ref<BuildableObjectSO>& definition) const {
  // Without the null test, a null definition would equal an unset slot.
  return definition && std::ranges::any_of(defaultPlayerSOs, [&](const auto& slot) { return slot == definition; });
}

bool MissionEditorUnitCategories::IsDefaultPlayerUnitId(std::string_view unitId) const {
  return std::ranges::any_of(defaultPlayerSOs, [&](const auto& slot) { return slot && slot->GetUnitId() == unitId; });
}

PlayerUnitType MissionEditorUnitCategories::GetPlayerUnitType(const Ref<BuildableObjectSO>& definition) const {
  if (definition) {
    // Slots come before tabs: the definition in slot 1 is Aircraft even if its tab is listed in
    // `groundCategories`. One that fills two slots gets the lower.
    for (size_t slot = 0; slot < defaultPlayerSOs.size(); ++slot) {
      if (defaultPlayerSOs[slot] == definition) return static_cast<PlayerUnitType>(slot);
    }
  }
  const Ref<BuildableObjectUICategorySO> category = CategoryOf(definition);
  if (!category) return PlayerUnitType::Ground;
  // The first list that holds the tab wins. A tab in both `groundCategories` and
  // `aircraftCategories` gives Ground here, while `IsAircraftOrHeliCategory` still says yes to it.
  if (Lists(groundCategories, category)) return PlayerUnitType::Ground;
  if (Lists(aircraftCategories, category)) return PlayerUnitType::Aircraft;
  if (Lists(helicopterCategories, category)) return PlayerUnitType::Helicopter;
  if (Lists(shipCategories, category)) return PlayerUnitType::Ship;
  return PlayerUnitType::Ground;
}

bool MissionEditorUnitCategories::IsAircraftOrHeliCategory(const Ref<BuildableObjectUICategorySO>& category) const {
  return Lists(aircraftCategories, category) || Lists(helicopterCategories, category);
}

bool MissionEditorUnitCategories::IsAircraftOrHeli(const Ref<BuildableObjectSO>& definition) const {
  return IsAircraftOrHeliCategory(CategoryOf(definition));
}

bool MissionEditorUnitCategories::IsSpawnerSO(const Ref<BuildableObjectSO>& definition) const {
  return Lists(spawnerCategories, CategoryOf(definition));
}

bool MissionEditorUnitCategories::IsWaveSpawnerSO(const Ref<BuildableObjectSO>& definition) const {
  // Being listed in `waveSpawnerSOs` is not enough; the tab must be a spawner tab too.
  return IsSpawnerSO(definition) &&
         std::ranges::any_of(waveSpawnerSOs, [&](const auto& wave) { return wave == definition; });
}

bool MissionEditorUnitCategories::IsBuildingSO(const Ref<BuildableObjectSO>& definition) const {
  return Lists(buildingCategories, CategoryOf(definition));
}

std::string EditorObjectName(const Ref<BuildableObjectSO>& definition) {
  if (!definition) return {};
  const auto placed = definition.As<BuildableGridObjectSO>();
  // Only a `BuildableGridObjectSO` has the id that the key is built from.
  if (!placed || placed->objectId.empty()) return definition->objectName;
  const std::string key = "Editor-Object-" + placed->objectId;
  // An id of "tower" looks up "Editor-Object-tower"; if the table lacks that key, `objectName` is
  // shown.
  return Localization::Has(key) ? Localization::Get(key) : definition->objectName;
}

}  // namespace velkor
