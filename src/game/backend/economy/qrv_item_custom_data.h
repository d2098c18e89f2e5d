/*
 * Defines the kinds of catalogue entry and the custom data record that adds behaviour flags to the
 * shared base fields; unset flags read as false and an unset kind as ITEMS.
 */
#pragma once

#include "game/backend/core/format/function_records.h"

namespace velkor::backend {

enum class ItemType { ITEMS = 0, PACKS = 1, LOOT_BOXES = 2 };

/// What every catalogue item's custom data says of it.
struct QRVItemCustomData : QRVBaseCustomData {
  bool IsEquippable = false;
  bool IsConsumable = false;
  bool IsStackable = false;
  bool IsTradable = false;
  bool IsRecipe = false;
  backend::ItemType ItemType = backend::ItemType::ITEMS;

  void Describe(RecordFields& fields) {
    QRVBaseCustomData::Describe(fields);
    VELKOR_FIELDS(fields, IsEquippable, IsConsumable, IsStackable, IsTradable, IsRecipe, ItemType);
  }
};

}  // namespace velkor::backend
