// The profile's cloud functions: display name, details of profiles, profile data, avatar, online mark and the
// account's deletion. Each acts on the caller's own profile (`TargetProfile`): a body that names another player
// reaches only the caller's own data, but for an operator.

#include "server/accounts/account_rules.h"
#include "server/accounts/account_store.h"
#include "server/content/server_content.h"
#include "server/files/cloud_files.h"
#include "server/functions/chat/chat_rules.h"
#include "server/functions/clans/clan_store.h"
#include "server/functions/cloud_function.h"
#include "server/functions/currency/currency_store.h"
#include "server/functions/leaderboards/statistics_store.h"
#include "server/functions/profile/profile_store.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;

Json InvalidInput(std::string_view message) {
  return FunctionError(ErrorCode::INVALID_INPUT, message, protocol::ServiceError::InvalidParams);
}

Json UnknownProfile() {
  return FunctionError(ErrorCode::UNKNOWN, "User not found", protocol::ServiceError::AccountNotFound);
}

/// A list of texts from the body, or nothing when it is not one or is longer than `most`.
std::optional<std::vector<std::string>> TextList(const Json& value, int most) {
  // The length is checked before anything is copied. An empty array is a valid list and comes back
  // empty, which callers can tell from a refusal.
  if (!value.IsArray() || static_cast<int>(value.Items().size()) > most) return std::nullopt;
  std::vector<std::string> texts;
  for (const auto& item : value.Items()) {
    // One item that is not a text refuses the whole list; it is not skipped.
    if (!item.IsString()) return std::nullopt;
    texts.push_back(item.AsString());
  }
  return texts;
}

// Rights follow who asks, not whose profile is read: `ProfileEntity` compares this id with the
// profile's to decide whether private data may be shown.
ViewerRights Viewer(const FunctionCall& call) { return {call.caller.profileId, call.caller.isOperator}; }

// ---- display name ----

Json UpdateProfileDisplayName(FunctionCall& call) {
  // The checks run from the name itself to the database: its form, its words when asked, the
  // account, then whether another profile holds it. Only a name that passes them all is written.
  const auto profileId = call.TargetProfile();
  const auto name = call.parameter["DisplayName"].StringOr();
  if (const auto refusal = CheckDisplayName(name)) return InvalidInput(refusal->message);
  // A missing "ProfanityCheck" counts as false, and then the chat rules are not even read.
  if (call.parameter["ProfanityCheck"].BoolOr(false) &&
      Censor(name, ReadChatRules(call.content).badWords, DefaultCensorChar).found) {
    return FunctionError(ErrorCode::DISPLAY_NAME_NOT_AVAILABLE, "This display name is not allowed",
                         protocol::ServiceError::InvalidParams);
  }
  if (!FindAccount(call.db, profileId)) return UnknownProfile();
  // Names are compared by their key, not by the text as typed. The holder may be this same
  // profile, which lets a player change to another spelling that yields the same key.
  const auto key = NameKey(name);
  if (const auto holder = call.db.QueryOne("SELECT profile_id FROM accounts WHERE display_name_key = ?", {key});
      holder && holder->Text(0) != profileId) {
    return FunctionError(ErrorCode::DISPLAY_NAME_NOT_AVAILABLE, "This display name is already taken",
                         protocol::ServiceError::InvalidParams);
  }
  SetDisplayName(call.db, profileId, name);
  return Json::Object({{"DisplayName", name}});
}

// ---- details ----

Json GetProfileDetail(FunctionCall& call) {
  // Takes the id from the body without `TargetProfile`, because others may look at a profile. What
  // they may not see is withheld in `ProfileEntity` through the viewer's rights.
  auto profileId = call.parameter["ProfileID"].StringOr();
  if (profileId.empty()) profileId = call.caller.profileId;
  const auto entity =
      ProfileEntity(call.db, call.content, profileId, call.parameter["Constraints"], Viewer(call), NowMs());
  if (!entity) return UnknownProfile();
  return *entity;
}

Json GetProfileDetailByDisplayName(FunctionCall& call) {
  const auto name = call.parameter["DisplayName"].StringOr();
  const auto row = call.db.QueryOne("SELECT profile_id FROM accounts WHERE display_name_key = ?", {NameKey(name)});
  // An empty name is refused even if a row should match its key, and gets the same answer as a
  // name nobody holds.
  if (name.empty() || !row) return UnknownProfile();
  const auto entity =
      ProfileEntity(call.db, call.content, row->Text(0), call.parameter["Constraints"], Viewer(call), NowMs());
  if (!entity) return UnknownProfile();
  return *entity;
}

// Unknown ids are left out of the reply instead of failing the call: for ["A", "B", "A"] with no
// account B, "Profiles" holds A alone. The caller finds the missing ones by comparing keys.
Json GetProfilesDetails(FunctionCall& call) {
  const auto ids = TextList(call.parameter["ProfilesIDs"], MaxProfilesPerCall);
  if (!ids) return InvalidInput(fmt::format("\"ProfilesIDs\" is a list of at most {} ids", MaxProfilesPerCall));
  auto profiles = Json::Object();
  // Read once, so the online states of all the profiles are measured against the same moment.
  const auto now = NowMs();
  for (const auto& id : *ids) {
    // A repeated id would only build the same entity again, with all its queries.
    if (profiles.Has(id)) continue;
    if (auto entity = ProfileEntity(call.db, call.content, id, call.parameter["Constraints"], Viewer(call), now)) {
      profiles.Set(id, std::move(*entity));
    }
  }
  return Json::Object({{"Profiles", std::move(profiles)}});
}

// ---- profile data ----

Json GetProfilesData(FunctionCall& call) {
  // An empty list is accepted and gives empty "Data". Keys the profile has no value for are absent
  // from the reply, as `ReadProfileData` skips them.
  const auto keys = TextList(call.parameter["Keys"], MaxDataKeysPerCall);
  if (!keys) return InvalidInput(fmt::format("\"Keys\" is a list of at most {} keys", MaxDataKeysPerCall));
  return Json::Object({{"Data", ReadProfileData(call.db, call.TargetProfile(), *keys)}, {"DataVersion", 0}});
}

Json SetProfilesData(FunctionCall& call) {
  const auto key = call.parameter["Key"].StringOr();
  const auto& value = call.parameter["Value"];
  // `WriteProfileData` checks nothing itself, so the key, the type and the size of the value must
  // all be settled before it is called.
  if (const auto refusal = CheckDataKey(key)) return InvalidInput(*refusal);
  if (!value.IsString()) return InvalidInput("\"Value\" is a text");
  if (const auto refusal = CheckDataValue(value.AsString())) return InvalidInput(*refusal);
  WriteProfileData(call.db, call.TargetProfile(), key, value.AsString(), NowMs());
  return Json::Object();
}

// Works in two passes: the first checks each entry, the second writes. If the third of three
// entries is bad, the first two are not stored either. Merging the loops would put writes ahead of
// a refusal.
Json SetProfilesMultiplyData(FunctionCall& call) {
  const auto& dictionary = call.parameter["Dictionary"];
  if (!dictionary.IsObject() || static_cast<int>(dictionary.Members().size()) > MaxDataKeysPerCall) {
    return InvalidInput(fmt::format("\"Dictionary\" is an object of at most {} texts", MaxDataKeysPerCall));
  }
  for (const auto& [key, value] : dictionary.Members()) {
    if (const auto refusal = CheckDataKey(key)) return InvalidInput(*refusal);
    if (!value.IsString()) return InvalidInput(fmt::format("The value of \"{}\" is a text", key));
    if (const auto refusal = CheckDataValue(value.AsString())) return InvalidInput(*refusal);
  }
  // One target and one time for the whole batch, so entries written together carry the same
  // "LastUpdated".
  const auto profileId = call.TargetProfile();
  const auto now = NowMs();
  for (const auto& [key, value] : dictionary.Members())
    WriteProfileData(call.db, profileId, key, value.AsString(), now);
  return Json::Object();
}

// ---- avatar ----

Json UpdateProfileImageURL(FunctionCall& call) {
  // An empty or missing address is allowed and clears the stored one. Any other text needs one of
  // the two prefixes and must keep to the length limit.
  const auto url = call.parameter["URL"].StringOr();
  const bool web = url.starts_with("https://") || url.starts_with("http://");
  if (!url.empty() && (!web || url.size() > MaxUrlLength)) {
    return InvalidInput(
        fmt::format("An avatar address is an http or https address of at most {} characters", MaxUrlLength));
  }
  WriteAvatarUrl(call.db, call.TargetProfile(), url);
  return Json::Object();
}

/// The avatar of the table with this id, or null.
Json FindAvatar(const Json& table, std::string_view id) {
  // A null table gives the same null as an unknown id, so callers can pass the result of
  // `AvatarTable` straight in. They then report a missing table as an avatar that was not found.
  if (table.IsNull()) return Json();
  for (const auto& avatar : table["Avatars"].Items()) {
    if (avatar["ID"].StringOr() == id) return avatar;
  }
  return Json();
}

/// The state of one avatar among the player's states, or null.
Json FindState(const Json& states, std::string_view id) {
  // Expects the object that `AvatarStates` returns, whose "AvatarStates" array is present even
  // when there is no table. The first state with the id wins.
  for (const auto& state : states["AvatarStates"].Items()) {
    if (state["ID"].StringOr() == id) return state;
  }
  return Json();
}

// Selects an avatar the player may already use. Ownership and level are not tested here but taken
// from "IsAvailable", so selection follows the same rule the client is shown.
Json UpdateProfileAvatarID(FunctionCall& call) {
  const auto profileId = call.TargetProfile();
  const auto id = call.parameter["ID"].StringOr();
  auto table = AvatarTable(call.content);
  // Without this check a missing table would give an empty list of states, and the call would
  // answer that the avatar is unknown.
  if (table.IsNull()) return FunctionError(ErrorCode::AVATAR_TABLE_NOT_FOUND, "There is no avatar table");
  const auto state = FindState(AvatarStates(call.db, call.content, profileId), id);
  if (state.IsNull()) return FunctionError(ErrorCode::AVATAR_NOT_FOUND, fmt::format("There is no avatar \"{}\"", id));
  if (!state["IsAvailable"].BoolOr(false)) {
    return FunctionError(ErrorCode::AVATAR_NOT_AVAILABLE, fmt::format("The avatar \"{}\" is not yours yet", id));
  }
  WriteAvatarId(call.db, profileId, id);
  // The states are built again after the write, so that "Selected" has moved to the new avatar in
  // the reply.
  return Json::Object({{"SelectedAvatarID", id}, {"UpdatedStates", AvatarStates(call.db, call.content, profileId)}});
}

// Gives an avatar without looking at its price or its level limit. A granted avatar with a level
// limit is owned at once, but stays unavailable until the player reaches that level.
Json GrantProfileAvatar(FunctionCall& call) {
  const auto profileId = call.TargetProfile();
  const auto id = call.parameter["ID"].StringOr();
  if (FindAvatar(AvatarTable(call.content), id).IsNull()) {
    return FunctionError(ErrorCode::AVATAR_NOT_FOUND, fmt::format("There is no avatar \"{}\"", id));
  }
  if (!FindAccount(call.db, profileId)) return UnknownProfile();
  // The result is ignored on purpose of the reply: granting an avatar the player already owns
  // changes nothing and still succeeds.
  AddOwnedAvatar(call.db, profileId, id);
  return Json::Object({{"GrantedAvatarID", id}, {"UpdatedStates", AvatarStates(call.db, call.content, profileId)}});
}

// Checks that the avatar exists, is for sale and is not locked by level, then adds the owned row
// and charges last. The reply's states are read after both writes, so they show the avatar as
// purchased.
Json PurchaseProfileAvatar(FunctionCall& call) {
  const auto profileId = call.TargetProfile();
  const auto id = call.parameter["ID"].StringOr();
  const auto avatar = FindAvatar(AvatarTable(call.content), id);
  if (avatar.IsNull()) return FunctionError(ErrorCode::AVATAR_NOT_FOUND, fmt::format("There is no avatar \"{}\"", id));
  const auto& price = avatar["Price"];
  // All three must hold: the flag, a currency and a price above 0. A purchasable avatar priced at
  // 0 is therefore refused here, not given away.
  if (!avatar["Purchasable"].BoolOr(false) || price["CurrencyID"].StringOr().empty() ||
      price["CurrencyValue"].IntOr(0) <= 0) {
    return FunctionError(ErrorCode::AVATAR_HAS_NO_PRICE, fmt::format("The avatar \"{}\" is not for sale", id));
  }
  // The states are built from the same table the avatar was found in, so a state with this id
  // exists.
  const auto state = FindState(AvatarStates(call.db, call.content, profileId), id);
  // Tests the level lock alone. "IsAvailable" would not do, since it is false for each purchasable
  // avatar not yet owned, which is just what is being bought.
  if (state["LockedByLevel"].BoolOr(false)) {
    return FunctionError(ErrorCode::AVATAR_NOT_AVAILABLE,
                         fmt::format("avatar available at level {}", state["LevelLimit"].IntOr(0)));
  }
  // The owned row is unique, so of two purchases at once only one adds it and charges; a refused charge rolls the
  // row back with the rest of the transaction.
  if (!AddOwnedAvatar(call.db, profileId, id)) {
    return FunctionError(ErrorCode::ALREADY_PURCHASED, fmt::format("The avatar \"{}\" is yours already", id));
  }
  const auto code = price["CurrencyID"].StringOr();
  if (!ChargeCurrency(call.db, call.content, profileId, code, price["CurrencyValue"].Int64Or(0))) {
    return FunctionError(ErrorCode::INSUFFICIENT_FUNDS, fmt::format("Not enough {} for the avatar \"{}\"", code, id));
  }
  return Json::Object({{"PurchasedAvatarID", id},
                       {"UpdatedStates", AvatarStates(call.db, call.content, profileId)},
                       {"AvatarPrice", price}});
}

Json GetProfileAvatarID(FunctionCall& call) {
  // Whose avatar a player shows is public, as the profile's details tell it.
  auto profileId = call.parameter["ProfileID"].StringOr();
  // No account is looked up: a profile without an avatar row, known or not, gets the default of
  // `AvatarRow` and no error.
  if (profileId.empty()) profileId = call.caller.profileId;
  return Json::Object({{"Result", ReadAvatar(call.db, profileId).avatarId}});
}

// The table as the content holds it, the same for all players; the variant with states adds what
// one player owns and may use.
Json GetProfileAvatarTable(FunctionCall& call) {
  auto table = AvatarTable(call.content);
  if (table.IsNull()) return FunctionError(ErrorCode::AVATAR_TABLE_NOT_FOUND, "There is no avatar table");
  return table;
}

Json GetProfileAvatarTableWithStates(FunctionCall& call) {
  // `AvatarStates` answers a missing table with an empty list, so the error has to be raised
  // before it is called.
  if (AvatarTable(call.content).IsNull()) {
    return FunctionError(ErrorCode::AVATAR_TABLE_NOT_FOUND, "There is no avatar table");
  }
  return AvatarStates(call.db, call.content, call.TargetProfile());
}

// ---- online mark ----

/// A profile counts as online for at most a day after its last sign of life.
constexpr std::int64_t MAX_ONLINE_THRESHOLD_MS = 24 * 60 * 60 * 1000;

Json UpdateProfileOnlineState(FunctionCall& call) {
  // A body without a threshold gets 60,000 ms, one minute.
  const auto threshold = call.parameter["OnlineThreshold"].IntOr(60000);
  if (threshold <= 0 || threshold > MAX_ONLINE_THRESHOLD_MS) {
    return InvalidInput(fmt::format("\"OnlineThreshold\" is 1 to {} milliseconds", MAX_ONLINE_THRESHOLD_MS));
  }
  // Each profile has one row, and every call replaces both its time and its threshold. The client
  // sets how long the mark lasts, and `OnlineStatus` applies it when the profile is read: nothing
  // has to run to mark a player offline.
  call.db.Execute(
      "INSERT INTO profile_online (profile_id, last_seen_ms, threshold_ms) VALUES (?, ?, ?) "
      "ON CONFLICT (profile_id) DO UPDATE SET last_seen_ms = excluded.last_seen_ms, threshold_ms = "
      "excluded.threshold_ms",
      {call.TargetProfile(), NowMs(), threshold});
  return Json::Object();
}

// ---- the account ----

Json DeleteMasterPlayerAccount(FunctionCall& call) {
  // Only ever the caller's own account: the body names nothing here.
  const auto& profileId = call.caller.profileId;
  // Loaded before any deletion, because the files are found by the account's `entityId`, which
  // could not be looked up once the account row is gone.
  const auto account = FindAccount(call.db, profileId);
  if (!account) return UnknownProfile();
  DeleteProfileRows(call.db, profileId);
  DeleteClanRows(call.db, call.content, profileId);
  // What the player's other modules hold of them: nothing of a deleted account stays behind.
  for (const char* table : {"profile_currencies", "achievement_reports", "achievement_progress", "achievement_tiers",
                            "notifications", "notification_claims", "global_notification_marks"}) {
    // A placeholder can stand for a value but not for a table name, so the name is put into the
    // text from the fixed list above while the id stays bound. A module that adds a table with a
    // `profile_id` needs an entry there or its own delete call.
    call.db.Execute(fmt::format("DELETE FROM {} WHERE profile_id = ?", table), {profileId});
  }
  DeleteStatistics(call.db, profileId);
  DeleteEntityFiles(call.db, account->entityId);
  // The account goes last, after the rows and files that belong to it.
  DeleteAccount(call.db, profileId);
  return Json::Object();
}

// Functions that change rows carry `Storage::Writes`, and the reads leave it out.
// `GrantProfileAvatar` alone is for operators, as it gives an avatar without charging for it.
const RegisterFunction registrations[] = {
    {"UpdateProfileDisplayName", Access::Player, &UpdateProfileDisplayName, Storage::Writes},
    {"GetProfileDetail", Access::Player, &GetProfileDetail},
    {"GetProfileDetailByDisplayName", Access::Player, &GetProfileDetailByDisplayName},
    {"GetProfilesDetails", Access::Player, &GetProfilesDetails},
    {"GetProfilesData", Access::Player, &GetProfilesData},
    {"SetProfilesData", Access::Player, &SetProfilesData, Storage::Writes},
    {"SetProfilesMultiplyData", Access::Player, &SetProfilesMultiplyData, Storage::Writes},
    {"UpdateProfileImageURL", Access::Player, &UpdateProfileImageURL, Storage::Writes},
    {"UpdateProfileAvatarID", Access::Player, &UpdateProfileAvatarID, Storage::Writes},
    {"GrantProfileAvatar", Access::Operator, &GrantProfileAvatar, Storage::Writes},
    {"PurchaseProfileAvatar", Access::Player, &PurchaseProfileAvatar, Storage::Writes},
    {"GetProfileAvatarID", Access::Player, &GetProfileAvatarID},
    {"GetProfileAvatarTable", Access::Player, &GetProfileAvatarTable},
    {"GetProfileAvatarTableWithStates", Access::Player, &GetProfileAvatarTableWithStates},
    {"UpdateProfileOnlineState", Access::Player, &UpdateProfileOnlineState, Storage::Writes},
    {"DeleteMasterPlayerAccount", Access::Player, &DeleteMasterPlayerAccount, Storage::Writes},
};

}  // namespace
}  // namespace velkor::server
