// The item windows in a headless world with the game's content: every template loads, an item card shows the
// buttons that fit the item, a slot counts uses, the crate result reuses its icons in order, and the workshop says
// when it has no blueprint to show.

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/economy/items/qrv_items_module.h"
#include "game/backend/economy/ui/crafting_window.h"
#include "game/backend/economy/ui/economy_prefabs.h"
#include "game/backend/economy/ui/item_info.h"
#include "game/backend/economy/ui/lootbox_window.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/reward_drawer.h"
#include "game/backend/ui/ui_view.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

/// An owned copy of a catalogue item made here, with the flags of its custom data.
InventoryItemPtr Owned(std::string customData, std::optional<int> uses = {},
                       std::map<std::string, std::string> data = {}) {
  // The record and the instance below share one id and one name, so a window may read "Amber
  // Tracers" from either. The flags that choose buttons and colours, such as {"IsEquippable":
  // true}, sit in the record's custom data.
  CatalogItem record;
  record.ItemId = "tracer_amber";
  record.DisplayName = "Amber Tracers";
  record.CustomData = std::move(customData);
  auto item = std::make_shared<QRVItem>(record, nullptr, nullptr);
  ItemInstance instance;
  instance.ItemId = record.ItemId;
  // Two items made here are different objects with the same instance id, so the tests compare
  // icons and texts, not ids.
  instance.ItemInstanceId = "instance-1";
  instance.DisplayName = record.DisplayName;
  // Empty uses stand for an item that is not counted, which is a different case from a count of
  // zero.
  instance.RemainingUses = uses;
  // State of the player's own copy goes here rather than into the record, for instance IsEquipped
  // = "True".
  instance.CustomData = std::move(data);
  return std::make_shared<QRVInventoryItem>(instance, item);
}

class EconomyWindows : public testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so no test sees the world of another.
  TestWorld world;
};

TEST_F(EconomyWindows, EveryWindowAndRowIsMadeFromItsTemplate) {
  const auto& inventory = QRVScriptable::Get<InventoryPrefabs>();
  const auto& lootboxes = QRVScriptable::Get<LootboxPrefabs>();
  const auto& craft = QRVScriptable::Get<CraftPrefabs>();
  for (const auto& window : {inventory.Inventory, inventory.ItemInfo, lootboxes.LootBoxes, lootboxes.LootBoxResult,
                             craft.CraftWindow, QRVScriptable::Get<PopupPrefabs>().ItemPopup}) {
    // A missing template ends the test here, before it is shown and before its name is read for
    // the failure message.
    ASSERT_TRUE(window);
    EXPECT_TRUE(UIView::ShowWindow(window)) << window->Name();
  }
  for (const auto& row : {inventory.InventorySlot, inventory.CategoryTab, lootboxes.LootBoxSlot, craft.DependencySlot,
                          craft.RecipeSlot}) {
    EXPECT_TRUE(row) << "every row template is set";
  }
  world.Step();
  // GetInstance takes the template and gives the live window made from it, so this checks that the
  // button reference was filled in on the instance.
  EXPECT_TRUE(UIView::GetInstance(craft.CraftWindow)->GetComponent<CraftingWindow>()->CraftButton);
}

TEST_F(EconomyWindows, TheWorkshopSaysSoWhenThePlayerHasNoBlueprint) {
  const auto window = UIView::ShowWindow(QRVScriptable::Get<CraftPrefabs>().CraftWindow);
  ASSERT_TRUE(window);
  world.Step();
  // The search includes inactive nodes, so the list is found even where the window has it hidden.
  const auto recipes = UIView::GetInstance(QRVScriptable::Get<CraftPrefabs>().CraftWindow)
                           ->GetComponentInChildren<RecipeInventory>(Search::IncludeInactive);
  ASSERT_TRUE(recipes && recipes->EmptyNote);
  // The items are set by hand and drawn directly, so the result does not hang on what an inventory
  // request brings.
  recipes->CurrentItems.clear();
  recipes->DrawItems();
  EXPECT_TRUE(recipes->EmptyNote->IsActiveSelf());
  // The note is on from the draw before, so this draw has to switch it off, not merely leave it
  // alone.
  recipes->CurrentItems = {Owned(R"({"IsRecipe":true})")};
  recipes->DrawItems();
  EXPECT_FALSE(recipes->EmptyNote->IsActiveSelf());
}

TEST_F(EconomyWindows, AnItemCardShowsOnlyTheActionsThatFitTheItem) {
  const auto window = UIView::ShowWindow(QRVScriptable::Get<InventoryPrefabs>().ItemInfo);
  const auto info = window->GetComponent<InventoryItemInfo>();
  ASSERT_TRUE(info);
  // A button that is not set counts as hidden. The negative checks mean something because each of
  // the three buttons is also expected to show once in this test.
  const auto shown = [&](const Ref<SceneObject>& object) { return object && object->IsActiveSelf(); };

  info->Draw(Owned(R"({"IsEquippable": true})"));
  EXPECT_TRUE(shown(info->EquipButton));
  EXPECT_FALSE(shown(info->UnEquipButton));
  EXPECT_FALSE(shown(info->ConsumeButton));
  EXPECT_EQ(info->Name->GetText(), "Amber Tracers");

  // Only the instance data differs from the draw before, and it alone swaps Equip for UnEquip. The
  // same card is drawn four times, so each draw must also undo what the last one showed.
  info->Draw(Owned(R"({"IsEquippable": true})", {}, {{"IsEquipped", "True"}}));
  EXPECT_FALSE(shown(info->EquipButton));
  EXPECT_TRUE(shown(info->UnEquipButton));

  info->Draw(Owned(R"({"IsConsumable": true})", 3));
  EXPECT_FALSE(shown(info->EquipButton) || shown(info->UnEquipButton));
  EXPECT_TRUE(shown(info->ConsumeButton) && shown(info->CountContainer));
  // The texts are fetched once and read again after the next draw, so that draw must write into
  // the same Text component and clear the old "3".
  const auto texts = info->CountContainer->GetComponentsInChildren<Text>(Search::IncludeInactive);
  EXPECT_EQ(texts.back()->GetText(), "3");
  info->Draw(Owned(R"({"IsConsumable": true})"));
  EXPECT_EQ(texts.back()->GetText(), "") << "a consumable without a count";
  EXPECT_EQ(ItemTXTHandler::GetUpgradeTitle(3, false), "Next upgrade level - 3");
  // Once the second argument is true the level no longer appears: the same 3 gives a different
  // title.
  EXPECT_EQ(ItemTXTHandler::GetUpgradeTitle(3, true), "Max level reached!");
}

TEST_F(EconomyWindows, ASlotCountsUsesInTheColourOfItsKind) {
  const auto row = Instantiate(QRVScriptable::Get<InventoryPrefabs>().InventorySlot, UIView::RootCanvas());
  world.Step();
  const auto slot = row->GetComponent<InventorySlot>();
  ASSERT_TRUE(slot);
  int clicks = 0;
  slot->Init(Owned(R"({"IsConsumable": true})", 3), [&](const InventoryItemPtr&) { ++clicks; });
  EXPECT_TRUE(slot->CounterBack->IsActiveSelf());
  EXPECT_EQ(slot->Counter->GetText(), "3");
  EXPECT_EQ(slot->CounterBack->GetComponent<UiImage>()->color, (Color{0, 1, 0, 1}));
  // UpdateCount changes the number without a new Init, and the callback given to Init is still
  // there for the click that follows.
  slot->UpdateCount(2);
  EXPECT_EQ(slot->Counter->GetText(), "2");
  slot->ClickSlot();
  EXPECT_EQ(clicks, 1);

  // The same slot is filled again, so its colour must turn from green for a consumable to red for
  // a stackable item. A slot may be filled without a click callback.
  slot->Init(Owned(R"({"IsStackable": true})", 5), nullptr);
  EXPECT_EQ(slot->CounterBack->GetComponent<UiImage>()->color, (Color{1, 0, 0, 1}));
  slot->Init(Owned("{}"), nullptr);
  EXPECT_FALSE(slot->CounterBack->IsActiveSelf()) << "no uses, no counter";
}

TEST_F(EconomyWindows, ACrateResultReusesItsIconsItemsFirst) {
  const auto window = UIView::ShowWindow(QRVScriptable::Get<LootboxPrefabs>().LootBoxResult);
  const auto result = window->GetComponent<LootBoxResult>();
  ASSERT_TRUE(result);
  QRVOpenLootboxResult first;
  // One item and two currencies make three icons: the item at index 0, the currencies at 1 and 2.
  first.GrantedItems = {Owned("{}")};
  first.Currencies = {{"DM", 25}, {"GD", 150}};
  result->Display(first);
  ASSERT_EQ(result->LootPool.size(), 3u);
  // This is a copy, so it still holds the first three icons when it is compared after the second
  // Display.
  const auto pool = result->LootPool;

  QRVOpenLootboxResult second;
  // Two items and one currency make three again, but index 1 changes from a currency to an item
  // and must hide its amount, while index 2 goes on to show 40.
  second.GrantedItems = {Owned("{}"), Owned("{}")};
  second.Currencies = {{"GD", 40}};
  result->Display(second);
  EXPECT_EQ(result->LootPool, pool) << "the same three icons";
  const auto value = [&](int i) { return pool[static_cast<std::size_t>(i)]->GetComponent<SimpleIcon>()->Value; };
  EXPECT_FALSE(value(1)->Node().IsActiveSelf()) << "an item shows no amount, though it showed one before";
  EXPECT_TRUE(value(2)->Node().IsActiveSelf());
  EXPECT_EQ(value(2)->GetText(), "40");
}

TEST_F(EconomyWindows, TheItemPopupRunsItsActionOnceAndASecondSetupReplacesIt) {
  int first = 0, second = 0;
  PopupViewer::ShowItemPopup("tracer_amber", "Crafted", [&] { ++first; });
  const auto popup = UIView::GetInstance(QRVScriptable::Get<PopupPrefabs>().ItemPopup)->GetComponent<ItemPopup>();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->Title->GetText(), "Crafted");
  // The popup is set up again with no OK in between, so the first action is dropped without having
  // run.
  PopupViewer::ShowItemPopup("tracer_green", "Found", [&] { ++second; });
  popup->OnOk();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(popup->Node().IsActiveSelf());
  // OnOk has hidden the popup. It is shown again by hand, without a setup, to prove that the first
  // press also cleared the action.
  popup->Node().SetActive(true);
  popup->OnOk();
  EXPECT_EQ(second, 1) << "without an action it only hides";
}

}  // namespace
}  // namespace velkor::backend
