/*
 * Keeps the item instances of all profiles as rows of one table and turns them into the Json
 * records that the functions serve. Reads leave out expired rows and tie a row to its owner;
 * spending uses or writing data looks the row up that way first and then writes by instance id. A
 * grant finds the catalogue record, adds uses to a held stack or inserts a row, and hands out a
 * pack's contents. Each function works in the transaction it is given, so a caller can join
 * several steps into one.
 */
#include "server/functions/inventory/inventory_store.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/text.h"
#include "server/accounts/account_store.h"
#include "server/accounts/secrets.h"
#include "server/content/server_content.h"
#include "server/functions/currency/currency_store.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

// `ordinal` keeps the order in which a profile's instances were made, which the clock alone cannot tell apart.
const RegisterMigration inventoryTable{1400, "inventory_items", R"(
CREATE TABLE inventory_items (
  instance_id TEXT PRIMARY KEY,
  profile_id TEXT NOT NULL,
  ordinal BIGINT NOT NULL,
  catalog_version TEXT NOT NULL,
  item_id TEXT NOT NULL,
  item_class TEXT NOT NULL,
  display_name TEXT NOT NULL,
  purchase_ms BIGINT NOT NULL,
  expiration_ms BIGINT,
  remaining_uses BIGINT CHECK (remaining_uses IS NULL OR remaining_uses >= 0),
  unit_currency TEXT NOT NULL,
  unit_price BIGINT NOT NULL CHECK (unit_price >= 0),
  custom_data TEXT NOT NULL
);
CREATE UNIQUE INDEX inventory_items_by_profile ON inventory_items (profile_id, ordinal)
)"};

// Rows are read by position, so this order matters: 0 is the instance id, 6 the remaining uses and
// 10 the instance data, in InstanceOf and in the functions that spend uses or change data. A new
// column goes at the end, or the numbers shift.
constexpr std::string_view COLUMNS =
    "instance_id, item_id, item_class, display_name, purchase_ms, expiration_ms, remaining_uses, unit_currency, "
    "unit_price, catalog_version, custom_data";
// An expired instance is gone for every reader; it is never served, counted or taken.
constexpr std::string_view LIVE = "(expiration_ms IS NULL OR expiration_ms > ?)";

Json InstanceOf(const Row& row) {
  auto instance = Json::Object({{"ItemId", row.Text(1)},
                                {"ItemInstanceId", row.Text(0)},
                                {"ItemClass", row.Text(2)},
                                {"DisplayName", row.Text(3)},
                                {"PurchaseDate", IsoTime(row.Int(4))},
                                {"Expiration", row.IsNull(5) ? std::string() : IsoTime(row.Int(5))},
                                {"UnitCurrency", row.Text(7)},
                                {"UnitPrice", row.Int(8)},
                                {"CatalogVersion", row.Text(9)},
                                {"CustomData", Json::TryParse(row.Text(10)).value_or(Json::Object())}});
  // Left out instead of sent as 0 when the item does not count uses; callers tell the two kinds
  // apart by the member's presence.
  if (!row.IsNull(6)) instance.Set("RemainingUses", row.Int(6));
  return instance;
}

// The owner is part of the condition, so another player's instance reads as missing. LIVE brings
// the last placeholder, which is why the time comes last among the parameters.
std::optional<Row> InstanceRow(Transaction& db, std::string_view profileId, std::string_view instanceId) {
  return db.QueryOne(
      fmt::format("SELECT {} FROM inventory_items WHERE instance_id = ? AND profile_id = ? AND {}", COLUMNS, LIVE),
      {instanceId, profileId, NowMs()});
}

// Oldest first: GrantOne adds to the first of these rows, and TakeItems uses them up in this
// order.
std::vector<Row> RowsOfItem(Transaction& db, std::string_view profileId, std::string_view itemId) {
  return db.Query(fmt::format("SELECT {} FROM inventory_items WHERE profile_id = ? AND item_id = ? AND {} "
                              "ORDER BY ordinal",
                              COLUMNS, LIVE),
                  {profileId, itemId, NowMs()});
}

/// The instance that this transaction has just written.
Json Reread(Transaction& db, std::string_view profileId, std::string_view instanceId) {
  const auto row = InstanceRow(db, profileId, instanceId);
  if (!row) throw std::logic_error(fmt::format("the instance {} that was just written is gone", instanceId));
  return InstanceOf(*row);
}

bool IsEquipped(const Row& row) {
  const auto data = Json::TryParse(row.Text(10)).value_or(Json());
  return EqualsIgnoreCase(data["IsEquipped"].StringOr(), "true");
}

/// An item with uses: as material it counts, and is taken, by its uses.
bool HasUses(const Json& record) { return record["Consumable"]["UsageCount"].IntOr(0) > 0; }

/// A consumable whose copies gather into one instance.
bool StacksUses(const Json& record) { return record["IsStackable"].BoolOr(false) && HasUses(record); }

std::int64_t NextOrdinal(Transaction& db, std::string_view profileId) {
  // Expired rows must count here, because they still hold their ordinal in the unique index. For a
  // profile without rows MAX gives null, and the first ordinal is 1.
  const auto row = db.QueryOne("SELECT MAX(ordinal) FROM inventory_items WHERE profile_id = ?", {profileId});
  return (row && !row->IsNull(0) ? row->Int(0) : 0) + 1;
}

Json GrantOne(Transaction& db, const Json& record, std::string_view profileId, const ItemGrant& item,
              std::string_view catalogVersion, std::int64_t nowMs) {
  const auto& consumable = record["Consumable"];
  const std::int64_t uses = consumable["UsageCount"].Int64Or(0);
  if (StacksUses(record)) {
    // New uses go to the oldest live instance: 3 uses held and a UsageCount of 5 make 8 in the
    // same instance, whose id, purchase date, price and expiration stay as they were.
    const auto held = RowsOfItem(db, profileId, item.itemId);
    if (!held.empty()) {
      const auto& row = held.front();
      db.Execute("UPDATE inventory_items SET remaining_uses = COALESCE(remaining_uses, 0) + ? WHERE instance_id = ?",
                 {uses, row.Text(0)});
      return Reread(db, profileId, row.Text(0));
    }
  }
  // The period is in seconds and the column in milliseconds: 60 makes the instance expire 60,000
  // ms after the grant, and 0 leaves the expiration null, so that it does not expire.
  const std::int64_t period = consumable["UsagePeriod"].Int64Or(0);
  const auto instanceId = NewId(64);
  db.Execute(
      "INSERT INTO inventory_items (instance_id, profile_id, ordinal, catalog_version, item_id, item_class, "
      "display_name, purchase_ms, expiration_ms, remaining_uses, unit_currency, unit_price, custom_data) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {instanceId, profileId, NextOrdinal(db, profileId), catalogVersion, item.itemId, record["ItemClass"].StringOr(),
       record["DisplayName"].StringOr(), nowMs, period > 0 ? Value(nowMs + period * 1000) : Value(),
       uses > 0 ? Value(uses) : Value(), item.unitCurrency, std::max<std::int64_t>(item.unitPrice, 0), "{}"});
  return Reread(db, profileId, instanceId);
}

}  // namespace

// An item that the version does not list gives a null record and no error, so callers test IsNull
// where it matters. The null is static because a reference to it is returned.
const Json& CatalogRecord(const ServerContent& content, std::string_view itemId, std::string_view catalogVersion) {
  static const Json none;
  for (const Json& record : content.Catalog(catalogVersion).Items()) {
    if (record["ItemId"].StringOr() == itemId) return record;
  }
  return none;
}

// Gives the first id that the catalogue does not list, and nothing when all are known or the list
// is empty. GrantItems throws on an unknown id, so ids can be checked with this beforehand.
std::optional<std::string> UnknownItem(const ServerContent& content, std::span<const std::string> itemIds,
                                       std::string_view catalogVersion) {
  for (const auto& id : itemIds) {
    if (CatalogRecord(content, id, catalogVersion).IsNull()) return id;
  }
  return std::nullopt;
}

GrantedItems GrantRewardItems(Transaction& db, const ServerContent& content, std::string_view profileId,
                              const Json& reward) {
  std::vector<ItemGrant> grants;
  for (const char* field : {"BundledItems", "Lootboxes"}) {
    for (const Json& id : reward[field].Items()) {
      const auto itemId = id.StringOr();
      // Unknown ids are passed over here, because GrantItems would throw on them and stop the rest
      // of the reward.
      if (!itemId.empty() && !CatalogRecord(content, itemId).IsNull()) grants.push_back({itemId, "", 0});
    }
  }
  return GrantItems(db, content, profileId, grants);
}

// Currencies are paid first, then items, and both sources are summed by code: 100 in the reward
// and 50 from a pack among its items are reported as 150. The sums use the amounts GrantCurrency
// returned, not those the reward names.
Json PayReward(Transaction& db, const ServerContent& content, std::string_view ownerId, const Json& reward) {
  auto granted = Json::Object();
  for (const auto& [code, amount] : reward["BundledVirtualCurrencies"].Members()) {
    const auto added = GrantCurrency(db, content, ownerId, code, amount.Int64Or(0));
    if (added > 0) granted.Set(code, granted[code].Int64Or(0) + added);
  }
  auto items = GrantRewardItems(db, content, ownerId, reward);
  for (const auto& [code, amount] : items.currencies) granted.Set(code, granted[code].Int64Or(0) + amount);
  return Json::Object({{"OriginReward", reward},
                       {"GrantedInstances", std::move(items.instances)},
                       {"GrantedCurrencies", std::move(granted)}});
}

// Throws at an item that the catalogue does not list. The items before it have been written by
// then, so a caller must not commit after the exception.
GrantedItems GrantItems(Transaction& db, const ServerContent& content, std::string_view profileId,
                        std::span<const ItemGrant> items, std::string_view catalogVersion) {
  GrantedItems granted;
  const auto now = NowMs();
  for (const auto& item : items) {
    const Json& record = CatalogRecord(content, item.itemId, catalogVersion);
    if (record.IsNull()) throw std::invalid_argument(fmt::format("the catalogue lists no item \"{}\"", item.itemId));
    granted.instances.Push(GrantOne(db, record, profileId, item, catalogVersion, now));
    const auto& bundle = record["Bundle"];
    // A pack is granted as an instance itself, with its contents beside it. This goes one level
    // deep: a pack inside a pack is granted but its own contents are not.
    for (const Json& bundled : bundle["BundledItems"].Items()) {
      const auto id = bundled.StringOr();
      const Json& bundledRecord = CatalogRecord(content, id, catalogVersion);
      if (bundledRecord.IsNull()) throw std::invalid_argument(fmt::format("a pack lists no item \"{}\"", id));
      granted.instances.Push(GrantOne(db, bundledRecord, profileId, {id}, catalogVersion, now));
    }
    for (const auto& [code, amount] : bundle["BundledVirtualCurrencies"].Members()) {
      const auto added = GrantCurrency(db, content, profileId, code, amount.Int64Or(0));
      if (added > 0) granted.currencies[code] += added;
    }
  }
  return granted;
}

Json ListItems(Transaction& db, std::string_view profileId) {
  auto instances = Json::Array();
  for (const auto& row : db.Query(
           fmt::format("SELECT {} FROM inventory_items WHERE profile_id = ? AND {} ORDER BY ordinal", COLUMNS, LIVE),
           {profileId, NowMs()})) {
    instances.Push(InstanceOf(row));
  }
  return instances;
}

std::optional<Json> FindItem(Transaction& db, std::string_view profileId, std::string_view instanceId) {
  const auto row = InstanceRow(db, profileId, instanceId);
  if (!row) return std::nullopt;
  return InstanceOf(*row);
}

std::optional<UsesChange> ConsumeUses(Transaction& db, std::string_view profileId, std::string_view instanceId,
                                      std::int64_t count) {
  const auto row = InstanceRow(db, profileId, instanceId);
  if (!row || row->IsNull(6) || count < 1 || row->Int(6) < count) return std::nullopt;
  const std::int64_t left = row->Int(6) - count;
  // The last use removes the row, so no instance is left with 0 uses. 5 uses less 2 leave 3 and
  // the updated instance; 5 less 5 delete it and return 0 without an instance.
  if (left == 0) {
    db.Execute("DELETE FROM inventory_items WHERE instance_id = ?", {instanceId});
    return UsesChange{0, std::nullopt};
  }
  db.Execute("UPDATE inventory_items SET remaining_uses = ? WHERE instance_id = ?", {left, instanceId});
  return UsesChange{left, FindItem(db, profileId, instanceId)};
}

std::optional<Json> SetUses(Transaction& db, std::string_view profileId, std::string_view instanceId,
                            std::int64_t uses) {
  const auto row = InstanceRow(db, profileId, instanceId);
  // A count of 0 is refused here; using an instance up is the work of ConsumeUses, which deletes
  // the row.
  if (!row || row->IsNull(6) || uses < 1) return std::nullopt;
  db.Execute("UPDATE inventory_items SET remaining_uses = ? WHERE instance_id = ?", {uses, instanceId});
  return FindItem(db, profileId, instanceId);
}

std::vector<std::string> RemoveItems(Transaction& db, std::string_view profileId,
                                     std::span<const std::string> instanceIds) {
  std::vector<std::string> removed;
  for (const auto& id : instanceIds) {
    if (std::ranges::find(removed, id) != removed.end()) continue;
    // The owner is in the condition and the number of deleted rows tells success, so no read is
    // needed first.
    if (db.Execute("DELETE FROM inventory_items WHERE instance_id = ? AND profile_id = ?", {id, profileId}) > 0) {
      removed.push_back(id);
    }
  }
  return removed;
}

std::optional<Json> SetInstanceData(Transaction& db, std::string_view profileId, std::string_view instanceId,
                                    std::string_view key, std::string_view value) {
  const auto row = InstanceRow(db, profileId, instanceId);
  if (!row) return std::nullopt;
  auto data = Json::TryParse(row->Text(10)).value_or(Json::Object());
  // Stored data that does not parse or is not an object is replaced by an empty object, so that a
  // key can be set in it.
  if (!data.IsObject()) data = Json::Object();
  if (value.empty()) {
    data.Erase(key);
  } else {
    data.Set(key, std::string(value));
  }
  db.Execute("UPDATE inventory_items SET custom_data = ? WHERE instance_id = ?", {data.Dump(), instanceId});
  return FindItem(db, profileId, instanceId);
}

std::int64_t CountOfItem(Transaction& db, const ServerContent& content, std::string_view profileId,
                         std::string_view itemId, bool spareEquipped, std::string_view setAside) {
  const bool byUses = HasUses(CatalogRecord(content, itemId));
  std::int64_t count = 0;
  for (const auto& row : RowsOfItem(db, profileId, itemId)) {
    if ((spareEquipped && IsEquipped(row)) || row.Text(0) == setAside) continue;
    // An item with uses counts by them, another by its instances: two rows with 3 and 4 uses count
    // 7 for the first kind and 2 for the second. A row without uses counts 1 either way.
    count += byUses && !row.IsNull(6) ? row.Int(6) : 1;
  }
  return count;
}

std::optional<TakenItems> TakeItems(Transaction& db, const ServerContent& content, std::string_view profileId,
                                    const std::map<std::string, std::int64_t>& counts, std::string_view setAside) {
  // All counts are checked before a row is touched, so a shortage of the last item leaves the
  // first one whole. A negative count is refused; 0 is met without taking anything.
  for (const auto& [itemId, count] : counts) {
    if (count < 0 || CountOfItem(db, content, profileId, itemId, true, setAside) < count) return std::nullopt;
  }
  TakenItems taken;
  for (const auto& [itemId, count] : counts) {
    const bool byUses = HasUses(CatalogRecord(content, itemId));
    std::int64_t needed = count;
    for (const auto& row : RowsOfItem(db, profileId, itemId)) {
      if (needed == 0) break;
      if (IsEquipped(row) || row.Text(0) == setAside) continue;
      const auto id = row.Text(0);
      // This must follow the same rule as CountOfItem, or the check above could pass and the rows
      // still run out before `needed` reaches 0.
      const std::int64_t held = row.IsNull(6) || !byUses ? 1 : row.Int(6);
      const std::int64_t take = std::min(held, needed);
      needed -= take;
      // Needing 5 from rows with 3 and 4 uses deletes the first, listed in `removed`, and leaves
      // the second with 2, its 2 taken uses noted in `spent`.
      if (take == held) {
        db.Execute("DELETE FROM inventory_items WHERE instance_id = ?", {id});
        taken.removed.push_back(id);
      } else {
        db.Execute("UPDATE inventory_items SET remaining_uses = ? WHERE instance_id = ?", {held - take, id});
        taken.spent[id] += take;
      }
    }
  }
  return taken;
}

std::optional<Json> MoveItem(Transaction& db, std::string_view fromOwner, std::string_view toOwner,
                             std::string_view instanceId) {
  const auto row = InstanceRow(db, fromOwner, instanceId);
  if (!row || IsEquipped(*row)) return std::nullopt;
  const auto data = Json::TryParse(row->Text(10)).value_or(Json());
  if (EqualsIgnoreCase(data["IsInTrading"].StringOr(), "true")) return std::nullopt;
  // The instance gets a new ordinal from the receiver's sequence, since its old one may be in use
  // there and the index on profile and ordinal is unique. The sender is in the condition again, so
  // a row that is no longer his is not moved.
  if (db.Execute("UPDATE inventory_items SET profile_id = ?, ordinal = ? WHERE instance_id = ? AND profile_id = ?",
                 {toOwner, NextOrdinal(db, toOwner), instanceId, fromOwner}) != 1) {
    return std::nullopt;
  }
  return Reread(db, toOwner, instanceId);
}

// Expired rows go as well, since LIVE is not part of this condition.
void DeleteInventoryRows(Transaction& db, std::string_view profileId) {
  db.Execute("DELETE FROM inventory_items WHERE profile_id = ?", {profileId});
}

}  // namespace velkor::server
