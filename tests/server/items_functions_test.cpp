// The inventory, crates and crafting in-process, on the suite's database: grants as purchases and crafts make them,
// uses that never go below zero, another player's instances out of reach, crates that the server rolls and keeps
// sealed, and crafts and upgrades that take exactly what they need or nothing.

#include <gtest/gtest.h>

#include <future>

#include "protocol/wrapper.h"
#include "server/accounts/account_store.h"
#include "server/calls/execute_function.h"
#include "server/functions/currency/currency_store.h"
#include "server/functions/inventory/inventory_store.h"
#include "server/functions/items/item_rules.h"
#include "tests/server/support/test_store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;

// Plays item calls through the same entry point as real callers and checks both the answers and
// what is left in the store. Run carries a named function and its parameters to RunCloudFunction
// and hands back the unwrapped answer, while Grant and Give write to the store directly to set a
// scene no player call could. Most tests then act, read the inventory or balance back through Run,
// and compare counts that are exact for the shipped content, so a change to that content can
// change them. Instances are addressed by index, in the order they were granted. The last test
// loads broken copies of the content instead.
class Inventory : public ::testing::Test {
 protected:
  // Ace acts in most tests, Bee is the other player, and op is the one caller whose last field is
  // true, which is what lets it name another profile as the target.
  void SetUp() override {
    test.store.Get().WriteNow([&](Transaction& db) {
      ace = Caller{CreateAccount(db, {"ace@example.org", "ace", "Ace", ""}).profileId, "", "Ace", false};
      bee = Caller{CreateAccount(db, {"bee@example.org", "bee", "Bee", ""}).profileId, "", "Bee", false};
      op = Caller{CreateAccount(db, {"op@example.org", "op", "Operator", ""}).profileId, "", "Operator", true};
    });
  }

  // Makes the callback call blocking: the lambda fills the promise and get() waits for it.
  // Failures come back in two shapes: a call turned down as a whole becomes an object with
  // "Refused", while a function's own failure stays in the unwrapped result under "Error". A
  // result that can't be parsed becomes an empty Json.
  Json Run(const Caller& caller, std::string name, Json parameter = Json::Object()) {
    std::promise<protocol::ExecuteFunctionResult> result;
    RunCloudFunction(test.context, caller, {std::move(name), std::move(parameter)},
                     [&](protocol::ExecuteFunctionResult answer) { result.set_value(std::move(answer)); });
    const auto answer = result.get_future().get();
    if (answer.error) return Json::Object({{"Refused", answer.error->error}});
    return Json::TryParse(protocol::Unwrap(answer.functionResult.StringOr()).value_or("")).value_or(Json());
  }

  // Gives -1 when the answer holds no error code, so a success reads as -1, and so does a
  // "Refused" answer, which has no "Error" part.
  static int Code(const Json& answer) { return answer["Error"]["QRVCode"].IntOr(-1); }

  /// Grants the items to the profile as a purchase would, and returns the instances.
  Json Grant(const Caller& who, std::vector<std::string> ids) {
    Json instances;
    // The callback assigns to a variable outside it, since the instances are needed after the
    // transaction has ended.
    test.store.Get().WriteNow([&](Transaction& db) {
      std::vector<ItemGrant> grants;
      grants.reserve(ids.size());
      // Just the id is set, so currency and price keep their defaults. The ids can be moved from
      // because the vector was passed by value.
      for (auto& id : ids) grants.push_back({std::move(id)});
      instances = GrantItems(db, test.content, who.profileId, grants).instances;
    });
    return instances;
  }

  // Writes the amount straight to the store, without a caller's rights coming into it.
  void Give(const Caller& who, std::string_view code, std::int64_t amount) {
    test.store.Get().WriteNow([&](Transaction& db) { GrantCurrency(db, test.content, who.profileId, code, amount); });
  }

  // The -1 keeps an absent currency apart from a balance of 0.
  std::int64_t Balance(const Caller& who, std::string_view code) {
    return Run(who, "GetProfileVirtualCurrency")["Currencies"][code]["Value"].Int64Or(-1);
  }

  Json Instances(const Caller& who) { return Run(who, "GetProfileInventory")["Instances"]; }

  test::TestContext test;
  Caller ace, bee, op;
};

TEST_F(Inventory, GrantsStackUsesExpandPacksAndRollBackWhole) {
  // Three ids give three entries but two distinct instances: each kit brings 3 uses, the second
  // joins the first's stack, and both entries report the final 6.
  const auto kits = Grant(ace, {"repair_kit", "repair_kit", "tracer_amber"});
  ASSERT_EQ(kits.Size(), 3);
  EXPECT_EQ(kits[0]["ItemInstanceId"], kits[1]["ItemInstanceId"]) << "a stackable consumable gathers its uses";
  EXPECT_EQ(kits[1]["RemainingUses"].IntOr(0), 6);
  EXPECT_FALSE(kits[2].Has("RemainingUses"));
  EXPECT_EQ(kits[2]["CatalogVersion"], Json("QRVItems"));
  EXPECT_EQ(kits[2]["UnitCurrency"], Json("")) << "a grant has no price";

  GrantedItems pack;
  test.store.Get().WriteNow([&](Transaction& db) {
    // The fields are item, currency and price. Ace has been given no DM, yet the grant goes
    // through: GrantItems records the price on the instance and takes no payment.
    const ItemGrant bought[] = {{"recruit_pack", "DM", 100}};
    pack = GrantItems(db, test.content, ace.profileId, bought);
  });
  // The pack itself comes first and its contents follow, so index 1 is the kit: 6 uses held plus 3
  // from the pack make 9.
  ASSERT_EQ(pack.instances.Size(), 4) << "the pack and its three items";
  EXPECT_EQ(pack.instances[0]["UnitPrice"].IntOr(0), 100);
  EXPECT_EQ(pack.instances[1]["RemainingUses"].IntOr(0), 9) << "the pack's kit joins the stack";
  EXPECT_EQ(pack.currencies["GD"], 1000);
  EXPECT_EQ(Balance(ace, "GD"), 1000);

  // The valid id stands before the unknown one on purpose. A grant that kept what it had stored
  // before failing would leave a sixth instance for the count below to catch.
  EXPECT_THROW(test.store.Get().WriteNow([&](Transaction& db) {
    const ItemGrant unknown[] = {{"tracer_green"}, {"no_such_item"}};
    GrantItems(db, test.content, ace.profileId, unknown);
  }),
               std::invalid_argument);
  const auto held = Instances(ace);
  EXPECT_EQ(held.Size(), 5) << "kits, amber, the pack, smoke and the crate; nothing of the refused grant";
  EXPECT_EQ(Instances(bee).Size(), 0);
  // Compares the whole array, so Bee has to get the same instances, fields and order that Ace got.
  EXPECT_EQ(Run(bee, "GetProfileInventory", Json::Object({{"ProfileID", ace.profileId}}))["Instances"], held)
      << "belongings are public to look at";
}

TEST_F(Inventory, UsesNeverGoBelowZeroAndTheLastOneRemovesTheItem) {
  // A fresh kit holds 3 uses; the counts below all start from that.
  const auto kit = Grant(ace, {"repair_kit"})[0]["ItemInstanceId"];
  const auto consume = [&](const Caller& who, Json count) {
    // Requests spell the key ItemInstanceID, whereas the instances in answers carry
    // ItemInstanceId.
    return Run(who, "ConsumeItemUses", Json::Object({{"ItemInstanceID", kit}, {"ModifyCount", std::move(count)}}));
  };
  // None of these may be rounded, parsed or defaulted into a count. Subtracting the -2, for one,
  // would raise the uses.
  for (const Json& bad : {Json(0), Json(-2), Json(1.5), Json("1"), Json()}) {
    EXPECT_EQ(Code(consume(ace, bad)), static_cast<int>(ErrorCode::INVALID_INPUT)) << bad.Dump();
  }
  // Asking for 4 of 3 is refused whole instead of taking what is there, which is why the first
  // valid call below still starts from 3.
  EXPECT_EQ(Code(consume(ace, 4)), static_cast<int>(ErrorCode::ITEM_NOT_AVAILABLE)) << "3 uses held";
  EXPECT_EQ(Code(consume(bee, 1)), static_cast<int>(ErrorCode::ITEM_INSTANCE_NOT_FOUND)) << "another's item";
  // ModifyItemUses takes a signed change: a player may send -1, as below, but a positive count
  // needs more rights.
  EXPECT_EQ(Code(Run(ace, "ModifyItemUses", Json::Object({{"ItemInstanceID", kit}, {"ModifyCount", 5}}))),
            static_cast<int>(ErrorCode::NOT_ENOUGH_RIGHTS))
      << "a player adds no uses";

  // From here the uses go 3, 2, 1, 0 through both functions in turn, showing that they work on the
  // same count.
  auto left = consume(ace, 1);
  EXPECT_EQ(left["UpdatedUsesCount"].IntOr(-1), 2);
  EXPECT_EQ(left["UpdatedInstance"]["RemainingUses"].IntOr(-1), 2);
  left = Run(ace, "ModifyItemUses", Json::Object({{"ItemInstanceID", kit}, {"ModifyCount", -1}}));
  EXPECT_EQ(left["UpdatedUsesCount"].IntOr(-1), 1);
  left = consume(ace, 1);
  EXPECT_EQ(left["UpdatedUsesCount"].IntOr(-1), 0);
  // The use that empties the instance also deletes it, so there is nothing to return as
  // UpdatedInstance, and a further call finds no such instance.
  EXPECT_FALSE(left.Has("UpdatedInstance"));
  EXPECT_EQ(Instances(ace).Size(), 0);
  EXPECT_EQ(Code(consume(ace, 1)), static_cast<int>(ErrorCode::ITEM_INSTANCE_NOT_FOUND));
}

TEST_F(Inventory, AnotherPlayersInstancesAreOutOfReach) {
  const auto amber = Grant(bee, {"tracer_amber"})[0]["ItemInstanceId"];
  const auto crate = Grant(bee, {"supply_crate"})[0]["ItemInstanceId"];
  // Another player's instance gets the same code as one that is gone, so the answer doesn't tell
  // Ace that the id exists.
  const auto missing = static_cast<int>(ErrorCode::ITEM_INSTANCE_NOT_FOUND);
  EXPECT_EQ(Code(Run(ace, "GetItemByInventoryID", Json::Object({{"Key", amber}}))), missing);
  // Naming Bee as the profile doesn't help either: the caller's rights decide, not the ProfileID
  // in the request.
  EXPECT_EQ(Code(Run(ace, "SetItemEquipState",
                     Json::Object({{"ProfileID", bee.profileId}, {"InventoryItemID", amber}, {"State", true}}))),
            missing);
  EXPECT_EQ(Code(Run(ace, "UpdateInvertoryItemDataByKey",
                     Json::Object({{"InventoryItemID", amber}, {"DataKey", "Note"}, {"DataValue", "mine"}}))),
            missing);
  // Item and instance agree and this crate has no seal, which leaves ownership as the one reason
  // to refuse.
  EXPECT_EQ(Code(Run(ace, "UnlockContainer", Json::Object({{"ItemID", "supply_crate"}, {"ItemInstanceID", crate}}))),
            missing);
  // Removal answers differently from the calls above. For a player the requested profile gives way
  // to the caller's own, so TargetID is Ace, none of the ids match there, and the result is an
  // empty list and not an error.
  const auto removed = Run(ace, "RemoveInventoryItemsFromProfile",
                           Json::Object({{"ProfileID", bee.profileId}, {"InstanceIDs", Json::Array({amber, crate})}}));
  EXPECT_EQ(removed["TargetID"], Json(ace.profileId));
  EXPECT_EQ(removed["RevomedInstanceIDs"].Size(), 0);
  // An empty list alone would not prove it; Bee's two instances have to be there still.
  EXPECT_EQ(Instances(bee).Size(), 2);

  // The owner's own calls, and an operator's on the owner's behalf, do reach them.
  EXPECT_EQ(Run(bee, "GetItemByInventoryID", Json::Object({{"Key", amber}}))["Instance"]["ItemId"],
            Json("tracer_amber"));
  // The same kind of request from op keeps Bee as the target, and the list names what was really
  // removed.
  EXPECT_EQ(
      Run(op, "RemoveInventoryItemsFromProfile",
          Json::Object({{"ProfileID", bee.profileId}, {"InstanceIDs", Json::Array({amber})}}))["RevomedInstanceIDs"],
      Json::Array({amber}));
}

TEST_F(Inventory, EquipStateAndTheDataOnlyTheServerWrites) {
  const auto granted = Grant(ace, {"tracer_violet", "scrap_metal"});
  const auto violet = granted[0]["ItemInstanceId"];
  // No ProfileID is sent, so the call applies to the caller's own inventory.
  const auto equip = [&](Json id, bool state) {
    return Run(ace, "SetItemEquipState", Json::Object({{"InventoryItemID", id}, {"State", state}}));
  };
  auto answer = equip(violet, true);
  EXPECT_TRUE(answer["IsEquip"].BoolOr(false));
  // The state is kept as the string "true" in CustomData. Unequipping removes the key instead of
  // writing "false", so code must test for its presence.
  EXPECT_EQ(answer["ItemInstance"]["CustomData"]["IsEquipped"], Json("true"));
  EXPECT_FALSE(equip(violet, false)["ItemInstance"]["CustomData"].Has("IsEquipped"));
  const auto amber = Grant(ace, {"tracer_amber"})[0]["ItemInstanceId"];
  // Equipping amber takes violet off without an error. In the list read next, index 0 is violet, 1
  // the scrap and 2 amber.
  ASSERT_FALSE(equip(violet, true).Has("Error"));
  ASSERT_FALSE(equip(amber, true).Has("Error"));
  const auto held = Instances(ace);
  EXPECT_FALSE(held[0]["CustomData"].Has("IsEquipped")) << "one tracer colour at a time";
  EXPECT_EQ(held[2]["CustomData"]["IsEquipped"], Json("true"));
  // Violet is already off by now, so this also shows that unequipping twice is no error.
  EXPECT_FALSE(equip(violet, false).Has("Error"));
  EXPECT_EQ(Code(equip(granted[1]["ItemInstanceId"], true)), static_cast<int>(ErrorCode::ITEM_NOT_AVAILABLE))
      << "scrap is no equipment";

  // The server keeps its own state under these names: other tests here see UpgradeIndex written by
  // an upgrade and TimerUnlock by a paid unseal. If a player could write them, levels and unseals
  // would cost nothing.
  for (const char* key : {"IsEquipped", "UpgradeIndex", "TimerUnlock", "IsInTrading"}) {
    answer = Run(ace, "UpdateInvertoryItemDataByKey",
                 Json::Object({{"InventoryItemID", violet}, {"DataKey", key}, {"DataValue", "true"}}));
    EXPECT_EQ(Code(answer), static_cast<int>(ErrorCode::NOT_ENOUGH_RIGHTS)) << key;
  }
  // A key outside the reserved names, such as this one, is the player's to write.
  answer = Run(ace, "UpdateInvertoryItemDataByKey",
               Json::Object({{"InventoryItemID", violet}, {"DataKey", "Nickname"}, {"DataValue", "Lilac"}}));
  EXPECT_EQ(answer["Instance"]["CustomData"]["Nickname"], Json("Lilac"));
}

TEST_F(Inventory, TakingMaterialSparesEquippedCopiesAndIsAllOrNothing) {
  // Scrap stacks into one instance with 2 uses, but each tracer stays an instance of its own, so
  // index 0 is the scrap and 1 and 2 are the ambers.
  Grant(ace, {"scrap_metal", "scrap_metal", "tracer_amber", "tracer_amber"});
  const auto held = Instances(ace);
  ASSERT_EQ(held.Size(), 3) << "the scrap is one stack";
  // The first amber is the one to equip, because a take that simply went in stored order would
  // pick it.
  const auto equipped = held[1]["ItemInstanceId"].StringOr();
  ASSERT_FALSE(
      Run(ace, "SetItemEquipState", Json::Object({{"InventoryItemID", equipped}, {"State", true}})).Has("Error"));
  test.store.Get().WriteNow([&](Transaction& db) {
    // With the last argument true, equipped copies are left out of the count: two ambers are held
    // and one counts.
    EXPECT_EQ(CountOfItem(db, test.content, ace.profileId, "scrap_metal", true), 2) << "counted by uses";
    EXPECT_EQ(CountOfItem(db, test.content, ace.profileId, "tracer_amber", true), 1);
    // The refusal is a return value and not an exception, so this transaction goes on and commits,
    // and no rollback would hide a partial take. TakeItems must therefore check every need before
    // it takes the first: scrap alone would have sufficed here.
    EXPECT_FALSE(TakeItems(db, test.content, ace.profileId, {{"scrap_metal", 1}, {"tracer_amber", 2}}))
        << "the equipped copy is spared, so too few";
    const auto taken = TakeItems(db, test.content, ace.profileId, {{"scrap_metal", 1}, {"tracer_amber", 1}});
    // Inside a lambda a failed ASSERT leaves just the lambda; the transaction and the rest of the
    // test carry on.
    ASSERT_TRUE(taken);
    // Instances used up entirely are listed in removed, those merely reduced in spent.
    EXPECT_EQ(taken->removed, std::vector<std::string>{held[2]["ItemInstanceId"].StringOr()});
    EXPECT_EQ(taken->spent.size(), 1U) << "one use of the scrap stack";
  });
  const auto left = Instances(ace);
  ASSERT_EQ(left.Size(), 2);
  // 2 uses minus the 1 of the successful take. Had the refused take kept its scrap, the stack
  // would be gone.
  EXPECT_EQ(left[0]["RemainingUses"].IntOr(0), 1);
  EXPECT_EQ(left[1]["ItemInstanceId"], Json(equipped));
}

TEST_F(Inventory, ACrateIsRolledHereAndASealedOneWaitsOrIsPaidFor) {
  const auto supply = Grant(ace, {"supply_crate"})[0]["ItemInstanceId"];
  const auto officer = Grant(ace, {"officer_crate"})[0]["ItemInstanceId"];
  // The badge counts the sealed crate as well as the one that can be opened.
  EXPECT_EQ(Run(ace, "GetLootboxesBadge")["Count"].IntOr(0), 2);
  EXPECT_EQ(Run(ace, "GetProfileLootboxes")["Instances"].Size(), 2);

  const auto open = [&](Json item, Json id) {
    return Run(ace, "UnlockContainer", Json::Object({{"ItemID", std::move(item)}, {"ItemInstanceID", std::move(id)}}));
  };
  // The seal stops the call and the crate is kept, as it's opened further down.
  EXPECT_EQ(Code(open("officer_crate", officer)), static_cast<int>(ErrorCode::LOOTBOX_NOT_AVAILABLE));
  // The supply crate could be opened, so the mismatch between item and instance is what fails. It
  // must not use up the crate, which the next call opens.
  EXPECT_EQ(Code(open("officer_crate", supply)), static_cast<int>(ErrorCode::INVALID_INPUT)) << "named wrongly";

  const auto opened = open("supply_crate", supply);
  ASSERT_FALSE(opened.Has("Error")) << opened.Dump();
  // The roll is random, so the test checks bounds, and compares the balance with the amount the
  // answer itself reports.
  EXPECT_GE(opened["GrantedInstances"].Size(), 2) << "two slots always drop";
  const auto gold = opened["GrantedCurrencies"]["GD"].Int64Or(0);
  EXPECT_TRUE(gold >= 100 && gold <= 300) << gold;
  EXPECT_EQ(Balance(ace, "GD"), gold);
  EXPECT_EQ(Code(open("supply_crate", supply)), static_cast<int>(ErrorCode::ITEM_INSTANCE_NOT_FOUND))
      << "a crate opens once";

  // The time left on a new officer crate is at most an hour, and a started hour is charged in
  // full: 10 DM. Of the 25 given next, 15 remain.
  const auto unseal = [&] { return Run(ace, "UnlockLootboxTimerContainer", Json::Object({{"Key", officer}})); };
  EXPECT_EQ(Code(unseal()), static_cast<int>(ErrorCode::INSUFFICIENT_FUNDS)) << "an hour begun costs 10 DM";
  Give(ace, "DM", 25);
  const auto unsealed = unseal();
  EXPECT_EQ(unsealed["UpdatedInstance"]["CustomData"]["TimerUnlock"], Json("true"));
  EXPECT_EQ(Balance(ace, "DM"), 15);
  // Reports the crate as unavailable although 15 DM would cover a second payment, so paying twice
  // is not possible.
  EXPECT_EQ(Code(unseal()), static_cast<int>(ErrorCode::ITEM_NOT_AVAILABLE)) << "paid once";
  const auto rare = open("officer_crate", officer);
  ASSERT_FALSE(rare.Has("Error")) << rare.Dump();
  EXPECT_EQ(rare["GrantedInstances"].Size(), 2);
  EXPECT_GE(rare["GrantedCurrencies"]["DM"].Int64Or(0), 10);
  EXPECT_EQ(Run(ace, "GetLootboxesBadge")["Count"].IntOr(-1), 0);
}

TEST_F(Inventory, ASealLiftsByItselfOnceItsTimeHasPassed) {
  const auto officer = Grant(ace, {"officer_crate"})[0]["ItemInstanceId"].StringOr();
  test.store.Get().WriteNow([&](Transaction& db) {
    // Moves the purchase back by an hour and one second, in milliseconds, instead of waiting. The
    // seal is reckoned from purchase_ms, and the extra second puts the crate clearly past its
    // hour.
    db.Execute("UPDATE inventory_items SET purchase_ms = purchase_ms - 3601000 WHERE instance_id = ?", {officer});
  });
  // Ace has no DM, so this code also shows that a lifted seal is noticed before funds are looked
  // at.
  EXPECT_EQ(Code(Run(ace, "UnlockLootboxTimerContainer", Json::Object({{"Key", officer}}))),
            static_cast<int>(ErrorCode::ITEM_NOT_AVAILABLE));
  // ItemID is left out: the instance alone is enough to open a crate, and the name is checked if
  // it is sent.
  EXPECT_FALSE(Run(ace, "UnlockContainer", Json::Object({{"ItemInstanceID", officer}})).Has("Error"));
}

TEST_F(Inventory, ACraftTakesExactlyWhatTheRecipeNeedsOrNothing) {
  // The recipe needs 4 scrap, 2 circuit boards and 500 GD, and is itself used up. Ace starts with
  // 5 scrap, 1 board and the recipe, whose instance is entry 0.
  const auto recipe = Grant(ace, {"recipe_tracer_ice", "scrap_metal", "scrap_metal", "scrap_metal", "scrap_metal",
                                  "scrap_metal", "circuit_board"})[0]["ItemInstanceId"];
  Give(ace, "GD", 600);
  // "ID" is the catalogue id here, but CraftItemFromRecipe below expects the recipe's instance id
  // under the same key.
  const auto state = Run(ace, "GetRecipeDependencyState", Json::Object({{"ID", "recipe_tracer_ice"}}));
  EXPECT_EQ(state["ItemIDToCraft"], Json("tracer_ice"));
  EXPECT_EQ(state["DependencyState"]["ItemsState"]["circuit_board"]["PresentCount"].IntOr(-1), 1);
  EXPECT_EQ(state["DependencyState"]["ItemsState"]["circuit_board"]["NeedCount"].IntOr(-1), 2);
  EXPECT_EQ(state["DependencyState"]["CurrenciesState"]["GD"]["PresentCount"].IntOr(-1), 600);

  const auto craft = [&](const Caller& who) { return Run(who, "CraftItemFromRecipe", Json::Object({{"ID", recipe}})); };
  // Gold and scrap suffice, so the code for insufficient funds covers missing materials too.
  EXPECT_EQ(Code(craft(ace)), static_cast<int>(ErrorCode::INSUFFICIENT_FUNDS)) << "one circuit board short";
  // The recipe, the scrap stack and the single board.
  EXPECT_EQ(Instances(ace).Size(), 3) << "nothing was taken";
  EXPECT_EQ(Balance(ace, "GD"), 600);
  EXPECT_EQ(Code(craft(bee)), static_cast<int>(ErrorCode::ITEM_INSTANCE_NOT_FOUND)) << "another's recipe";

  Grant(ace, {"circuit_board"});
  const auto made = craft(ace);
  ASSERT_FALSE(made.Has("Error")) << made.Dump();
  EXPECT_EQ(made["CraftedInstance"]["ItemId"], Json("tracer_ice"));
  EXPECT_EQ(made["SpendedCurrencies"], Json::Object({{"GD", 500}}));
  // The two boards form one stack that is emptied, so it counts as one spent instance beside the
  // recipe. The scrap goes from 5 uses to 1 and is listed as consumed instead.
  EXPECT_EQ(made["SpendedInstanesIDs"].Size(), 2) << "the circuit stack and the recipe";
  EXPECT_EQ(made["ConsumedItems"].Size(), 1) << "four uses of the five scrap";
  EXPECT_EQ(Balance(ace, "GD"), 100);
  const auto left = Instances(ace);
  ASSERT_EQ(left.Size(), 2);
  EXPECT_EQ(left[0]["RemainingUses"].IntOr(-1), 1);
  EXPECT_EQ(left[1]["ItemId"], Json("tracer_ice"));
  EXPECT_EQ(Code(craft(ace)), static_cast<int>(ErrorCode::ITEM_INSTANCE_NOT_FOUND)) << "the recipe is used up";
  // The state call above knew this recipe by the same catalogue id, yet the path without a recipe
  // turns it down.
  EXPECT_EQ(Code(Run(ace, "CraftItemWithoutRecipe", Json::Object({{"ID", "recipe_tracer_ice"}}))),
            static_cast<int>(ErrorCode::RECIPE_NOT_FOUND));
}

TEST_F(Inventory, UpgradesClimbToTheLastLevelAndSpareTheItemAndWhatIsEquipped) {
  // Plates don't stack. The second gets equipped so that the upgrades can take neither the plate
  // being upgraded nor one in use as material.
  const auto plates = Grant(ace, {"armor_plating", "armor_plating"});
  const auto plate = plates[0]["ItemInstanceId"];
  ASSERT_FALSE(
      Run(ace, "SetItemEquipState", Json::Object({{"InventoryItemID", plates[1]["ItemInstanceId"]}, {"State", true}}))
          .Has("Error"));
  // 16 scrap, 4 boards and 3100 GD are the sum of all three levels. A level that took more would
  // fail on the way, and one that took less would show in the balance or the instance count at the
  // end.
  std::vector<std::string> materials(16, "scrap_metal");
  materials.insert(materials.end(), 4, "circuit_board");
  Grant(ace, materials);
  Give(ace, "GD", 3100);

  const auto next = [&] { return Run(ace, "GetItemNextUpgradeState", Json::Object({{"ID", plate}})); };
  const auto upgrade = [&] { return Run(ace, "UpgradeItemWithNextState", Json::Object({{"ID", plate}})); };
  auto state = next();
  EXPECT_FALSE(state["IsMax"].BoolOr(true));
  // A plate not yet upgraded reads as level 0.
  EXPECT_EQ(state["CurrentUpgradeIndex"].IntOr(-1), 0);
  EXPECT_EQ(state["NextUpgradeIndex"].IntOr(-1), 1);
  for (int level = 1; level <= 3; ++level) {
    const auto answer = upgrade();
    ASSERT_FALSE(answer.Has("Error")) << level << answer.Dump();
    EXPECT_EQ(answer["UpgradedLevelIndex"].IntOr(-1), level);
    // The level is a number in the answer but a string in CustomData.
    EXPECT_EQ(answer["UpgradedItem"]["CustomData"]["UpgradeIndex"], Json(std::to_string(level)));
  }
  state = next();
  EXPECT_TRUE(state["IsMax"].BoolOr(false));
  // At the top the next index stays at 3 instead of pointing to a level 4 that doesn't exist.
  EXPECT_EQ(state["NextUpgradeIndex"].IntOr(-1), 3);
  EXPECT_FALSE(state.Has("NextUpgradeState"));
  // Ace's gold is already 0 by now, so the level limit has to be checked before the cost to give
  // this code.
  EXPECT_EQ(Code(upgrade()), static_cast<int>(ErrorCode::MAX_UPGRADE_REACHED));
  EXPECT_EQ(Balance(ace, "GD"), 0);
  const auto held = Instances(ace);
  EXPECT_EQ(held.Size(), 2) << "both plates; scrap and boards used up exactly";
  // Here -1 stands for no error: the other plate can still be asked about, but its upgrade fails
  // for want of means.
  EXPECT_EQ(Code(Run(ace, "GetItemNextUpgradeState", Json::Object({{"ID", held[1]["ItemInstanceId"]}}))), -1);
  EXPECT_EQ(Code(Run(ace, "UpgradeItemWithNextState", Json::Object({{"ID", held[1]["ItemInstanceId"]}}))),
            static_cast<int>(ErrorCode::INSUFFICIENT_FUNDS));
}

TEST_F(Inventory, OnlyTheServerGrantsAndTheCatalogueComesWithItsRules) {
  const auto asked = Json::Object({{"ProfileID", ace.profileId}, {"ItemsIDs", Json::Array({"tracer_violet"})}});
  // Either shape of refusal will do. The second call is made if the first was not refused
  // outright, and the inventory must be empty after both.
  EXPECT_TRUE(Run(ace, "GrantItemsToProfile", asked).Has("Refused") ||
              Code(Run(ace, "GrantItemsToProfile", asked)) > 0);
  EXPECT_EQ(Instances(ace).Size(), 0);
  const auto granted = Run(op, "GrantItemsToProfile", asked);
  EXPECT_EQ(granted["TargetID"], Json(ace.profileId));
  EXPECT_EQ(granted["GrantedInstances"][0]["ItemId"], Json("tracer_violet"));
  // The valid item beside the unknown one must not be granted either, hence still one instance
  // below.
  EXPECT_EQ(Code(Run(op, "GrantItemsToProfile",
                     Json::Object({{"ProfileID", ace.profileId}, {"ItemsIDs", Json::Array({"tracer_violet", "x"})}}))),
            static_cast<int>(ErrorCode::FAILED_TO_GRANT_ITEMS));
  EXPECT_EQ(Instances(ace).Size(), 1);

  const auto all = Run(ace, "FetchItems");
  // Compared with the loaded content, so this line holds as the catalogue grows, unlike the fixed
  // counts of crates and tracers below.
  EXPECT_EQ(all["ItemsResult"]["Catalog"].Size(), test.content.Catalog("QRVItems").Size());
  EXPECT_TRUE(all["Recipes"]["Recipes"].Has("recipe_tracer_ice"));
  EXPECT_TRUE(all["LootboxTable"]["LootBoxDropTable"]["officer_crate"]["TimerLocked"].BoolOr(false));
  // The category value is a string that itself holds JSON, so it needs a second parse.
  EXPECT_EQ(Json::Parse(all["Categories"]["QRVLutBoxesCategories"].StringOr())["List"], Json::Array({"crates"}));
  const auto crates = Run(ace, "GetSvcItems", Json::Object({{"ItemType", 2}}))["ItemsResult"]["Catalog"];
  EXPECT_EQ(crates.Size(), 2);
  EXPECT_EQ(Run(ace, "GetSvcItems",
                Json::Object({{"ItemType", 0}, {"SpecificCategory", "tracers"}}))["ItemsResult"]["Catalog"]
                .Size(),
            4);
  EXPECT_EQ(
      Run(ace, "PostPurchaseProccess", Json::Object({{"ItemID", "recruit_pack"}}))["PurchasedCurrencies"]["GD"].IntOr(
          0),
      1000);
  EXPECT_EQ(Balance(ace, "GD"), 0) << "telling what a pack gave gives nothing";
}

TEST(ItemRules, ABrokenRuleStopsTheServerAtStart) {
  const auto folder = ServerContent::DefaultFolder();
  // The unchanged content must pass first; otherwise the failures below would prove nothing about
  // the rules.
  EXPECT_NO_THROW(CheckItemRules(ServerContent::Load(folder)));
  // In order: a crafted item that doesn't exist, a material count of 0, an upgrade list without
  // levels, a drop table without slots on a tracer, and a currency range whose minimum of 5
  // exceeds its maximum of 1.
  const char* broken[] = {
      R"({"Recipes": {"Recipes": {"recipe_repair_kit": {"ItemIdToGraft": "no_such_item"}}}})",
      R"({"Recipes": {"Recipes": {"recipe_repair_kit": {"ItemIdToGraft": "repair_kit",
           "ItemsDependencies": {"scrap_metal": 0}}}}})",
      R"({"Upgrades": {"Upgrades": {"armor_plating": []}}})",
      R"({"LootboxTable": {"LootBoxDropTable": {"tracer_amber": {"Slots": []}}}})",
      R"({"LootboxTable": {"LootBoxDropTable": {"supply_crate": {"Slots": [{"CurrenciesToDrop":
           [{"CurrencyCode": "GD", "Min": 5, "Max": 1}]}]}}}})",
  };
  for (const char* rules : broken) {
    // A new folder on each pass keeps the shipped content untouched and one broken rule from
    // reaching the next.
    TemporaryFolder copy;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), copy.Path() / entry.path().filename());
    }
    // Asserted, because a failed write would leave the copy without the broken rule and the next
    // line would fail for the wrong reason.
    ASSERT_TRUE(Files::Write(copy.Path() / "items.json", rules));
    EXPECT_THROW(ServerContent::Load(copy.Path()), ContentError) << rules;
  }
}

}  // namespace
}  // namespace velkor::server
