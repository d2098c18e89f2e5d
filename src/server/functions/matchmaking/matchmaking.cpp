// Matchmaking: a player puts a ticket into a queue of content/server/queues.json, and as soon as the queue holds as
// many tickets as a match takes, all alike by the queue's rules, they become one match. A ticket that waits longer
// than it asked to gives up and reads "Canceled". The queue reads and the match read are cloud functions; tickets
// are native calls of their own.
//
// Nothing a ticket carries is taken on trust: it is the caller's own entity's, its profile id is the caller's, and the
// level that the level rules compare is the server's, whatever the ticket says.

#include <algorithm>
#include <cmath>
#include <memory>

#include "server/accounts/account_store.h"
#include "server/accounts/secrets.h"
#include "server/calls/native_call.h"
#include "server/content/server_content.h"
#include "server/functions/cloud_function.h"
#include "server/functions/profile/profile_levels.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;
using protocol::ServiceError;

const RegisterMigration matchmakingTables{2480, "matchmaking", R"(
CREATE TABLE matchmaking_tickets (
  ticket_id TEXT PRIMARY KEY,
  queue TEXT NOT NULL,
  profile_id TEXT NOT NULL,
  entity_id TEXT NOT NULL,
  attributes TEXT NOT NULL,
  created_ms BIGINT NOT NULL,
  give_up_ms BIGINT NOT NULL,
  status TEXT NOT NULL,
  match_id TEXT NOT NULL DEFAULT '',
  cancel_reason TEXT NOT NULL DEFAULT ''
);
CREATE INDEX matchmaking_waiting ON matchmaking_tickets (queue, status, created_ms);
CREATE INDEX matchmaking_by_entity ON matchmaking_tickets (entity_id, queue, status);
CREATE TABLE matchmaking_matches (
  match_id TEXT PRIMARY KEY,
  queue TEXT NOT NULL,
  created_ms BIGINT NOT NULL,
  members TEXT NOT NULL
)
)"};

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
constexpr std::string_view StatusWaitingForMatch = "WaitingForMatch";
constexpr std::string_view StatusMatched = "Matched";
constexpr std::string_view StatusCanceled = "Canceled";
constexpr std::int64_t DefaultGiveUpSeconds = 120;
constexpr std::int64_t MaxGiveUpSeconds = 3600;
constexpr std::size_t MaxAttributeBytes = 4096;
constexpr std::string_view PlayerEntityType = "player_account";
// NOLINTEND(readability-identifier-naming)

const Json* FindQueue(const ServerContent& content, std::string_view name) {
  for (const auto& queue : content.File("queues")["Queues"].Items()) {
    if (!name.empty() && queue["Name"].StringOr() == name) return &queue;
  }
  return nullptr;
}

std::string AttributePath(const Json& rule) { return rule["Attribute"]["Path"].StringOr(); }

/// Whether two tickets' attributes agree by every rule of the queue. An attribute that a ticket lacks agrees.
bool Alike(const Json& queue, const Json& a, const Json& b) {
  for (const auto& rule : queue["StringEqualityRules"].Items()) {
    const auto path = AttributePath(rule);
    if (a[path].IsString() && b[path].IsString() && a[path].AsString() != b[path].AsString()) return false;
  }
  for (const auto& rule : queue["DifferenceRules"].Items()) {
    const auto path = AttributePath(rule);
    if (a[path].IsNumber() && b[path].IsNumber() &&
        std::abs(a[path].AsDouble() - b[path].AsDouble()) > rule["Difference"].DoubleOr(0)) {
      return false;
    }
  }
  return true;
}

bool HasRule(const Json& queue, std::string_view list, std::string_view name) {
  return std::ranges::any_of(queue[list].Items(), [&](const Json& rule) { return rule["Name"].StringOr() == name; });
}

struct Ticket {
  std::string id, queue, profileId, entityId, status, matchId, cancelReason;
  Json attributes;
  std::int64_t createdMs = 0, giveUpMs = 0;
};

constexpr std::string_view TICKET_COLUMNS =
    "ticket_id, queue, profile_id, entity_id, attributes, created_ms, give_up_ms, status, match_id, cancel_reason";

Ticket TicketOf(const Row& row) {
  return {row.Text(0), row.Text(1), row.Text(2), row.Text(3),
          row.Text(7), row.Text(8), row.Text(9), Json::TryParse(row.Text(4)).value_or(Json::Object()),
          row.Int(5),  row.Int(6)};
}

/// A waiting ticket past its time gives up.
void GiveUpExpired(Transaction& db, std::string_view queue, std::int64_t nowMs) {
  db.Execute(
      "UPDATE matchmaking_tickets SET status = ?, cancel_reason = 'Timeout' WHERE queue = ? AND status = ? AND "
      "created_ms + give_up_ms <= ?",
      {StatusCanceled, queue, StatusWaitingForMatch, nowMs});
}

/// Makes a match of `ticket` and the oldest alike tickets when the queue holds enough of them.
void TryMatch(Transaction& db, const Json& queue, const Ticket& ticket, std::int64_t nowMs) {
  const int size = std::max(queue["MaxMatchSize"].IntOr(2), 2);
  std::vector<Ticket> chosen{ticket};
  for (const auto& row : db.Query(fmt::format("SELECT {} FROM matchmaking_tickets WHERE queue = ? AND status = ? AND "
                                              "ticket_id <> ? ORDER BY created_ms, ticket_id",
                                              TICKET_COLUMNS),
                                  {ticket.queue, StatusWaitingForMatch, ticket.id})) {
    auto other = TicketOf(row);
    // A player never meets himself.
    if (std::ranges::any_of(chosen, [&](const Ticket& each) { return each.profileId == other.profileId; })) continue;
    if (!std::ranges::all_of(chosen,
                             [&](const Ticket& each) { return Alike(queue, each.attributes, other.attributes); }))
      continue;
    chosen.push_back(std::move(other));
    if (static_cast<int>(chosen.size()) == size) break;
  }
  if (static_cast<int>(chosen.size()) < size) return;

  // The oldest ticket first; teams take their players in turn.
  std::ranges::sort(chosen, {}, &Ticket::createdMs);
  const auto& teams = queue["Teams"];
  const auto matchId = NewId(96);
  auto members = Json::Array();
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const auto& each = chosen[i];
    auto member = Json::Object({{"Entity", Json::Object({{"Id", each.entityId}, {"Type", PlayerEntityType}})},
                                {"Attributes", Json::Object({{"EscapedDataObject", each.attributes.Dump()}})}});
    if (teams.Size() > 0) member.Set("TeamId", teams[static_cast<int>(i) % teams.Size()]["Name"].StringOr());
    members.Push(std::move(member));
    db.Execute("UPDATE matchmaking_tickets SET status = ?, match_id = ? WHERE ticket_id = ?",
               {StatusMatched, matchId, each.id});
  }
  db.Execute("INSERT INTO matchmaking_matches (match_id, queue, created_ms, members) VALUES (?, ?, ?, ?)",
             {matchId, ticket.queue, nowMs, members.Dump()});
  // TODO(multiplayer): open a room of the room service for the match's players here and put its address in the
  // match's "ServerDetails", once the server hosts rooms.
}

Json MatchRecord(Transaction& db, std::string_view queue, std::string_view matchId, bool withAttributes) {
  const auto row =
      db.QueryOne("SELECT members FROM matchmaking_matches WHERE match_id = ? AND queue = ?", {matchId, queue});
  if (!row) return Json();
  auto members = Json::TryParse(row->Text(0)).value_or(Json::Array());
  if (!withAttributes) {
    for (auto& member : members.Items()) member.Erase("Attributes");
  }
  return Json::Object({{"MatchId", std::string(matchId)},
                       {"Members", std::move(members)},
                       {"RegionPreferences", Json::Array()},
                       {"ArrangementString", ""},
                       {"ServerDetails", Json()}});
}

bool IsMember(const Json& match, std::string_view entityId) {
  return std::ranges::any_of(match["Members"].Items(),
                             [&](const Json& member) { return member["Entity"]["Id"].StringOr() == entityId; });
}

// ---- the cloud functions ----

Json GetMatchmakingList(FunctionCall& call) {
  const auto& queues = call.content.File("queues")["Queues"];
  return Json::Object({{"MatchMakingQueues", queues.IsArray() ? queues : Json::Array()}});
}

Json GetMatchmakingQueue(FunctionCall& call) {
  const auto name = call.parameter["Queue"].StringOr();
  const auto* queue = FindQueue(call.content, name);
  if (!queue)
    return FunctionError(ErrorCode::INVALID_INPUT, fmt::format("There is no queue \"{}\"", name),
                         ServiceError::NotFound);
  return Json::Object({{"MatchmakingQueue", *queue}});
}

Json GetMatchFunction(FunctionCall& call) {
  auto match = MatchRecord(call.db, call.parameter["Queue"].StringOr(), call.parameter["MatchID"].StringOr(), true);
  // Only a match's players read it.
  if (match.IsNull() || (!call.caller.isOperator && !IsMember(match, call.caller.entityId))) {
    return FunctionError(ErrorCode::INVALID_INPUT, "There is no such match of the player", ServiceError::NotFound);
  }
  return match;
}

const RegisterFunction registrations[] = {
    {"GetMatchmakingList", Access::Player, &GetMatchmakingList},
    {"GetMatchmakingQueue", Access::Player, &GetMatchmakingQueue},
    {"GetMatch", Access::Player, &GetMatchFunction},
};

// ---- the ticket calls ----

/// Runs `work` in a write and answers with what it gave, after the commit.
void AnswerWrite(NativeRequest& request, Respond respond, std::function<Reply(Transaction&, const Caller&)> work) {
  if (!request.caller) return respond(Failure(ServiceError::InvalidSessionToken, "The call needs a session"));
  auto reply = std::make_shared<Reply>();
  request.context.store.Write(
      [reply, work = std::move(work), caller = *request.caller](Transaction& db) { *reply = work(db, caller); },
      [reply, respond = std::move(respond)](const std::exception_ptr& failure) {
        respond(failure ? Failure(ServiceError::DatabaseError, "The matchmaking write failed") : *reply);
      });
}

bool IsOwnEntity(const Json& entity, const Caller& caller) {
  return entity["Id"].StringOr() == caller.entityId && entity["Type"].StringOr(PlayerEntityType) == PlayerEntityType;
}

void CreateMatchmakingTicket(NativeRequest request, Respond respond) {
  const auto body = request.body;
  const auto& content = request.context.content;
  AnswerWrite(request, std::move(respond), [body, &content](Transaction& db, const Caller& caller) -> Reply {
    const auto queueName = body["QueueName"].StringOr();
    const auto* queue = FindQueue(content, queueName);
    if (!queue) return Failure(ServiceError::NotFound, fmt::format("There is no queue \"{}\"", queueName));
    const auto& creator = body["Creator"];
    if (!IsOwnEntity(creator["Entity"], caller))
      return Failure(ServiceError::NotAuthorized, "A ticket is made by its own player");
    // TODO(multiplayer): tickets shared with a party, once players can form one; until then each ticket is one
    // player's.
    if (body["MembersToMatchWith"].Size() > 0)
      return Failure(ServiceError::InvalidParams, "A ticket holds its creator alone");
    const auto& giveUp = body["GiveUpAfterSeconds"];
    const auto seconds = giveUp.IsNull() ? DefaultGiveUpSeconds : giveUp.Int64Or(-1);
    if ((!giveUp.IsNull() && !giveUp.IsInteger()) || seconds < 1 || seconds > MaxGiveUpSeconds)
      return Failure(ServiceError::InvalidParams,
                     fmt::format("\"GiveUpAfterSeconds\" is a whole number from 1 to {}", MaxGiveUpSeconds));
    const auto text = creator["Attributes"]["EscapedDataObject"].StringOr("{}");
    auto attributes = Json::TryParse(text);
    if (text.size() > MaxAttributeBytes || !attributes || !attributes->IsObject())
      return Failure(ServiceError::InvalidParams, "The ticket's attributes are a JSON object of at most 4 KiB");
    // The ticket speaks for the caller, at the level the server knows.
    attributes->Set("ProfileID", caller.profileId);
    const int level = LevelOf(content, ProfileExperience(db, caller.profileId));
    if (HasRule(*queue, "StringEqualityRules", "QRVLevelEquality"))
      attributes->Set("LevelEquality", std::to_string(level));
    if (HasRule(*queue, "DifferenceRules", "QRVLevelDifference")) attributes->Set("LevelDifference", level);

    const auto now = NowMs();
    GiveUpExpired(db, queueName, now);
    // A player waits in a queue once: a new ticket replaces his last, so that no client piles up tickets that every
    // search must walk.
    db.Execute(
        "UPDATE matchmaking_tickets SET status = ?, cancel_reason = 'Replaced' WHERE entity_id = ? AND queue = ? AND "
        "status = ?",
        {StatusCanceled, caller.entityId, queueName, StatusWaitingForMatch});
    Ticket ticket{NewId(96),   queueName, caller.profileId, caller.entityId, std::string(StatusWaitingForMatch), "", "",
                  *attributes, now,       seconds * 1000};
    db.Execute(
        fmt::format("INSERT INTO matchmaking_tickets ({}) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", TICKET_COLUMNS),
        {ticket.id, ticket.queue, ticket.profileId, ticket.entityId, ticket.attributes.Dump(), ticket.createdMs,
         ticket.giveUpMs, ticket.status, "", ""});
    TryMatch(db, *queue, ticket, now);
    return Success(Json::Object({{"TicketId", ticket.id}}));
  });
}

void GetMatchmakingTicket(NativeRequest request, const Respond& respond) {
  Reply reply = Failure(ServiceError::NotFound, "There is no such ticket of the player");
  request.context.store.Read([&](Transaction& db) {
    const auto row =
        db.QueryOne(fmt::format("SELECT {} FROM matchmaking_tickets WHERE ticket_id = ? AND queue = ?", TICKET_COLUMNS),
                    {request.body["TicketId"].StringOr(), request.body["QueueName"].StringOr()});
    // Another player's ticket is as good as none.
    if (!row || !request.caller || TicketOf(*row).entityId != request.caller->entityId) return;
    auto ticket = TicketOf(*row);
    // A poll reads; the next write of the queue marks what gave up meanwhile.
    if (ticket.status == StatusWaitingForMatch && ticket.createdMs + ticket.giveUpMs <= NowMs()) {
      ticket.status = StatusCanceled;
      ticket.cancelReason = "Timeout";
    }
    auto answer = Json::Object(
        {{"TicketId", ticket.id},
         {"QueueName", ticket.queue},
         {"Status", ticket.status},
         {"MatchId", ticket.matchId},
         {"Created", IsoTime(ticket.createdMs)},
         {"GiveUpAfterSeconds", ticket.giveUpMs / 1000},
         {"Creator", Json::Object({{"Entity", Json::Object({{"Id", ticket.entityId}, {"Type", PlayerEntityType}})}})},
         {"Members", Json::Array()}});
    if (!ticket.cancelReason.empty()) answer.Set("CancellationReasonString", ticket.cancelReason);
    reply = Success(answer);
  });
  respond(std::move(reply));
}

void GetMatch(NativeRequest request, const Respond& respond) {
  Reply reply = Failure(ServiceError::NotFound, "There is no such match of the player");
  request.context.store.Read([&](Transaction& db) {
    const auto match = MatchRecord(db, request.body["QueueName"].StringOr(), request.body["MatchId"].StringOr(),
                                   request.body["ReturnMemberAttributes"].BoolOr(false));
    if (!match.IsNull() && request.caller && IsMember(match, request.caller->entityId)) reply = Success(match);
  });
  respond(std::move(reply));
}

void CancelAllMatchmakingTicketsForPlayer(NativeRequest request, Respond respond) {
  const auto body = request.body;
  AnswerWrite(request, std::move(respond), [body](Transaction& db, const Caller& caller) -> Reply {
    if (!IsOwnEntity(body["Entity"], caller))
      return Failure(ServiceError::NotAuthorized, "A player cancels only his own tickets");
    db.Execute(
        "UPDATE matchmaking_tickets SET status = ?, cancel_reason = 'Requested' WHERE entity_id = ? AND queue = ? AND "
        "status = ?",
        {StatusCanceled, caller.entityId, body["QueueName"].StringOr(), StatusWaitingForMatch});
    return Success(Json::Object());
  });
}

const RegisterNativeCall ticketCalls[] = {
    {protocol::NativeCall::CreateMatchmakingTicket, &CreateMatchmakingTicket},
    {protocol::NativeCall::GetMatchmakingTicket, &GetMatchmakingTicket},
    {protocol::NativeCall::GetMatch, &GetMatch},
    {protocol::NativeCall::CancelAllMatchmakingTicketsForPlayer, &CancelAllMatchmakingTicketsForPlayer},
};

}  // namespace
}  // namespace velkor::server
