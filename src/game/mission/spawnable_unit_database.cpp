/*
 * Looks up what a mission may spawn and the prefab that stands for it. The unit list is filled on
 * loading if the asset names none, and `Get` and `GetAllIds` work from it, while the unit prefabs
 * come from the address catalogue without regard to the list. Placed objects have a list of their
 * own.
 */
#include "game/mission/spawnable_unit_database.h"

#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/script/script_realm.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/progress/item.h"

namespace velkor {
namespace {
const RegisterTypes<SpawnableUnitDatabase, MissionObjectDatabase> registered;
}  // namespace

void SpawnableUnitDatabase::Describe(Fields& fields) { VELKOR_FIELDS(fields, units); }

void SpawnableUnitDatabase::OnLoaded() {
  // A list set in the asset is kept whole; the filter below applies to the full item list alone.
  if (!units.empty()) return;
  units = Item::All();
  std::erase_if(units, [](Ref<Item> item) { return !IsSurface(item->unitType) && !IsAircraft(item->unitType); });
}

Ref<Item> SpawnableUnitDatabase::Get(std::string_view unitId) const {
  // Searching from the back makes the later entry win: of the ids a, b, a it finds the third.
  const auto found =
      std::find_if(units.rbegin(), units.rend(), [&](Ref<Item> item) { return item && item->ItemId() == unitId; });
  return found == units.rend() ? nullptr : *found;
}

std::vector<std::string> SpawnableUnitDatabase::GetAllIds() const {
  std::vector<std::string> ids;
  // A missing item still takes a place, so that an index here is the same index in `units`.
  for (const auto item : units) ids.emplace_back(item ? item->ItemId() : "");
  return ids;
}

Ref<SceneObject> SpawnableUnitDatabase::GetPrefab(std::string_view idOrName) {
  const std::string id = UnitAddressCatalog::ResolvePrefabName(idOrName);
  if (id.empty()) return {};  // on the script's own time, or asking for strangers would stop its clock
  // A named object, so that the recess lasts until the return and covers the load in the next
  // line.
  const ScriptRealm::Recess loading;
  return UnitAddressCatalog::GetPrefab(id);
}

void MissionObjectDefinition::Describe(Fields& fields) { VELKOR_FIELDS(fields, id, prefab); }

void MissionObjectDatabase::Describe(Fields& fields) { VELKOR_FIELDS(fields, objects); }

Ref<SceneObject> MissionObjectDatabase::GetPrefab(std::string_view id) const {
  // Here the first of two entries with one id wins, unlike in the unit list.
  const auto found = std::ranges::find(objects, id, &MissionObjectDefinition::id);
  return found == objects.end() ? nullptr : found->prefab;
}

}  // namespace velkor
