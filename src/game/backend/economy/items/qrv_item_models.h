#pragma once

// The game's models of the item catalogue: plain items, packs and crates, made from the service's catalogue records;
// the recipes and upgrade levels that come beside the catalogue; and the keys of an owned item's data. The items
// module owns them and hands out the same objects.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/scene_object.h"
#include "game/backend/core/assets/icons_data.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/core/format/function_records.h"
#include "game/backend/core/service/catalog_records.h"
#include "game/backend/economy/items/lootbox_table.h"
#include "game/backend/economy/qrv_item_custom_data.h"

namespace velkor::backend {

/// A record shared by several owners, as the item models share recipes and upgrade lists.
template <class T>
struct RecordTraits<std::shared_ptr<T>> {
  static Json Write(const std::shared_ptr<T>& value) { return value ? RecordTraits<T>::Write(*value) : Json(); }
  static void Read(std::shared_ptr<T>& value, const Json& json) {
    value = std::make_shared<T>();
    RecordTraits<T>::Read(*value, json);
  }
};

struct QRVItemRecipe;
struct QRVItemUpgradeState;
using UpgradeList = std::vector<QRVItemUpgradeState>;

/// The records of custom data by their class names, for reading a record's own members by name.
namespace CustomDataClasses {

using Reader = std::function<Json(const Json& parsed)>;

void Add(std::string name, Reader reader);

/// Makes `name` known: a parsed JSON object is read as a T and written back with T's members, in T's order.
template <Record T>
void Register(std::string name) {
  Add(std::move(name), [](const Json& parsed) {
    T record{};
    JsonPlugin::FromJsonValue(parsed, record);
    return JsonPlugin::ToJsonValue(record);
  });
}

/// The members of `text` (wrapper text, or plain JSON when it is none) read as the class `name`. Throws
/// `std::invalid_argument` for a class that is not known and `JsonError` for text that is neither form of JSON.
Json Read(std::string_view name, std::string_view text);

/// The names of the members of `QRVItemCustomData`: its five flags and `ItemType`.
const std::vector<std::string>& ItemCustomDataFields();

}  // namespace CustomDataClasses

/// The keys of an owned item's data.
// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
namespace ItemDataKeys {
inline constexpr std::string_view InventoryEquippedKey = "IsEquipped";
inline constexpr std::string_view InventoryTradeKey = "IsInTrading";
inline constexpr std::string_view UpgradeIndexKey = "UpgradeIndex";
inline constexpr std::string_view InventoryBaseDataKey = "InventoryBaseData";
inline constexpr std::string_view TimerUnlockKey = "TimerUnlock";
/// The instance keys that are not to be copied to another instance.
inline const std::vector<std::string> DontCopyProperties = {"IsEquipped"};
}  // namespace ItemDataKeys
// NOLINTEND(readability-identifier-naming)

/// Boolean text read without regard to case: "True" and "true" are true, anything else false.
bool ParseBoolText(std::string_view text);

/// The base of a recipe's custom data and of an upgrade level's.
struct QRVRecipeCustomData : QRVBaseCustomData {
  void Describe(RecordFields& fields) { QRVBaseCustomData::Describe(fields); }
};
struct QRVUpgradeItemCustomData : QRVBaseCustomData {
  void Describe(RecordFields& fields) { QRVBaseCustomData::Describe(fields); }
};

/// The custom data of a tracer colour: the colour that the player's gun tracers take while it is equipped.
struct TracerColorData : QRVItemCustomData {
  std::string Color;  ///< "#RRGGBB"

  void Describe(RecordFields& fields) {
    QRVItemCustomData::Describe(fields);
    VELKOR_FIELDS(fields, Color);
  }
};

/// The data of a level of the game's armour plating: the protection it adds, in percent.
struct ArmorPlatingLevel : QRVUpgradeItemCustomData {
  int ArmorBonus = 0;

  void Describe(RecordFields& fields) {
    QRVUpgradeItemCustomData::Describe(fields);
    VELKOR_FIELDS(fields, ArmorBonus);
  }
};

/// What a craft or an upgrade takes: amounts of currencies and counts of items.
struct QRVItemDependency {
  std::optional<std::map<std::string, std::uint32_t>> CurrencyDependecies;
  std::optional<std::map<std::string, std::uint32_t>> ItemsDependencies;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, CurrencyDependecies, ItemsDependencies); }

  /// Neither map has an entry; a missing map counts as empty.
  bool IsEmpty() const;
};

struct QRVItemRecipe : QRVItemDependency {
  std::string ItemIdToGraft;  ///< the catalogue id of what the recipe makes
  std::string CustomDataClassName;
  std::string CustomRawData;                         ///< plain JSON
  static constexpr bool CompressCustomData = false;  // NOLINT(readability-identifier-naming): the record's name

  void Describe(RecordFields& fields) {
    QRVItemDependency::Describe(fields);
    VELKOR_FIELDS(fields, ItemIdToGraft, CustomDataClassName, CustomRawData);
  }

  template <class T>
  T GetCustomData() const {
    return JsonPlugin::FromJson<T>(CustomRawData);
  }
};

/// One upgrade level: what reaching it takes, and its data.
struct QRVItemUpgradeState : QRVItemDependency {
  std::string CustomDataClassName;
  std::string CustomRawData;                         ///< plain JSON
  static constexpr bool CompressCustomData = false;  // NOLINT(readability-identifier-naming): the record's name

  void Describe(RecordFields& fields) {
    QRVItemDependency::Describe(fields);
    VELKOR_FIELDS(fields, CustomDataClassName, CustomRawData);
  }

  template <class T>
  T GetCustomData() const {
    return JsonPlugin::FromJson<T>(CustomRawData);
  }
};

/// Recipes by the id of the recipe item (not of what it makes).
struct QRVRecipeContainer {
  std::optional<std::map<std::string, std::shared_ptr<QRVItemRecipe>>> Recipes;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Recipes); }

  bool HasRecipe(const std::string& itemId) const;
  std::shared_ptr<QRVItemRecipe> GetRecipe(const std::string& itemId) const;
  void AddOrUpdateRecipe(const std::string& itemId, std::shared_ptr<QRVItemRecipe> recipe);
  void RemoveRecipe(const std::string& itemId);
  /// Keeps the recipe of `from` also under `to`: one object under two ids.
  void Duplicate(const std::string& from, const std::string& to);
};

/// Upgrade levels by item id, level 0 first (the level of a fresh copy).
struct QRVItemUpgradesContainer {
  std::optional<std::map<std::string, std::shared_ptr<UpgradeList>>> Upgrades;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Upgrades); }

  bool HasUpgrade(const std::string& itemId) const;
  std::shared_ptr<UpgradeList> GetUpdgrades(const std::string& itemId) const;
  void AddOrUpdateUpgradeInfo(const std::string& itemId, std::shared_ptr<UpgradeList> levels);
  void RemoveUpgrade(const std::string& itemId);
  void Duplicate(const std::string& from, const std::string& to);
};

/// The base of every catalogue model, and of the owned-instance model.
class QRVBaseItem {
 public:
  virtual ~QRVBaseItem() = default;

  std::string ItemID;
  std::string DisplayName;
  std::string Description;
  std::string Category;
  std::string ItemClass;
  std::string ExternalIconURL;
  backend::ItemType Type = backend::ItemType::ITEMS;
  std::map<std::string, std::uint32_t> Prices;
  std::string CustomData;

  /// The custom data read as a T: wrapper text first, plain JSON if that fails; none when neither reads.
  template <Record T>
  std::optional<T> GetCustomData() const {
    try {
      return ReadCustomData<T>(CustomData);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  virtual std::shared_ptr<QRVItemRecipe> GetRecipeData() const = 0;
  virtual std::shared_ptr<UpgradeList> GetUpgradeList() const = 0;

  /// The item's own custom members (those beyond `QRVItemCustomData`'s) by name, in its class's order. Throws when
  /// `ItemClass` names no known class or the custom data is no JSON.
  Json GetCustomDataAsDictionary() const;
  /// The template linked to the item's id, or none.
  Ref<SceneObject> GetLinkedPrefab() const;
  template <class T>
  Ref<T> GetLinkedScriptable() const {
    return QRVScriptable::Get<LinkedScriptableData>().GetScriptableData<T>(ItemID);
  }

 protected:
  QRVBaseItem() = default;
  /// The fields that every catalogue model copies from its record, in order.
  void CopyRecord(const CatalogItem& record);
};

class QRVItem final : public QRVBaseItem {
 public:
  QRVItem(const CatalogItem& record, std::shared_ptr<QRVItemRecipe> recipe, std::shared_ptr<UpgradeList> upgrades);

  bool IsConsumable = false;
  bool IsStackable = false;
  bool IsTradable = false;
  bool HasLifeTime = false;
  int UsageCount = 0;
  int LifeTime = 0;  ///< s
  bool IsEquippable = false;
  bool IsRecipe = false;
  std::shared_ptr<QRVItemRecipe> RecipeData;
  bool IsUpgradable = false;
  std::shared_ptr<UpgradeList> UpgradeData;

  std::shared_ptr<QRVItemRecipe> GetRecipeData() const override { return RecipeData; }
  std::shared_ptr<UpgradeList> GetUpgradeList() const override { return UpgradeData; }
};

class QRVItemPack final : public QRVBaseItem {
 public:
  explicit QRVItemPack(const CatalogItem& record);

  std::vector<std::string> PackItemsIDs;
  std::map<std::string, std::uint32_t> PackCurrecnies;

  std::shared_ptr<QRVItemRecipe> GetRecipeData() const override { return nullptr; }
  std::shared_ptr<UpgradeList> GetUpgradeList() const override { return nullptr; }
};

class QRVLootbox final : public QRVBaseItem {
 public:
  QRVLootbox(const CatalogItem& record, std::shared_ptr<QRVLootboxTable> table);

  std::vector<std::string> RandomItemsIDs;
  std::map<std::string, std::uint32_t> PackCurrecnies;
  std::shared_ptr<QRVLootboxTable> LootboxTable;

  std::shared_ptr<QRVItemRecipe> GetRecipeData() const override { return nullptr; }
  std::shared_ptr<UpgradeList> GetUpgradeList() const override { return nullptr; }
};

}  // namespace velkor::backend
