#pragma once

// The workshop: the player drags an owned recipe onto the drop area, sees what it makes and what it needs, and crafts
// it. Its requirement rows also show what an item's next upgrade needs, in the item-info window.

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/signal.h"
#include "engine/scene/component.h"
#include "game/backend/economy/crafting/qrv_crafting_module.h"
#include "game/backend/economy/ui/inventory_views.h"
#include "game/backend/ui/scrollers.h"

namespace velkor {
class Button;
class Text;
class UiImage;
class UiRect;
}  // namespace velkor

namespace velkor::backend {

class CraftPrefabs;

/// The fixed texts of the item windows.
struct ItemTXTHandler {
  // NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
  static constexpr std::string_view CraftItemTitle = "Backend-Crafted";  ///< the key of its text
  static constexpr std::string_view PurchaseTitle = "Store-PurchaseTitle";
  static constexpr std::string_view PurchaseBody = "Store-PurchaseBody";
  // NOLINTEND(readability-identifier-naming)
  /// "Max level reached!" at the last level, else "Next upgrade level - " and the index.
  static std::string GetUpgradeTitle(int nextLevelIndex, bool isMax);
};

/// One requirement: what is needed, what is held, met or not.
class DependencySlot final : public Component, public IScrollableItem<ItemDependencyState> {
 public:
  static constexpr Color MET_COLOR{0, 1, 0, 1};
  static constexpr Color UNMET_COLOR{1, 0, 0, 1};

  Ref<Text> NeedTitle, PresentTitle;
  Ref<UiImage> Icon;
  Ref<SceneObject> CheckMark, Close;

  void Describe(Fields& fields);
  void Display(const ItemDependencyState& state) override;
};

/// The rows of the requirements, pooled.
class ItemDependencyScroller final : public PreloadScroller<ItemDependencyState> {
 public:
  float DeltaToPreload() const override { return 0.75f; }
};

class ItemDependencyDrawer final : public Component {
 public:
  Ref<ItemDependencyScroller> Scroller;
  const CraftPrefabs* Prefabs = nullptr;

  void Describe(Fields& fields);
  void Draw(const CraftStateContainer& state);

 private:
  void Awake() override;
};

/// What a recipe makes and what it needs.
class RecipeDependencyDrawer final : public Component {
 public:
  Ref<SceneObject> TargetContainer, DependencyContainer;
  Ref<UiImage> TargetIcon;
  Ref<Text> TargetTitle, TargetDescription;
  Ref<ItemDependencyDrawer> DependencyDrawer;
  bool Resize = true;
  Signal<const CraftStateContainer&> OnGetDependency;
  ICrafting* Crafting = nullptr;
  IQRVItems* Items = nullptr;

  void Describe(Fields& fields);
  void Load(const std::string& recipeItemId, bool fromCache);
  void DrawRecipe(const std::string& targetId, const CraftStateContainer& state);
  void CalculateSize();

 private:
  void Awake() override;
  void OnGetDependencyState(const QRVGetRecipeDependencyStateResult& result);
};

/// What an item's next upgrade gives and needs.
class ItemUpgradeDrawer final : public Component {
 public:
  Ref<SceneObject> DependencyContainer;
  Color CustomDataTitleColor{1.0f, 0.69f, 0.125f, 1};
  Color CustomDataValueColor{1, 1, 1, 1};
  Ref<Text> UpgradeTitle, UpgradeData;
  Ref<ItemDependencyDrawer> DependencyDrawer;
  bool Resize = true;
  float ResizeBottomOfset = 0;
  std::vector<Ref<UiRect>> TransformsToCalculateHeight;
  Signal<const CraftStateContainer&> OnGetDependency;
  ICrafting* Crafting = nullptr;
  IQRVItems* Items = nullptr;

  void Describe(Fields& fields);
  void Load(const InventoryItemPtr& item, bool fromCache);
  void DrawDependency(const CraftStateContainer* state);
  void CalculateSize();

 private:
  void Awake() override;
  void OnGetDependencyState(const QRVGetNextUpgradeStateResult& result);
};

/// Where a recipe is dropped.
class CraftDropArea final : public Component, public IDropContainer {
 public:
  Signal<Ref<DraggableInventorySlot>> OnDropSlot;

  void Describe(Fields&) {}
  void OnDropItem(Ref<SceneObject> dropped) override;
};

/// The owned recipes beside the drop area.
class RecipeInventory final : public Component {
 public:
  Ref<BaseScroller> ItemsScroller;
  Ref<SceneObject> EmptyNote;  ///< shown while the player holds no recipe
  std::vector<InventoryItemPtr> CurrentItems;
  IQRVInventory* QRVInventory = nullptr;
  const CraftPrefabs* Prefabs = nullptr;
  std::map<std::string, Ref<DraggableInventorySlot>> SlotCache;

  void Describe(Fields& fields);
  void DrawItems();

 private:
  void Awake() override;
  void OnEnable() override;
  void OnGetInventory(const QRVGetInventoryResult& result);
  void OnSlotSpawned(Ref<SceneObject> row, int index);
};

class CraftingWindow final : public Component {
 public:
  Ref<CraftDropArea> DropArea;
  Ref<SceneObject> RootDrop;
  Ref<SceneObject> DragAndDropNotification;
  Ref<RecipeDependencyDrawer> DependencyDrawer;
  Ref<Button> CraftButton, CloseButton;
  ICrafting* Crafting = nullptr;
  Ref<DraggableInventorySlot> DroppedSlot;

  void Describe(Fields& fields);

  void UnloadRecipe();
  void LoadRecipe(const InventoryItemPtr& item);
  void CraftItem();

 private:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDropInventoryItem(Ref<DraggableInventorySlot> slot);
  void OnCancelCraft();
  void OnGetRecipeDependency(const CraftStateContainer& state);
  /// Stops listening to the dropped row and puts it back in its list.
  void ReturnDropped();

  bool _started = false;
};

}  // namespace velkor::backend
