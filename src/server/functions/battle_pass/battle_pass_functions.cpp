// The battle passes: progress, level rewards, tickets and tasks of each pass's current run. The server counts the
// experience, decides what is reached, open today and held, and pays each reward once: a level's side, a ticket and
// a task's reward are rows whose keys refuse a repeat. A ticket is bought through the catalogue purchase of
// "QRVBattlePass", which charges and records it in one transaction between the two checks of the game's purchase.

#include <cmath>

#include "server/accounts/account_store.h"
#include "server/content/server_content.h"
#include "server/functions/battle_pass/battle_pass_content.h"
#include "server/functions/battle_pass/battle_pass_progress.h"
#include "server/functions/cloud_function.h"
#include "server/functions/rewards/pay_reward.h"
#include "server/functions/store/catalog_sales.h"
#include "server/functions/tasks/task_rules.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;
using protocol::ServiceError;

// The instance id is part of the key wherever progress, claims, tickets and task points are kept,
// so a new run starts without rows and nothing has to be cleared. The claims' key also holds the
// side, so a level's default and premium rewards are collected separately. Experience grants name
// no pass or run, because the hourly bound is one for all passes; their index serves the sum over
// a profile's last hour.
const RegisterMigration passTables{2821, "battle_passes", R"(
CREATE TABLE battle_pass_progress (
  profile_id TEXT NOT NULL,
  pass_id TEXT NOT NULL,
  instance_id TEXT NOT NULL,
  experience BIGINT NOT NULL CHECK (experience >= 0),
  joined_ms BIGINT NOT NULL,
  PRIMARY KEY (profile_id, pass_id, instance_id)
);
CREATE TABLE battle_pass_claims (
  profile_id TEXT NOT NULL,
  pass_id TEXT NOT NULL,
  instance_id TEXT NOT NULL,
  level_index BIGINT NOT NULL,
  premium BIGINT NOT NULL,
  claimed_ms BIGINT NOT NULL,
  PRIMARY KEY (profile_id, pass_id, instance_id, level_index, premium)
);
CREATE TABLE battle_pass_tickets (
  profile_id TEXT NOT NULL,
  pass_id TEXT NOT NULL,
  instance_id TEXT NOT NULL,
  ticket_id TEXT NOT NULL,
  granted_ms BIGINT NOT NULL,
  PRIMARY KEY (profile_id, pass_id, instance_id, ticket_id)
);
CREATE TABLE battle_pass_exp_grants (
  profile_id TEXT NOT NULL,
  granted_ms BIGINT NOT NULL,
  amount BIGINT NOT NULL
);
CREATE INDEX battle_pass_exp_grants_by_profile ON battle_pass_exp_grants (profile_id, granted_ms);
CREATE TABLE battle_pass_task_points (
  profile_id TEXT NOT NULL,
  pass_id TEXT NOT NULL,
  instance_id TEXT NOT NULL,
  task_id TEXT NOT NULL,
  points BIGINT NOT NULL,
  rewarded BIGINT NOT NULL,
  PRIMARY KEY (profile_id, pass_id, instance_id, task_id)
)
)"};

// One row for a profile, pass and run, where the run is the one whose bank was paid, not the one
// in which the payment happened.
const RegisterMigration bankPayouts{2823, "battle_pass_bank_payouts", R"(
CREATE TABLE battle_pass_bank_payouts (
  profile_id TEXT NOT NULL,
  pass_id TEXT NOT NULL,
  instance_id TEXT NOT NULL,
  paid_ms BIGINT NOT NULL,
  PRIMARY KEY (profile_id, pass_id, instance_id)
)
)"};

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
inline constexpr std::string_view PassCatalog = "QRVBattlePass";
/// What one call may add, and what a player's own game may add in an hour: the levels pay what only the server
/// grants, so a game that could add without bound would take the whole tree in one call.
constexpr std::int64_t maxExperiencePerCall = 100'000;
// This is lower than the bound of one call, so a player's own call for more than 1,000 is refused
// even in an unused hour. The larger bound is what limits an operator's call, and it also caps the
// factors in FeedPassExperience.
constexpr std::int64_t playerExperiencePerHour = 1'000;
constexpr std::int64_t hourMs = 3'600'000;
// NOLINTEND(readability-identifier-naming)

/// What the player may still gain in this hour, of what the game's own additions and the matches have brought.
std::int64_t ExperienceLeftThisHour(Transaction& db, std::string_view profileId, std::int64_t now) {
  // The hour slides with the clock instead of starting on the full hour. After grants of 600 and
  // 300 within the last 60 minutes, 100 is left. COALESCE turns the sum over no rows into 0
  // instead of null.
  const auto recent =
      db.QueryOne("SELECT COALESCE(SUM(amount), 0) FROM battle_pass_exp_grants WHERE profile_id = ? AND granted_ms > ?",
                  {profileId, now - hourMs});
  return std::max<std::int64_t>(0, playerExperiencePerHour - (recent ? recent->Int(0) : 0));
}

// The amount is what was asked before the multipliers of the pass and its tickets, so a player
// with a multiplying ticket uses up the hour no faster than one without.
void RecordGrant(Transaction& db, std::string_view profileId, std::int64_t now, std::int64_t amount) {
  db.Execute("INSERT INTO battle_pass_exp_grants (profile_id, granted_ms, amount) VALUES (?, ?, ?)",
             {profileId, now, amount});
}

Json NoPass(std::string_view passId) {
  return FunctionError(ErrorCode::BATTLE_PASS_NOT_FOUND, fmt::format("There is no battle pass \"{}\"", passId));
}

// Callers answer with this whenever RunOf says the run is not active, which covers a disabled pass
// as well as one before its start date.
Json NotActive(std::string_view passId) {
  return FunctionError(ErrorCode::BATTLE_PASS_NOT_ACTIVE, fmt::format("The battle pass \"{}\" has not begun", passId));
}

Json NoTicket(std::string_view ticketId) {
  return FunctionError(ErrorCode::TICKET_NOT_FOUND, fmt::format("There is no ticket \"{}\"", ticketId));
}

/// The pass the body's "BattlePassID" names, or the error that says why there is none.
std::variant<const Json*, Json> NamedPass(FunctionCall& call) {
  const auto passId = call.parameter["BattlePassID"].StringOr();
  const Json& pass = FindBattlePass(call.content, passId);
  // A body without an id looks up the empty string, which CheckBattlePasses allows no pass to
  // have, so it ends here too. On success the pointer leads into the content and is not a copy.
  if (pass.IsNull()) return NoPass(passId);
  return &pass;
}

/// The bank of the run before this one, paid once to a player whose tickets opened it: the rewards of the levels it
/// reached. The payout's row is written first, so that a second read finds it and pays nothing.
void PayLastBank(FunctionCall& call, const Json& pass, std::string_view profileId, std::int64_t now) {
  const auto run = RunOf(pass, now);
  const auto length = run.endMs - run.startMs;
  // All runs of a pass are equally long, so going back one length gives the start of the run
  // before. In the first run that falls before the start date, and there is no earlier bank to
  // pay. In the second run it is exactly the start date, and the payment goes on.
  if (!pass["BankEnabled"].BoolOr(false) ||
      run.startMs - length < ParseIsoMoment(pass["StartDate"].StringOr()).value_or(0)) {
    return;
  }
  // One millisecond before this run's start is the last moment of the previous run, so the
  // progress read is that run's, with the tickets held in it.
  const auto last = ReadProgress(call.db, pass, profileId, run.startMs - 1, false);
  // The order of the conditions matters: the payout row is inserted only for an open bank with
  // some experience in it. An insert that changes 0 rows means that the bank was paid before.
  if (!last.access.bank || last.experience == 0 ||
      call.db.Execute(
          "INSERT INTO battle_pass_bank_payouts (profile_id, pass_id, instance_id, paid_ms) VALUES (?, ?, ?, ?) "
          "ON CONFLICT DO NOTHING",
          {profileId, pass["ID"].StringOr(), last.run.instanceId, now}) == 0) {
    return;
  }
  const Json tree = LevelTree(pass);
  // The reached level is an index and is itself included: level 3 pays the levels 0, 1, 2 and 3.
  // The second condition keeps the index inside the tree that the content gives now.
  for (int index = 0; index <= last.level && index < tree.Size(); ++index) {
    const Json& reward = tree[index]["BankReward"];
    if (!RewardIsEmpty(reward)) PayPlayerReward(call.db, call.content, profileId, reward);
  }
}

Json GetPlayerBattlePassStates(FunctionCall& call) {
  const auto profileId = call.TargetProfile();
  const auto passId = call.parameter["BattlePassID"].StringOr();
  const auto now = NowMs();
  auto states = Json::Array();
  for (const Json& pass : BattlePasses(call.content)) {
    // Naming a pass returns it even when it is disabled; the list without a name leaves disabled
    // passes out.
    if (!passId.empty() && pass["ID"].StringOr() != passId) continue;
    if (passId.empty() && !pass["Enabled"].BoolOr(true)) continue;
    // No separate call collects a bank. It is paid when the player's state is first read in the
    // following run, which is why the reading calls are registered as writing.
    PayLastBank(call, pass, profileId, now);
    states.Push(StateRecord(call.db, ReadProgress(call.db, pass, profileId, now, true), profileId, now));
  }
  // An empty list is an error only when a pass was named. Without a name it just means that no
  // pass is enabled.
  if (!passId.empty() && states.Size() == 0) return NoPass(passId);
  return Json::Object({{"ProfileStates", std::move(states)}});
}

Json GetBattlePassFullInformation(FunctionCall& call) {
  auto named = NamedPass(call);
  if (auto* error = std::get_if<Json>(&named)) return std::move(*error);
  const Json& pass = *std::get<const Json*>(named);
  const auto profileId = call.TargetProfile();
  const auto now = NowMs();
  // Opening a single pass pays its last bank as the list of states does. Whichever call comes
  // first pays, and the other finds the payout's row.
  PayLastBank(call, pass, profileId, now);
  const auto progress = ReadProgress(call.db, pass, profileId, now, true);
  return Json::Object({{"ProfileState", StateRecord(call.db, progress, profileId, now)},
                       {"Instance", InstanceRecord(pass, progress.run)}});
}

/// Adds experience to one pass's run, scaled by the pass's and the tickets' multipliers; the new total.
std::int64_t AddPassExperience(Transaction& db, const Json& pass, std::string_view profileId, std::int64_t asked,
                               std::int64_t now) {
  const auto progress = ReadProgress(db, pass, profileId, now, true);
  const double multiply = pass["GainExpMultiplier"].DoubleOr(1) * progress.access.expMultiply;
  // Asking for 100 with a pass multiplier of 1.5 and a ticket multiplier of 2 adds 300. Halves
  // round away from zero, and a negative product counts as 0, so experience is never taken away.
  const auto added = static_cast<std::int64_t>(std::llround(static_cast<double>(asked) * std::max(multiply, 0.0)));
  // The end of the tree: 10 levels of 100 experience hold 1,000.
  const auto most = static_cast<std::int64_t>(progress.levelCount) * progress.expStep;
  // With 900 of 1,000 held, adding 300 gives 1,000. A player already above the end, say at 1,200
  // after the tree became shorter, stays at 1,200, because the limit is then the player's own
  // total.
  const auto total = std::min(progress.experience + added, std::max(most, progress.experience));
  // An UPDATE changes only a row that exists, so the run's progress row has to be there before
  // this point.
  db.Execute("UPDATE battle_pass_progress SET experience = ? WHERE profile_id = ? AND pass_id = ? AND instance_id = ?",
             {total, profileId, pass["ID"].StringOr(), progress.run.instanceId});
  return total;
}

Json AddBattlePassExpirience(FunctionCall& call) {
  const auto profileId = call.TargetProfile();
  const Json& field = call.parameter["ExpToAdd"];
  // A missing, fractional or textual value becomes 0 and is refused by the range check below.
  const auto asked = field.IsInteger() ? field.AsInt64() : 0;
  if (asked < 1 || asked > maxExperiencePerCall) {
    return FunctionError(ErrorCode::INVALID_INPUT,
                         fmt::format("\"ExpToAdd\" is a whole number from 1 to {}", maxExperiencePerCall),
                         ServiceError::InvalidParams);
  }
  const auto now = NowMs();
  // An operator's addition is neither held to the hourly bound nor recorded against it.
  if (!call.caller.isOperator) {
    // A request larger than what is left is refused whole. FeedPassExperience instead cuts a
    // match's experience down to what is left.
    if (asked > ExperienceLeftThisHour(call.db, profileId, now)) {
      return FunctionError(ErrorCode::INVALID_INPUT,
                           fmt::format("At most {} pass experience is earned in an hour", playerExperiencePerHour),
                           ServiceError::TooManyRequests);
    }
    // Recorded once, even when the amount then goes to several passes.
    RecordGrant(call.db, profileId, now, asked);
  }
  const auto passId = call.parameter["BattlePassID"].StringOr();
  auto table = Json::Object();
  // Without an id the experience goes to each running pass, and the others are passed over
  // silently. A named pass that is not running is an error instead.
  if (passId.empty()) {
    for (const Json& pass : BattlePasses(call.content)) {
      if (RunOf(pass, now).active) {
        table.Set(pass["ID"].StringOr(), AddPassExperience(call.db, pass, profileId, asked, now));
      }
    }
  } else {
    const Json& pass = FindBattlePass(call.content, passId);
    if (pass.IsNull()) return NoPass(passId);
    if (!RunOf(pass, now).active) return NotActive(passId);
    table.Set(passId, AddPassExperience(call.db, pass, profileId, asked, now));
  }
  // The table maps each pass id to its new total, not to the amount added.
  return Json::Object({{"ExpTable", std::move(table)}});
}

Json GetRewardFromBattlePassInstance(FunctionCall& call) {
  auto named = NamedPass(call);
  if (auto* error = std::get_if<Json>(&named)) return std::move(*error);
  const Json& pass = *std::get<const Json*>(named);
  const auto profileId = call.TargetProfile();
  const auto now = NowMs();
  const Json& levelField = call.parameter["LevelIndex"];
  // A missing or non-integer index becomes -1, which is no level, and the decision is left to
  // ClaimRefusal.
  const int levelIndex = levelField.IsInteger() ? levelField.IntOr(-1) : -1;
  const bool premium = call.parameter["IsPremium"].BoolOr(false);
  const auto progress = ReadProgress(call.db, pass, profileId, now, true);
  // The refusal has to come before the insert below. A row written for a level not yet open would
  // make the later, rightful claim look like a repeat.
  if (auto refusal = ClaimRefusal(progress, levelIndex, premium, now)) return std::move(*refusal);
  // The claim's row is its receipt: a level's side is paid once in a run.
  if (call.db.Execute("INSERT INTO battle_pass_claims (profile_id, pass_id, instance_id, level_index, premium, "
                      "claimed_ms) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING",
                      {profileId, pass["ID"].StringOr(), progress.run.instanceId, levelIndex, premium ? 1 : 0, now}) ==
      0) {
    return FunctionError(ErrorCode::ALREADY_REWARDED, fmt::format("The reward of level {} was collected", levelIndex));
  }
  const Json tree = LevelTree(pass);
  // The index counts through the main levels and then the enabled extra ones, so it must be looked
  // up in LevelTree and not in the pass's "LevelTree" field alone.
  const Json& reward = tree[levelIndex][premium ? "PremiumReward" : "DefaultReward"];
  return Json::Object({{"InstanceID", progress.run.instanceId},
                       {"RewardResult", PayPlayerReward(call.db, call.content, profileId, reward)},
                       {"IsPremium", premium}});
}

Json ResetPlayerStateForBattlePass(FunctionCall& call) {
  auto named = NamedPass(call);
  if (auto* error = std::get_if<Json>(&named)) return std::move(*error);
  const Json& pass = *std::get<const Json*>(named);
  const auto profileId = call.TargetProfile();
  const auto run = RunOf(pass, NowMs());
  // Only the current run is cleared; earlier runs keep their rows. The experience grants are not
  // in the list, so the hourly bound goes on counting what was gained before the reset.
  for (const char* table : {"battle_pass_progress", "battle_pass_claims", "battle_pass_tickets",
                            "battle_pass_task_points", "battle_pass_bank_payouts"}) {
    // SQL cannot bind a table name as a parameter, so it is formatted in from the fixed list
    // above, while the ids are bound.
    call.db.Execute(fmt::format("DELETE FROM {} WHERE profile_id = ? AND pass_id = ? AND instance_id = ?", table),
                    {profileId, pass["ID"].StringOr(), run.instanceId});
  }
  return Json::Object({{"BattlePassID", pass["ID"]}});
}

/// Records a ticket for the profile in the pass's current run; false when it holds it already. A ticket that skips
/// levels adds their experience.
bool RecordTicket(Transaction& db, const Json& pass, const Json& ticket, std::string_view profileId, std::int64_t now) {
  const auto run = RunOf(pass, now);
  ReadProgress(db, pass, profileId, now, true);
  // The insert is both the check and the record. A repeat leaves before the skipped levels are
  // added, so one ticket brings their experience once in a run.
  if (db.Execute("INSERT INTO battle_pass_tickets (profile_id, pass_id, instance_id, ticket_id, granted_ms) "
                 "VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING",
                 {profileId, pass["ID"].StringOr(), run.instanceId, ticket["ID"].StringOr(), now}) == 0) {
    return false;
  }
  // Skipping 5 levels of 100 experience asks for 500. The amount passes through AddPassExperience,
  // with its multipliers and its limit at the end of the tree, but it is not recorded as a grant
  // and takes nothing from the player's hour.
  if (ticket["SkipLevel"].BoolOr(false) && ticket["SkipLevelCount"].Int64Or(0) > 0) {
    AddPassExperience(db, pass, profileId,
                      ticket["SkipLevelCount"].Int64Or(0) * std::max<std::int64_t>(1, pass["ExpStep"].Int64Or(100)),
                      now);
  }
  return true;
}

Json TicketReply(const Json& pass, const Json& ticket, std::int64_t now) {
  // The record is copied so that the pass id can be added without touching the content.
  auto record = ticket;
  record.Set("BattlePassID", pass["ID"]);
  return Json::Object({{"BattlePassID", pass["ID"]},
                       {"BattlePassInstanceID", RunOf(pass, now).instanceId},
                       {"TicketID", ticket["ID"]},
                       {"TicketCatalogID", TicketCatalogId(pass["ID"].StringOr(), ticket["ID"].StringOr())},
                       {"Ticket", std::move(record)}});
}

/// The pass and paid ticket the body names, in an active run, or the error.
std::variant<std::pair<const Json*, const Json*>, Json> NamedTicket(FunctionCall& call) {
  auto named = NamedPass(call);
  if (auto* error = std::get_if<Json>(&named)) return std::move(*error);
  const Json& pass = *std::get<const Json*>(named);
  // The run is checked before the ticket, so a pass that is not running answers so even when the
  // ticket id is unknown too.
  if (!RunOf(pass, NowMs()).active) return NotActive(pass["ID"].StringOr());
  const auto ticketId = call.parameter["TicketID"].StringOr();
  const Json& ticket = FindTicket(pass, ticketId);
  if (ticket.IsNull()) return NoTicket(ticketId);
  // Both pointers lead into the content, so callers may use them for the whole call but must not
  // change what they point to.
  return std::pair{&pass, &ticket};
}

// Looks at the current run only: a ticket of "S1-2" does not count in "S1-3" and can be bought
// again there.
bool HoldsTicket(Transaction& db, const Json& pass, std::string_view ticketId, std::string_view profileId) {
  return db
      .QueryOne(
          "SELECT 1 FROM battle_pass_tickets WHERE profile_id = ? AND pass_id = ? AND instance_id = ? AND "
          "ticket_id = ?",
          {profileId, pass["ID"].StringOr(), RunOf(pass, NowMs()).instanceId, ticketId})
      .has_value();
}

Json GrantTicket(FunctionCall& call) {
  auto named = NamedTicket(call);
  if (auto* error = std::get_if<Json>(&named)) return std::move(*error);
  const auto [pass, ticket] = std::get<std::pair<const Json*, const Json*>>(named);
  // One moment serves both the record and the reply, so the two name the same run even when the
  // call falls on the border between runs.
  const auto now = NowMs();
  if (!RecordTicket(call.db, *pass, *ticket, call.TargetProfile(), now)) {
    return FunctionError(ErrorCode::ALREADY_PURCHASED, "The player holds this ticket already");
  }
  return TicketReply(*pass, *ticket, now);
}

Json GrantPremiumAccessToBattlePass(FunctionCall& call) {
  auto named = NamedPass(call);
  if (auto* error = std::get_if<Json>(&named)) return std::move(*error);
  const Json& pass = *std::get<const Json*>(named);
  // The first paid ticket with premium access, in the content's order, stands for the premium
  // access of the pass.
  for (const Json& ticket : pass["PaidTickets"].Items()) {
    if (ticket["PremiumAccess"].BoolOr(false)) {
      // The result is not looked at, so granting to a player who already holds the ticket answers
      // like the first grant.
      RecordTicket(call.db, pass, ticket, call.TargetProfile(), NowMs());
      return Json::Object({{"BattlePassID", pass["ID"]}});
    }
  }
  return FunctionError(ErrorCode::TICKET_NOT_FOUND, "No ticket of this pass opens its premium rewards");
}

/// Whether the ticket may be bought: the pass runs, sells it, and the player does not hold it.
Json PreTicketPurchaseProccess(FunctionCall& call) {
  auto named = NamedTicket(call);
  if (auto* error = std::get_if<Json>(&named)) return std::move(*error);
  const auto [pass, ticket] = std::get<std::pair<const Json*, const Json*>>(named);
  // This only reads and reserves nothing. SellTicket makes its own checks when the purchase comes,
  // so a ticket gained in between is still refused there.
  if (HoldsTicket(call.db, *pass, (*ticket)["ID"].StringOr(), call.caller.profileId)) {
    return FunctionError(ErrorCode::ALREADY_PURCHASED, "You hold this ticket already");
  }
  return InstanceRecord(*pass, RunOf(*pass, NowMs()));
}

/// After the purchase: the ticket, once the purchase has recorded it. A purchase that never went through is refused.
Json PostTicketPurchaseProccess(FunctionCall& call) {
  auto named = NamedTicket(call);
  if (auto* error = std::get_if<Json>(&named)) return std::move(*error);
  const auto [pass, ticket] = std::get<std::pair<const Json*, const Json*>>(named);
  // The same lookup as before the purchase with the opposite answer: here a missing row is the
  // error. The row is the one that SellTicket wrote through RecordTicket, or an operator's grant.
  if (!HoldsTicket(call.db, *pass, (*ticket)["ID"].StringOr(), call.caller.profileId)) {
    return FunctionError(ErrorCode::TICKET_NOT_FOUND, "This ticket was not bought");
  }
  return TicketReply(*pass, *ticket, NowMs());
}

/// The sale of "qrvbp.<pass>.<ticket>": the ticket's price in the pass's current run.
std::int64_t SellTicket(Transaction& db, const ServerContent& content, const Sale& sale) {
  const std::string_view id = sale.itemId;
  // The prefix "qrvbp." has 6 characters, so the search starts at the pass id. In "qrvbp.S1.gold"
  // the dot is found at 8, the pass is the 2 characters from 6, "S1", and the ticket is all from
  // 9, "gold".
  const auto dot = id.find('.', 6);
  if (!id.starts_with("qrvbp.") || dot == std::string_view::npos) {
    throw SaleRefused{ServiceError::ItemNotFound, "There is no ticket " + sale.itemId};
  }
  const Json& pass = FindBattlePass(content, id.substr(6, dot - 6));
  // A missing pass is handed on as the null ticket, so the one check below covers both cases.
  const Json& ticket = pass.IsNull() ? pass : FindTicket(pass, id.substr(dot + 1));
  if (ticket.IsNull()) throw SaleRefused{ServiceError::ItemNotFound, "There is no ticket " + sale.itemId};
  if (!RunOf(pass, sale.nowMs).active) throw SaleRefused{ServiceError::ItemNotForSale, "The pass has not begun"};
  // The currency is compared before the ticket is recorded, so an offer in another currency leaves
  // no row.
  if (ticket["Price"]["CurrencyID"].StringOr() != sale.currency) {
    throw SaleRefused{ServiceError::ItemNotForSale, "The ticket is not sold for " + sale.currency};
  }
  // The record is made before the price is returned, so it relies on the purchase's transaction to
  // undo it if the charge then fails.
  if (!RecordTicket(db, pass, ticket, sale.profileId, sale.nowMs)) {
    throw SaleRefused{ServiceError::ItemNotForSale, "You hold this ticket already"};
  }
  // The price comes from the content and not from the sale. Nothing is charged in this function.
  return ticket["Price"]["CurrencyValue"].Int64Or(0);
}

// Ties SellTicket to the catalogue whose item ids TicketCatalogId builds.
const RegisterCatalogSeller ticketSales{std::string(PassCatalog), &SellTicket};

// The two calls that only read states are registered as writing because they may pay a bank. The
// checks before and after a purchase change nothing and leave the storage argument out. Resetting
// and granting without payment are for operators.
const RegisterFunction registrations[] = {
    {"GetPlayerBattlePassStates", Access::Player, &GetPlayerBattlePassStates, Storage::Writes},
    {"GetBattlePassFullInformation", Access::Player, &GetBattlePassFullInformation, Storage::Writes},
    {"AddBattlePassExpirience", Access::Player, &AddBattlePassExpirience, Storage::Writes},
    {"GetRewardFromBattlePassInstance", Access::Player, &GetRewardFromBattlePassInstance, Storage::Writes},
    {"ResetPlayerStateForBattlePass", Access::Operator, &ResetPlayerStateForBattlePass, Storage::Writes},
    {"GrantTicket", Access::Operator, &GrantTicket, Storage::Writes},
    {"GrantPremiumAccessToBattlePass", Access::Operator, &GrantPremiumAccessToBattlePass, Storage::Writes},
    {"PreTicketPurchaseProccess", Access::Player, &PreTicketPurchaseProccess},
    {"PostTicketPurchaseProccess", Access::Player, &PostTicketPurchaseProccess},
};

}  // namespace

void FeedPassExperience(Transaction& db, const ServerContent& content, std::string_view profileId, const Json& stats) {
  const auto now = NowMs();
  // Read once for the whole match. Each pass is measured against the same remainder, which the
  // passes before it do not reduce.
  const auto left = ExperienceLeftThisHour(db, profileId, now);
  std::int64_t granted = 0;
  for (const Json& pass : BattlePasses(content)) {
    if (!RunOf(pass, now).active) continue;
    std::int64_t asked = 0;
    for (const Json& entry : pass["MatchExperience"].Items()) {
      // Both factors are held to 100,000, so one product is at most 10,000,000,000, far inside 64
      // bits. With 7 counted kills and an "Exp" of 20, the entry asks for 140.
      asked += std::min<std::int64_t>(MatchContribution(entry, stats), maxExperiencePerCall) *
               std::clamp<std::int64_t>(entry["Exp"].Int64Or(0), 0, maxExperiencePerCall);
    }
    // With 100 left in the hour, a pass that asks for 140 gets 100 and another that asks for 60
    // gets its 60, both before multipliers.
    const auto added = std::min(asked, left);
    if (added <= 0) continue;
    AddPassExperience(db, pass, profileId, added, now);
    // The largest addition is kept, not the sum: after 100 and 60 the hour is charged 100.
    granted = std::max(granted, added);
  }
  // One hour's bound for all the passes at once, as the game's own addition to every running pass has.
  if (granted > 0) RecordGrant(db, profileId, now, granted);
}

}  // namespace velkor::server
