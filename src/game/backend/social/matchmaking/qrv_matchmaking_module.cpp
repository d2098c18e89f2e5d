/*
 * Finds a match for the player by turning backend calls into one followed ticket at a time. The
 * upper half reads the backend's JSON into records and sends the requests, and the lower half runs
 * the search. FindMatch clears older tickets, reads the queue's rules and creates a ticket, then a
 * delayed poll reads that ticket again and again until it is matched or cancelled. The active
 * queue, ticket id, status and search counter are shared by these steps, and each late reply is
 * checked against the id or the counter before it moves the search on. Clear resets that state,
 * and Init has to run before any request.
 */
#include "game/backend/social/matchmaking/qrv_matchmaking_module.h"

#include <algorithm>

#include "engine/base/log.h"
#include "game/backend/core/format/cloud_functions.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/core/service/backend_service.h"

namespace velkor::backend {
namespace {

using protocol::NativeCall;

constexpr std::string_view PLAYER_ENTITY = "player_account";

// Builds the same shape as EntityKey, for the requests that name the player himself by entity id
// alone.
Json EntityOf(const std::string& entityId) { return Json::Object({{"Id", entityId}, {"Type", PLAYER_ENTITY}}); }

// Hands a call to the backend service and turns its protocol error into the QRVError the module
// works with. Each closure takes over its own half of the handlers, and both halves are called
// without a check, so callers fill in both.
void CallService(NativeCall call, const Json& body, ServiceHandlers handlers) {
  BackendService::Instance().Call(
      call, body, [onSuccess = std::move(handlers.onSuccess)](const Json& data) { onSuccess(data); },
      [onFailure = std::move(handlers.onFailure)](const protocol::CallError& error) {
        onFailure(QRVError::FromTemplate(error));
      });
}

/// The two ends of a cloud function whose reply is the backend's own record: `read` takes it, or the caller gets the
/// error.
template <class Result>
FunctionHandlers RawAnswer(MatchmakingCallback<Result> done, std::function<void(const Json&, Result&)> read) {
  // An empty callback is allowed: the request still runs and its result is dropped. Both ends of
  // the answer hold a copy of this closure, since either may be the one that is called.
  auto answer = [done = std::move(done)](const Result& result) {
    if (done) done(result);
  };
  auto fail = [answer](const QRVError& error) {
    Result result{};
    result.Fail(error);
    answer(result);
  };
  return {[answer, fail, read = std::move(read)](const protocol::ExecuteFunctionResult& reply) {
            // The function can be reached and still report an error within its reply, so that is
            // looked for before the body is read.
            if (auto error = FunctionUtils::GetQRVError(reply)) return fail(*error);
            std::optional<Json> body;
            try {
              // Decompressing and parsing are guarded together, because either can meet a damaged
              // reply. An exception ends as a failed result for the caller and does not escape
              // into the service's callback.
              body = Json::TryParse(JsonPlugin::DecompressText(FunctionUtils::ResultText(reply)));
            } catch (const std::exception& problem) {
              return fail(FunctionUtils::UnreadableReply(reply.functionName, problem.what()));
            }
            // Text that does not parse and JSON that is no object, such as a bare list, both count
            // as unreadable, because the readers look members up by key.
            if (!body || !body->IsObject())
              return fail(FunctionUtils::UnreadableReply(reply.functionName, "no record"));
            Result result{};
            // Success is set before the reader runs, so a reader has just its own fields to fill.
            result.IsSuccess = true;
            read(*body, result);
            answer(result);
          },
          fail};
}

// The error a FindMatch caller gets when his search was overtaken by a Clear while a reply was
// still on its way.
QRVError SearchEnded() {
  QRVError error;
  error.Message = "The search was cancelled";
  return error;
}

// Rules are recognised by their exact name. An empty list has no match and leaves the queue's flag
// false.
bool HasRule(const Json& rules, std::string_view name) {
  return std::ranges::any_of(rules.Items(), [&](const Json& rule) { return rule["Name"].StringOr() == name; });
}

std::vector<QRVMatchmakingPlayer> PlayersOf(const Json& match) {
  std::vector<QRVMatchmakingPlayer> players;
  for (const auto& member : match["Members"].Items()) players.push_back(QRVMatchmakingPlayer::FromSvcModel(member));
  return players;
}

}  // namespace

// A queue becomes a team queue as soon as its configuration lists one team. For example,
// MaxMatchSize 2, no teams and a string equality rule named QRVLevelEquality give a Single queue
// with PlayersCount 2, for which IsDuel is true and IsLevelEquality is set.
QRVMatchmakingQueue QRVMatchmakingQueue::FromMatchConfig(const Json& config) {
  QRVMatchmakingQueue queue;
  queue.QueueName = config["Name"].StringOr();
  queue.PlayersCount = config["MaxMatchSize"].IntOr(0);
  queue.Mode = config["Teams"].Size() > 0 ? MatchmakingMode::Team : MatchmakingMode::Single;
  queue.IsLevelEquality = HasRule(config["StringEqualityRules"], "QRVLevelEquality");
  queue.IsStringEquality = HasRule(config["StringEqualityRules"], "QRVStringEquality");
  queue.IsLevelDifference = HasRule(config["DifferenceRules"], "QRVLevelDifference");
  queue.IsValueDifference = HasRule(config["DifferenceRules"], "QRVValueDifference");
  return queue;
}

QRVMatchmakingPlayer QRVMatchmakingPlayer::FromSvcModel(const Json& member) {
  QRVMatchmakingPlayer player;
  // The attributes are JSON text held inside the JSON member, so they need a parse of their own.
  // If that text cannot be read, the profile id stays empty while the entity id and team are still
  // filled in, and the player is kept in the list.
  const auto attributes = Json::TryParse(member["Attributes"]["EscapedDataObject"].StringOr("{}"));
  if (attributes) player.ProfileID = (*attributes)["ProfileID"].StringOr();
  player.PlayerEntityID = member["Entity"]["Id"].StringOr();
  player.Team = member["TeamId"].StringOr();
  return player;
}

// ---- the adapter ----

void SvcMatchmaking::GetMatchmakingList(FunctionHandlers handlers) {
  // The request goes out with neither profile nor queue set, as the list is not narrowed to one
  // queue.
  Execute(CloudFunctions::GetMatchmakingListMethod, FunctionMatchmakingQueueRequest{}, std::move(handlers));
}

void SvcMatchmaking::CreateTicket(const std::string& queueName, int waitSeconds, const std::string& entityId,
                                  const std::vector<EntityKey>& membersToMatchWith, const std::string& attributes,
                                  ServiceHandlers handlers) {
  // The attributes arrive here already written as JSON text and travel as a plain string under
  // EscapedDataObject. FromSvcModel undoes this with its second parse, so the two have to keep the
  // same key and form.
  CallService(
      NativeCall::CreateMatchmakingTicket,
      Json::Object({{"QueueName", queueName},
                    {"GiveUpAfterSeconds", waitSeconds},
                    {"MembersToMatchWith", JsonPlugin::ToJsonValue(membersToMatchWith)},
                    {"Creator", Json::Object({{"Entity", EntityOf(entityId)},
                                              {"Attributes", Json::Object({{"EscapedDataObject", attributes}})}})}}),
      std::move(handlers));
}

void SvcMatchmaking::GetMatchmakingTicket(const std::string& queueName, const std::string& ticketId,
                                          ServiceHandlers handlers) {
  CallService(NativeCall::GetMatchmakingTicket, Json::Object({{"QueueName", queueName}, {"TicketId", ticketId}}),
              std::move(handlers));
}

void SvcMatchmaking::GetQueue(const std::string& queueName, FunctionHandlers handlers) {
  FunctionMatchmakingQueueRequest body;
  body.Queue = queueName;
  Execute(CloudFunctions::GetMatchmakingQueueMethod, body, std::move(handlers));
}

void SvcMatchmaking::GetMatch(const std::string& queueName, const std::string& matchId, ServiceHandlers handlers) {
  // The member attributes have to be asked for: the players' profile ids are read from them.
  CallService(NativeCall::GetMatch,
              Json::Object({{"MatchId", matchId}, {"QueueName", queueName}, {"ReturnMemberAttributes", true}}),
              std::move(handlers));
}

void SvcMatchmaking::CancelMatchForPlayer(const std::string& queueName, const std::string& entityId,
                                          ServiceHandlers handlers) {
  CallService(NativeCall::CancelAllMatchmakingTicketsForPlayer,
              Json::Object({{"QueueName", queueName}, {"Entity", EntityOf(entityId)}}), std::move(handlers));
}

void SvcMatchmaking::GetMatchFunction(const std::string& queueName, const std::string& matchId,
                                      FunctionHandlers handlers) {
  // This asks for a match through the cloud function and serves the module's public GetMatch.
  // StartMatch uses the direct call above instead, and PlayersOf reads the members of both
  // replies.
  FunctionMatchRequest body;
  body.Queue = queueName;
  body.MatchID = matchId;
  Execute(CloudFunctions::GetMatchMethod, body, std::move(handlers));
}

// ---- the module ----

void QRVMatchmakingModule::Init() {
  // The type is written with its namespace because the member of the same name hides it inside
  // this class. The other methods use both pointers directly, so this runs first.
  SvcMatchmaking = &SvcExecuter::Get<backend::SvcMatchmaking>();
  Profile = &Get<QRVProfileModule>();
}

void QRVMatchmakingModule::GetMatchmakingQueuesList(MatchmakingCallback<QRVGetMatchmakingListResult> done) {
  SvcMatchmaking->GetMatchmakingList(RawAnswer<QRVGetMatchmakingListResult>(
      std::move(done), [](const Json& body, QRVGetMatchmakingListResult& result) {
        // The list's key is spelled with a capital M in the middle, unlike the key of the single
        // queue below; both must match the reply exactly.
        for (const auto& config : body["MatchMakingQueues"].Items())
          result.Queues.push_back(QRVMatchmakingQueue::FromMatchConfig(config));
      }));
}

void QRVMatchmakingModule::GetMatchmakingQueue(const std::string& queueName,
                                               MatchmakingCallback<QRVGetQueueResult> done) {
  SvcMatchmaking->GetQueue(
      queueName, RawAnswer<QRVGetQueueResult>(std::move(done), [](const Json& body, QRVGetQueueResult& result) {
        result.Queue = QRVMatchmakingQueue::FromMatchConfig(body["MatchmakingQueue"]);
      }));
}

void QRVMatchmakingModule::GetMatch(const std::string& queueName, const std::string& matchId,
                                    MatchmakingCallback<QRVGetMatchResult> done) {
  SvcMatchmaking->GetMatchFunction(
      queueName, matchId,
      RawAnswer<QRVGetMatchResult>(std::move(done), [](const Json& body, QRVGetMatchResult& result) {
        result.ArrangementString = body["ArrangementString"].StringOr();
        result.MatchId = body["MatchId"].StringOr();
        result.Members = PlayersOf(body);
        for (const auto& region : body["RegionPreferences"].Items())
          result.RegionPreferences.push_back(region.StringOr());
        result.ServerDetails = body["ServerDetails"];
      }));
}

void QRVMatchmakingModule::CancelTickets(const std::string& queueName,
                                         const std::function<void(const std::optional<QRVError>&)>& done) {
  // Withdraws every ticket the player has in this queue and leaves the module's own state alone,
  // so each caller decides whether to Clear. An empty optional means success. The callback is
  // called unchecked and must be set.
  SvcMatchmaking->CancelMatchForPlayer(
      queueName, Profile->EntityID(),
      {[done](const Json&) { done(std::nullopt); }, [done](const QRVError& error) { done(error); }});
}

void QRVMatchmakingModule::CancelMatch(const std::string& queueName, MatchmakingCallback<QRVBaseResult> done) {
  CancelTickets(queueName, [this, done = std::move(done)](const std::optional<QRVError>& error) {
    QRVBaseResult result;
    // A failed cancel leaves the status and the followed ticket as they were, so polling goes on.
    if (error) {
      result.Fail(*error);
      if (done) done(result);
      return;
    }
    result.IsSuccess = true;
    // The caller is answered before the state is cleared, and FindMatch counts on this order for
    // its search number. Listeners then hear Canceled followed by None if a search was under way,
    // and nothing if the status was already None.
    if (done) done(result);
    if (_status != MatchmakingStatus::None) SetStatus(MatchmakingStatus::Canceled);
    Clear();
  });
}

void QRVMatchmakingModule::FindMatch(const QRVFindMatchRequest& request, MatchmakingCallback<QRVFindMatchResult> done) {
  auto answer = std::move(done);
  const auto fail = [answer](const QRVError& error) {
    QRVFindMatchResult result;
    result.Fail(error);
    if (answer) answer(result);
  };
  // A ticket followed in another queue is given up as well, so that none is left waiting unfollowed.
  const auto previous = _activeQueue;
  // One search from its start: cancel in the wanted queue, read the queue's rules, create the
  // ticket. It is kept as a closure so that it can run at once or after the tickets of another
  // queue are withdrawn.
  auto search = [this, request, answer, fail] {
    CancelMatch(request.QueueName, [this, request, answer, fail](const QRVBaseResult& cancelled) {
      if (!cancelled.IsSuccess) return fail(cancelled.Error);
      // The search begins with the clear that follows this answer; a cancel or a logout after it ends the search.
      const auto search = _searches + 1;
      GetMatchmakingQueue(request.QueueName, [this, request, answer, fail, search](const QRVGetQueueResult& read) {
        if (!read.IsSuccess) return fail(read.Error);
        // With _searches at 4 the expected number is 5, which the Clear after the cancel's answer
        // reaches. If another Clear has made it 6 by the time the queue is read, this search is
        // over and no ticket is created.
        if (search != _searches) return fail(SearchEnded());
        CreateAndFollow(request, read.Queue, answer, search);
      });
    });
  };
  // The search itself cancels in the requested queue, so a separate cancel is needed just when the
  // followed ticket is in a different one. The outcome of that extra cancel is ignored, and the
  // new search starts either way.
  if (previous.empty() || previous == request.QueueName) return search();
  CancelTickets(previous, [search](const std::optional<QRVError>&) { search(); });
}

void QRVMatchmakingModule::CreateAndFollow(const QRVFindMatchRequest& request, const QRVMatchmakingQueue& queue,
                                           const MatchmakingCallback<QRVFindMatchResult>& done, int search) {
  // The level as the profile last read it; the server compares its own.
  const int level = Profile ? std::max(Profile->CachedLevelInfo().CurrentLevel, 0) : 0;
  // Only the attributes that the queue's rules compare are filled in. Level 12 goes out as the
  // text "12" for an equality rule and as the number 12 for a difference rule; a negative level
  // was raised to 0 above.
  QRVPlayerAttributes attributes;
  attributes.ProfileID = Profile->ProfileID();
  if (queue.IsLevelEquality) attributes.LevelEquality = std::to_string(level);
  if (queue.IsStringEquality) attributes.MatchmakingStringEquality = request.StringEqualityValue;
  if (queue.IsLevelDifference) attributes.LevelDifference = level;
  if (queue.IsValueDifference) attributes.ValueDifference = request.DifferenceValue;

  const auto fail = [done](const QRVError& error) {
    QRVFindMatchResult result;
    result.Fail(error);
    if (done) done(result);
  };
  const auto queueName = request.QueueName;
  SvcMatchmaking->CreateTicket(
      queueName, request.WaitTime.value_or(DEFAULT_WAIT_SECONDS), Profile->EntityID(), request.MembersToMatchWith,
      JsonPlugin::ToJson(attributes),
      {[this, queue, queueName, done, fail, search](const Json& created) {
         // A search ended while its ticket was made gives the ticket up, so that none is left waiting unfollowed.
         if (search != _searches) {
           return CancelTickets(queueName, [fail](const std::optional<QRVError>&) { fail(SearchEnded()); });
         }
         const auto ticketId = created["TicketId"].StringOr();
         // The ticket is made active before its first read, so that a Clear during the read or in
         // the caller's callback can be noticed by comparing ids.
         _activeQueue = queueName;
         _activeTicketID = ticketId;
         SvcMatchmaking->GetMatchmakingTicket(
             queueName, ticketId,
             {[this, queue, ticketId, done](const Json& ticket) {
                QRVFindMatchResult result;
                result.IsSuccess = true;
                result.TicketID = ticketId;
                result.Queue = queue;
                // An unreadable creation time is logged and leaves CreatedDate at its default; the
                // search still counts as successful.
                try {
                  result.CreatedDate = FromIsoText(ticket["Created"].StringOr());
                } catch (const std::exception& problem) {
                  Log::Warning("[Matchmaking] the ticket's creation time did not read: {}", problem.what());
                }
                if (done) done(result);
                if (_activeTicketID != ticketId) return;  // cancelled from within the callback
                SetStatus(MatchmakingStatus::CreateTicket);
                // The flag has to be up before polling, because PollStep and OnTicket both stop
                // when it is down.
                _compareIsRunning = true;
                ArmPoll();
              },
              [this, queueName, ticketId, fail](const QRVError& error) {
                // A ticket that could not be read is not followed, so it is not left waiting
                // either.
                CancelTickets(queueName, [this, ticketId, error, fail](const std::optional<QRVError>&) {
                  if (_activeTicketID == ticketId) Clear();
                  fail(error);
                });
              }});
       },
       fail});
}

void QRVMatchmakingModule::ArmPoll() {
  // Each arming waits and asks once. The next one is armed after a reply has come, so a slow reply
  // delays the following request instead of piling up more. The handle is kept for Clear to cancel
  // the wait.
  _compareCoroutine = CoroutineRunner().StartCoroutine(PollStep(_activeTicketID));
}

// The ticket id is taken by value so that the coroutine holds its own copy across the wait, during
// which _activeTicketID may be emptied or replaced.
Task<> QRVMatchmakingModule::PollStep(std::string ticketId) {
  co_await Seconds(POLL_SECONDS);
  if (!_compareIsRunning || ticketId != _activeTicketID) co_return;
  SvcMatchmaking->GetMatchmakingTicket(_activeQueue, ticketId,
                                       {[this, ticketId](const Json& ticket) { OnTicket(ticketId, ticket); },
                                        [this, ticketId](const QRVError&) {
                                          // A failed read does not end the search; the same ticket
                                          // is asked for again after the next wait, as long as it
                                          // is still followed.
                                          if (_compareIsRunning && ticketId == _activeTicketID) ArmPoll();
                                        }});
}

void QRVMatchmakingModule::OnTicket(const std::string& ticketId, const Json& ticket) {
  // A reply for a ticket no longer followed (cancelled, replaced, logged out) changes nothing.
  if (!_compareIsRunning || ticketId != _activeTicketID) return;
  // A status that matches none of these names changes nothing, and the ticket is polled again.
  const auto status = ticket["Status"].StringOr();
  if (status == MatchmakingUtils::StatusCanceled) {
    SetStatus(MatchmakingStatus::Canceled);
    Clear();
  } else if (status == MatchmakingUtils::StatusMatched) {
    StartMatch(ticketId, ticket);
    // Polling stops here without a Clear, because StartMatch's reply still compares its ticket
    // with _activeTicketID and would be dropped if that were emptied.
    _compareIsRunning = false;
  } else if (status == MatchmakingUtils::StatusWaitingForMatch) {
    SetStatus(MatchmakingStatus::WaitingForMatch);
  } else if (status == MatchmakingUtils::StatusWaitingForPlayers) {
    SetStatus(MatchmakingStatus::WaitingForPlayers);
  }
  // A cancelled or matched ticket has lowered the flag by now, so just the waiting ones are asked
  // for again.
  if (_compareIsRunning) ArmPoll();
}

void QRVMatchmakingModule::StartMatch(const std::string& ticketId, const Json& ticket) {
  // The ticket's own queue name is preferred, with the followed queue as the fallback. It is
  // copied into the callbacks, so a later Clear cannot empty it for them.
  const auto queueName = ticket["QueueName"].StringOr(_activeQueue);
  SvcMatchmaking->GetMatch(queueName, ticket["MatchId"].StringOr(),
                           {[this, ticketId, queueName](const Json& match) {
                              if (ticketId != _activeTicketID) return;
                              QRVStartMatchResult start;
                              start.MatchID = match["MatchId"].StringOr();
                              start.TicketID = _activeTicketID;
                              start.QueueName = queueName;
                              start.Players = PlayersOf(match);
                              // The status changes before the match is announced. No Clear
                              // follows, so the status stays Matched and the ticket stays active
                              // until a later cancel or search resets them.
                              SetStatus(MatchmakingStatus::Matched);
                              Log::Info("[Matchmaking] matched {} in {} with {} players", start.MatchID, queueName,
                                        start.Players.size());
                              OnMatchStart(start);
                            },
                            [this, ticketId, queueName](const QRVError&) {
                              // When the match cannot be read, OnMatchStart is not raised. The
                              // tickets are withdrawn and the state is cleared whether or not that
                              // cancel succeeds, unless another ticket has become active
                              // meanwhile.
                              CancelTickets(queueName, [this, ticketId](const std::optional<QRVError>&) {
                                if (ticketId == _activeTicketID) Clear();
                              });
                            }});
}

void QRVMatchmakingModule::SetStatus(MatchmakingStatus status) {
  // Repeated polls with the same answer stay silent: three replies of WaitingForMatch in a row
  // raise one event. The event goes out before _status is updated, so during it the field still
  // holds the former status.
  if (status == _status) return;
  OnStatusChanged(status);
  _status = status;
}

void QRVMatchmakingModule::Clear() {
  // Raising the counter is what ends a search that has no ticket yet, since at that stage there is
  // no id to compare.
  ++_searches;
  _activeQueue.clear();
  _activeTicketID.clear();
  _compareIsRunning = false;
  _compareCoroutine.Cancel();
  // Listeners hear None once the ids are empty and the wait is cancelled. Clearing an idle module
  // raises no event, yet it still moves the counter on.
  if (_status != MatchmakingStatus::None) OnStatusChanged(MatchmakingStatus::None);
  _status = MatchmakingStatus::None;
}

}  // namespace velkor::backend
