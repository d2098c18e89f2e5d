/*
 * Turns catalogue records into the models of items, packs and crates, and reads custom data by the
 * class name a record carries. Each constructor first copies the common fields, then reads its
 * type from the custom data it has just copied, so that order matters. Recipes and upgrade lists
 * are held by shared pointers: the containers hand out the object they keep, and a model holds
 * that same object. The registry of classes is filled during static initialisation, before a
 * lookup by name can need it.
 */
#include "game/backend/economy/items/qrv_item_models.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/text.h"
#include "game/backend/core/format/qrv_default_data.h"
#include "game/backend/core/modules/qrv_constants.h"

namespace velkor::backend {
namespace {

// The map is a local static, so it is made on first use. `registered` adds to it during static
// initialisation, when a plain global might not have been constructed yet.
std::map<std::string, CustomDataClasses::Reader>& Classes() {
  static std::map<std::string, CustomDataClasses::Reader> classes;
  return classes;
}

/// The classes that the catalogue's records and levels name.
const bool registered = [] {
  CustomDataClasses::Register<QRVItemCustomData>("QRVItemCustomData");
  CustomDataClasses::Register<QRVDefaultData>("QRVDefaultData");
  CustomDataClasses::Register<QRVRecipeCustomData>("QRVRecipeCustomData");
  CustomDataClasses::Register<QRVUpgradeItemCustomData>("QRVUpgradeItemCustomData");
  CustomDataClasses::Register<ArmorPlatingLevel>("ArmorPlatingLevel");
  CustomDataClasses::Register<TracerColorData>("TracerColorData");
  return true;
}();

// Negative amounts become 0 before the cast, as an unsigned type would turn them into huge
// numbers: -5 gives 0 and 120 stays 120.
std::map<std::string, std::uint32_t> Amounts(const std::map<std::string, std::int64_t>& amounts) {
  std::map<std::string, std::uint32_t> out;
  for (const auto& [code, amount] : amounts) out[code] = static_cast<std::uint32_t>(std::max<std::int64_t>(amount, 0));
  return out;
}

bool MapIsEmpty(const std::optional<std::map<std::string, std::uint32_t>>& map) { return !map || map->empty(); }

template <class Map, class Value>
void Put(std::optional<Map>& map, const std::string& id, Value value) {
  if (!map) map.emplace();
  (*map)[id] = std::move(value);
}

// Null stands for a missing map as well as for a missing id, so callers need one check only.
template <class Map>
auto Lookup(const std::optional<Map>& map, const std::string& id) -> typename Map::mapped_type {
  if (!map) return nullptr;
  const auto found = map->find(id);
  return found == map->end() ? nullptr : found->second;
}

template <class Map>
void CopyEntry(std::optional<Map>& map, const std::string& from, const std::string& to) {
  if (!map) return;
  const auto found = map->find(from);
  // The shared pointer is copied, not the record: a change made through one id shows under the
  // other. An entry that `to` had before is replaced, and an unknown `from` changes nothing.
  if (found != map->end()) (*map)[to] = found->second;
}

}  // namespace

// ---- custom-data classes ----

void CustomDataClasses::Add(std::string name, Reader reader) { Classes()[std::move(name)] = std::move(reader); }

Json CustomDataClasses::Read(std::string_view name, std::string_view text) {
  (void)registered;
  // The class is looked up before the text is parsed, so an unknown class throws
  // `std::invalid_argument` even when the text is bad too.
  const auto found = Classes().find(std::string(name));
  if (found == Classes().end()) throw std::invalid_argument(fmt::format("no custom-data class {}", name));
  // Wrapper text first; anything that is no wrapper is read as plain JSON, however the unwrapping fails.
  Json parsed;
  try {
    parsed = JsonPlugin::FromJsonDecompress<Json>(text);
  } catch (const std::exception&) {
    parsed = JsonPlugin::FromJson<Json>(text);
  }
  return found->second(parsed);
}

const std::vector<std::string>& CustomDataClasses::ItemCustomDataFields() {
  // The names come from writing out a default record, once. A member added to the record's own
  // description is therefore picked up here without a second list to keep in step.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    const Json fields = JsonPlugin::ToJsonValue(QRVItemCustomData{});
    for (const auto& [name, value] : fields.Members()) list.push_back(name);
    return list;
  }();
  return names;
}

bool ParseBoolText(std::string_view text) { return EqualsIgnoreCase(Trim(text), "true"); }

// ---- requirements ----

bool QRVItemDependency::IsEmpty() const { return MapIsEmpty(CurrencyDependecies) && MapIsEmpty(ItemsDependencies); }

bool QRVRecipeContainer::HasRecipe(const std::string& itemId) const { return Recipes && Recipes->contains(itemId); }
std::shared_ptr<QRVItemRecipe> QRVRecipeContainer::GetRecipe(const std::string& itemId) const {
  return Lookup(Recipes, itemId);
}
// Replaces the recipe that the id had, and makes the map if this is the first one.
void QRVRecipeContainer::AddOrUpdateRecipe(const std::string& itemId, std::shared_ptr<QRVItemRecipe> recipe) {
  Put(Recipes, itemId, std::move(recipe));
}
void QRVRecipeContainer::RemoveRecipe(const std::string& itemId) {
  if (Recipes) Recipes->erase(itemId);
}
void QRVRecipeContainer::Duplicate(const std::string& from, const std::string& to) { CopyEntry(Recipes, from, to); }

bool QRVItemUpgradesContainer::HasUpgrade(const std::string& itemId) const {
  return Upgrades && Upgrades->contains(itemId);
}
std::shared_ptr<UpgradeList> QRVItemUpgradesContainer::GetUpdgrades(const std::string& itemId) const {
  return Lookup(Upgrades, itemId);
}
void QRVItemUpgradesContainer::AddOrUpdateUpgradeInfo(const std::string& itemId, std::shared_ptr<UpgradeList> levels) {
  Put(Upgrades, itemId, std::move(levels));
}
void QRVItemUpgradesContainer::RemoveUpgrade(const std::string& itemId) {
  if (Upgrades && !itemId.empty()) Upgrades->erase(itemId);
}
void QRVItemUpgradesContainer::Duplicate(const std::string& from, const std::string& to) {
  CopyEntry(Upgrades, from, to);
}

// ---- catalogue models ----

void QRVBaseItem::CopyRecord(const CatalogItem& record) {
  Prices.clear();
  ItemID = record.ItemId;
  DisplayName = record.DisplayName;
  Description = record.Description;
  // Only the first tag counts as the category; further tags are not kept in the model.
  Category = record.Tags.empty() ? std::string(QRVConstants::UndefinedCategory) : record.Tags.front();
  ExternalIconURL = record.ItemImageUrl;
  Prices = Amounts(record.VirtualCurrencyPrices);
  ItemClass = record.ItemClass;
  CustomData = record.CustomData;
}

// Reads the data as the class that `ItemClass` names, then leaves out the members common to all
// items. For a `TracerColorData` item the result holds `Color` alone.
Json QRVBaseItem::GetCustomDataAsDictionary() const {
  const Json all = CustomDataClasses::Read(ItemClass, CustomData);
  const auto& common = CustomDataClasses::ItemCustomDataFields();
  Json own = Json::Object();
  for (const auto& [name, value] : all.Members()) {
    if (std::ranges::find(common, name) == common.end()) own.Set(name, value);
  }
  return own;
}

Ref<SceneObject> QRVBaseItem::GetLinkedPrefab() const {
  return QRVScriptable::Get<LinkedPrefabData>().GetLinkedData(ItemID);
}

QRVItem::QRVItem(const CatalogItem& record, std::shared_ptr<QRVItemRecipe> recipe,
                 std::shared_ptr<UpgradeList> upgrades) {
  // Has to come first: `GetCustomData` below reads the `CustomData` that this fills.
  CopyRecord(record);
  // Count and period are independent. A count of 3 without a period gives a consumable with no
  // lifetime; a period of 3600 without a count gives a lifetime of 3600 s but no consumable. A
  // record without this part keeps the defaults.
  if (record.Consumable) {
    IsConsumable = record.Consumable->UsageCount.value_or(0) > 0;
    UsageCount = record.Consumable->UsageCount.value_or(0);
    HasLifeTime = record.Consumable->UsagePeriod.has_value();
    LifeTime = record.Consumable->UsagePeriod.value_or(0);
  }
  IsStackable = record.IsStackable;
  IsTradable = record.IsTradable;
  RecipeData = std::move(recipe);
  UpgradeData = std::move(upgrades);
  // A missing list and an empty one both mean that the item has no levels.
  IsUpgradable = UpgradeData && !UpgradeData->empty();
  // Custom data that does not read gives none instead of throwing, so the item is still made, with
  // both flags false and the plain type.
  const auto custom = GetCustomData<QRVItemCustomData>();
  IsEquippable = custom && custom->IsEquippable;
  IsRecipe = custom && custom->IsRecipe;
  Type = custom ? custom->ItemType : backend::ItemType::ITEMS;
}

QRVItemPack::QRVItemPack(const CatalogItem& record) {
  CopyRecord(record);
  if (record.Bundle) {
    PackItemsIDs = record.Bundle->BundledItems;
    PackCurrecnies = Amounts(record.Bundle->BundledVirtualCurrencies);
  }
  // The type in readable custom data wins; the pack type is only the fallback. Code that tests
  // `Type` thus depends on the custom data, not on the record having a bundle.
  const auto custom = GetCustomData<QRVItemCustomData>();
  Type = custom ? custom->ItemType : backend::ItemType::PACKS;
}

QRVLootbox::QRVLootbox(const CatalogItem& record, std::shared_ptr<QRVLootboxTable> table) {
  CopyRecord(record);
  if (record.Container) {
    RandomItemsIDs = record.Container->ResultTableContents;
    PackCurrecnies = Amounts(record.Container->VirtualCurrencyContents);
  }
  // The table is shared, not copied per crate; a crate finds its own drops in it by its item id.
  LootboxTable = std::move(table);
  const auto custom = GetCustomData<QRVItemCustomData>();
  Type = custom ? custom->ItemType : backend::ItemType::LOOT_BOXES;
}

}  // namespace velkor::backend
