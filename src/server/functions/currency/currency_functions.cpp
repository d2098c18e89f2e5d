// The player's virtual currencies: read, add and take, and the currency packs of the item catalogue. The currencies
// and their starting amounts are the content's ("currencies"); every account holds each of them, so a balance of 0
// is still a balance. Each change is one transaction, and no balance goes below zero or past what 32 bits hold.
//
// A currency that the game keeps on the device and mirrors here is added by the player's own game, which the server
// cannot trust: what it reports is bounded by what play could have earned. Each profile banks a credit of it, which
// fills with real time at the rate of the largest reward of the shortest match and holds at most a set number of
// minutes of that; gold that the server itself tells the game to add (achievement rewards) is banked whole, and gold
// the game gives back by its own mirror may come back. An add takes what the credit holds; the rest is refused and
// logged. The server's own grants and charges do not touch the credit.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/base/log.h"
#include "server/accounts/account_store.h"
#include "server/content/server_content.h"
#include "server/functions/cloud_function.h"
#include "server/functions/currency/currency_store.h"
#include "server/functions/inventory/inventory_store.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;

const RegisterMigration currencyTable{1100, "profile_currencies", R"(
CREATE TABLE profile_currencies (
  profile_id TEXT NOT NULL,
  code TEXT NOT NULL,
  value BIGINT NOT NULL CHECK (value >= 0),
  PRIMARY KEY (profile_id, code)
)
)"};

const RegisterMigration mirrorCreditTable{1101, "currency_mirror_credit", R"(
CREATE TABLE currency_mirror_credit (
  profile_id TEXT NOT NULL,
  code TEXT NOT NULL,
  credit BIGINT NOT NULL CHECK (credit >= 0),
  credited_ms BIGINT NOT NULL,
  PRIMARY KEY (profile_id, code)
)
)"};

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
constexpr std::int64_t maxBalance = std::numeric_limits<std::int32_t>::max();
// NOLINTEND(readability-identifier-naming)

Json InvalidInput(std::string_view message) {
  return FunctionError(ErrorCode::INVALID_INPUT, message, protocol::ServiceError::InvalidParams);
}

/// The content's record of a currency, or null.
const Json& Definition(const ServerContent& content, std::string_view code) {
  static const Json none;
  for (const Json& currency : content.File("currencies")["Currencies"].Items()) {
    if (currency["Code"].StringOr() == code) return currency;
  }
  return none;
}

std::int64_t Balance(Transaction& db, std::string_view profileId, const Json& definition) {
  const auto row = db.QueryOne("SELECT value FROM profile_currencies WHERE profile_id = ? AND code = ?",
                               {profileId, definition["Code"].StringOr()});
  return row ? row->Int(0) : definition["Initial"].IntOr(0);
}

/// The balance as `Balance` reads it, with its row held by this transaction until it ends: servers that share one
/// database then change a balance one after another, and none writes back a value that another has changed since.
std::int64_t HeldBalance(Transaction& db, std::string_view profileId, const Json& definition) {
  const auto code = definition["Code"].StringOr();
  db.Execute(
      "INSERT INTO profile_currencies (profile_id, code, value) VALUES (?, ?, ?) "
      "ON CONFLICT (profile_id, code) DO NOTHING",
      {profileId, code, definition["Initial"].IntOr(0)});
  const auto row =
      db.QueryOne("UPDATE profile_currencies SET value = value WHERE profile_id = ? AND code = ? RETURNING value",
                  {profileId, code});
  return row ? row->Int(0) : definition["Initial"].IntOr(0);
}

void WriteBalance(Transaction& db, std::string_view profileId, std::string_view code, std::int64_t value) {
  db.Execute(
      "INSERT INTO profile_currencies (profile_id, code, value) VALUES (?, ?, ?) "
      "ON CONFLICT (profile_id, code) DO UPDATE SET value = excluded.value",
      {profileId, code, value});
}

/// What the player's own game may add of a mirrored currency, from the content's "MirrorBound": the largest reward
/// of one match, the shortest match that could pay it, and how many minutes of such play the credit banks at most.
/// An account opens with one such reward, for what its player may have earned before there was an account.
struct MirrorBound {
  std::int64_t reward = 0;
  std::int64_t matchMs = 1;
  std::int64_t most = 0;

  static MirrorBound Of(const Json& definition) {
    const Json& bound = definition["MirrorBound"];
    MirrorBound result;
    result.reward = std::max<std::int64_t>(0, bound["LargestMatchReward"].Int64Or(0));
    result.matchMs = std::max<std::int64_t>(1, bound["ShortestMatchSeconds"].Int64Or(1)) * 1000;
    result.most =
        result.reward * std::max<std::int64_t>(0, bound["BankedMinutes"].Int64Or(0)) * 60'000 / result.matchMs;
    return result;
  }

  /// The credit after `elapsedMs` more of real time: it fills up to `most`, and one above it (gold given back) stays.
  std::int64_t Accrued(std::int64_t credit, std::int64_t elapsedMs) const {
    const std::int64_t earned = reward * std::max<std::int64_t>(0, elapsedMs) / matchMs;
    return std::max(credit, std::min(most, credit + earned));
  }
};

/// The profile's credit of the mirrored currency, brought up to `now`, with its row held by this transaction.
std::int64_t HeldCredit(Transaction& db, std::string_view profileId, const Json& definition, std::int64_t now) {
  const auto code = definition["Code"].StringOr();
  const MirrorBound bound = MirrorBound::Of(definition);
  const auto account = FindAccount(db, profileId);
  db.Execute(
      "INSERT INTO currency_mirror_credit (profile_id, code, credit, credited_ms) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (profile_id, code) DO NOTHING",
      {profileId, code, std::min(bound.reward, bound.most), account ? std::min(account->createdMs, now) : now});
  const auto row = db.QueryOne(
      "UPDATE currency_mirror_credit SET credit = credit WHERE profile_id = ? AND code = ? "
      "RETURNING credit, credited_ms",
      {profileId, code});
  if (!row) return 0;
  return bound.Accrued(row->Int(0), now - row->Int(1));
}

void WriteCredit(Transaction& db, std::string_view profileId, std::string_view code, std::int64_t credit,
                 std::int64_t now) {
  db.Execute("UPDATE currency_mirror_credit SET credit = ?, credited_ms = ? WHERE profile_id = ? AND code = ?",
             {std::min(credit, maxBalance), now, profileId, code});
}

Json GetProfileVirtualCurrency(FunctionCall& call) {
  const auto profileId = call.TargetProfile();
  auto currencies = Json::Object();
  for (const Json& definition : call.content.File("currencies")["Currencies"].Items()) {
    const auto code = definition["Code"].StringOr();
    currencies.Set(code, CurrencyRecord(code, Balance(call.db, profileId, definition)));
  }
  return Json::Object({{"TargetID", profileId}, {"Currencies", std::move(currencies)}});
}

/// Adds `sign` times the body's "Amount" of its "Code".
Json ChangeCurrency(FunctionCall& call, int sign) {
  const auto code = call.parameter["Code"].StringOr();
  const Json& definition = Definition(call.content, code);
  if (definition.IsNull()) {
    return FunctionError(ErrorCode::ITEM_NOT_FOUND, fmt::format("There is no currency \"{}\"", code),
                         protocol::ServiceError::InvalidParams);
  }
  const Json& amountField = call.parameter["Amount"];
  const double amount = amountField.IsNumber() ? amountField.AsDouble() : 0;
  if (!(amount >= 1 && amount <= maxBalance) || amount != static_cast<double>(static_cast<std::int64_t>(amount))) {
    return InvalidInput(fmt::format("\"Amount\" is a whole number from 1 to {}", maxBalance));
  }
  if (sign > 0 && !definition["MirroredByGame"].BoolOr(false) && !call.caller.isOperator) {
    return FunctionError(ErrorCode::INVALID_INPUT, fmt::format("Only the server adds {}", code),
                         protocol::ServiceError::NotAuthorized);
  }
  const auto profileId = call.TargetProfile();
  const std::int64_t before = HeldBalance(call.db, profileId, definition);
  std::int64_t change = sign * static_cast<std::int64_t>(amount);
  if (before + change > maxBalance) {
    return InvalidInput(fmt::format("A balance of {} holds at most {}", code, maxBalance));
  }
  // The player's own game reports its mirror: an add spends the credit, a subtraction gives it back.
  const bool mirror = definition["MirroredByGame"].BoolOr(false) && !call.caller.isOperator;
  const auto now = NowMs();
  const std::int64_t credit = mirror ? HeldCredit(call.db, profileId, definition, now) : 0;
  if (mirror && sign > 0) {
    const std::int64_t taken = std::min(change, credit);
    if (taken < change) {
      Log::Warning("[Currency] {} reported {} {} more than its play could have earned: {} refused", profileId, change,
                   code, change - taken);
    }
    if (taken < 1) {
      return FunctionError(ErrorCode::INVALID_INPUT,
                           fmt::format("No more {} could have been earned since the last report", code),
                           protocol::ServiceError::NotAuthorized);
    }
    change = taken;
  }
  const std::int64_t after = before + change;
  if (after < 0) {
    return FunctionError(ErrorCode::INSUFFICIENT_FUNDS,
                         fmt::format("Not enough {}: {} held, {} asked", code, before, -change));
  }
  if (mirror) WriteCredit(call.db, profileId, code, credit - change, now);
  WriteBalance(call.db, profileId, code, after);
  return Json::Object(
      {{"TargetID", profileId}, {"BalanceChange", change}, {"UpdatedCurrency", CurrencyRecord(code, after)}});
}

Json AddProfileVirtualCurrency(FunctionCall& call) { return ChangeCurrency(call, +1); }
Json SubtractProfileVirtualCurrency(FunctionCall& call) { return ChangeCurrency(call, -1); }

/// The currency packs: the items of the catalogue whose bundle holds currencies.
std::vector<Json> CurrencyPacks(const ServerContent& content) {
  std::vector<Json> packs;
  for (const Json& item : content.Catalog(ItemsCatalog).Items()) {
    const Json& currencies = item["Bundle"]["BundledVirtualCurrencies"];
    if (currencies.IsObject() && !currencies.Members().empty()) packs.push_back(item);
  }
  return packs;
}

/// The packs whose first tag is the body's "Key", or every pack for an empty key.
Json GetCurrenciesPack(FunctionCall& call) {
  const auto tag = call.parameter["Key"].StringOr();
  auto items = Json::Array();
  for (Json& pack : CurrencyPacks(call.content)) {
    const Json& tags = pack["Tags"];
    const bool tagged = tags.IsArray() && !tags.Items().empty() && tags.Items().front().StringOr() == tag;
    if (tag.empty() || tagged) items.Push(std::move(pack));
  }
  return Json::Object({{"Items", std::move(items)}});
}

/// Gives a pack's currencies for nothing: an operator's grant, since a player who could call it would mint money.
Json GrantCurrencyPack(FunctionCall& call) {
  const auto id = call.parameter["ItemID"].StringOr();
  const auto packs = CurrencyPacks(call.content);
  const auto pack = std::ranges::find_if(packs, [&](const Json& item) { return item["ItemId"].StringOr() == id; });
  if (pack == packs.end()) {
    return FunctionError(ErrorCode::ITEM_NOT_FOUND, fmt::format("There is no currency pack \"{}\"", id));
  }
  const auto profileId = call.TargetProfile();
  auto granted = Json::Object();
  for (const auto& [code, amount] : (*pack)["Bundle"]["BundledVirtualCurrencies"].Members()) {
    granted.Set(code, GrantCurrency(call.db, call.content, profileId, code, amount.Int64Or(0)));
  }
  return Json::Object({{"ProfileID", profileId}, {"GrantedCurrencies", std::move(granted)}});
}

const RegisterFunction registrations[] = {
    {"GetProfileVirtualCurrency", Access::Player, &GetProfileVirtualCurrency},
    {"AddProfileVirtualCurrency", Access::Player, &AddProfileVirtualCurrency, Storage::Writes},
    {"SubtractProfileVirtualCurrency", Access::Player, &SubtractProfileVirtualCurrency, Storage::Writes},
    {"GetCurrenciesPack", Access::Player, &GetCurrenciesPack},
    {"GrantCurrencyPack", Access::Operator, &GrantCurrencyPack, Storage::Writes},
};

}  // namespace

std::int64_t GrantCurrency(Transaction& db, const ServerContent& content, std::string_view profileId,
                           std::string_view code, std::int64_t amount) {
  const Json& definition = Definition(content, code);
  if (definition.IsNull() || amount < 1) return 0;
  const std::int64_t before = HeldBalance(db, profileId, definition);
  const std::int64_t added = std::min(amount, maxBalance - before);
  if (added > 0) WriteBalance(db, profileId, code, before + added);
  return std::max<std::int64_t>(added, 0);
}

std::optional<std::int64_t> ChargeCurrency(Transaction& db, const ServerContent& content, std::string_view profileId,
                                           std::string_view code, std::int64_t amount) {
  const Json& definition = Definition(content, code);
  if (definition.IsNull() || amount < 1) return std::nullopt;
  db.Execute(
      "INSERT INTO profile_currencies (profile_id, code, value) VALUES (?, ?, ?) "
      "ON CONFLICT (profile_id, code) DO NOTHING",
      {profileId, code, definition["Initial"].IntOr(0)});
  const auto left = db.QueryOne(
      "UPDATE profile_currencies SET value = value - ? WHERE profile_id = ? AND code = ? AND value >= ? "
      "RETURNING value",
      {amount, profileId, code, amount});
  if (!left) return std::nullopt;
  return left->Int(0);
}

Json CurrencyBalances(Transaction& db, const ServerContent& content, std::string_view profileId) {
  auto balances = Json::Object();
  for (const Json& definition : content.File("currencies")["Currencies"].Items()) {
    balances.Set(definition["Code"].StringOr(), Balance(db, profileId, definition));
  }
  return balances;
}

Json CurrencyRecord(std::string_view code, std::int64_t value) {
  return Json::Object({{"Code", std::string(code)},
                       {"Value", value},
                       {"Rechargeable", false},
                       {"MaxRecharge", 0},
                       {"RechargeTime", Json()},
                       {"SecondsToRecharge", 0}});
}

bool CurrencyExists(const ServerContent& content, std::string_view code) { return !Definition(content, code).IsNull(); }

void CreditMirror(Transaction& db, const ServerContent& content, std::string_view profileId, std::string_view code,
                  std::int64_t amount) {
  const Json& definition = Definition(content, code);
  if (definition.IsNull() || !definition["MirroredByGame"].BoolOr(false) || amount < 1) return;
  const auto now = NowMs();
  WriteCredit(db, profileId, code, HeldCredit(db, profileId, definition, now) + amount, now);
}

}  // namespace velkor::server
