#pragma once

// The rules of the game's items that stand beside the catalogue in items.json: recipes, upgrade levels, what each
// crate drops and how long it stays sealed, the categories, and the price of breaking a seal early. The server rolls
// every drop and checks every requirement against these; the game receives them only to show them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/json.h"

namespace velkor::server {

class ServerContent;
struct FunctionCall;

/// Throws ContentError when items.json names an item that the catalogue does not list, or a recipe, level or drop
/// is malformed.
void CheckItemRules(const ServerContent& content);

/// items.json's "Recipes" ({"Recipes": {id: recipe}}), "Upgrades" ({"Upgrades": {id: [level]}}), "LootboxTable"
/// ({"LootBoxDropTable": {id: entity}}), and the categories map the game reads (key -> the category record as text).
const Json& RecipeContainer(const ServerContent& content);
const Json& UpgradeContainer(const ServerContent& content);
const Json& LootboxTable(const ServerContent& content);
Json CategoriesMap(const ServerContent& content);

/// The recipe of a recipe item, the upgrade levels of an item, the drop entity of a crate: null when there is none.
const Json& RecipeOf(const ServerContent& content, std::string_view recipeItemId);
const Json& UpgradeLevelsOf(const ServerContent& content, std::string_view itemId);
const Json& DropEntityOf(const ServerContent& content, std::string_view crateItemId);

/// What one opening of a crate gives: item ids in order, and amounts by currency code.
struct Drop {
  std::vector<std::string> items;
  std::map<std::string, std::int64_t> currencies;
};
/// Rolls a crate's drop entity with the server's own randomness; a crate without one gives its container's fixed
/// contents.
Drop RollDrop(const ServerContent& content, std::string_view crateItemId);

/// The milliseconds since 1970 at which an instance of a sealed crate may be opened, or nothing when it is not sealed
/// (no timer in its entity, or its seal was broken early).
std::optional<std::int64_t> SealedUntil(const ServerContent& content, const Json& instance);

/// What breaking a seal costs at `nowMs`: the currency and the amount, by hours begun.
struct SealPrice {
  std::string currency;
  std::int64_t amount = 0;
};
SealPrice SealBreakPrice(const ServerContent& content, std::int64_t sealedUntilMs, std::int64_t nowMs);

/// A requirement that a player lacks.
struct Shortfall {
  std::string id;
  std::int64_t need = 0;
  std::int64_t present = 0;
};
/// How far `profileId` meets what `dependency` ({"ItemsDependencies", "CurrencyDependecies"}) names, as the game's
/// `CraftStateContainer` reads it ({"ItemsState", "CurrenciesState"}). Equipped items never count as material, nor
/// `setAside` (the item being upgraded). `FirstShortfall` names the first requirement it does not meet.
Json DependencyState(FunctionCall& call, std::string_view profileId, const Json& dependency,
                     std::string_view setAside = {});
std::optional<Shortfall> FirstShortfall(const Json& state);

/// Takes what a dependency names, in the caller's transaction, and answers with the payment members of the craft and
/// upgrade replies ({"SpendedInstanesIDs", "SpendedCurrencies", "ConsumedItems"}); nothing when the player lacks
/// any of it, and then nothing was taken. `setAside` as for `DependencyState`.
std::optional<Json> PayForDependency(FunctionCall& call, std::string_view profileId, const Json& dependency,
                                     std::string_view setAside = {});

/// The balance of a currency, and a charge of it that never takes a balance below zero (false then, and nothing
/// changes).
std::int64_t CurrencyBalance(FunctionCall& call, std::string_view profileId, std::string_view code);
bool ChargeCurrency(FunctionCall& call, std::string_view profileId, std::string_view code, std::int64_t amount);

}  // namespace velkor::server
