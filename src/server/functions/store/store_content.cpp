/*
 * Turns the store content into the records that players see, and keeps the two kinds of state
 * behind them: purchases counted against a limit, and offers granted or bought. CheckStores has to
 * pass first, because the later functions cast, divide and look up on the strength of its checks.
 * A limit works through PeriodEnd, which finds when the player's local period ends; LimitState
 * reads the stored count against that moment and CountPurchase raises it. Offers follow another
 * path: ActiveOffer works out the current instance and drops it once MarkOfferBought has stored
 * its id. The functions write through the caller's transaction and commit nothing themselves.
 */
#include "server/functions/store/store_content.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <set>

#include "server/accounts/account_store.h"
#include "server/content/server_content.h"
#include "server/functions/currency/currency_store.h"
#include "server/functions/inventory/inventory_store.h"
#include "server/functions/profile/profile_levels.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
constexpr std::int64_t msPerHour = 3'600'000;
// Every day counts as 24 hours here: a player's offset is one fixed number for the whole
// calculation, so no daylight saving change is applied between now and the end of a period.
constexpr std::int64_t msPerDay = 24 * msPerHour;
constexpr std::int64_t maxOffsetMs = 14 * msPerHour;
// Stored as `resets_at` for a limit without a period. No clock reaches it, so the test "now >=
// resets_at" stays false and the count never starts over.
constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();
// NOLINTEND(readability-identifier-naming)

const RegisterMigration storeTables{1800, "store_limits_and_offers", R"(
CREATE TABLE store_limits (
  profile_id TEXT NOT NULL,
  store_id TEXT NOT NULL,
  item_id TEXT NOT NULL,
  bought BIGINT NOT NULL,
  resets_at BIGINT NOT NULL,
  PRIMARY KEY (profile_id, store_id, item_id)
);
CREATE TABLE profile_offers (
  profile_id TEXT NOT NULL,
  item_id TEXT NOT NULL,
  instance_id TEXT NOT NULL,
  ends_at BIGINT NOT NULL,
  PRIMARY KEY (profile_id, item_id)
);
CREATE TABLE bought_offers (
  profile_id TEXT NOT NULL,
  instance_id TEXT NOT NULL,
  PRIMARY KEY (profile_id, instance_id)
)
)"};

// One shared null that outlives every call, so that a lookup returning a reference has something
// to refer to when it finds nothing.
const Json& Null() {
  static const Json null;
  return null;
}

// A linear search that returns the first match. The result refers into `list`, so it must not be
// used after the content is gone.
const Json& FindIn(const Json& list, std::string_view key, std::string_view id) {
  for (const Json& entry : list.Items()) {
    if (entry[key].StringOr() == id) return entry;
  }
  return Null();
}

/// The first day, as days since 1970, of the period that holds `day`.
std::int64_t PeriodStartDay(DatePeriod period, std::int64_t day) {
  using namespace std::chrono;
  const year_month_day date{sys_days{days{day}}};
  switch (period) {
    case DatePeriod::Day: return day;
    // 1 January 1970 was a Thursday: weeks start on Mondays.
    case DatePeriod::Week: return day - (day + 3) % 7;
    case DatePeriod::Month: return sys_days{date.year() / date.month() / 1}.time_since_epoch().count();
    case DatePeriod::Year: return sys_days{date.year() / January / 1}.time_since_epoch().count();
    case DatePeriod::AllTime: break;
  }
  // `AllTime` has no first day; PeriodEnd returns before it gets here with that period.
  return 0;
}

// `start` must be a period's first day, as PeriodStartDay gives it. Adding a month or a year keeps
// the day of the month, which is sure to exist only because it is the 1st: 1 December 2026 gives 1
// January 2027, while 31 January would give 31 February.
std::int64_t NextPeriodDay(DatePeriod period, std::int64_t start) {
  using namespace std::chrono;
  const year_month_day date{sys_days{days{start}}};
  switch (period) {
    case DatePeriod::Day: return start + 1;
    case DatePeriod::Week: return start + 7;
    case DatePeriod::Month: return sys_days{date + months{1}}.time_since_epoch().count();
    case DatePeriod::Year: return sys_days{date + years{1}}.time_since_epoch().count();
    case DatePeriod::AllTime: break;
  }
  return start;
}

// Filter 1 asks for exactly the limit, 2 for at most the limit, and any other number for at least
// the limit. With level 7 and limit 5, filters 1 and 2 fail and filter 0 passes.
bool Compare(int value, int limit, int filter) {
  switch (filter) {
    case 1: return value == limit;
    case 2: return value <= limit;
    default: return value >= limit;
  }
}

// Throws at the first rule that a slot breaks. `where` is the store's id or the name of the offer
// list and serves only the messages; `offer` adds the check of the duration.
void CheckSlot(const ServerContent& content, const Json& slot, const std::string& where, bool offer) {
  const auto id = slot["ItemID"].StringOr();
  if (id.empty()) throw ContentError(fmt::format("stores.json: a slot of {} has no \"ItemID\"", where));
  if (CatalogRecord(content, id).IsNull()) {
    throw ContentError(fmt::format("stores.json: {} sells {}, which the catalogue lacks", where, id));
  }
  const Json& prices = slot["Prices"];
  if (!prices.IsObject() || prices.Members().empty()) {
    throw ContentError(fmt::format("stores.json: {} of {} has no \"Prices\"", id, where));
  }
  for (const auto& [code, price] : prices.Members()) {
    if (!CurrencyExists(content, code) || !price.IsInteger() || price.AsInt64() < 1) {
      throw ContentError(
          fmt::format("stores.json: the {} price of {} in {} is a whole number above 0", code, id, where));
    }
  }
  // A discount has to name a currency that the slot has a price in, which is why the prices are
  // checked first.
  for (const auto& [code, percent] : slot["Discounts"].Members()) {
    if (!prices.Has(code) || !percent.IsInteger() || percent.AsInt() < 1 || percent.AsInt() > 99) {
      throw ContentError(
          fmt::format("stores.json: the {} discount of {} in {} is 1 to 99 % of a price", code, id, where));
    }
  }
  // ActiveOffer divides the time by this duration, so a zero must not get past this point.
  if (offer && slot["OfferDuration"].IntOr(0) < 1) {
    throw ContentError(fmt::format("stores.json: the offer of {} runs for an \"OfferDuration\" of hours", id));
  }
  // The default of -1 makes a missing period fail instead of passing as 0, which is `Day`. The
  // range 0-4 is that of DatePeriod, to which LimitState and CountPurchase cast the number without
  // a further test.
  if (slot["HasQuantityLimit"].BoolOr(false)) {
    const int period = slot["QuanityLimitPeriod"].IntOr(-1);
    if (period < 0 || period > 4 || slot["QuantityLimit"].IntOr(0) < 1) {
      throw ContentError(fmt::format("stores.json: the limit of {} in {} has a period 0-4 and a quantity", id, where));
    }
  }
}

// An offer carries no quantity limit: it can be bought once per instance, which `bought_offers`
// enforces through the id given here as "OfferInstanceID".
Json OfferRecord(const Json& slot, std::string_view storeId, std::string instanceId, std::int64_t endsAt) {
  const auto& prices = slot["Prices"];
  return Json::Object({{"ItemID", slot["ItemID"]},
                       {"StoreID", std::string(storeId)},
                       {"DisplayName", slot["SlotDisplayName"]},
                       {"Description", slot["Description"]},
                       {"HasQuantityLimit", false},
                       {"Discounts", slot["Discounts"].IsObject() ? slot["Discounts"] : Json::Object()},
                       {"Prices", prices},
                       {"CustomDataClassName", slot["CustomDataClassName"].StringOr()},
                       {"CustomRawData", slot["CustomRawData"].StringOr()},
                       {"OfferInstanceID", std::move(instanceId)},
                       {"HasTimeLimit", true},
                       {"Duration", slot["OfferDuration"]},
                       {"OfferEndDate", IsoMoment(endsAt)}});
}

}  // namespace

std::string IsoMoment(std::int64_t ms) { return IsoTime(ms); }

// Only drops the zone mark. The caller must have added the player's offset to `ms` already, as
// LimitState does.
std::string LocalIsoTime(std::int64_t ms) {
  auto text = IsoTime(ms);
  if (text.ends_with('Z')) text.pop_back();
  return text;
}

const Json& StoresFile(const ServerContent& content) { return content.File("stores"); }

const Json& FindStore(const ServerContent& content, std::string_view storeId) {
  return FindIn(StoresFile(content)["Stores"], "ID", storeId);
}

const Json& FindStoreSlot(const Json& store, std::string_view itemId) {
  return FindIn(store["Items"], "ItemID", itemId);
}

void CheckStores(const ServerContent& content) {
  const Json& file = StoresFile(content);
  // Content without a stores file is valid and means that there are no stores or offers.
  if (file.IsNull()) return;
  if (!file["Stores"].IsArray()) throw ContentError("stores.json: \"Stores\" is an array");
  // The two offer ids start out as taken. A request with one of them is answered from the offers,
  // so an ordinary store of that id could not be reached.
  std::set<std::string> ids{std::string(GLOBAL_OFFER_STORE_ID), std::string(PROFILE_OFFER_STORE_ID)};
  for (const Json& store : file["Stores"].Items()) {
    const auto id = store["ID"].StringOr();
    if (id.empty() || !ids.insert(id).second) {
      throw ContentError(fmt::format("stores.json: the store id \"{}\" is empty or taken", id));
    }
    if (store["HasStatisticLimit"].BoolOr(false)) {
      throw ContentError(fmt::format("stores.json: {} has a statistic limit, which no store supports", id));
    }
    // Uniqueness holds within one store; other stores may sell the same item. A second slot in the
    // same store would be hidden by FindStoreSlot, which returns the first, and would share its
    // row in `store_limits`.
    std::set<std::string> items;
    for (const Json& slot : store["Items"].Items()) {
      CheckSlot(content, slot, id, false);
      if (!items.insert(slot["ItemID"].StringOr()).second) {
        throw ContentError(fmt::format("stores.json: {} sells {} twice", id, slot["ItemID"].StringOr()));
      }
    }
  }
  for (const auto* list : {"GlobalOffers", "ProfileOffers"}) {
    for (const Json& slot : file[list].Items()) CheckSlot(content, slot, list, true);
  }
}

// The content's order decides when several stores limit the item. "Enable" is not looked at, so
// the limit of a closed store counts as well. The pointer refers into `content`.
const Json* LimitingStore(const ServerContent& content, std::string_view itemId) {
  for (const Json& store : StoresFile(content)["Stores"].Items()) {
    if (FindStoreSlot(store, itemId)["HasQuantityLimit"].BoolOr(false)) return &store;
  }
  return nullptr;
}

bool StoreOpenTo(Transaction& db, const ServerContent& content, const Json& store, std::string_view profileId) {
  // A store without "Enable" stays closed.
  if (!store["Enable"].BoolOr(false)) return false;
  if (!store["HasLevelLimit"].BoolOr(false)) return true;
  // The experience is read from the database only for a store with a level limit. Without a
  // "LevelFilter" the limit is a minimum level.
  const int level = LevelOf(content, ProfileExperience(db, profileId));
  return Compare(level, store["LevelLimit"].IntOr(0), store["LevelFilter"].IntOr(0));
}

PlayerClock PlayerClock::Of(const Json& body) {
  using namespace std::chrono;
  // The time is the server's own; the request supplies nothing but the offset.
  const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const auto offset = std::clamp<std::int64_t>(body["TimeZoneOffset"].Int64Or(0), -maxOffsetMs, maxOffsetMs);
  return {now, offset};
}

// The period is found on the player's calendar and its end moved back to universal time. At 23:00
// on 1 January 1970 with an offset of +2 hours, the local day is already 1; a `Day` period ends at
// local day 2, which is 22:00 universal time on 2 January.
std::optional<std::int64_t> PeriodEnd(DatePeriod period, const PlayerClock& clock) {
  if (period == DatePeriod::AllTime) return std::nullopt;
  const std::int64_t local = clock.nowMs + clock.offsetMs;
  // Rounds down for moments before 1970 too, where plain division would round towards zero: a
  // `local` of -1 gives day -1, not 0.
  const std::int64_t day = local >= 0 ? local / msPerDay : (local - msPerDay + 1) / msPerDay;
  return NextPeriodDay(period, PeriodStartDay(period, day)) * msPerDay - clock.offsetMs;
}

// Reads without writing: a row whose period has ended counts as no purchases and stays until
// CountPurchase overwrites it.
Json LimitState(Transaction& db, const Json& slot, std::string_view storeId, std::string_view profileId,
                const PlayerClock& clock) {
  const auto period = static_cast<DatePeriod>(slot["QuanityLimitPeriod"].IntOr(0));
  const std::int64_t most = slot["QuantityLimit"].Int64Or(0);
  std::int64_t bought = 0;
  std::optional<std::int64_t> resetsAt = PeriodEnd(period, clock);
  const auto row =
      db.QueryOne("SELECT bought, resets_at FROM store_limits WHERE profile_id = ? AND store_id = ? AND item_id = ?",
                  {profileId, storeId, slot["ItemID"].StringOr()});
  // A count belongs to the period that it began in, however the player's clock moved since.
  if (row && clock.nowMs < row->Int(1)) {
    bought = row->Int(0);
    if (row->Int(1) != never) resetsAt = row->Int(1);
  }
  // The count can exceed the quantity if the content lowers it later: 5 bought of a new maximum of
  // 3 leaves 0, not -2.
  auto state = Json::Object({{"LimitPeriod", static_cast<int>(period)},
                             {"MaxQuantity", most},
                             {"LeftQuantity", std::max<std::int64_t>(most - bought, 0)}});
  state.Set("ResetLimitDate", resetsAt ? Json(LocalIsoTime(*resetsAt + clock.offsetMs)) : Json());
  return state;
}

bool CountPurchase(Transaction& db, const Json& slot, std::string_view storeId, std::string_view profileId,
                   const PlayerClock& clock) {
  const auto period = static_cast<DatePeriod>(slot["QuanityLimitPeriod"].IntOr(0));
  const std::int64_t most = slot["QuantityLimit"].Int64Or(0);
  // This end takes effect only for a first purchase or after the stored period is over; otherwise
  // the row keeps its own.
  const std::int64_t resetsAt = PeriodEnd(period, clock).value_or(never);
  // One statement tests and counts, so that two purchases racing on the last one cannot both pass. A new period
  // starts only once the stored one has ended: a player who moves the clock cannot open one early.
  const auto counted = db.QueryOne(
      "INSERT INTO store_limits (profile_id, store_id, item_id, bought, resets_at) VALUES (?, ?, ?, 1, ?) "
      "ON CONFLICT (profile_id, store_id, item_id) DO UPDATE SET "
      "bought = CASE WHEN ? >= store_limits.resets_at THEN 1 ELSE store_limits.bought + 1 END, "
      "resets_at = CASE WHEN ? >= store_limits.resets_at THEN excluded.resets_at ELSE store_limits.resets_at END "
      "WHERE ? >= store_limits.resets_at OR store_limits.bought < ? "
      "RETURNING bought",
      {profileId, storeId, slot["ItemID"].StringOr(), resetsAt, clock.nowMs, clock.nowMs, clock.nowMs, most});
  // No row comes back when the WHERE clause refuses the update. With a quantity of 2, the first
  // purchase inserts 1, the second returns 2, and the third finds 2 < 2 false and gets nothing.
  // Once `resets_at` has passed, the next one sets the count to 1 again.
  return counted && counted->Int(0) <= most;
}

Json StoreItemRecord(Transaction& db, const ServerContent& content, const Json& slot, std::string_view storeId,
                     std::string_view profileId, const PlayerClock& clock) {
  const Json& item = CatalogRecord(content, slot["ItemID"].StringOr());
  const bool limited = slot["HasQuantityLimit"].BoolOr(false);
  auto name = slot["SlotDisplayName"].StringOr();
  auto description = slot["Description"].StringOr();
  // The slot's own texts win; the catalogue fills in those that are empty.
  if (name.empty()) name = item["DisplayName"].StringOr();
  if (description.empty()) description = item["Description"].StringOr();
  return Json::Object({{"ItemID", slot["ItemID"]},
                       {"StoreID", std::string(storeId)},
                       {"DisplayName", name},
                       {"Description", description},
                       {"HasQuantityLimit", limited},
                       {"Limitation", limited ? LimitState(db, slot, storeId, profileId, clock) : Json::Object()},
                       {"Discounts", slot["Discounts"].IsObject() ? slot["Discounts"] : Json::Object()},
                       {"Prices", slot["Prices"]},
                       {"CustomDataClassName", slot["CustomDataClassName"].StringOr()},
                       {"CustomRawData", slot["CustomRawData"].StringOr()}});
}

Json ActiveOffer(Transaction& db, const ServerContent& content, std::string_view storeId, std::string_view itemId,
                 std::string_view profileId, std::int64_t nowMs) {
  const bool global = storeId == GLOBAL_OFFER_STORE_ID;
  // An id other than the two offer stores gives null, not an error.
  if (!global && storeId != PROFILE_OFFER_STORE_ID) return Null();
  const Json& slot = FindIn(StoresFile(content)[global ? "GlobalOffers" : "ProfileOffers"], "ItemID", itemId);
  if (slot.IsNull()) return Null();
  std::string instance;
  std::int64_t endsAt = 0;
  if (global) {
    // Every player's offer runs again and again, back to back; each run is an offer of its own.
    const std::int64_t length = slot["OfferDuration"].Int64Or(1) * msPerHour;
    // Runs are counted from 1970, so they need no stored row and are the same for every player.
    // With a duration of 24 hours, a `nowMs` of 200,000,000 falls in run 2, which ends at
    // 259,200,000. The number depends on the length, so changing the duration renumbers the runs.
    const std::int64_t run = nowMs / length;
    instance = fmt::format("{}-{}", itemId, run);
    endsAt = (run + 1) * length;
  } else {
    const auto row = db.QueryOne("SELECT instance_id, ends_at FROM profile_offers WHERE profile_id = ? AND item_id = ?",
                                 {profileId, itemId});
    // An offer is over at the very moment of `ends_at`, just as a global run gives way to the next
    // one at its end.
    if (!row || row->Int(1) <= nowMs) return Null();
    instance = row->Text(0);
    endsAt = row->Int(1);
  }
  // The mark belongs to the instance, not the item, so a global offer that was bought returns with
  // its next run.
  if (db.QueryOne("SELECT 1 FROM bought_offers WHERE profile_id = ? AND instance_id = ?", {profileId, instance})) {
    return Null();
  }
  return OfferRecord(slot, storeId, std::move(instance), endsAt);
}

// Succeeds when the insert adds a row; a conflict adds none and gives false. It does not test
// whether the offer is running, which is for ActiveOffer to tell.
bool MarkOfferBought(Transaction& db, std::string_view profileId, std::string_view instanceId) {
  return db.Execute(
             "INSERT INTO bought_offers (profile_id, instance_id) VALUES (?, ?) "
             "ON CONFLICT (profile_id, instance_id) DO NOTHING",
             {profileId, instanceId}) == 1;
}

}  // namespace velkor::server
