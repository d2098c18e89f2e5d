/*
 * Declares three scriptable assets, each with its own resource path, whose fields are scene object
 * templates that window code gets through `QRVScriptable::Get` and hands to `UIView::ShowWindow`
 * or to a scroller.
 */
#pragma once

// The templates of the item windows and their rows.

#include "engine/scene/scene_object.h"
#include "game/backend/core/assets/qrv_scriptable.h"

namespace velkor::backend {

class InventoryPrefabs final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/InventoryPrefabs";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  // `Inventory` and `Equipments` both spawn `InventorySlot` and look for that component on the
  // row's root; `ItemInfo` likewise needs `InventoryItemInfo` on its root.
  Ref<SceneObject> Inventory, InventorySlot, ItemInfo, CategoryTab;

  void Describe(Fields& fields);
};

class LootboxPrefabs final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/LootboxPrefabs";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  Ref<SceneObject> LootBoxes, LootBoxSlot, LootBoxResult;

  void Describe(Fields& fields);
};

class CraftPrefabs final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/CraftPrefabs";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  // `RecipeSlot` may carry its `DraggableInventorySlot` on a child, even an inactive one.
  Ref<SceneObject> CraftWindow, DependencySlot, RecipeSlot;

  void Describe(Fields& fields);
};

}  // namespace velkor::backend
