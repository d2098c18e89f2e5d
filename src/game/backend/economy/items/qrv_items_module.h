#pragma once

#include <map>
#include <string>

#include "engine/base/json.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/service/catalog_records.h"

namespace velkor::backend {

/// The item catalogue, with its recipes, upgrades and loot-box tables.
// TODO(economy): the items module whole, with `QRVRecipeContainer`, `QRVItemUpgradesContainer` and `QRVLootboxTable`
// in place of their JSON. For now it keeps what the login hands it.
class QRVItemsModule final : public QRVModule {
 public:
  QRVItemsModule() = default;

  void ParseMetaData(const Json& recipes, const Json& upgrades, const Json& lootboxTable) {
    Recipes = recipes;
    Upgrades = upgrades;
    LootboxTable = lootboxTable;
  }

  /// The catalogue entry of an id, or none.
  const CatalogItem* GetFromCache(const std::string& id) const {
    const auto found = Catalog.find(id);
    return found == Catalog.end() ? nullptr : &found->second;
  }

  // TODO(economy): the login hands the catalogue over once the items module reads it.
  std::map<std::string, CatalogItem> Catalog;
  Json Recipes;
  Json Upgrades;
  Json LootboxTable;
};

}  // namespace velkor::backend
