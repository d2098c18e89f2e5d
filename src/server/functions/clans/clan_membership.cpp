// Into a clan and out of it: invitations, join requests and open joins, the members and their roles, leaving and
// disbanding.

#include <variant>

#include <fmt/format.h>

#include "server/accounts/account_store.h"
#include "server/content/server_content.h"
#include "server/functions/chat/chat_store.h"
#include "server/functions/clans/clan_rules.h"
#include "server/functions/profile/profile_store.h"
#include "server/store/store.h"

namespace velkor::server::clans {
namespace {

using protocol::ErrorCode;
using protocol::ServiceError;

/// A system message of the clan's chat: the joins, leaves and role changes the title data asks to be told.
void PostClanMessage(Transaction& db, const ServerContent& content, std::string_view flag, std::string_view clanId,
                     const std::string& message) {
  // The last member's leave disbands the clan, and its chat with it.
  if (!ClanData(content)[flag].BoolOr(true) || !FindClan(db, clanId)) return;
  // A flag that the title data leaves out counts as set, so a message is dropped only when its
  // flag is false there or its clan is gone.
  PostSystemMessage(db, content, clanId, message);
}

/// A clan's chat has the clan's id, and is for its members alone; an id of no clan is no one's chat.
const RegisterChatChannel clanChats{
    [](Transaction& db, std::string_view chatId, std::string_view profileId) -> std::optional<bool> {
      // No answer differs from false: it says the id is not a clan's chat at all, while false says
      // it is one this profile may not use.
      if (!chatId.starts_with(ClanIdPrefix)) return std::nullopt;
      // Membership is read anew at each question, so a member who is kicked or leaves loses the
      // chat with nothing to update here.
      const auto clan = ClanOfProfile(db, profileId);
      return clan && clan->clanId == chatId;
    }};

// Puts the values in place of {0} and {1}, each at its first occurrence only. "{0} is now {1}"
// with "Ann" and "Officer" gives "Ann is now Officer"; without a second value, {1} becomes empty.
std::string Filled(std::string_view pattern, std::string_view first, std::string_view second = {}) {
  std::string text(pattern);
  for (const auto& [key, value] : {std::pair{std::string_view("{0}"), first}, {std::string_view("{1}"), second}}) {
    // A pattern need not hold both marks: one that is absent is passed over.
    if (const auto at = text.find(key); at != std::string::npos) text.replace(at, key.size(), value);
  }
  return text;
}

// Falls back to the id when no account is found, so a message always has something to call the
// player by.
std::string NameOf(Transaction& db, std::string_view profileId) {
  const auto account = FindAccount(db, profileId);
  return account ? account->displayName : std::string(profileId);
}

// Makes the profile a member and tells the chat. It checks nothing itself: callers must first have
// made sure that the clan exists, has room, and that the profile is in no clan. The time stored as
// joined_ms later decides the order of the member list and who inherits the clan in RemoveMember.
void AddMember(FunctionCall& call, std::string_view clanId, std::string_view profileId, std::string_view roleId) {
  call.db.Execute("INSERT INTO clan_members (profile_id, clan_id, role_id, joined_ms) VALUES (?, ?, ?, ?)",
                  {profileId, clanId, roleId, NowMs()});
  // Whoever is in a clan has nothing pending with another.
  call.db.Execute("DELETE FROM clan_invitations WHERE profile_id = ?", {profileId});
  // Both deletes go by profile alone, so they also clear the invitation or request that led to
  // this very join.
  call.db.Execute("DELETE FROM clan_requests WHERE profile_id = ?", {profileId});
  PostClanMessage(call.db, call.content, "SendJoinMessage", clanId,
                  Filled(JoinMessageTemplate, NameOf(call.db, profileId)));
}

// ---- invitations and requests ----

Json InviteToClan(FunctionCall& call) {
  // The clan is taken from the caller's own membership and not from a parameter, so nobody can
  // invite into a clan he is not in.
  const auto membership = ClanOfProfile(call.db, call.caller.profileId);
  if (!membership) return NotMember();
  if (!Roles(call.content).Allows(membership->roleId, Permission::SEND_INVITE)) return NotEnoughRights();
  const auto invitee = call.parameter["ID"].StringOr();
  if (!FindAccount(call.db, invitee)) return UnknownProfile();
  if (ClanOfProfile(call.db, invitee)) return InvalidInput("The player is in a clan already");
  // Room is not checked here: a full clan may invite, and AcceptClanInvation refuses while there
  // is no place.
  const auto expires = NowMs() + invitationLifetimeMs;
  // The conflict clause keeps one row per clan and player: inviting again only moves the expiry
  // forward instead of failing or adding a second invitation.
  call.db.Execute(
      "INSERT INTO clan_invitations (clan_id, profile_id, role_id, expires_ms) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (clan_id, profile_id) DO UPDATE SET expires_ms = excluded.expires_ms",
      {membership->clanId, invitee, MemberRoleID, expires});
  return Json::Object({{"ProfileID", invitee}, {"RoleId", std::string(MemberRoleID)}, {"Expires", IsoTime(expires)}});
}

// Lists the caller's live invitations, the soonest to expire first. Expired rows are filtered out
// by the query and stay in the table, as this function is not registered as a writing one.
Json GetProfileInvations(FunctionCall& call) {
  const auto constraints = ConstraintsOf(call.parameter);
  auto invitations = Json::Array();
  for (const auto& row : call.db.Query(
           "SELECT clan_id, expires_ms FROM clan_invitations WHERE profile_id = ? AND expires_ms > ? ORDER BY "
           "expires_ms",
           {call.caller.profileId, NowMs()})) {
    const auto entity = ClanEntity(call.db, call.content, row.Text(0), constraints, call.caller.profileId);
    // An invitation whose clan cannot be found is left out, since there would be nothing to show
    // or accept.
    if (!entity) continue;
    invitations.Push(
        Json::Object({{"ClanID", row.Text(0)}, {"Expires", IsoTime(row.Int(1))}, {"ClanEntity", *entity}}));
  }
  return Json::Object({{"Invitations", std::move(invitations)}});
}

// Uses up the caller's invitation and tells whether it was still live. The expiry has to be read
// before the delete, or the answer would always be false. The delete runs for an expired row too,
// which then counts as no invitation.
bool TakeInvitation(FunctionCall& call, std::string_view clanId) {
  const auto live = call.db.QueryOne(
      "SELECT expires_ms FROM clan_invitations WHERE clan_id = ? AND profile_id = ? AND expires_ms > ?",
      {clanId, call.caller.profileId, NowMs()});
  call.db.Execute("DELETE FROM clan_invitations WHERE clan_id = ? AND profile_id = ?", {clanId, call.caller.profileId});
  return live.has_value();
}

Json NoInvitation() { return InvalidInput("You have no invitation of this clan"); }

Json DeclineClanInvation(FunctionCall& call) {
  if (!TakeInvitation(call, call.parameter["ClanID"].StringOr())) return NoInvitation();
  return Json::Object();
}

/// Whether the clan has room for one more: an answer to refuse with, or nothing.
std::optional<Json> RefuseFull(FunctionCall& call, std::string_view clanId) {
  // At a limit of 30, a clan of 29 lets one more in and a clan of 30 does not. The comparison also
  // holds when the title data lowers the limit below the present count: members stay, and only
  // newcomers are refused.
  if (MembersCount(call.db, clanId) >= MemberLimit(call.content)) {
    return FunctionError(ErrorCode::MAX_MEMBER_REACHED, "The clan is full", ServiceError::InvalidParams);
  }
  return std::nullopt;
}

// The shared end of both ways in that the player takes himself. The entity is read after
// AddMember, so its member count includes the newcomer, and he already sees the clan data that is
// shown to members only.
Json Joined(FunctionCall& call, std::string_view clanId) {
  AddMember(call, clanId, call.caller.profileId, MemberRoleID);
  return Json::Object(
      {{"ClanID", std::string(clanId)},
       {"ClanEntity",
        ClanEntity(call.db, call.content, clanId, FullConstraints(), call.caller.profileId).value_or(Json())}});
}

// Visibility plays no part here: an invitation lets the player into a clan that otherwise takes
// members by request.
Json AcceptClanInvation(FunctionCall& call) {
  const auto clanId = call.parameter["ClanID"].StringOr();
  if (!FindClan(call.db, clanId)) return ClanNotFound();
  if (ClanOfProfile(call.db, call.caller.profileId)) return InvalidInput("You are in a clan already");
  if (auto full = RefuseFull(call, clanId)) return std::move(*full);
  // Taken last, because taking deletes it: a refusal for a full clan above leaves the invitation
  // in place for another try.
  if (!TakeInvitation(call, clanId)) return NoInvitation();
  return Joined(call, clanId);
}

Json JoinToClan(FunctionCall& call) {
  const auto clanId = call.parameter["ClanID"].StringOr();
  const auto clan = FindClan(call.db, clanId);
  if (!clan) return ClanNotFound();
  if (ClanOfProfile(call.db, call.caller.profileId)) return InvalidInput("You are in a clan already");
  // Only an open clan is joined directly; for others the way is SendClanJoinRequest, which in turn
  // refuses open clans.
  if (clan->visibility != Visibility::OPEN) {
    return FunctionError(ErrorCode::CLAN_IS_CLOSED, "The clan takes members by request", ServiceError::NotAuthorized);
  }
  if (auto full = RefuseFull(call, clanId)) return std::move(*full);
  return Joined(call, clanId);
}

Json SendClanJoinRequest(FunctionCall& call) {
  const auto clanId = call.parameter["ClanID"].StringOr();
  const auto clan = FindClan(call.db, clanId);
  if (!clan) return ClanNotFound();
  if (ClanOfProfile(call.db, call.caller.profileId)) return InvalidInput("You are in a clan already");
  if (clan->visibility == Visibility::OPEN) return InvalidInput("The clan is open: join it");
  // Room is checked now and once more when the request is accepted, since the clan can fill up in
  // between.
  if (auto full = RefuseFull(call, clanId)) return std::move(*full);
  // Asking again renews the expiry of the one row for this clan and player. Requests to several
  // clans may stand side by side until AddMember clears them.
  call.db.Execute(
      "INSERT INTO clan_requests (clan_id, profile_id, expires_ms) VALUES (?, ?, ?) "
      "ON CONFLICT (clan_id, profile_id) DO UPDATE SET expires_ms = excluded.expires_ms",
      {clanId, call.caller.profileId, NowMs() + invitationLifetimeMs});
  return Json::Object();
}

// Any member may read the list, as no permission is passed to ActInClan; answering a request does
// need one.
Json GetClanJoinRequestList(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID");
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  // A reference into "acting", which therefore has to stay alive and unchanged for the rest of the
  // function.
  const auto& clanId = std::get<Acting>(acting).clan.clanId;
  const ViewerRights viewer{call.caller.profileId, call.caller.isOperator};
  const auto constraints = ConstraintsOf(call.parameter);
  auto requests = Json::Array();
  for (const auto& row :
       call.db.Query("SELECT profile_id, expires_ms FROM clan_requests WHERE clan_id = ? AND expires_ms > ? ORDER BY "
                     "expires_ms",
                     {clanId, NowMs()})) {
    auto entity = ProfileEntity(call.db, call.content, row.Text(0), constraints, viewer, NowMs());
    if (!entity) continue;
    requests.Push(
        Json::Object({{"ProfileID", row.Text(0)}, {"Expires", IsoTime(row.Int(1))}, {"ProfileEntity", *entity}}));
  }
  return Json::Object({{"RequestList", std::move(requests)}});
}

// Lets accepting and declining share one body, with the same right and the same check for a live
// request.
enum class Answer { Accept, Decline };

Json AnswerJoinRequest(FunctionCall& call, Answer answer) {
  auto acting = ActInClan(call, "ClanID", Permission::ACCEPT_JOIN_REQUEST);
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clanId = std::get<Acting>(acting).clan.clanId;
  const auto applicant = call.parameter["ProfileIDToJoin"].StringOr();
  // An expired request can be neither accepted nor declined: both get the answer given when the
  // player never asked.
  const auto live =
      call.db.QueryOne("SELECT expires_ms FROM clan_requests WHERE clan_id = ? AND profile_id = ? AND expires_ms > ?",
                       {clanId, applicant, NowMs()});
  if (!live) return InvalidInput("The player has not asked to join");
  if (answer == Answer::Decline) {
    call.db.Execute("DELETE FROM clan_requests WHERE clan_id = ? AND profile_id = ?", {clanId, applicant});
    return Json::Object();
  }
  // Checked again at this moment, since the check made when the request was sent may no longer
  // hold. Adding him anyway would break the rule of one clan per profile; his requests to other
  // clans are dropped as well, being just as void.
  if (ClanOfProfile(call.db, applicant)) {
    call.db.Execute("DELETE FROM clan_requests WHERE profile_id = ?", {applicant});
    return InvalidInput("The player is in a clan already");
  }
  // Refused before AddMember clears the request, so it can still be accepted once a place is free
  // and it has not expired.
  if (auto full = RefuseFull(call, clanId)) return std::move(*full);
  AddMember(call, clanId, applicant, MemberRoleID);
  const ViewerRights viewer{call.caller.profileId, call.caller.isOperator};
  auto entity = ProfileEntity(call.db, call.content, applicant, Json::Object({{"LoadAvatar", true}}), viewer, NowMs());
  return Json::Object({{"ProfileEntity", entity.value_or(Json())}});
}

Json AcceptClanJoinRequest(FunctionCall& call) { return AnswerJoinRequest(call, Answer::Accept); }
Json DeclineClanJoinRequest(FunctionCall& call) { return AnswerJoinRequest(call, Answer::Decline); }

// Counts what waits for the caller: his own live invitations, and the clan's live requests if he
// may answer them. Both counts use the same moment.
Json GetClanBadge(FunctionCall& call) {
  const auto now = NowMs();
  const auto invitations = call.db.QueryOne(
      "SELECT COUNT(*) FROM clan_invitations WHERE profile_id = ? AND expires_ms > ?", {call.caller.profileId, now});
  std::int64_t requests = 0;
  // A caller without a clan, or whose role may not accept requests, gets 0 even while requests are
  // waiting.
  if (const auto membership = ClanOfProfile(call.db, call.caller.profileId);
      membership && Roles(call.content).Allows(membership->roleId, Permission::ACCEPT_JOIN_REQUEST)) {
    const auto row = call.db.QueryOne("SELECT COUNT(*) FROM clan_requests WHERE clan_id = ? AND expires_ms > ?",
                                      {membership->clanId, now});
    requests = row ? row->Int(0) : 0;
  }
  return Json::Object({{"InvationsCount", invitations ? invitations->Int(0) : 0}, {"RequestsCount", requests}});
}

// ---- members and roles ----

Json GetClanMembers(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID");
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clanId = std::get<Acting>(acting).clan.clanId;
  // Constructing Roles reads and cleans the role list of the title data, so it is done once,
  // outside the loop.
  const Roles roles(call.content);
  const ViewerRights viewer{call.caller.profileId, call.caller.isOperator};
  const auto constraints = ConstraintsOf(call.parameter);
  auto members = Json::Array();
  for (const auto& row : call.db.Query(
           "SELECT profile_id, role_id FROM clan_members WHERE clan_id = ? ORDER BY joined_ms, profile_id", {clanId})) {
    // Unlike in the request list, a member without a loadable profile is still listed, with a null
    // entity, so the list agrees with the member count.
    auto entity = ProfileEntity(call.db, call.content, row.Text(0), constraints, viewer, NowMs());
    members.Push(Json::Object({{"ProfileID", row.Text(0)},
                               {"RoleID", row.Text(1)},
                               {"RoleName", roles.DisplayName(row.Text(1))},
                               {"ProfileEntity", entity.value_or(Json())}}));
  }
  return Json::Object({{"ClanID", clanId}, {"AvailableRoles", roles.All()}, {"Members", std::move(members)}});
}

/// Whether the actor stands above the member: an owner over anyone else, any other role over lower roles only.
bool Outranks(const Roles& roles, std::string_view actorRole, std::string_view memberRole) {
  // This holds over another owner too, so a caller that must protect owners, as KickClanMember
  // does, has to check for that itself.
  if (actorRole == AdminRoleID) return true;
  const auto actor = roles.Rank(actorRole);
  const auto member = roles.Rank(memberRole);
  // A smaller rank stands higher, and equals do not outrank each other. With owner 0, officer 1
  // and member 2, an officer outranks a member but not a fellow officer. If either role is unknown
  // to the title data, the answer is no.
  return actor && member && *actor < *member;
}

Json KickClanMember(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID", Permission::KICK_MEMBER);
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& [clan, actor] = std::get<Acting>(acting);
  const auto kicked = call.parameter["ProfileIDToKick"].StringOr();
  if (kicked == call.caller.profileId) return InvalidInput("Leave the clan instead");
  const auto membership = ClanOfProfile(call.db, kicked);
  // A player of another clan is treated like one of none, which keeps the caller's right within
  // his own clan.
  if (!membership || membership->clanId != clan.clanId) return NotMember();
  const Roles roles(call.content);
  // An owner cannot be kicked by anyone, not even by a fellow owner, whom Outranks alone would let
  // through.
  if (membership->roleId == AdminRoleID || !Outranks(roles, actor.roleId, membership->roleId)) {
    return NotEnoughRights();
  }
  // The caller is still a member at this point, so this removal cannot empty the clan and disband
  // it.
  RemoveMember(call.db, call.content, clan.clanId, kicked);
  PostClanMessage(call.db, call.content, "SendLeaveMessage", clan.clanId,
                  Filled(LeftMessageTemplate, NameOf(call.db, kicked)));
  return Json::Object();
}

Json ChangeClanMemberRole(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID", Permission::CHANGE_ROLE);
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& [clan, actor] = std::get<Acting>(acting);
  const auto memberId = call.parameter["ProfileIDToChange"].StringOr();
  const auto roleId = call.parameter["NewRoleID"].StringOr();
  const Roles roles(call.content);
  // Points into "roles", which must outlive the answer built at the end.
  const auto* role = roles.Find(roleId);
  // The text comes from the caller, so only its first 64 bytes are repeated in the answer.
  if (!role) return InvalidInput(fmt::format("There is no role \"{}\"", roleId.substr(0, 64)));
  // This also keeps the clan owned: only an owner can demote an owner, and the one who does so
  // remains an owner himself.
  if (memberId == call.caller.profileId) return InvalidInput("A member does not change his own role");
  const auto membership = ClanOfProfile(call.db, memberId);
  if (!membership || membership->clanId != clan.clanId) return NotMember();
  // Nobody raises a member to his own rank or above it, but an owner, who may share the clan with another.
  if (!Outranks(roles, actor.roleId, membership->roleId) ||
      (actor.roleId != AdminRoleID && !Outranks(roles, actor.roleId, roleId))) {
    // For instance, a role of rank 1 may move a member from rank 3 to rank 2, but may not hand out
    // rank 1 or 0, nor touch another member of rank 1.
    return NotEnoughRights();
  }
  // The profile id is enough to find the row, as the member was just shown to belong to this clan
  // and a profile has one clan.
  call.db.Execute("UPDATE clan_members SET role_id = ? WHERE profile_id = ?", {roleId, memberId});
  PostClanMessage(call.db, call.content, "SendChangeRoleMessage", clan.clanId,
                  Filled(RoleMessageTemplate, NameOf(call.db, memberId), roles.DisplayName(roleId)));
  return Json::Object({{"ProfileID", memberId}, {"NewRole", *role}});
}

Json LeaveClan(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID");
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto clanId = std::get<Acting>(acting).clan.clanId;
  const auto name = NameOf(call.db, call.caller.profileId);
  // If the caller was the only owner, an heir is raised to owner inside this call, without a role
  // message; if he was the last member, the clan is deleted.
  RemoveMember(call.db, call.content, clanId, call.caller.profileId);
  PostClanMessage(call.db, call.content, "SendLeaveMessage", clanId, Filled(LeftMessageTemplate, name));
  return Json::Object();
}

// An owner always passes the check; another role needs DISBAND_CLAN in the title data. The members
// get no leave message, as the chat goes with the clan.
Json DisbandClan(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID", Permission::DISBAND_CLAN);
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  DeleteClan(call.db, std::get<Acting>(acting).clan.clanId);
  return Json::Object();
}

// Functions that change rows carry Storage::Writes; those without it run only SELECTs of their
// own. One that starts to write needs the mark added here.
const RegisterFunction registrations[] = {
    {"InviteToClan", Access::Player, &InviteToClan, Storage::Writes},
    {"GetProfileInvations", Access::Player, &GetProfileInvations},
    {"DeclineClanInvation", Access::Player, &DeclineClanInvation, Storage::Writes},
    {"AcceptClanInvation", Access::Player, &AcceptClanInvation, Storage::Writes},
    {"JoinToClan", Access::Player, &JoinToClan, Storage::Writes},
    {"SendClanJoinRequest", Access::Player, &SendClanJoinRequest, Storage::Writes},
    {"GetClanJoinRequestList", Access::Player, &GetClanJoinRequestList},
    {"AcceptClanJoinRequest", Access::Player, &AcceptClanJoinRequest, Storage::Writes},
    {"DeclineClanJoinRequest", Access::Player, &DeclineClanJoinRequest, Storage::Writes},
    {"GetClanBadge", Access::Player, &GetClanBadge},
    {"GetClanMembers", Access::Player, &GetClanMembers},
    {"KickClanMember", Access::Player, &KickClanMember, Storage::Writes},
    {"ChangeClanMemberRole", Access::Player, &ChangeClanMemberRole, Storage::Writes},
    {"LeaveClan", Access::Player, &LeaveClan, Storage::Writes},
    {"DisbandClan", Access::Player, &DisbandClan, Storage::Writes},
};

}  // namespace
}  // namespace velkor::server::clans
