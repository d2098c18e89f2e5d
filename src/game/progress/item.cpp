/*
 * Finds item assets in the units folder, and derives an item's id and picture path by cutting
 * "-item" off its own asset name and path. `Find` puts the suffix back, so it takes the bare id.
 */
#include "game/progress/item.h"

#include "engine/scene/register.h"
#include "engine/ui/sprite.h"
#include "game/core/catalog/game_asset_catalog.h"

namespace velkor {
namespace {

const RegisterTypes<Item> registered;

constexpr std::string_view FOLDER = "units";
constexpr std::string_view ITEM_SUFFIX = "-item";

std::string_view WithoutSuffix(std::string_view name) {
  return name.ends_with(ITEM_SUFFIX) ? name.substr(0, name.size() - ITEM_SUFFIX.size()) : name;
}

}  // namespace

void Item::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, title, description, country, unitType, price, canBuy, ownedAtStart);
}

std::string_view Item::ItemId() const { return WithoutSuffix(Name()); }

Ref<Sprite> Item::GetSprite() const { return Assets::Load<Sprite>(fmt::format("{}-picture", WithoutSuffix(Path()))); }

Ref<Item> Item::Find(std::string_view id) {
  return GameAssetCatalog::FindAsset<Item>(FOLDER, fmt::format("{}{}", id, ITEM_SUFFIX));
}

std::vector<Ref<Item>> Item::All() {
  std::vector<Ref<Item>> items;
  for (const std::string& id : GameAssetCatalog::Names(FOLDER, "-item.asset.json")) {
    if (const auto item = Find(id)) items.push_back(item);
  }
  // Stable, so items of equal price keep the order in which the catalog names them.
  // `PlayerProgress::StartAfresh` relies on the order by price when it picks the first equipment.
  std::ranges::stable_sort(items, {}, [](Ref<Item> item) { return item->price; });
  return items;
}

}  // namespace velkor
