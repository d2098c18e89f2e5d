// The clans: found one, find one, read it, and run it: its name, description, visibility, avatar and data. Joining
// and leaving a clan, its members and roles are in clan_membership.cpp; its experience, inventory and wallet in
// clan_funds.cpp; its weekly tasks in clan_tasks.cpp, and what they all share in clan_rules.h.
//
// The server trusts no call's body for who acts: the actor is the session's profile, and every right is checked
// here against the actor's role in the clan (the roles and their permissions are the title data's "QRVClanData").
// Only members read what is the clan's own (its data, members, requests, inventory, wallet); a clan's record and
// level are public. Experience and the wallet are the server's sums of what members give.

#include <variant>

#include <fmt/format.h>

#include "engine/base/text.h"
#include "server/accounts/account_store.h"
#include "server/accounts/secrets.h"
#include "server/content/server_content.h"
#include "server/functions/clans/clan_rules.h"
#include "server/store/store.h"

namespace velkor::server::clans {
namespace {

// `name_key` is the display name in lower case: two clans never share a name but for its case.
const RegisterMigration clanTables{2600, "clans", R"(
CREATE TABLE clans (
  clan_id TEXT PRIMARY KEY,
  group_id TEXT NOT NULL,
  display_name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  description TEXT NOT NULL,
  visibility INTEGER NOT NULL,
  avatar TEXT NOT NULL,
  custom_data TEXT NOT NULL,
  experience BIGINT NOT NULL,
  created_ms BIGINT NOT NULL
);
CREATE TABLE clan_members (
  profile_id TEXT PRIMARY KEY,
  clan_id TEXT NOT NULL,
  role_id TEXT NOT NULL,
  joined_ms BIGINT NOT NULL
);
CREATE INDEX clan_members_by_clan ON clan_members (clan_id, joined_ms);
CREATE TABLE clan_invitations (
  clan_id TEXT NOT NULL,
  profile_id TEXT NOT NULL,
  role_id TEXT NOT NULL,
  expires_ms BIGINT NOT NULL,
  PRIMARY KEY (clan_id, profile_id)
);
CREATE INDEX clan_invitations_by_profile ON clan_invitations (profile_id);
CREATE TABLE clan_requests (
  clan_id TEXT NOT NULL,
  profile_id TEXT NOT NULL,
  expires_ms BIGINT NOT NULL,
  PRIMARY KEY (clan_id, profile_id)
);
CREATE INDEX clan_requests_by_profile ON clan_requests (profile_id)
)"};

const RegisterMigration clanExperienceGrants{2601, "clan_experience_grants", R"(
CREATE TABLE clan_experience_grants (
  clan_id TEXT NOT NULL,
  profile_id TEXT NOT NULL,
  granted_ms BIGINT NOT NULL,
  amount BIGINT NOT NULL
);
CREATE INDEX clan_experience_grants_by_member ON clan_experience_grants (profile_id, granted_ms)
)"};

// A clan's pool of tasks: the week it belongs to, and each task's points in it. `clan_task_grants` holds what each
// member added, for the hourly limit.
const RegisterMigration clanTaskTables{2602, "clan_tasks", R"(
CREATE TABLE clan_task_pools (
  clan_id TEXT PRIMARY KEY,
  period BIGINT NOT NULL
);
CREATE TABLE clan_task_points (
  clan_id TEXT NOT NULL,
  task_id TEXT NOT NULL,
  points BIGINT NOT NULL,
  completed INTEGER NOT NULL,
  PRIMARY KEY (clan_id, task_id)
);
CREATE TABLE clan_task_grants (
  clan_id TEXT NOT NULL,
  profile_id TEXT NOT NULL,
  granted_ms BIGINT NOT NULL,
  amount BIGINT NOT NULL
);
CREATE INDEX clan_task_grants_by_member ON clan_task_grants (profile_id, granted_ms)
)"};

// ---- finding and reading clans ----

Json CreateClan(FunctionCall& call) {
  const auto& p = call.parameter;
  // The founder is the session's profile; the body's "ProfileID" and "EntityID" name nobody.
  const auto& profileId = call.caller.profileId;
  if (!FindAccount(call.db, profileId)) return UnknownProfile();
  if (ClanOfProfile(call.db, profileId)) return InvalidInput("You are in a clan already");
  const auto name = p["DisplayName"].StringOr();
  if (const auto refusal = CheckName(name)) return InvalidInput(*refusal);
  const auto description = p["Description"].StringOr();
  if (const auto refusal = CheckDescription(description)) return InvalidInput(*refusal);
  const auto visibility = VisibilityOf(p["Visibility"]);
  if (!visibility) return InvalidInput("\"Visibility\" is OPEN or BY_REQUEST");
  auto avatar = CleanAvatar(p["AvatarInfo"]);
  if (auto* refusal = std::get_if<std::string>(&avatar)) return InvalidInput(*refusal);
  auto data = CleanData(p["CustomData"]);
  if (auto* refusal = std::get_if<std::string>(&data)) return InvalidInput(*refusal);
  if (NameTaken(call.db, name)) return NameNotAvailable();
  if (NameOffends(call.content, name)) return NameNotAllowed();

  const auto clanId = std::string(ClanIdPrefix) + NewId(64);
  const auto groupId = "group-" + NewId(64);
  call.db.Execute(
      "INSERT INTO clans (clan_id, group_id, display_name, name_key, description, visibility, avatar, custom_data, "
      "experience, created_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?)",
      {clanId, groupId, name, ToLower(name), description, static_cast<int>(*visibility), std::get<Json>(avatar).Dump(),
       std::get<Json>(data).Dump(), NowMs()});
  call.db.Execute("INSERT INTO clan_members (profile_id, clan_id, role_id, joined_ms) VALUES (?, ?, ?, ?)",
                  {profileId, clanId, AdminRoleID, NowMs()});
  // A clan's wallet starts empty: a player's first balance of a currency is no clan's.
  for (const Json& currency : call.content.File("currencies")["Currencies"].Items()) {
    call.db.Execute("INSERT INTO profile_currencies (profile_id, code, value) VALUES (?, ?, 0)",
                    {clanId, currency["Code"].StringOr()});
  }
  call.db.Execute("DELETE FROM clan_invitations WHERE profile_id = ?", {profileId});
  call.db.Execute("DELETE FROM clan_requests WHERE profile_id = ?", {profileId});
  return Json::Object(
      {{"ClanID", clanId},
       {"GroupID", groupId},
       {"ClanEntity", ClanEntity(call.db, call.content, clanId, FullConstraints(), profileId).value_or(Json())}});
}

Json FindClanByName(FunctionCall& call) {
  const auto name = call.parameter["ID"].StringOr();
  const auto row = call.db.QueryOne("SELECT clan_id FROM clans WHERE name_key = ?", {ToLower(Trim(name))});
  if (!row) return ClanNotFound();
  return Json::Object(
      {{"ClanEntity",
        ClanEntity(call.db, call.content, row->Text(0), FullConstraints(), call.caller.profileId).value_or(Json())}});
}

Json GetClanEntity(FunctionCall& call) {
  const auto entity = ClanEntity(call.db, call.content, call.parameter["ClanID"].StringOr(),
                                 ConstraintsOf(call.parameter), call.caller.profileId);
  if (!entity) return ClanNotFound();
  return Json::Object({{"ClanEntity", *entity}});
}

Json GetClanOfProfile(FunctionCall& call) {
  auto profileId = call.parameter["ProfileID"].StringOr();
  if (profileId.empty()) profileId = call.caller.profileId;
  if (!FindAccount(call.db, profileId)) return UnknownProfile();
  const auto membership = ClanOfProfile(call.db, profileId);
  if (!membership) return NotMember();
  return Json::Object({{"ClanEntity", ClanEntity(call.db, call.content, membership->clanId,
                                                 ConstraintsOf(call.parameter), call.caller.profileId)
                                          .value_or(Json())}});
}

Json GetClanFullInformation(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID");
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clan = std::get<Acting>(acting).clan;
  return Json::Object(
      {{"Info", Json::Object({{"ClanID", clan.clanId},
                              {"ClanGroupID", clan.groupId},
                              {"DisplayName", clan.displayName},
                              {"Description", clan.description},
                              {"MembersCount", MembersCount(call.db, clan.clanId)},
                              {"LevelInfo", ClanLevelRecord(call.content, clan.clanId, clan.experience)},
                              {"AvatarInfo", clan.avatar},
                              {"Visibility", static_cast<int>(clan.visibility)},
                              {"RolesList", Roles(call.content).All()},
                              {"CustomData", clan.customData}})}});
}

// ---- the clan's settings ----

enum class Setting { DisplayName, Description, Visibility, Avatar };

Json UpdateSetting(FunctionCall& call, Setting setting) {
  auto acting = ActInClan(call, "ClanID", Permission::CHANGE_META_DATA);
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clanId = std::get<Acting>(acting).clan.clanId;
  const auto& p = call.parameter;
  switch (setting) {
    case Setting::DisplayName: {
      const auto name = p["DisplayName"].StringOr();
      if (const auto refusal = CheckName(name)) return InvalidInput(*refusal);
      if (NameTaken(call.db, name, clanId)) return NameNotAvailable();
      if (NameOffends(call.content, name)) return NameNotAllowed();
      call.db.Execute("UPDATE clans SET display_name = ?, name_key = ? WHERE clan_id = ?",
                      {name, ToLower(name), clanId});
      break;
    }
    case Setting::Description: {
      const auto description = p["Description"].StringOr();
      if (const auto refusal = CheckDescription(description)) return InvalidInput(*refusal);
      call.db.Execute("UPDATE clans SET description = ? WHERE clan_id = ?", {description, clanId});
      break;
    }
    case Setting::Visibility: {
      const auto visibility = VisibilityOf(p["Visibility"]);
      if (!visibility) return InvalidInput("\"Visibility\" is OPEN or BY_REQUEST");
      call.db.Execute("UPDATE clans SET visibility = ? WHERE clan_id = ?", {static_cast<int>(*visibility), clanId});
      break;
    }
    case Setting::Avatar: {
      auto avatar = CleanAvatar(p["AvatarInfo"]);
      if (auto* refusal = std::get_if<std::string>(&avatar)) return InvalidInput(*refusal);
      call.db.Execute("UPDATE clans SET avatar = ? WHERE clan_id = ?", {std::get<Json>(avatar).Dump(), clanId});
      break;
    }
  }
  return Json::Object();
}

Json UpdateClanDisplayName(FunctionCall& call) { return UpdateSetting(call, Setting::DisplayName); }
Json UpdateClanDescription(FunctionCall& call) { return UpdateSetting(call, Setting::Description); }
Json UpdateClanVisibility(FunctionCall& call) { return UpdateSetting(call, Setting::Visibility); }
Json UpdateClanAvatar(FunctionCall& call) { return UpdateSetting(call, Setting::Avatar); }

Json UpdateClanCustomData(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID", Permission::CHANGE_META_DATA);
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clan = std::get<Acting>(acting).clan;
  // The update lays its keys over the clan's data; an empty text removes its key.
  auto patch = CleanData(call.parameter["UpdateRequest"]);
  if (auto* refusal = std::get_if<std::string>(&patch)) return InvalidInput(*refusal);
  auto data = clan.customData;
  for (const auto& [key, value] : std::get<Json>(patch).Members()) {
    if (value.StringOr().empty()) {
      data.Erase(key);
    } else {
      data.Set(key, value);
    }
  }
  if (data.Size() > maxDataKeys) return InvalidInput(fmt::format("A clan keeps at most {} data keys", maxDataKeys));
  call.db.Execute("UPDATE clans SET custom_data = ? WHERE clan_id = ?", {data.Dump(), clan.clanId});
  return Json::Object();
}

Json GetClanCustomData(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID");
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clan = std::get<Acting>(acting).clan;
  return Json::Object({{"ClanID", clan.clanId}, {"CustomData", clan.customData}});
}

const RegisterFunction registrations[] = {
    {"CreateClan", Access::Player, &CreateClan, Storage::Writes},
    {"FindClan", Access::Player, &FindClanByName},
    {"GetClanEntity", Access::Player, &GetClanEntity},
    {"GetClanOfProfile", Access::Player, &GetClanOfProfile},
    {"GetClanFullInformation", Access::Player, &GetClanFullInformation},
    {"UpdateClanDisplayName", Access::Player, &UpdateClanDisplayName, Storage::Writes},
    {"UpdateClanDescription", Access::Player, &UpdateClanDescription, Storage::Writes},
    {"UpdateClanVisibility", Access::Player, &UpdateClanVisibility, Storage::Writes},
    {"UpdateClanAvatar", Access::Player, &UpdateClanAvatar, Storage::Writes},
    {"UpdateClanCustomData", Access::Player, &UpdateClanCustomData, Storage::Writes},
    {"GetClanCustomData", Access::Player, &GetClanCustomData},
};

}  // namespace
}  // namespace velkor::server::clans
