// Matchmaking: a player puts a ticket into a queue of content/server/queues.json, and as soon as the queue holds as
// many tickets as a match takes, all alike by the queue's rules, they become one match. A ticket that waits longer
// than it asked to gives up and reads "Canceled". The queue reads and the match read are cloud functions; tickets
// are native calls of their own.
//
// Nothing a ticket carries is taken on trust: it is the caller's own entity's, its profile id is the caller's, and the
// level that the level rules compare is the server's, whatever the ticket says.
//
// A match opens a room of the room service for its players alone (server/rooms/match_rooms.h): the match's
// "ServerDetails" name it, its region and the ticket function that lets a player in, and the room's team of each of
// the queue's teams. The queue's "Room" gives the room's first properties; the queue's name is one of them.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <ranges>

#include "server/accounts/account_store.h"
#include "server/accounts/secrets.h"
#include "server/calls/native_call.h"
#include "server/content/server_content.h"
#include "server/functions/cloud_function.h"
#include "server/functions/profile/profile_levels.h"
#include "server/rooms/match_rooms.h"
#include "server/rooms/room_tickets.h"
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
const RegisterMigration matchRoomsAndParties{2481, "matchmaking_rooms_and_parties", R"(
ALTER TABLE matchmaking_matches ADD COLUMN server_details TEXT NOT NULL DEFAULT '';
ALTER TABLE matchmaking_tickets ADD COLUMN party TEXT NOT NULL DEFAULT ''
)"};
// The order in which tickets were made: many are made within one millisecond, and their random ids say nothing of
// which came first. Tickets made before it keep their times' order; the index finds the last one at once.
const RegisterMigration matchmakingOrder{2482, "matchmaking_order", R"(
ALTER TABLE matchmaking_tickets ADD COLUMN made BIGINT NOT NULL DEFAULT 0;
UPDATE matchmaking_tickets SET made = created_ms;
CREATE INDEX matchmaking_made ON matchmaking_tickets (made)
)"};

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
constexpr std::string_view StatusWaitingForMatch = "WaitingForMatch";
constexpr std::string_view StatusWaitingForPlayers = "WaitingForPlayers";  ///< read while a party is not all there
constexpr std::string_view StatusMatched = "Matched";
constexpr std::string_view StatusCanceled = "Canceled";
constexpr std::int64_t DefaultGiveUpSeconds = 120;
constexpr std::int64_t MaxGiveUpSeconds = 3600;
constexpr std::size_t MaxAttributeBytes = 4096;
constexpr std::size_t MaxEntityIdBytes = 64;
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
  std::string party;      ///< the entity ids of a party, sorted and joined by commas; empty for a player alone
  std::int64_t made = 0;  ///< the ticket's place in the order of making, across the servers: the older the lower

  std::vector<std::string> PartyMembers() const {
    std::vector<std::string> members;
    if (party.empty()) return members;
    for (const auto part : std::views::split(std::string_view(party), ','))
      members.emplace_back(part.begin(), part.end());
    return members;
  }
};

constexpr std::string_view TICKET_COLUMNS =
    "ticket_id, queue, profile_id, entity_id, attributes, created_ms, give_up_ms, status, match_id, cancel_reason, "
    "party, made";

Ticket TicketOf(const Row& row) {
  return {row.Text(0), row.Text(1), row.Text(2),  row.Text(3),
          row.Text(7), row.Text(8), row.Text(9),  Json::TryParse(row.Text(4)).value_or(Json::Object()),
          row.Int(5),  row.Int(6),  row.Text(10), row.Int(11)};
}

/// Whether every member of the ticket's party has a ticket of that party waiting in the queue: a party meets others
/// only whole, and each member joins it by a ticket of its own that names the others, so that no one is taken into
/// a match by somebody else's word.
bool PartyComplete(Transaction& db, const Ticket& ticket, std::int64_t nowMs) {
  if (ticket.party.empty()) return true;
  const auto row = db.QueryOne(
      "SELECT COUNT(DISTINCT entity_id) FROM matchmaking_tickets WHERE queue = ? AND party = ? AND status = ? AND "
      "created_ms + give_up_ms > ?",
      {ticket.queue, ticket.party, StatusWaitingForMatch, nowMs});
  return row && row->Int(0) == static_cast<std::int64_t>(ticket.PartyMembers().size());
}

/// A waiting ticket past its time gives up.
void GiveUpExpired(Transaction& db, std::string_view queue, std::int64_t nowMs) {
  db.Execute(
      "UPDATE matchmaking_tickets SET status = ?, cancel_reason = 'Timeout' WHERE queue = ? AND status = ? AND "
      "created_ms + give_up_ms <= ?",
      {StatusCanceled, queue, StatusWaitingForMatch, nowMs});
}

/// Books the room of a new match for its players and answers what they need to join it; null when this server runs
/// no room service. It is booked before the write commits: should the commit fail, a booking that no one knows of
/// passes by itself.
Json BookRoom(const Json& queue, std::string_view matchId, const std::vector<Ticket>& chosen) {
  const int port = RoomTickets::Global().Port();
  if (port == 0) return Json();
  // The queue's name and 32 bits of the match's id, which no one can foresee to take the name first.
  auto title = queue["Name"].StringOr();
  if (!protocol::rooms::IsCleanText(title, protocol::rooms::MAX_NAME_BYTES - 9)) title = "Match";
  MatchRoom room;
  room.name = fmt::format("{} {}", title, matchId.substr(0, 8));
  room.region = MatchRooms::Global().Region();
  room.maxPlayers = static_cast<int>(chosen.size());
  for (const auto& [key, value] : queue["Room"]["Properties"].Members()) {
    if (value.IsString() && room.properties.size() + 1 < protocol::rooms::MAX_PROPERTIES) {
      room.properties[key] = value.AsString();
    }
  }
  room.properties["queue"] = queue["Name"].StringOr().substr(0, protocol::rooms::MAX_PROPERTY_VALUE_BYTES);
  for (const auto& each : chosen) room.players.insert(each.profileId);
  auto details = Json::Object({{"RoomName", room.name},
                               {"Region", room.region},
                               {"Port", port},
                               {"TicketFunction", std::string(protocol::rooms::ROOM_TICKET_FUNCTION)},
                               {"Teams", queue["Room"]["Teams"].IsObject() ? queue["Room"]["Teams"] : Json::Object()}});
  MatchRooms::Global().Book(std::move(room));
  return details;
}

using Unit = std::vector<Ticket>;  ///< one player's ticket, or the tickets of a whole party

/// The teams of the units, each on one team (its place in the queue's list; -1 in a queue without teams): the
/// largest first, then the oldest, each to the team with fewest players that has room for it. Nothing when one
/// finds none.
std::optional<std::vector<int>> Deal(const Json& queue, int matchSize, const std::vector<const Unit*>& units) {
  const auto& teams = queue["Teams"];
  std::vector<int> dealt(units.size(), -1);
  if (teams.Size() == 0) return dealt;
  std::vector<int> room;
  for (const auto& team : teams.Items()) {
    room.push_back(team["MaxTeamSize"].IntOr((matchSize + teams.Size() - 1) / teams.Size()));
  }
  std::vector<int> filled(room.size(), 0);
  std::vector<std::size_t> order(units.size());
  std::iota(order.begin(), order.end(), 0);
  std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
    if (units[a]->size() != units[b]->size()) return units[a]->size() > units[b]->size();
    return units[a]->front().made < units[b]->front().made;
  });
  for (const auto at : order) {
    const int size = static_cast<int>(units[at]->size());
    int best = -1;
    for (std::size_t i = 0; i < room.size(); ++i) {
      if (filled[i] + size <= room[i] && (best < 0 || filled[i] < filled[static_cast<std::size_t>(best)])) {
        best = static_cast<int>(i);
      }
    }
    if (best < 0) return std::nullopt;
    filled[static_cast<std::size_t>(best)] += size;
    dealt[at] = best;
  }
  return dealt;
}

/// Makes a match of `ticket`'s unit and the oldest alike units when the queue holds enough of them. A party meets
/// others only whole, and keeps together on one team.
void TryMatch(Transaction& db, const Json& queue, const Ticket& ticket, std::int64_t nowMs) {
  const int size = std::max(queue["MaxMatchSize"].IntOr(2), 2);
  if (!PartyComplete(db, ticket, nowMs)) return;

  // The waiting tickets by age, in units.
  std::vector<Unit> units;
  std::map<std::string, std::size_t> unitOfParty;
  std::size_t own = SIZE_MAX;
  for (const auto& row : db.Query(fmt::format("SELECT {} FROM matchmaking_tickets WHERE queue = ? AND status = ? AND "
                                              "created_ms + give_up_ms > ? ORDER BY made, ticket_id",
                                              TICKET_COLUMNS),
                                  {ticket.queue, StatusWaitingForMatch, nowMs})) {
    auto each = TicketOf(row);
    std::size_t at = units.size();
    if (const auto found = unitOfParty.find(each.party); !each.party.empty() && found != unitOfParty.end()) {
      at = found->second;
    } else {
      units.emplace_back();
      if (!each.party.empty()) unitOfParty[each.party] = at;
    }
    if (each.id == ticket.id) own = at;
    // A member's second ticket of the same party counts once.
    if (std::ranges::none_of(units[at], [&](const Ticket& t) { return t.entityId == each.entityId; })) {
      units[at].push_back(std::move(each));
    }
  }
  if (own == SIZE_MAX) return;

  // The ticket's unit first, then the oldest others that agree with everyone chosen and can be dealt a team.
  std::vector<const Unit*> chosen;
  std::vector<int> teams;
  int players = 0;
  const auto tryUnit = [&](const Unit& unit) {
    if (players + static_cast<int>(unit.size()) > size) return;
    if (!unit.front().party.empty() && unit.size() != unit.front().PartyMembers().size()) return;  // not all there
    for (const auto* other : chosen) {
      for (const auto& a : *other) {
        for (const auto& b : unit) {
          // A player never meets himself.
          if (a.profileId == b.profileId || !Alike(queue, a.attributes, b.attributes)) return;
        }
      }
    }
    chosen.push_back(&unit);
    auto dealt = Deal(queue, size, chosen);
    if (!dealt) return chosen.pop_back();
    teams = std::move(*dealt);
    players += static_cast<int>(unit.size());
  };
  tryUnit(units[own]);
  if (chosen.empty()) return;
  for (std::size_t i = 0; i < units.size() && players < size; ++i) {
    if (i != own) tryUnit(units[i]);
  }
  if (players < size) return;

  // The oldest ticket first. Players alone take the teams in turn.
  std::vector<std::pair<Ticket, int>> dealt;
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    for (const auto& each : *chosen[i]) dealt.emplace_back(each, teams[i]);
  }
  std::ranges::stable_sort(dealt, {}, [](const auto& each) { return each.first.made; });
  const auto& queueTeams = queue["Teams"];
  const auto matchId = NewId(96);
  auto members = Json::Array();
  std::vector<Ticket> matched;
  for (const auto& [each, team] : dealt) {
    auto member = Json::Object({{"Entity", Json::Object({{"Id", each.entityId}, {"Type", PlayerEntityType}})},
                                {"Attributes", Json::Object({{"EscapedDataObject", each.attributes.Dump()}})}});
    if (team >= 0) member.Set("TeamId", queueTeams[team]["Name"].StringOr());
    members.Push(std::move(member));
    db.Execute("UPDATE matchmaking_tickets SET status = ?, match_id = ? WHERE ticket_id = ?",
               {StatusMatched, matchId, each.id});
    matched.push_back(each);
  }
  const auto details = BookRoom(queue, matchId, matched);
  db.Execute(
      "INSERT INTO matchmaking_matches (match_id, queue, created_ms, members, server_details) VALUES (?, ?, ?, ?, ?)",
      {matchId, ticket.queue, nowMs, members.Dump(), details.IsNull() ? "" : details.Dump()});
}

Json MatchRecord(Transaction& db, std::string_view queue, std::string_view matchId, bool withAttributes) {
  const auto row = db.QueryOne(
      "SELECT members, server_details FROM matchmaking_matches WHERE match_id = ? AND queue = ?", {matchId, queue});
  if (!row) return Json();
  auto members = Json::TryParse(row->Text(0)).value_or(Json::Array());
  if (!withAttributes) {
    for (auto& member : members.Items()) member.Erase("Attributes");
  }
  return Json::Object({{"MatchId", std::string(matchId)},
                       {"Members", std::move(members)},
                       {"RegionPreferences", Json::Array()},
                       {"ArrangementString", ""},
                       {"ServerDetails", Json::TryParse(row->Text(1)).value_or(Json())}});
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
    // A party: the creator and the members it names, who each join it by a ticket of their own that names the rest.
    const auto& named = body["MembersToMatchWith"];
    if (!named.IsNull() && !named.IsArray())
      return Failure(ServiceError::InvalidParams, "\"MembersToMatchWith\" is a list of players' entities");
    std::vector<std::string> party{caller.entityId};
    for (const auto& member : named.Items()) {
      const auto id = member["Id"].StringOr();
      if (id.empty() || id.size() > MaxEntityIdBytes || member["Type"].StringOr(PlayerEntityType) != PlayerEntityType)
        return Failure(ServiceError::InvalidParams, "A member to match with is a player's entity");
      if (std::ranges::find(party, id) != party.end())
        return Failure(ServiceError::InvalidParams, "A party names each of its players once");
      party.push_back(id);
    }
    const int matchSize = std::max((*queue)["MaxMatchSize"].IntOr(2), 2);
    const auto& teams = (*queue)["Teams"];
    int teamSize = matchSize;
    for (const auto& team : teams.Items()) {
      teamSize = std::min(teamSize, team["MaxTeamSize"].IntOr((matchSize + teams.Size() - 1) / teams.Size()));
    }
    if (std::ssize(party) > std::min(matchSize, teamSize))
      return Failure(ServiceError::InvalidParams, "The party is larger than a team of the queue");
    std::ranges::sort(party);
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
    if (party.size() > 1) ticket.party = fmt::format("{}", fmt::join(party, ","));
    db.Execute(fmt::format("INSERT INTO matchmaking_tickets ({}) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "(SELECT COALESCE(MAX(made), 0) + 1 FROM matchmaking_tickets))",
                           TICKET_COLUMNS),
               {ticket.id, ticket.queue, ticket.profileId, ticket.entityId, ticket.attributes.Dump(), ticket.createdMs,
                ticket.giveUpMs, ticket.status, "", "", ticket.party});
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
    if (!row || !request.caller) return;
    auto ticket = TicketOf(*row);
    // Another player's ticket is as good as none, unless the two are of one party.
    const auto party = ticket.PartyMembers();
    if (ticket.entityId != request.caller->entityId &&
        std::ranges::find(party, request.caller->entityId) == party.end())
      return;
    const auto now = NowMs();
    // A poll reads; the next write of the queue marks what gave up meanwhile.
    if (ticket.status == StatusWaitingForMatch && ticket.createdMs + ticket.giveUpMs <= now) {
      ticket.status = StatusCanceled;
      ticket.cancelReason = "Timeout";
    } else if (ticket.status == StatusWaitingForMatch && !PartyComplete(db, ticket, now)) {
      ticket.status = StatusWaitingForPlayers;
    }
    auto members = Json::Array();
    for (const auto& id : party) {
      if (id != ticket.entityId)
        members.Push(Json::Object({{"Entity", Json::Object({{"Id", id}, {"Type", PlayerEntityType}})}}));
    }
    auto answer = Json::Object(
        {{"TicketId", ticket.id},
         {"QueueName", ticket.queue},
         {"Status", ticket.status},
         {"MatchId", ticket.matchId},
         {"Created", IsoTime(ticket.createdMs)},
         {"GiveUpAfterSeconds", ticket.giveUpMs / 1000},
         {"Creator", Json::Object({{"Entity", Json::Object({{"Id", ticket.entityId}, {"Type", PlayerEntityType}})}})},
         {"Members", std::move(members)}});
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
