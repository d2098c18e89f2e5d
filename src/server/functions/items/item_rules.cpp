/*
 * Reads the item rules from the "items" content and applies them to recipes, upgrades, crates and
 * their time seals. CheckItemRules walks the rules and throws at the first breach; the other
 * functions read the same tree with defaults and do not repeat its tests. RollDrop only decides
 * what a crate yields and leaves the granting to its caller. Payment goes from DependencyState
 * through FirstShortfall to PayForDependency, which takes the items through the inventory store
 * and the currencies through registered currency functions, all on the call's own transaction.
 */
#include "server/functions/items/item_rules.h"

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/base/text.h"
#include "server/accounts/account_store.h"
#include "server/content/server_content.h"
#include "server/functions/cloud_function.h"
#include "server/functions/inventory/inventory_store.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

// The members of the drop table, as the game reads them.
enum class DropBehavior { ALWAYS = 0, BY_CHANGE = 1 };
// The numbers are the values stored in the content, so they must not be renumbered. A slot without
// the member reads as 0, an item slot, and RollDrop treats a value other than 0 as a currency
// slot.
enum class SlotDropType { ITEM = 0, CURRENCY = 1 };
// Also stored as numbers in the content. CurrencyAmount tests only for VALUE_DROP_CHANCE, so a
// missing or other value falls back to the range from "Min" to "Max".
enum class CurrencyDropType { MIN_MAX_VALUE = 0, VALUE_DROP_CHANCE = 1 };
// Written as a number into the "Type" of a state record, so the values are part of the answer's
// format.
enum class ItemDependencyType { NONE = 0, ITEM = 1, CURRENCY = 2 };

const Json& Rules(const ServerContent& content) { return content.File("items"); }

// Does not return: the ContentError it throws ends the check, so the code after a call may rely on
// the tested condition.
void Refuse(std::string_view what) { throw ContentError(fmt::format("items.json: {}", what)); }

void CheckItem(const ServerContent& content, std::string_view id, std::string_view where) {
  if (CatalogRecord(content, id).IsNull()) Refuse(fmt::format("{} names \"{}\", which the catalogue lacks", where, id));
}

// Applies to a recipe and to one upgrade level alike, since both carry the same two maps. A count
// that is not a whole number reads as 0 and is refused together with zero and negative ones.
// Currency codes are not looked up here, only their amounts.
void CheckDependency(const ServerContent& content, const Json& dependency, std::string_view where) {
  for (const auto& [id, count] : dependency["ItemsDependencies"].Members()) {
    CheckItem(content, id, where);
    if (count.Int64Or(0) < 1) Refuse(fmt::format("{} takes {} of \"{}\"", where, count.Dump(), id));
  }
  for (const auto& [code, amount] : dependency["CurrencyDependecies"].Members()) {
    if (amount.Int64Or(0) < 1) Refuse(fmt::format("{} takes {} {}", where, amount.Dump(), code));
  }
}

/// A uniform number from 0 to `bound` - 1.
std::int64_t RandomBelow(std::int64_t bound) {
  // A bound of 1 or less leaves 0 as the only answer, so no number is drawn. randombytes_uniform
  // avoids the bias towards low numbers that a plain remainder would give.
  return bound <= 1 ? 0 : static_cast<std::int64_t>(randombytes_uniform(static_cast<std::uint32_t>(bound)));
}

/// One entry of `entries` by its "Weight"; null when no entry weighs anything.
const Json& ByWeight(const Json& entries) {
  // The function returns a reference, so its null result needs an object that outlives the call.
  static const Json none;
  std::int64_t total = 0;
  for (const Json& entry : entries.Items()) total += std::max<std::int64_t>(entry["Weight"].Int64Or(0), 0);
  if (total <= 0) return none;
  std::int64_t pick = RandomBelow(total);
  for (const Json& entry : entries.Items()) {
    // Each entry owns as many values of the pick as it weighs. With weights 1 and 3 the pick runs
    // from 0 to 3: 0 becomes -1 at the first entry and chooses it, while 1 to 3 stay at 0 or above
    // there and fall below zero at the second. An entry of zero or negative weight subtracts
    // nothing and so cannot be chosen; the total above must clamp in the same way.
    pick -= std::max<std::int64_t>(entry["Weight"].Int64Or(0), 0);
    if (pick < 0) return entry;
  }
  return none;
}

// Decides whether a slot yields at all, before its contents are rolled. A slot without
// "DropBehavior" reads as 0 and drops every time.
bool Drops(const Json& slot) {
  if (static_cast<DropBehavior>(slot["DropBehavior"].IntOr(0)) == DropBehavior::ALWAYS) return true;
  constexpr std::int64_t SCALE = 1'000'000;
  const double chance = std::clamp(slot["DropChance"].DoubleOr(0), 0.0, 1.0);
  // The chance is tested in millionths: 0.25 succeeds for the draws 0 to 249999. A chance of 1
  // lies above the highest draw, 999999, and succeeds every time; a chance of 0 never does.
  return RandomBelow(SCALE) < static_cast<std::int64_t>(chance * SCALE);
}

// Gives 0 when a weighted table has no entry to choose, and RollDrop then leaves the currency out.
std::int64_t CurrencyAmount(const Json& currency) {
  if (static_cast<CurrencyDropType>(currency["DropType"].IntOr(0)) == CurrencyDropType::VALUE_DROP_CHANCE) {
    return ByWeight(currency["DropTable"])["Amount"].Int64Or(0);
  }
  const auto low = currency["Min"].Int64Or(0);
  const auto high = std::max(low, currency["Max"].Int64Or(0));
  // The 1 makes "Max" reachable: from 10 to 20 there are 11 outcomes, 10 plus a draw of 0 to 10.
  return low + RandomBelow(high - low + 1);
}

/// The milliseconds of an ISO time as `IsoTime` writes it ("2026-12-30T20:05:09Z"), or nothing.
std::optional<std::int64_t> IsoTimeMs(std::string_view text) {
  int year = 0;
  unsigned month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // sscanf needs a terminated string, which a string_view does not promise.
  const std::string copy(text);
  if (std::sscanf(copy.c_str(), "%d-%u-%uT%u:%u:%u", &year, &month, &day, &hour, &minute, &second) != 6) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
  // The ranges are tested by hand because sscanf accepts any number; date.ok() turns down days
  // such as 30 February. Second 60 is let through, as a leap second is written.
  if (!date.ok() || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  using namespace std::chrono;
  const auto time = sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
  return duration_cast<milliseconds>(time.time_since_epoch()).count();
}

Json StateRecord(std::string_view id, std::int64_t need, std::int64_t present, ItemDependencyType type) {
  return Json::Object(
      {{"ID", std::string(id)}, {"NeedCount", need}, {"PresentCount", present}, {"Type", static_cast<int>(type)}});
}

// A value that is not a whole number becomes 0 rather than being left out.
std::map<std::string, std::int64_t> Amounts(const Json& map) {
  std::map<std::string, std::int64_t> amounts;
  for (const auto& [key, value] : map.Members()) amounts[key] = value.Int64Or(0);
  return amounts;
}

/// Runs one of the currency module's functions for the profile, inside the call's transaction.
Json RunCurrencyFunction(FunctionCall& outer, std::string_view profileId, std::string_view name,
                         const Json& parameter) {
  // TODO(currency): the currency module's own read and charge inside a caller's transaction, once its store offers
  // them; until then its functions are run for the player, which applies the same rules to the same rows.
  const auto* function = FunctionRegistry::Global().Find(name);
  if (!function) throw std::logic_error(fmt::format("the currency module has no function {}", name));
  // The caller is built from the profile id, not copied from the outer call, so the function works
  // on the profile that was passed in.
  const Caller caller{std::string(profileId), "", "", false};
  FunctionCall call{caller, parameter, outer.db, outer.store, outer.content};
  return function->body(call);
}

}  // namespace

void CheckItemRules(const ServerContent& content) {
  const Json& rules = Rules(content);
  // Content without item rules is accepted; the lookups below then find nothing.
  if (rules.IsNull()) return;
  if (!rules.IsObject()) Refuse("the rules are an object");
  for (const auto& [id, recipe] : RecipeContainer(content)["Recipes"].Members()) {
    const auto where = fmt::format("recipe \"{}\"", id);
    CheckItem(content, id, where);
    CheckItem(content, recipe["ItemIdToGraft"].StringOr(), where);
    CheckDependency(content, recipe, where);
  }
  for (const auto& [id, levels] : UpgradeContainer(content)["Upgrades"].Members()) {
    CheckItem(content, id, fmt::format("the upgrades of \"{}\"", id));
    // Each item's upgrades must be a non-empty list, one dependency per level.
    if (!levels.IsArray() || levels.Size() == 0) Refuse(fmt::format("the upgrades of \"{}\" are a list of levels", id));
    for (const Json& level : levels.Items()) CheckDependency(content, level, fmt::format("an upgrade of \"{}\"", id));
  }
  for (const auto& [id, entity] : LootboxTable(content)["LootBoxDropTable"].Members()) {
    const auto where = fmt::format("the drops of \"{}\"", id);
    // Catches two mistakes at once: an id the catalogue lacks has no "Container" either.
    if (CatalogRecord(content, id)["Container"].IsNull()) Refuse(fmt::format("{}: it is no crate", where));
    if (entity["LockSeconds"].Int64Or(0) < 0) Refuse(fmt::format("{} lock for a negative time", where));
    for (const Json& slot : entity["Slots"].Items()) {
      for (const Json& item : slot["ItemsToDrop"].Items()) CheckItem(content, item["ItemID"].StringOr(), where);
      for (const Json& currency : slot["CurrenciesToDrop"].Items()) {
        // Tested whatever the "DropType": a weighted currency that names neither bound reads as 0
        // to 0 and passes, while a "Min" above 0 without a "Max" is refused.
        if (currency["Min"].Int64Or(0) < 0 || currency["Max"].Int64Or(0) < currency["Min"].Int64Or(0)) {
          Refuse(fmt::format("{}: {} runs from its \"Min\" up to its \"Max\"", where,
                             currency["CurrencyCode"].StringOr()));
        }
      }
    }
  }
  if (rules["TimerUnlock"]["PricePerHour"].Int64Or(0) < 0) Refuse("\"TimerUnlock\" costs nothing below zero");
}

const Json& RecipeContainer(const ServerContent& content) { return Rules(content)["Recipes"]; }
const Json& UpgradeContainer(const ServerContent& content) { return Rules(content)["Upgrades"]; }
const Json& LootboxTable(const ServerContent& content) { return Rules(content)["LootboxTable"]; }

Json CategoriesMap(const ServerContent& content) {
  auto map = Json::Object();
  // Each record is stored as its JSON text, not as a nested object.
  for (const auto& [key, record] : Rules(content)["Categories"].Members()) map.Set(key, record.Dump());
  return map;
}

const Json& RecipeOf(const ServerContent& content, std::string_view recipeItemId) {
  return RecipeContainer(content)["Recipes"][recipeItemId];
}
const Json& UpgradeLevelsOf(const ServerContent& content, std::string_view itemId) {
  return UpgradeContainer(content)["Upgrades"][itemId];
}
const Json& DropEntityOf(const ServerContent& content, std::string_view crateItemId) {
  return LootboxTable(content)["LootBoxDropTable"][crateItemId];
}

Drop RollDrop(const ServerContent& content, std::string_view crateItemId) {
  Drop drop;
  const Json& entity = DropEntityOf(content, crateItemId);
  // A crate without an entry in the drop table gives the fixed contents of its catalogue
  // container, with no draw. An entry replaces those contents instead of adding to them.
  if (entity.IsNull()) {
    const Json& container = CatalogRecord(content, crateItemId)["Container"];
    for (const Json& id : container["ItemContents"].Items()) drop.items.push_back(id.StringOr());
    drop.currencies = Amounts(container["VirtualCurrencyContents"]);
    return drop;
  }
  for (const Json& slot : entity["Slots"].Items()) {
    if (!Drops(slot)) continue;
    if (static_cast<SlotDropType>(slot["SlotDropType"].IntOr(0)) == SlotDropType::ITEM) {
      // An item slot yields one item at most, picked by weight.
      const Json& item = ByWeight(slot["ItemsToDrop"]);
      if (!item.IsNull()) drop.items.push_back(item["ItemID"].StringOr());
      continue;
    }
    for (const Json& currency : slot["CurrenciesToDrop"].Items()) {
      if (const auto amount = CurrencyAmount(currency); amount > 0) {
        // A currency slot pays all of its currencies, unlike an item slot, and amounts of one code
        // from several slots add up.
        drop.currencies[currency["CurrencyCode"].StringOr()] += amount;
      }
    }
  }
  return drop;
}

// Tells when the seal ends without comparing it to the present, so a returned time may already be
// past. Nothing means no seal: the crate is not timer locked, its instance data has "TimerUnlock"
// set to true in any letter case, or its purchase date cannot be read.
std::optional<std::int64_t> SealedUntil(const ServerContent& content, const Json& instance) {
  const Json& entity = DropEntityOf(content, instance["ItemId"].StringOr());
  if (!entity["TimerLocked"].BoolOr(false)) return std::nullopt;
  if (EqualsIgnoreCase(instance["CustomData"]["TimerUnlock"].StringOr(), "true")) return std::nullopt;
  const auto obtained = IsoTimeMs(instance["PurchaseDate"].StringOr());
  if (!obtained) return std::nullopt;
  return *obtained + entity["LockSeconds"].Int64Or(0) * 1000;
}

SealPrice SealBreakPrice(const ServerContent& content, std::int64_t sealedUntilMs, std::int64_t nowMs) {
  const Json& price = Rules(content)["TimerUnlock"];
  constexpr std::int64_t HOUR_MS = 3'600'000;
  // Begun hours count in full: 90 minutes left is 2 hours, and a single millisecond is 1. A seal
  // that has already ended gives 0 hours and so a price of 0.
  const std::int64_t hours = std::max<std::int64_t>((sealedUntilMs - nowMs + HOUR_MS - 1) / HOUR_MS, 0);
  return {price["CurrencyCode"].StringOr(), hours * price["PricePerHour"].Int64Or(0)};
}

Json DependencyState(FunctionCall& call, std::string_view profileId, const Json& dependency,
                     std::string_view setAside) {
  auto items = Json::Object();
  for (const auto& [id, need] : dependency["ItemsDependencies"].Members()) {
    // Equipped copies and the instance set aside are not counted, because TakeItems will not take
    // them either; otherwise the state would promise copies that the payment cannot use.
    items.Set(id, StateRecord(id, need.Int64Or(0), CountOfItem(call.db, call.content, profileId, id, true, setAside),
                              ItemDependencyType::ITEM));
  }
  auto currencies = Json::Object();
  for (const auto& [code, need] : dependency["CurrencyDependecies"].Members()) {
    currencies.Set(
        code, StateRecord(code, need.Int64Or(0), CurrencyBalance(call, profileId, code), ItemDependencyType::CURRENCY));
  }
  return Json::Object({{"ItemsState", std::move(items)}, {"CurrenciesState", std::move(currencies)}});
}

// Looks through the items before the currencies, so a missing item is reported first when both
// fall short. An empty dependency has no shortfall.
std::optional<Shortfall> FirstShortfall(const Json& state) {
  for (const auto* map : {&state["ItemsState"], &state["CurrenciesState"]}) {
    for (const auto& [id, entry] : map->Members()) {
      const auto need = entry["NeedCount"].Int64Or(0);
      const auto present = entry["PresentCount"].Int64Or(0);
      if (present < need) return Shortfall{id, need, present};
    }
  }
  return std::nullopt;
}

std::optional<Json> PayForDependency(FunctionCall& call, std::string_view profileId, const Json& dependency,
                                     std::string_view setAside) {
  // Items and currencies are both tested before anything is taken. Returning nothing does not roll
  // back by itself, so it is only done while the profile is unchanged; once the items are gone, a
  // refused charge has to throw.
  if (FirstShortfall(DependencyState(call, profileId, dependency, setAside))) return std::nullopt;
  const auto taken = TakeItems(call.db, call.content, profileId, Amounts(dependency["ItemsDependencies"]), setAside);
  if (!taken) return std::nullopt;
  auto spentCurrencies = Json::Object();
  for (const auto& [code, amount] : Amounts(dependency["CurrencyDependecies"])) {
    // Checked above in this same transaction; a refusal here still rolls everything back.
    if (!ChargeCurrency(call, profileId, code, amount)) {
      throw std::runtime_error(fmt::format("the charge of {} {} was refused", amount, code));
    }
    spentCurrencies.Set(code, amount);
  }
  auto removed = Json::Array();
  for (const auto& id : taken->removed) removed.Push(id);
  auto consumed = Json::Object();
  for (const auto& [id, uses] : taken->spent) consumed.Set(id, uses);
  return Json::Object({{"SpendedInstanesIDs", std::move(removed)},
                       {"SpendedCurrencies", std::move(spentCurrencies)},
                       {"ConsumedItems", std::move(consumed)}});
}

std::int64_t CurrencyBalance(FunctionCall& call, std::string_view profileId, std::string_view code) {
  const auto all = RunCurrencyFunction(call, profileId, "GetProfileVirtualCurrency", Json::Object());
  // A currency missing from the answer counts as a balance of 0.
  return all["Currencies"][code]["Value"].Int64Or(0);
}

bool ChargeCurrency(FunctionCall& call, std::string_view profileId, std::string_view code, std::int64_t amount) {
  // A charge of zero succeeds without running the function, and a negative one is refused before
  // it could reach it.
  if (amount <= 0) return amount == 0;
  const auto answer = RunCurrencyFunction(call, profileId, "SubtractProfileVirtualCurrency",
                                          Json::Object({{"Code", std::string(code)}, {"Amount", amount}}));
  return !answer.Has("Error");
}

}  // namespace velkor::server
