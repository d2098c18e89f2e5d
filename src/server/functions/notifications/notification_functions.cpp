// The inbox: notifications sent to one profile (by an operator from the content's definitions, or by another player)
// and global ones that the content defines for everybody; reading one, claiming its reward once, removing it, and the
// count of what is left to do.
//
// The definitions and the inbox's settings are the title data's "QRVNotifications" entry. A profile's copies are
// rows of their own; a global notification is its definition, with each profile's read and removed marks beside it.
// A claim is a unique row, so that a reward is paid once however often it is asked for. A player acts on his own inbox
// only; an operator on the one that the body's "ProfileID" names.

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "server/accounts/account_store.h"
#include "server/accounts/secrets.h"
#include "server/content/server_content.h"
#include "server/functions/cloud_function.h"
#include "server/functions/currency/currency_store.h"
#include "server/functions/inventory/inventory_store.h"
#include "server/functions/profile/profile_levels.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;

const RegisterMigration notificationTables{1900, "notifications", R"(
CREATE TABLE notifications (
  instance_id TEXT PRIMARY KEY,
  profile_id TEXT NOT NULL,
  definition_id TEXT NOT NULL,
  sender_id TEXT NOT NULL,
  created_ms BIGINT NOT NULL,
  content TEXT NOT NULL,
  is_read BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX notifications_by_profile ON notifications (profile_id, created_ms);
CREATE INDEX notifications_by_sender ON notifications (sender_id, created_ms);
CREATE TABLE notification_claims (
  profile_id TEXT NOT NULL,
  instance_id TEXT NOT NULL,
  claimed_ms BIGINT NOT NULL,
  PRIMARY KEY (profile_id, instance_id)
);
CREATE TABLE global_notification_marks (
  profile_id TEXT NOT NULL,
  definition_id TEXT NOT NULL,
  is_read BIGINT NOT NULL DEFAULT 0,
  removed BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (profile_id, definition_id)
)
)"};

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
constexpr int maxNotifications = 100;
/// The most of a profile's own notifications that are read: the newest, however many were sent.
constexpr int maxInbox = 1000;
constexpr std::size_t maxTitle = 120;
constexpr std::size_t maxMessage = 2000;
constexpr std::size_t maxCustomData = 16 * 1024;
/// What one player may send to others in an hour.
constexpr int sendsPerHour = 30;
constexpr std::int64_t hourMs = 3'600'000;
// NOLINTEND(readability-identifier-naming)

const Json& Settings(const ServerContent& content) {
  return content.File("title_data")["Entries"]["QRVNotifications"]["Data"];
}

/// The definition of that id, or null.
const Json& Definition(const ServerContent& content, std::string_view id) {
  for (const auto& definition : Settings(content)["NotificationsList"].Items()) {
    if (definition["ID"].StringOr() == id) return definition;
  }
  static const Json none;
  return none;
}

/// When a definition was made: its "CreatedDate", an ISO 8601 time in universal time; 0 when it has none.
std::int64_t CreatedMs(const Json& definition) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  const auto text = definition["CreatedDate"].StringOr();
  if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &year, &month, &day, &hour, &minute, &second) < 3) return 0;
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok()) return 0;
  const auto time = std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
                    std::chrono::seconds(second);
  return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

/// The time after which a notification made at `createdMs` is gone, or none when notifications live for ever.
std::optional<std::int64_t> ExpiryOf(const ServerContent& content, std::int64_t createdMs) {
  const auto& settings = Settings(content);
  const auto ttl = settings["NotificationSecondsTTL"];
  if (settings["TTL"].IntOr(0) == 0 || !ttl.IsNumber()) return std::nullopt;
  return createdMs + ttl.Int64Or(0) * 1000;
}

bool Expired(const ServerContent& content, std::int64_t createdMs) {
  const auto expiry = ExpiryOf(content, createdMs);
  return expiry && *expiry <= NowMs();
}

/// A reward gives something: an item, a lootbox, a positive amount of a currency, or experience.
bool RewardGives(const Json& reward) {
  if (!reward.IsObject()) return false;
  if (reward["BundledItems"].Size() > 0 || reward["Lootboxes"].Size() > 0) return true;
  for (const auto& [code, amount] : reward["BundledVirtualCurrencies"].Members()) {
    if (amount.Int64Or(0) > 0) return true;
  }
  return reward["AddExpirience"].BoolOr(false) && reward["ExpirienceValue"].Int64Or(0) >= 1;
}

/// What a copy keeps of its definition: the texts, the category, the link, the reward and custom data. A reward that
/// gives nothing is no reward, so that such a notification can be removed once read.
Json ContentOf(const Json& definition) {
  const auto& reward = definition["Reward"];
  const bool hasReward = RewardGives(reward);
  auto content = Json::Object({{"Title", definition["Title"].StringOr()},
                               {"Message", definition["Message"].StringOr()},
                               {"Category", definition["Category"].StringOr()},
                               {"ExternalURL", definition["ExternalURL"].StringOr()},
                               {"HasReward", hasReward},
                               {"VisibleForNewPlayer", definition["VisibleForNewPlayer"].BoolOr(false)},
                               {"CustomDataClassName", definition["CustomDataClassName"].StringOr()},
                               {"CustomRawData", definition["CustomRawData"].StringOr()}});
  if (hasReward) content.Set("Reward", reward);
  return content;
}

/// What a sender's template gives a copy: its texts, reward and custom data, and nothing else that it may carry.
Json TemplateContent(const Json& notificationTemplate) {
  auto definition = Json::Object({{"Title", notificationTemplate["Title"].StringOr()},
                                  {"Message", notificationTemplate["Message"].StringOr()},
                                  {"CustomRawData", notificationTemplate["RawCustomData"].StringOr()}});
  if (notificationTemplate.Has("RewardObject")) definition.Set("Reward", notificationTemplate["RewardObject"]);
  return ContentOf(definition);
}

/// The notification as the game reads it.
Json Record(const Json& content, std::string_view definitionId, std::string_view instanceId, std::int64_t createdMs,
            bool read, bool rewarded, int target) {
  auto record = content;
  record.Set("ID", std::string(definitionId));
  record.Set("InstanceID", std::string(instanceId));
  record.Set("CreatedDate", IsoTime(createdMs));
  record.Set("Read", read);
  record.Set("Target", target);
  record.Set("Rewarded", rewarded);
  return record;
}

bool Claimed(Transaction& db, std::string_view profileId, std::string_view instanceId) {
  return db
      .QueryOne("SELECT 1 FROM notification_claims WHERE profile_id = ? AND instance_id = ?", {profileId, instanceId})
      .has_value();
}

/// 128 random bits in the groups of a GUID.
std::string NewInstanceId() {
  const auto hex = NewToken();
  return fmt::format("{}-{}-{}-{}-{}", hex.substr(0, 8), hex.substr(8, 4), hex.substr(12, 4), hex.substr(16, 4),
                     hex.substr(20, 12));
}

/// One notification of a profile's inbox, found by its instance id: a copy of its own, or a global one.
struct Found {
  Json record;
  bool global = false;
  std::int64_t createdMs = 0;
};

std::optional<Found> FindNotification(Transaction& db, const ServerContent& content, std::string_view profileId,
                                      std::string_view instanceId) {
  if (const auto row = db.QueryOne("SELECT definition_id, created_ms, content, is_read FROM notifications WHERE "
                                   "instance_id = ? AND profile_id = ?",
                                   {instanceId, profileId})) {
    const auto createdMs = row->Int(1);
    if (Expired(content, createdMs)) return std::nullopt;
    return Found{Record(Json::Parse(row->Text(2)), row->Text(0), instanceId, createdMs, row->Bool(3),
                        Claimed(db, profileId, instanceId), 0),
                 false, createdMs};
  }
  const auto& definition = Definition(content, instanceId);
  if (definition.IsNull() || definition["Target"].IntOr(0) != 1) return std::nullopt;
  const auto mark =
      db.QueryOne("SELECT is_read, removed FROM global_notification_marks WHERE profile_id = ? AND definition_id = ?",
                  {profileId, instanceId});
  if (mark && mark->Bool(1)) return std::nullopt;
  const auto createdMs = CreatedMs(definition);
  if (Expired(content, createdMs)) return std::nullopt;
  return Found{Record(ContentOf(definition), instanceId, instanceId, createdMs, mark && mark->Bool(0),
                      Claimed(db, profileId, instanceId), 1),
               true, createdMs};
}

bool ReadAndRewarded(const Json& record) {
  return record["Read"].BoolOr(false) && (!record["HasReward"].BoolOr(false) || record["Rewarded"].BoolOr(false));
}

Json NotFound() {
  return FunctionError(ErrorCode::NOTIFICATION_NOT_FOUND, "Notification not found",
                       protocol::ServiceError::InvalidParams);
}

Json InvalidInput(std::string_view message) {
  return FunctionError(ErrorCode::INVALID_INPUT, message, protocol::ServiceError::InvalidParams);
}

bool InCategory(const Json& record, std::string_view category) {
  return category.empty() || category == "ALL" || record["Category"].StringOr() == category;
}

/// The global notifications that a profile sees, newest first: not removed, not expired, and those kept from new
/// players only when the profile is older than they are.
std::vector<Json> GlobalNotifications(Transaction& db, const ServerContent& content, const AccountRow& account) {
  std::vector<std::pair<std::int64_t, Json>> found;
  for (const auto& definition : Settings(content)["NotificationsList"].Items()) {
    if (definition["Target"].IntOr(0) != 1) continue;
    const auto createdMs = CreatedMs(definition);
    if (!definition["VisibleForNewPlayer"].BoolOr(false) && account.createdMs > createdMs) continue;
    if (auto one = FindNotification(db, content, account.profileId, definition["ID"].StringOr())) {
      found.emplace_back(createdMs, std::move(one->record));
    }
  }
  std::ranges::stable_sort(found, std::greater{}, [](const auto& entry) { return entry.first; });
  std::vector<Json> records;
  records.reserve(found.size());
  for (auto& [createdMs, record] : found) records.push_back(std::move(record));
  return records;
}

/// The profile's own notifications, newest first, without the expired ones.
std::vector<Json> ProfileNotifications(Transaction& db, const ServerContent& content, std::string_view profileId) {
  std::vector<Json> records;
  const auto rows = db.Query(
      "SELECT n.instance_id, n.definition_id, n.created_ms, n.content, n.is_read, "
      "CASE WHEN c.instance_id IS NULL THEN 0 ELSE 1 END "
      "FROM notifications n LEFT JOIN notification_claims c "
      "ON c.profile_id = n.profile_id AND c.instance_id = n.instance_id "
      "WHERE n.profile_id = ? ORDER BY n.created_ms DESC, n.instance_id LIMIT ?",
      {profileId, maxInbox});
  for (const auto& row : rows) {
    if (Expired(content, row.Int(2))) continue;
    records.push_back(
        Record(Json::Parse(row.Text(3)), row.Text(1), row.Text(0), row.Int(2), row.Bool(4), row.Bool(5), 0));
  }
  return records;
}

// ---- the functions ----

Json GetNotifications(FunctionCall& call) {
  const auto profileId = call.TargetProfile();
  const auto account = FindAccount(call.db, profileId);
  if (!account) return FunctionError(ErrorCode::UNKNOWN, "User not found", protocol::ServiceError::AccountNotFound);
  const Json& asked = call.parameter["MaxCount"];
  const int maxCount =
      asked.IsNumber() ? std::clamp(asked.IntOr(maxNotifications), 0, maxNotifications) : maxNotifications;
  const auto category = call.parameter["Category"].StringOr();
  const bool global = call.parameter["Request"].IntOr(0) == 1;
  auto list = Json::Array();
  for (auto& record : global ? GlobalNotifications(call.db, call.content, *account)
                             : ProfileNotifications(call.db, call.content, profileId)) {
    if (static_cast<int>(list.Size()) >= maxCount) break;
    if (InCategory(record, category)) list.Push(std::move(record));
  }
  return Json::Object({{"Notifications", std::move(list)}});
}

Json ReadNotification(FunctionCall& call) {
  const auto profileId = call.TargetProfile();
  const auto instanceId = call.parameter["ID"].StringOr();
  auto found = FindNotification(call.db, call.content, profileId, instanceId);
  if (!found) return NotFound();
  if (found->global) {
    call.db.Execute(
        "INSERT INTO global_notification_marks (profile_id, definition_id, is_read) VALUES (?, ?, 1) "
        "ON CONFLICT (profile_id, definition_id) DO UPDATE SET is_read = 1",
        {profileId, instanceId});
  } else {
    call.db.Execute("UPDATE notifications SET is_read = 1 WHERE instance_id = ? AND profile_id = ?",
                    {instanceId, profileId});
  }
  found->record.Set("Read", true);
  return Json::Object({{"Notification", std::move(found->record)}});
}

/// Pays a reward to the profile and returns what it granted, as the game's `GrantRewardResult`.
Json GrantReward(FunctionCall& call, std::string_view profileId, const Json& reward) {
  auto granted = Json::Object();
  for (const auto& [code, amount] : reward["BundledVirtualCurrencies"].Members()) {
    const auto added = GrantCurrency(call.db, call.content, profileId, code, amount.Int64Or(0));
    if (added > 0) granted.Set(code, granted[code].Int64Or(0) + added);
  }
  if (reward["AddExpirience"].BoolOr(false) && reward["ExpirienceValue"].Int64Or(0) >= 1) {
    AddExperience(call.db, call.content, profileId,
                  std::min(reward["ExpirienceValue"].Int64Or(0), MaxExperiencePerGrant));
  }
  auto items = GrantRewardItems(call.db, call.content, profileId, reward);
  for (const auto& [code, amount] : items.currencies) granted.Set(code, granted[code].Int64Or(0) + amount);
  return Json::Object({{"OriginReward", reward},
                       {"GrantedInstances", std::move(items.instances)},
                       {"GrantedCurrencies", std::move(granted)}});
}

Json ClaimNotificationReward(FunctionCall& call) {
  const auto profileId = call.TargetProfile();
  const auto instanceId = call.parameter["ID"].StringOr();
  auto found = FindNotification(call.db, call.content, profileId, instanceId);
  if (!found) return NotFound();
  if (!found->record["HasReward"].BoolOr(false)) {
    return FunctionError(ErrorCode::REWARD_NOT_FOUND, "This notification has no reward");
  }
  // The claim's row is its receipt: a second claim is refused by the database.
  if (call.db.Execute("INSERT INTO notification_claims (profile_id, instance_id, claimed_ms) VALUES (?, ?, ?) "
                      "ON CONFLICT DO NOTHING",
                      {profileId, instanceId, NowMs()}) == 0) {
    return FunctionError(ErrorCode::ALREADY_REWARDED, "The reward has already been claimed");
  }
  // Claiming opens the notification too: a reward is claimed from what the player has read.
  if (found->global) {
    call.db.Execute(
        "INSERT INTO global_notification_marks (profile_id, definition_id, is_read) VALUES (?, ?, 1) "
        "ON CONFLICT (profile_id, definition_id) DO UPDATE SET is_read = 1",
        {profileId, instanceId});
  } else {
    call.db.Execute("UPDATE notifications SET is_read = 1 WHERE instance_id = ? AND profile_id = ?",
                    {instanceId, profileId});
  }
  auto granted = GrantReward(call, profileId, found->record["Reward"]);
  found->record.Set("Read", true);
  found->record.Set("Rewarded", true);
  return Json::Object({{"RewardResult", std::move(granted)}, {"Notification", std::move(found->record)}});
}

Json RemoveNotificationReward(FunctionCall& call) {
  const auto profileId = call.TargetProfile();
  const auto instanceId = call.parameter["ID"].StringOr();
  auto found = FindNotification(call.db, call.content, profileId, instanceId);
  if (!found) return NotFound();
  if (!ReadAndRewarded(found->record)) {
    return InvalidInput("Only a notification that is read, with its reward claimed, can be removed");
  }
  if (found->global) {
    call.db.Execute(
        "INSERT INTO global_notification_marks (profile_id, definition_id, is_read, removed) VALUES (?, ?, 1, 1) "
        "ON CONFLICT (profile_id, definition_id) DO UPDATE SET removed = 1",
        {profileId, instanceId});
  } else {
    call.db.Execute("DELETE FROM notifications WHERE instance_id = ? AND profile_id = ?", {instanceId, profileId});
  }
  return Json::Object({{"Notification", std::move(found->record)}});
}

Json GetNotificationBadge(FunctionCall& call) {
  // The count of the inbox's own notifications that still ask something of the player: what the inbox window shows.
  int count = 0;
  for (const auto& record : ProfileNotifications(call.db, call.content, call.TargetProfile())) {
    if (!ReadAndRewarded(record)) ++count;
  }
  return Json::Object({{"Count", count}});
}

/// A new copy in the inbox of `profileId`, returned as the game reads it.
Json Deliver(FunctionCall& call, std::string_view profileId, std::string_view definitionId, const Json& content) {
  const auto instanceId = NewInstanceId();
  const auto createdMs = NowMs();
  call.db.Execute(
      "INSERT INTO notifications (instance_id, profile_id, definition_id, sender_id, created_ms, content) "
      "VALUES (?, ?, ?, ?, ?, ?)",
      {instanceId, profileId, definitionId, call.caller.profileId, createdMs, content.Dump()});
  return Record(content, definitionId, instanceId, createdMs, false, false, 0);
}

Json SendNotificationToProfile(FunctionCall& call) {
  const auto toProfileId = call.parameter["ToProfileID"].StringOr();
  const auto& notificationTemplate = call.parameter["NotificationTemplate"];
  if (!notificationTemplate.IsObject()) return InvalidInput("\"NotificationTemplate\" is missing");
  const auto title = notificationTemplate["Title"].StringOr();
  if (title.empty() || title.size() > maxTitle) {
    return InvalidInput(fmt::format("The title is 1 to {} characters long", maxTitle));
  }
  if (notificationTemplate["Message"].StringOr().size() > maxMessage) {
    return InvalidInput(fmt::format("The message is at most {} characters long", maxMessage));
  }
  if (notificationTemplate["RawCustomData"].StringOr().size() > maxCustomData) {
    return InvalidInput("The custom data is too long");
  }
  // Players send words; only an operator may attach a reward, or every player could pay himself.
  if (!call.caller.isOperator && RewardGives(notificationTemplate["RewardObject"])) {
    return FunctionError(ErrorCode::INVALID_INPUT, "Only the game can attach rewards to notifications",
                         protocol::ServiceError::NotAuthorized);
  }
  if (!FindAccount(call.db, toProfileId)) {
    return FunctionError(ErrorCode::UNKNOWN, "User not found", protocol::ServiceError::AccountNotFound);
  }
  if (!call.caller.isOperator) {
    const auto sent = call.db.QueryOne("SELECT COUNT(*) FROM notifications WHERE sender_id = ? AND created_ms > ?",
                                       {call.caller.profileId, NowMs() - hourMs});
    if (sent && sent->Int(0) >= sendsPerHour) {
      return FunctionError(ErrorCode::INVALID_INPUT, "Too many notifications sent; try again later",
                           protocol::ServiceError::TooManyRequests);
    }
  }
  // A player's notification is a definition of its own.
  return Json::Object(
      {{"Notification", Deliver(call, toProfileId, NewInstanceId(), TemplateContent(notificationTemplate))}});
}

Json SendNotification(FunctionCall& call) {
  const auto profileId = call.TargetProfile();
  const auto definitionId = call.parameter["NotificationID"].StringOr();
  const auto& definition = Definition(call.content, definitionId);
  if (definition.IsNull()) return NotFound();
  if (!FindAccount(call.db, profileId)) {
    return FunctionError(ErrorCode::UNKNOWN, "User not found", protocol::ServiceError::AccountNotFound);
  }
  return Json::Object({{"Notification", Deliver(call, profileId, definitionId, ContentOf(definition))}});
}

const RegisterFunction registrations[] = {
    {"GetNotifications", Access::Player, &GetNotifications},
    {"ReadNotification", Access::Player, &ReadNotification, Storage::Writes},
    {"ClaimNotificationReward", Access::Player, &ClaimNotificationReward, Storage::Writes},
    {"RemoveNotificationReward", Access::Player, &RemoveNotificationReward, Storage::Writes},
    {"GetNotificationBadge", Access::Player, &GetNotificationBadge},
    {"SendNotificationToProfile", Access::Player, &SendNotificationToProfile, Storage::Writes},
    {"SendNotification", Access::Operator, &SendNotification, Storage::Writes},
};

}  // namespace
}  // namespace velkor::server
