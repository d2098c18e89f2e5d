// What a clan holds in common: its experience and the levels that pay, its inventory and its wallet, and the moves
// of items and currencies between a member and the clan.

#include <algorithm>
#include <cmath>
#include <variant>

#include <fmt/format.h>

#include "server/accounts/account_store.h"
#include "server/accounts/secrets.h"
#include "server/content/server_content.h"
#include "server/functions/clans/clan_rules.h"
#include "server/functions/currency/currency_store.h"
#include "server/functions/inventory/inventory_store.h"
#include "server/store/store.h"

namespace velkor::server::clans {
namespace {

using protocol::ErrorCode;
using protocol::ServiceError;

// ---- experience ----

/// Pays each level reached into the clan's wallet and inventory, and tells what it paid.
Json PayLevels(FunctionCall& call, std::string_view clanId, int from, int to) {
  auto origin = Json::Object();
  auto granted = Json::Object();
  auto instances = Json::Array();
  for (int level = from + 1; level <= to; ++level) {
    const auto& reward = LevelRows(call.content)[level - 1]["Reward"];
    for (const auto& [code, amount] : reward["BundledVirtualCurrencies"].Members()) {
      const auto added = GrantCurrency(call.db, call.content, clanId, code, amount.Int64Or(0));
      if (added == 0) continue;
      granted.Set(code, granted[code].Int64Or(0) + added);
      origin.Set(code, origin[code].Int64Or(0) + amount.Int64Or(0));
    }
    auto items = GrantRewardItems(call.db, call.content, clanId, reward);
    for (auto& instance : items.instances.Items()) instances.Push(std::move(instance));
    for (const auto& [code, amount] : items.currencies) granted.Set(code, granted[code].Int64Or(0) + amount);
  }
  return Json::Object({{"OriginReward", Json::Object({{"BundledVirtualCurrencies", std::move(origin)}})},
                       {"GrantedInstances", std::move(instances)},
                       {"GrantedCurrencies", std::move(granted)}});
}

Json AddExperienceToClan(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID");
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clan = std::get<Acting>(acting).clan;
  const auto& field = call.parameter["ExpToAdd"];
  const auto asked = field.Int64Or(0);
  if (!field.IsInteger() || asked < 1 || asked > memberExperiencePerHour) {
    return InvalidInput(fmt::format("\"ExpToAdd\" is a whole number from 1 to {}", memberExperiencePerHour));
  }
  const auto now = NowMs();
  if (!call.caller.isOperator) {
    const auto recent = call.db.QueryOne(
        "SELECT COALESCE(SUM(amount), 0) FROM clan_experience_grants WHERE profile_id = ? AND granted_ms > ?",
        {call.caller.profileId, now - hourMs});
    if (recent && recent->Int(0) + asked > memberExperiencePerHour) {
      return FunctionError(
          ErrorCode::INVALID_INPUT,
          fmt::format("A member adds at most {} experience to his clan in an hour", memberExperiencePerHour),
          ServiceError::TooManyRequests);
    }
    call.db.Execute("INSERT INTO clan_experience_grants (clan_id, profile_id, granted_ms, amount) VALUES (?, ?, ?, ?)",
                    {clan.clanId, call.caller.profileId, now, asked});
  }
  const auto multiply = ClanData(call.content)["LevelTable"]["ExpMultiply"].DoubleOr(1.0);
  const auto added = static_cast<std::int64_t>(std::llround(static_cast<double>(asked) * std::max(multiply, 0.0)));
  const auto after = std::min(clan.experience + added, maxExperience);
  call.db.Execute("UPDATE clans SET experience = ? WHERE clan_id = ?", {after, clan.clanId});
  const int oldLevel = ClanLevelOf(call.content, clan.experience);
  const int newLevel = ClanLevelOf(call.content, after);
  auto reply = ClanLevelRecord(call.content, clan.clanId, after);
  reply.Set("NewLevelReached", newLevel > oldLevel);
  if (newLevel > oldLevel) reply.Set("NewLevelReward", PayLevels(call, clan.clanId, oldLevel, newLevel));
  return reply;
}

Json GetClanExperience(FunctionCall& call) {
  // A clan's level is public, as its record tells it.
  const auto clan = FindClan(call.db, call.parameter["ClanID"].StringOr());
  if (!clan) return ClanNotFound();
  return ClanLevelRecord(call.content, clan->clanId, clan->experience);
}

// ---- the inventory and the wallet ----

Json GetClanInventory(FunctionCall& call) {
  auto acting = ActInClan(call, "ID");
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  return Json::Object({{"Instances", ListItems(call.db, std::get<Acting>(acting).clan.clanId)}});
}

Json GrantItemsToClan(FunctionCall& call) {
  // Items from nowhere are the operator's to give; members fill the clan's inventory by moving their own.
  const auto clan = FindClan(call.db, call.parameter["ClanID"].StringOr());
  if (!clan) return ClanNotFound();
  std::vector<std::string> ids;
  for (const Json& id : call.parameter["ItemsIDs"].Items()) ids.push_back(id.StringOr());
  if (ids.empty() || ids.size() > static_cast<std::size_t>(MaxItemsPerGrant)) {
    return InvalidInput(fmt::format("\"ItemsIDs\" holds 1 to {} item ids", MaxItemsPerGrant));
  }
  if (const auto unknown = UnknownItem(call.content, ids)) {
    return FunctionError(ErrorCode::ITEM_NOT_FOUND, fmt::format("There is no item \"{}\"", unknown->substr(0, 64)),
                         ServiceError::ItemNotFound);
  }
  std::vector<ItemGrant> grants;
  grants.reserve(ids.size());
  for (const auto& id : ids) grants.push_back({id, "", 0});
  auto granted = GrantItems(call.db, call.content, clan->clanId, grants);
  auto currencies = Json::Object();
  for (const auto& [code, amount] : granted.currencies) currencies.Set(code, amount);
  return Json::Object({{"TargetID", clan->clanId},
                       {"GrantedInstances", std::move(granted.instances)},
                       {"GrantedCurrencies", std::move(currencies)}});
}

std::int64_t ClanBalance(FunctionCall& call, std::string_view clanId, std::string_view code) {
  return CurrencyBalances(call.db, call.content, clanId)[code].Int64Or(0);
}

Json GetClanVirtualCurrency(FunctionCall& call) {
  auto acting = ActInClan(call, "ID");
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clanId = std::get<Acting>(acting).clan.clanId;
  auto currencies = Json::Object();
  const auto balances = CurrencyBalances(call.db, call.content, clanId);
  for (const auto& [code, value] : balances.Members()) {
    currencies.Set(code, CurrencyRecord(code, value.Int64Or(0)));
  }
  return Json::Object({{"TargetID", clanId}, {"Currencies", std::move(currencies)}});
}

enum class Flow { In, Out };

/// The one wallet of the clan. A member gives from his own balance into it; the owner, the one role that holds every
/// right, takes out of it into his own. An operator adds or removes without a wallet on the other side.
Json MoveCurrency(FunctionCall& call, Flow flow) {
  const auto& p = call.parameter;
  const auto code = p["Code"].StringOr();
  const auto& field = p["Amount"];
  const auto amount = field.Int64Or(0);
  if (!CurrencyExists(call.content, code))
    return InvalidInput(fmt::format("There is no currency \"{}\"", code.substr(0, 16)));
  if (!field.IsInteger() || amount < 1 || amount > maxExperience) {
    return InvalidInput("\"Amount\" is a whole number from 1");
  }
  std::string clanId;
  if (call.caller.isOperator) {
    const auto clan = FindClan(call.db, p["ClanID"].StringOr());
    if (!clan) return ClanNotFound();
    clanId = clan->clanId;
  } else {
    auto acting = ActInClan(call, "ClanID");
    if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
    const auto& [clan, membership] = std::get<Acting>(acting);
    if (flow == Flow::Out && membership.roleId != AdminRoleID) return NotEnoughRights();
    clanId = clan.clanId;
  }
  const auto& payer = flow == Flow::In ? call.caller.profileId : clanId;
  const auto& payee = flow == Flow::In ? clanId : call.caller.profileId;
  if (flow == Flow::Out || !call.caller.isOperator) {
    if (!ChargeCurrency(call.db, call.content, payer, code, amount)) {
      return FunctionError(ErrorCode::INVALID_INPUT, fmt::format("Not enough {}", code),
                           ServiceError::InsufficientFunds);
    }
  }
  if (flow == Flow::In || !call.caller.isOperator) {
    if (GrantCurrency(call.db, call.content, payee, code, amount) != amount) {
      // The refusal undoes the charge: nothing is lost in a move.
      return InvalidInput(fmt::format("The balance of {} would pass what it holds", code));
    }
  }
  return Json::Object({{"TargetID", clanId},
                       {"BalanceChange", flow == Flow::In ? amount : -amount},
                       {"UpdatedCurrency", CurrencyRecord(code, ClanBalance(call, clanId, code))}});
}

Json AddClanVirtualCurrency(FunctionCall& call) { return MoveCurrency(call, Flow::In); }
Json SubtractClanVirtualCurrency(FunctionCall& call) { return MoveCurrency(call, Flow::Out); }

// The transfers' "ProfileAuthContext" is never read, logged or kept: the session says who moves the item.
Json TransferItem(FunctionCall& call, Flow flow) {
  auto acting = ActInClan(call, "ClanID",
                          flow == Flow::In ? Permission::PUT_TO_CLAN_INVENTORY : Permission::CLAIM_CLAN_INVENTORY_ITEM);
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clanId = std::get<Acting>(acting).clan.clanId;
  const auto instanceId = call.parameter["ItemInstanceID"].StringOr();
  const auto& from = flow == Flow::In ? call.caller.profileId : clanId;
  const auto& to = flow == Flow::In ? clanId : call.caller.profileId;
  if (!MoveItem(call.db, from, to, instanceId)) {
    return FunctionError(
        ErrorCode::ITEM_INSTANCE_NOT_FOUND,
        flow == Flow::In ? "You have no such item to give, or it is equipped" : "The clan has no such item",
        ServiceError::ItemNotFound);
  }
  return Json::Object({{"ProfileID", call.caller.profileId},
                       {"ClanID", clanId},
                       {"ItemInstanceID", instanceId},
                       {"TransferID", NewId(64)}});
}

Json TransferItemFromProfileToClan(FunctionCall& call) { return TransferItem(call, Flow::In); }
Json TransferItemFromClanToProfile(FunctionCall& call) { return TransferItem(call, Flow::Out); }

const RegisterFunction registrations[] = {
    {"AddExperienceToClan", Access::Player, &AddExperienceToClan, Storage::Writes},
    {"GetClanExperience", Access::Player, &GetClanExperience},
    {"GetClanInventory", Access::Player, &GetClanInventory},
    {"GrantItemsToClan", Access::Operator, &GrantItemsToClan, Storage::Writes},
    {"GetClanVirtualCurrency", Access::Player, &GetClanVirtualCurrency},
    {"AddClanVirtualCurrency", Access::Player, &AddClanVirtualCurrency, Storage::Writes},
    {"SubtractClanVirtualCurrency", Access::Player, &SubtractClanVirtualCurrency, Storage::Writes},
    {"TransferItemFromProfileToClan", Access::Player, &TransferItemFromProfileToClan, Storage::Writes},
    {"TransferItemFromClanToProfile", Access::Player, &TransferItemFromClanToProfile, Storage::Writes},
};

}  // namespace
}  // namespace velkor::server::clans
