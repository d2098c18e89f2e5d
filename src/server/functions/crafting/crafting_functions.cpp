// Crafting and upgrades. A craft uses up one owned recipe and what the recipe takes, and gives the item it makes; an
// upgrade takes what the item's next level takes and raises the item to it. Each is one transaction that checks,
// takes and gives, so a player with too little gets an error and keeps everything. Equipped items are never material,
// nor the item being upgraded.

#include <algorithm>
#include <variant>

#include "engine/base/text.h"
#include "server/content/server_content.h"
#include "server/functions/cloud_function.h"
#include "server/functions/inventory/inventory_store.h"
#include "server/functions/items/item_rules.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;
using protocol::ServiceError;

Json RecipeNotFound(std::string_view id) {
  // The id comes from the caller, so at most its first 64 characters are echoed in the message.
  return FunctionError(ErrorCode::RECIPE_NOT_FOUND, fmt::format("There is no recipe \"{}\"", id.substr(0, 64)),
                       ServiceError::ItemNotFound);
}

Json InstanceNotFound(std::string_view instanceId) {
  return FunctionError(ErrorCode::ITEM_INSTANCE_NOT_FOUND,
                       fmt::format("You have no item \"{}\"", instanceId.substr(0, 64)), ServiceError::ItemNotFound);
}

Json Lacking(const ServerContent& content, const Shortfall& shortfall) {
  const auto& record = CatalogRecord(content, shortfall.id);
  // An id without a catalogue record is shown as it is. With 3 present and 5 needed, the message
  // ends in "3 of 5 needed".
  const auto name = record.IsNull() ? shortfall.id : record["DisplayName"].StringOr();
  return FunctionError(ErrorCode::INSUFFICIENT_FUNDS,
                       fmt::format("Not enough {}: {} of {} needed", name, shortfall.present, shortfall.need));
}

// What "ID" means depends on the call: a catalogue id for GetRecipeDependencyState and
// CraftItemWithoutRecipe, an owned instance's id for the others.
std::string Id(const FunctionCall& call) { return call.parameter["ID"].StringOr(); }

Json GetRecipeDependencyState(FunctionCall& call) {
  const auto recipeId = Id(call);
  const Json& recipe = RecipeOf(call.content, recipeId);
  if (recipe.IsNull()) return RecipeNotFound(recipeId);
  return Json::Object({{"ItemIDToCraft", recipe["ItemIdToGraft"]},
                       {"DependencyState", DependencyState(call, call.TargetProfile(), recipe)}});
}

/// Uses up the recipe instance, takes what the recipe takes and gives what it makes.
Json Craft(FunctionCall& call, const std::string& recipeInstanceId) {
  const auto profileId = call.TargetProfile();
  // The lookup is by profile and instance together, so an instance that this profile doesn't hold
  // is answered as not found.
  const auto instance = FindItem(call.db, profileId, recipeInstanceId);
  if (!instance) return InstanceNotFound(recipeInstanceId);
  const auto recipeId = (*instance)["ItemId"].StringOr();
  const Json& recipe = RecipeOf(call.content, recipeId);
  if (recipe.IsNull()) return RecipeNotFound(recipeId);
  const auto state = DependencyState(call, profileId, recipe, recipeInstanceId);
  // Everything up to here only reads. A shortfall is answered before anything is taken, and it
  // names just the first thing lacking.
  if (const auto shortfall = FirstShortfall(state)) return Lacking(call.content, *shortfall);
  auto payment = PayForDependency(call, profileId, recipe, recipeInstanceId);
  // The check above ran in this same transaction, so a failed payment is a broken assumption and
  // no player's mistake. The throw rolls the call back.
  if (!payment) throw std::runtime_error("the materials checked a moment ago are gone");
  const std::string used[] = {recipeInstanceId};
  // The materials are already taken by now. Answering with an error still loses nothing, because
  // an "Error" reply rolls back the whole transaction.
  if (RemoveItems(call.db, profileId, used).empty()) return InstanceNotFound(recipeInstanceId);
  // The used recipe joins the instances that the payment lists as spent, so the reply names it
  // too. The payment must already hold this array.
  payment->Find("SpendedInstanesIDs")->Push(recipeInstanceId);
  const ItemGrant made[] = {{recipe["ItemIdToGraft"].StringOr()}};
  auto granted = GrantItems(call.db, call.content, profileId, made);
  // One grant went in, so the first granted instance is the crafted item.
  payment->Set("CraftedInstance", granted.instances[0]);
  return std::move(*payment);
}

Json CraftItemFromRecipe(FunctionCall& call) { return Craft(call, Id(call)); }

/// Crafts from the recipe's catalogue id with the oldest copy of it that the player holds.
Json CraftItemWithoutRecipe(FunctionCall& call) {
  const auto recipeId = Id(call);
  // Tested before the inventory is searched, so that a recipe that doesn't exist gets a different
  // message from one that the player merely doesn't hold.
  if (RecipeOf(call.content, recipeId).IsNull()) return RecipeNotFound(recipeId);
  const auto all = ListItems(call.db, call.TargetProfile());
  for (const Json& instance : all.Items()) {
    // The first match is used, so which copy goes depends on the order `ListItems` returns.
    // `Craft` then looks the instance up again and makes all its own checks.
    if (instance["ItemId"].StringOr() == recipeId) return Craft(call, instance["ItemInstanceId"].StringOr());
  }
  return FunctionError(ErrorCode::RECIPE_NOT_FOUND, "You have no copy of this recipe", ServiceError::ItemNotFound);
}

// An owned copy of the instance, with a pointer to its level list in the server content.
// `FindUpgradable` fills it only when that list has entries, so `levels` is then never null and
// `index` always lies inside it.
struct Upgradable {
  Json instance;
  const Json* levels = nullptr;
  std::int64_t index = 0;

  // Indexes start at 0: with three levels, index 2 is the last and nothing follows it.
  bool IsMax() const { return index >= levels->Size() - 1; }
};

/// The caller's upgradable instance, or the error to answer with.
std::variant<Upgradable, Json> FindUpgradable(FunctionCall& call, std::string_view instanceId) {
  auto instance = FindItem(call.db, call.TargetProfile(), instanceId);
  if (!instance) return InstanceNotFound(instanceId);
  const Json& levels = UpgradeLevelsOf(call.content, (*instance)["ItemId"].StringOr());
  // An empty list is refused as well, since the clamp below needs an upper bound of at least 0.
  if (!levels.IsArray() || levels.Size() == 0) {
    return FunctionError(ErrorCode::ITEM_NOT_UPGRADABLE,
                         fmt::format("{} has no upgrades", (*instance)["DisplayName"].StringOr()));
  }
  // The index is stored as text in the item's custom data. A missing or unreadable value counts as
  // 0, and others are held within the list: with three levels, "7" becomes 2 and "-1" becomes 0.
  const auto index = std::clamp<std::int64_t>(
      ParseInt((*instance)["CustomData"]["UpgradeIndex"].StringOr("0")).value_or(0), 0, levels.Size() - 1);
  return Upgradable{std::move(*instance), &levels, index};
}

Json GetItemNextUpgradeState(FunctionCall& call) {
  const auto instanceId = Id(call);
  auto found = FindUpgradable(call, instanceId);
  if (auto* error = std::get_if<Json>(&found)) return std::move(*error);
  const auto& item = std::get<Upgradable>(found);
  // At the last level the next index repeats the current one. With three levels, index 1 gives 2,
  // and index 2 gives 2 again with "IsMax" true.
  const auto next = item.IsMax() ? item.index : item.index + 1;
  // A named null value, so that `level` can refer to either this or a row of the level list. It
  // has to outlive `level`.
  const Json none;
  const Json& level = item.IsMax() ? none : (*item.levels)[static_cast<int>(next)];
  auto reply = Json::Object({{"ProfileID", call.TargetProfile()},
                             {"ItemID", item.instance["ItemId"]},
                             {"InventoryItemID", instanceId},
                             {"IsMax", item.IsMax()},
                             {"NextUpgradeIndex", next},
                             {"CurrentUpgradeIndex", item.index},
                             {"DependencyState", DependencyState(call, call.TargetProfile(), level, instanceId)}});
  // At the last level this key is left out of the reply altogether.
  if (!level.IsNull()) reply.Set("NextUpgradeState", level);
  return reply;
}

Json UpgradeItemWithNextState(FunctionCall& call) {
  const auto profileId = call.TargetProfile();
  const auto instanceId = Id(call);
  auto found = FindUpgradable(call, instanceId);
  if (auto* error = std::get_if<Json>(&found)) return std::move(*error);
  const auto& item = std::get<Upgradable>(found);
  // This must come before the row is read: at the last level, `next` would point one past the end
  // of the list.
  if (item.IsMax()) return FunctionError(ErrorCode::MAX_UPGRADE_REACHED, "Max level reached!");
  const auto next = item.index + 1;
  const Json& level = (*item.levels)[static_cast<int>(next)];
  // The check and the payment get the same level and the same instance id, so both judge the same
  // request.
  const auto state = DependencyState(call, profileId, level, instanceId);
  if (const auto shortfall = FirstShortfall(state)) return Lacking(call.content, *shortfall);
  auto payment = PayForDependency(call, profileId, level, instanceId);
  if (!payment) throw std::runtime_error("the materials checked a moment ago are gone");
  // Written back as text under the key that `FindUpgradable` parses, so the next call starts from
  // this level.
  const auto upgraded = SetInstanceData(call.db, profileId, instanceId, "UpgradeIndex", std::to_string(next));
  // The payment has been made by this point, and the error answer is what undoes it.
  if (!upgraded) return InstanceNotFound(instanceId);
  payment->Set("ProfileID", profileId);
  payment->Set("UpgradedLevelIndex", next);
  payment->Set("UpgradedItem", *upgraded);
  return std::move(*payment);
}

// Constructing these entries at start-up is what registers the handlers. The two state queries
// keep the default `Storage::Reads`, so they must not change anything, while the three that take
// or give items declare `Storage::Writes`.
const RegisterFunction registrations[] = {
    {"GetRecipeDependencyState", Access::Player, &GetRecipeDependencyState},
    {"CraftItemFromRecipe", Access::Player, &CraftItemFromRecipe, Storage::Writes},
    {"CraftItemWithoutRecipe", Access::Player, &CraftItemWithoutRecipe, Storage::Writes},
    {"GetItemNextUpgradeState", Access::Player, &GetItemNextUpgradeState},
    {"UpgradeItemWithNextState", Access::Player, &UpgradeItemWithNextState, Storage::Writes},
};

}  // namespace
}  // namespace velkor::server
