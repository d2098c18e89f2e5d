// The game's item catalogue ("QRVItems") with its rules, by kind and category, and the grants of items. Only the
// server and operators grant: a player's items come from purchases, crates, crafts and rewards, each of which is the
// server's own step.

#include "server/content/server_content.h"
#include "server/functions/cloud_function.h"
#include "server/functions/inventory/inventory_store.h"
#include "server/functions/items/item_rules.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;
using protocol::ServiceError;

/// The kinds of catalogue record, as the game numbers them.
enum class ItemType { ITEMS = 0, PACKS = 1, LOOT_BOXES = 2 };

// The container is tested before the bundle, so a record that carries both counts as a crate; one
// with neither is a plain item.
ItemType KindOf(const Json& record) {
  if (!record["Container"].IsNull()) return ItemType::LOOT_BOXES;
  if (!record["Bundle"].IsNull()) return ItemType::PACKS;
  return ItemType::ITEMS;
}

// Both the full catalogue and the filtered list go through this wrapper, so a reader finds the
// records under the same "Catalog" member in either reply.
Json Listing(Json records) { return Json::Object({{"Catalog", std::move(records)}}); }

// Sends the catalogue unfiltered together with its rules, so one call gives what `GetSvcItems` and
// `GetItemsCategories` give piecemeal.
Json FetchItems(FunctionCall& call) {
  return Json::Object({{"ItemsResult", Listing(call.content.Catalog(ItemsCatalog))},
                       {"Categories", CategoriesMap(call.content)},
                       {"Recipes", RecipeContainer(call.content)},
                       {"Upgrades", UpgradeContainer(call.content)},
                       {"LootboxTable", LootboxTable(call.content)}});
}

Json GetItemsCategories(FunctionCall& call) { return Json::Object({{"CategoriesData", CategoriesMap(call.content)}}); }

Json GetSvcItems(FunctionCall& call) {
  // The number is not range-checked: a kind such as 7 equals no result of `KindOf`, so the reply
  // is an empty list and not an error.
  const auto kind = static_cast<ItemType>(call.parameter["ItemType"].IntOr(0));
  const auto category = call.parameter["SpecificCategory"].StringOr();
  auto records = Json::Array();
  for (const Json& record : call.content.Catalog(ItemsCatalog).Items()) {
    if (KindOf(record) != kind) continue;
    // Only the first tag counts as the category: a record tagged ["a", "b"] is listed under "a"
    // and never under "b". With no category asked for, the kind alone decides.
    if (!category.empty() && record["Tags"][0].StringOr() != category) continue;
    records.Push(record);
  }
  return Json::Object({{"ItemsResult", Listing(std::move(records))}});
}

Json GetSvcItemByID(FunctionCall& call) {
  const auto id = call.parameter["ID"].StringOr();
  const Json& record = CatalogRecord(call.content, id);
  if (record.IsNull()) {
    // The id is the caller's own text, so at most 64 characters of it are repeated in the message.
    return FunctionError(ErrorCode::ITEM_NOT_FOUND, fmt::format("There is no item \"{}\"", id.substr(0, 64)),
                         ServiceError::ItemNotFound);
  }
  return Json::Object({{"SvcItem", record}});
}

Json GrantItemsToProfile(FunctionCall& call) {
  const auto profileId = call.TargetProfile();
  const Json& ids = call.parameter["ItemsIDs"];
  // The size is checked before the ids are copied or looked up; an empty list is refused as well,
  // not answered with an empty grant.
  if (!ids.IsArray() || ids.Size() == 0 || ids.Size() > MaxItemsPerGrant) {
    return FunctionError(ErrorCode::INVALID_INPUT,
                         fmt::format("\"ItemsIDs\" lists 1 to {} catalogue ids", MaxItemsPerGrant),
                         ServiceError::InvalidParams);
  }
  // Every id is checked before the first grant, so one unknown id refuses the whole list and
  // nothing is given. Order and repeats are kept: ["x", "x"] becomes two grants.
  std::vector<std::string> asked;
  for (const Json& id : ids.Items()) asked.push_back(id.StringOr());
  if (const auto unknown = UnknownItem(call.content, asked)) {
    return FunctionError(ErrorCode::FAILED_TO_GRANT_ITEMS,
                         fmt::format("There is no item \"{}\"", unknown->substr(0, 64)), ServiceError::ItemNotFound);
  }
  std::vector<ItemGrant> grants;
  grants.reserve(asked.size());
  // This moves the strings out of `asked`, which must not be read after this loop.
  for (auto& id : asked) grants.push_back({std::move(id)});
  auto granted = GrantItems(call.db, call.content, profileId, grants);
  auto currencies = Json::Object();
  for (const auto& [code, amount] : granted.currencies) currencies.Set(code, amount);
  return Json::Object({{"TargetID", profileId},
                       {"GrantedInstances", std::move(granted.instances)},
                       {"GrantedCurrencies", std::move(currencies)}});
}

/// After the purchase of a pack: what its currencies were. The purchase itself credited them; this step only tells.
Json PostPurchaseProccess(FunctionCall& call) {
  const auto id = call.parameter["ItemID"].StringOr();
  const Json& record = CatalogRecord(call.content, id);
  // A crate that also has a bundle is refused here, since `KindOf` calls it a loot box.
  if (KindOf(record) != ItemType::PACKS) {
    return FunctionError(ErrorCode::ITEM_NOT_FOUND, fmt::format("There is no pack \"{}\"", id.substr(0, 64)),
                         ServiceError::ItemNotFound);
  }
  return Json::Object({{"PurchasedCurrencies", record["Bundle"]["BundledVirtualCurrencies"]}});
}

// Only the grant changes stored data, so it alone is marked `Storage::Writes`, and
// `Access::Operator` sets it apart from the reads open to players.
const RegisterFunction registrations[] = {
    {"FetchItems", Access::Player, &FetchItems},
    {"GetItemsCategories", Access::Player, &GetItemsCategories},
    {"GetSvcItems", Access::Player, &GetSvcItems},
    {"GetSvcItemByID", Access::Player, &GetSvcItemByID},
    {"GrantItemsToProfile", Access::Operator, &GrantItemsToProfile, Storage::Writes},
    {"PostPurchaseProccess", Access::Player, &PostPurchaseProccess},
};

}  // namespace
}  // namespace velkor::server
