/*
 * Keeps a profile's own rows (data texts, avatar choice, owned avatars, online mark) and builds
 * from them the JSON that the cloud functions return. Each function works inside the transaction
 * it is handed and commits nothing itself. Writes are upserts, so a profile needs no rows
 * beforehand, and reads treat a missing row as defaults or leave the entry out. `ProfileEntity`
 * draws most of this together with level, clan and statistics, while `AvatarStates` joins the
 * content's avatar table with what one player owns and has reached. Limits on data are separate
 * checks that callers run before they write.
 */
#include "server/functions/profile/profile_store.h"

#include "server/accounts/account_store.h"
#include "server/functions/clans/clan_store.h"
#include "server/functions/leaderboards/statistics_store.h"
#include "server/functions/profile/profile_levels.h"
#include "server/functions/title_data/title_data.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

// The primary keys carry the upserts below: each ON CONFLICT clause relies on one. The defaults in
// `profile_avatars` let the id and the address be written separately. No table refers to the
// accounts by a foreign key, so deleting an account does not clear these rows; `DeleteProfileRows`
// must.
const RegisterMigration profileTables{1000, "profiles", R"(
CREATE TABLE profile_data (
  profile_id TEXT NOT NULL,
  data_key TEXT NOT NULL,
  value TEXT NOT NULL,
  updated_ms BIGINT NOT NULL,
  PRIMARY KEY (profile_id, data_key)
);
CREATE TABLE profile_avatars (
  profile_id TEXT PRIMARY KEY,
  avatar_id TEXT NOT NULL DEFAULT '',
  avatar_url TEXT NOT NULL DEFAULT ''
);
CREATE TABLE profile_owned_avatars (
  profile_id TEXT NOT NULL,
  avatar_id TEXT NOT NULL,
  PRIMARY KEY (profile_id, avatar_id)
);
CREATE TABLE profile_online (
  profile_id TEXT PRIMARY KEY,
  last_seen_ms BIGINT NOT NULL,
  threshold_ms BIGINT NOT NULL
);
CREATE TABLE profile_bans (
  ban_id TEXT PRIMARY KEY,
  profile_id TEXT NOT NULL,
  reason TEXT NOT NULL,
  created_ms BIGINT NOT NULL,
  expires_ms BIGINT,
  active BIGINT NOT NULL
);
CREATE INDEX profile_bans_profile ON profile_bans (profile_id)
)"};

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
/// Only the player and the server see profile data.
constexpr std::string_view privatePermission = "Private";
// NOLINTEND(readability-identifier-naming)

}  // namespace

// The result is the refusal: a text means the key is bad, and nothing means it may be used.
std::optional<std::string> CheckDataKey(std::string_view key) {
  if (key.empty() || key.size() > MaxDataKeyLength) {
    return fmt::format("A profile data key has 1 to {} characters", MaxDataKeyLength);
  }
  for (const char c : key) {
    // Plain char may be signed. Without the cast a UTF-8 byte such as 0xC3 would compare as -61,
    // fall below 0x20 and make an accented letter count as a control character.
    if (static_cast<unsigned char>(c) < 0x20) return std::string("A profile data key has no control characters");
  }
  return std::nullopt;
}

std::optional<std::string> CheckDataValue(std::string_view value) {
  // Only the upper bound is checked, so an empty value can be stored.
  if (value.size() > MaxDataValueBytes) {
    return fmt::format("A profile data value holds at most {} bytes", MaxDataValueBytes);
  }
  return std::nullopt;
}

Json ReadProfileData(Transaction& db, std::string_view profileId, const std::vector<std::string>& keys) {
  auto data = Json::Object();
  for (const auto& key : keys) {
    // A key named twice is read once. One without a row is skipped below, so the reply may hold
    // fewer entries than were asked for.
    if (data.Has(key)) continue;
    const auto row = db.QueryOne("SELECT value, updated_ms FROM profile_data WHERE profile_id = ? AND data_key = ?",
                                 {profileId, key});
    if (!row) continue;
    data.Set(key, Json::Object({{"Value", row->Text(0)},
                                {"LastUpdated", IsoTime(row->Int(1))},
                                {"Permission", std::string(privatePermission)}}));
  }
  return data;
}

// Gives each entry the same form as `ReadProfileData`, but for all keys of the profile, in key
// order.
Json AllUserData(Transaction& db, std::string_view profileId) {
  auto data = Json::Object();
  for (const auto& row :
       db.Query("SELECT data_key, value, updated_ms FROM profile_data WHERE profile_id = ? ORDER BY data_key",
                {profileId})) {
    data.Set(row.Text(0), Json::Object({{"Value", row.Text(1)},
                                        {"LastUpdated", IsoTime(row.Int(2))},
                                        {"Permission", std::string(privatePermission)}}));
  }
  return data;
}

// The short form, key to text without time or permission, which `ProfileEntity` places under
// "ProfileData".
Json AllProfileData(Transaction& db, std::string_view profileId) {
  auto data = Json::Object();
  for (const auto& row :
       db.Query("SELECT data_key, value FROM profile_data WHERE profile_id = ? ORDER BY data_key", {profileId})) {
    data.Set(row.Text(0), row.Text(1));
  }
  return data;
}

// Stores what it is given: callers run `CheckDataKey` and `CheckDataValue` first. Writing an
// existing key replaces its value and its time.
void WriteProfileData(Transaction& db, std::string_view profileId, std::string_view key, std::string_view value,
                      std::int64_t nowMs) {
  db.Execute(
      "INSERT INTO profile_data (profile_id, data_key, value, updated_ms) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (profile_id, data_key) DO UPDATE SET value = excluded.value, updated_ms = excluded.updated_ms",
      {profileId, key, value, nowMs});
}

AvatarRow ReadAvatar(Transaction& db, std::string_view profileId) {
  AvatarRow avatar;
  // A profile that has not set an avatar has no row, and the defaults of `AvatarRow` are returned.
  if (const auto row =
          db.QueryOne("SELECT avatar_id, avatar_url FROM profile_avatars WHERE profile_id = ?", {profileId})) {
    avatar.avatarId = row->Text(0);
    avatar.avatarUrl = row->Text(1);
  }
  return avatar;
}

void WriteAvatarId(Transaction& db, std::string_view profileId, std::string_view avatarId) {
  // On conflict only the id changes, so a stored address survives. A first write leaves the
  // address at its column default, the empty text.
  db.Execute(
      "INSERT INTO profile_avatars (profile_id, avatar_id) VALUES (?, ?) "
      "ON CONFLICT (profile_id) DO UPDATE SET avatar_id = excluded.avatar_id",
      {profileId, avatarId});
}

void WriteAvatarUrl(Transaction& db, std::string_view profileId, std::string_view url) {
  // The counterpart of `WriteAvatarId`: the address changes and the selected id stays.
  db.Execute(
      "INSERT INTO profile_avatars (profile_id, avatar_url) VALUES (?, ?) "
      "ON CONFLICT (profile_id) DO UPDATE SET avatar_url = excluded.avatar_url",
      {profileId, url});
}

// The table lies two layers deep: the title entry is a JSON text whose "CustomRawData" is itself a
// text holding JSON, so it is parsed twice. A failure at any step gives null, which callers take
// as "no table". A table returned here is sure to have an "Avatars" array.
Json AvatarTable(const ServerContent& content) {
  const auto text = PublicTitleEntry(content, "QRVProfileAvatarsTable");
  if (!text) return Json();
  const auto record = Json::TryParse(*text);
  if (!record) return Json();
  auto table = Json::TryParse((*record)["CustomRawData"].StringOr());
  if (!table || !(*table)["Avatars"].IsArray()) return Json();
  return *table;
}

bool OwnsAvatar(Transaction& db, std::string_view profileId, std::string_view avatarId) {
  return db
      .QueryOne("SELECT 1 FROM profile_owned_avatars WHERE profile_id = ? AND avatar_id = ?", {profileId, avatarId})
      .has_value();
}

// True only when the row is new. `PurchaseProfileAvatar` relies on this to charge once; a second
// call for the same avatar inserts nothing and returns false.
bool AddOwnedAvatar(Transaction& db, std::string_view profileId, std::string_view avatarId) {
  return db.Execute("INSERT INTO profile_owned_avatars (profile_id, avatar_id) VALUES (?, ?) ON CONFLICT DO NOTHING",
                    {profileId, avatarId}) > 0;
}

Json AvatarStates(Transaction& db, const ServerContent& content, std::string_view profileId) {
  auto states = Json::Array();
  const auto table = AvatarTable(content);
  if (table.IsNull()) return Json::Object({{"AvatarStates", std::move(states)}});
  const auto selected = ReadAvatar(db, profileId).avatarId;
  // The level is worked out once, as it is the same for every avatar; ownership is queried for
  // each one in the loop.
  const int level = LevelOf(content, ProfileExperience(db, profileId));
  for (const auto& avatar : table["Avatars"].Items()) {
    const auto id = avatar["ID"].StringOr();
    // The limit itself is enough: with a limit of 5, level 4 is locked and level 5 is not. Without
    // "HasLevelLimit" any "LevelLimit" is ignored.
    const bool lockedByLevel = avatar["HasLevelLimit"].BoolOr(false) && level < avatar["LevelLimit"].IntOr(0);
    const bool purchased = OwnsAvatar(db, profileId, id);
    const bool purchasable = avatar["Purchasable"].BoolOr(false);
    // A copy, so each state keeps all the fields of its avatar. `PurchaseProfileAvatar` reads
    // "LevelLimit" from it.
    auto state = avatar;
    // A level lock outweighs ownership. Past it, an avatar that is not purchasable is free to use,
    // and a purchasable one must be owned.
    state.Set("IsAvailable", !lockedByLevel && (!purchasable || purchased));
    state.Set("Purchased", purchased);
    // Without the first test, an avatar that lacks an id would show as selected for a player who
    // has chosen none.
    state.Set("Selected", !selected.empty() && selected == id);
    state.Set("LockedByLevel", lockedByLevel);
    states.Push(std::move(state));
  }
  return Json::Object({{"AvatarStates", std::move(states)}});
}

Json OnlineStatus(Transaction& db, std::string_view profileId, std::int64_t nowMs) {
  std::int64_t lastSeen = 0;
  std::int64_t threshold = 0;
  if (const auto row =
          db.QueryOne("SELECT last_seen_ms, threshold_ms FROM profile_online WHERE profile_id = ?", {profileId})) {
    lastSeen = row->Int(0);
    threshold = row->Int(1);
  }
  // A last sight of 0 stands for never seen. Seen at 40,000 with a threshold of 60,000, a profile
  // is online up to 100,000 and offline at 100,001. "LastSeenOnlineTimeStamp" is the time gone by,
  // not a moment, and is held at 0 when the stored time lies ahead of `nowMs`.
  return Json::Object({{"IsOnline", lastSeen > 0 && nowMs - lastSeen <= threshold},
                       {"LastUpdate", IsoTime(lastSeen)},
                       {"ServerTime", IsoTime(nowMs)},
                       {"LastSeenOnlineTimeStamp", lastSeen > 0 ? std::max<std::int64_t>(nowMs - lastSeen, 0) : 0}});
}

// Name and id come with every entity; each further part costs its own queries and is added only
// when its flag in `constraints` is true. An unrequested part has no key at all. Nothing is
// returned when there is no account.
std::optional<Json> ProfileEntity(Transaction& db, const ServerContent& content, std::string_view profileId,
                                  const Json& constraints, const ViewerRights& viewer, std::int64_t nowMs) {
  const auto account = FindAccount(db, profileId);
  if (!account) return std::nullopt;
  auto entity = Json::Object({{"ProfileID", account->profileId}, {"DisplayName", account->displayName}});
  if (constraints["LoadAvatar"].BoolOr(false)) {
    const auto avatar = ReadAvatar(db, profileId);
    entity.Set("Avatar", Json::Object({{"AvatarURL", avatar.avatarUrl}, {"AvatarID", avatar.avatarId}}));
  }
  if (constraints["LoadClan"].BoolOr(false)) {
    const auto clan = ClanOfProfile(db, profileId);
    entity.Set("ClanID", clan ? clan->clanId : std::string());
    // A profile without a clan still gets both keys, "ClanID" empty and "ClanEntity" null, so the
    // client can tell it from a clan that was not asked for.
    const auto clanEntity =
        clan ? ClanEntity(db, content, clan->clanId, ClanEntityShown(), viewer.profileId) : std::nullopt;
    entity.Set("ClanEntity", clanEntity.value_or(Json()));
  }
  if (constraints["LoadLevel"].BoolOr(false)) {
    const auto experience = ProfileExperience(db, profileId);
    entity.Set("Level", Json::Object({{"Expirience", experience}, {"Level", LevelOf(content, experience)}}));
  }
  if (constraints["LoadStatistics"].BoolOr(false)) {
    auto statistics = Json::Object();
    for (const auto& held : StatisticsOf(db, content, profileId))
      statistics.Set(held.name, Json::Object({{"Value", held.value}, {"Position", held.position}}));
    entity.Set("Statistics", std::move(statistics));
  }
  if (constraints["LoadOnlineStatus"].BoolOr(false)) entity.Set("OnlineStatus", OnlineStatus(db, profileId, nowMs));
  // For any viewer but the player and an operator the data is left out without an error, so one
  // request can serve for own and foreign profiles.
  if (constraints["LoadProfileData"].BoolOr(false) && (viewer.isOperator || viewer.profileId == profileId)) {
    entity.Set("ProfileData", Json::Object({{"Data", AllProfileData(db, profileId)}}));
  }
  return entity;
}

void DeleteProfileRows(Transaction& db, std::string_view profileId) {
  // Covers the level tables as well as those created above. Bans go too, though revoking keeps
  // them. The account row is left to the caller, and a new table keyed by `profile_id` must be
  // added here.
  for (const char* table : {"profile_data", "profile_avatars", "profile_owned_avatars", "profile_online",
                            "profile_bans", "profile_levels", "profile_level_rewards", "profile_experience_grants"}) {
    db.Execute(fmt::format("DELETE FROM {} WHERE profile_id = ?", table), {profileId});
  }
}

}  // namespace velkor::server
