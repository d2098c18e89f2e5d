#pragma once

#include "engine/base/json.h"
#include "game/backend/core/modules/qrv_module.h"

namespace velkor::backend {

/// The item catalogue, with its recipes, upgrades and loot-box tables.
// TODO(backend): the items module whole, with `QRVRecipeContainer`, `QRVItemUpgradesContainer` and `QRVLootboxTable`
// in place of their JSON. For now it keeps what the login hands it.
class QRVItemsModule final : public QRVModule {
 public:
  QRVItemsModule() = default;

  void ParseMetaData(const Json& recipes, const Json& upgrades, const Json& lootboxTable) {
    Recipes = recipes;
    Upgrades = upgrades;
    LootboxTable = lootboxTable;
  }

  Json Recipes;
  Json Upgrades;
  Json LootboxTable;
};

}  // namespace velkor::backend
