#pragma once

// The client of matchmaking: lists the queues, puts the player's ticket into one, follows it every 6 seconds until
// it is matched, cancelled or given up, and announces the match. At most one ticket is followed at a time.

#include <functional>
#include <string>

#include "engine/base/signal.h"
#include "engine/scene/task.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/modules/svc_executer.h"
#include "game/backend/social/matchmaking/matchmaking_records.h"

namespace velkor::backend {

class IProfile;

template <class Result>
using MatchmakingCallback = std::function<void(const Result& result)>;

/// A service call's two ends: its reply's data, or its error.
struct ServiceHandlers {
  std::function<void(const Json& data)> onSuccess;
  std::function<void(const QRVError& error)> onFailure;
};

/// The adapter of matchmaking: the queue and match reads are cloud functions, the tickets the service's own calls.
class ISvcMatchmaking {
 public:
  virtual ~ISvcMatchmaking() = default;
  virtual void GetMatchmakingList(FunctionHandlers handlers) = 0;
  virtual void CreateTicket(const std::string& queueName, int waitSeconds, const std::string& entityId,
                            const std::vector<EntityKey>& membersToMatchWith, const std::string& attributes,
                            ServiceHandlers handlers) = 0;
  virtual void GetMatchmakingTicket(const std::string& queueName, const std::string& ticketId,
                                    ServiceHandlers handlers) = 0;
  virtual void GetQueue(const std::string& queueName, FunctionHandlers handlers) = 0;
  virtual void GetMatch(const std::string& queueName, const std::string& matchId, ServiceHandlers handlers) = 0;
  virtual void CancelMatchForPlayer(const std::string& queueName, const std::string& entityId,
                                    ServiceHandlers handlers) = 0;
  /// The cloud function's read of a match.
  virtual void GetMatchFunction(const std::string& queueName, const std::string& matchId,
                                FunctionHandlers handlers) = 0;
};

class SvcMatchmaking final : public SvcExecuter, public ISvcMatchmaking {
 public:
  SvcMatchmaking() = default;
  void GetMatchmakingList(FunctionHandlers handlers) override;
  void CreateTicket(const std::string& queueName, int waitSeconds, const std::string& entityId,
                    const std::vector<EntityKey>& membersToMatchWith, const std::string& attributes,
                    ServiceHandlers handlers) override;
  void GetMatchmakingTicket(const std::string& queueName, const std::string& ticketId,
                            ServiceHandlers handlers) override;
  void GetQueue(const std::string& queueName, FunctionHandlers handlers) override;
  void GetMatch(const std::string& queueName, const std::string& matchId, ServiceHandlers handlers) override;
  void CancelMatchForPlayer(const std::string& queueName, const std::string& entityId,
                            ServiceHandlers handlers) override;
  void GetMatchFunction(const std::string& queueName, const std::string& matchId, FunctionHandlers handlers) override;
};

class IMatchmaking {
 public:
  virtual ~IMatchmaking() = default;

  Signal<MatchmakingStatus> OnStatusChanged;  ///< only when the status becomes a different one
  Signal<const QRVStartMatchResult&> OnMatchStart;

  virtual const std::string& ActiveQueue() const = 0;
  virtual const std::string& ActiveTicketID() const = 0;
  virtual MatchmakingStatus Status() const = 0;

  virtual void GetMatchmakingQueuesList(MatchmakingCallback<QRVGetMatchmakingListResult> done) = 0;
  /// Cancels the player's tickets first, then puts a new one into the queue and follows it.
  virtual void FindMatch(const QRVFindMatchRequest& request, MatchmakingCallback<QRVFindMatchResult> done) = 0;
  virtual void GetMatchmakingQueue(const std::string& queueName, MatchmakingCallback<QRVGetQueueResult> done) = 0;
  virtual void CancelMatch(const std::string& queueName, MatchmakingCallback<QRVBaseResult> done) = 0;
  virtual void GetMatch(const std::string& queueName, const std::string& matchId,
                        MatchmakingCallback<QRVGetMatchResult> done) = 0;
};

class QRVMatchmakingModule final : public QRVModule, public IMatchmaking {
 public:
  static constexpr int DEFAULT_WAIT_SECONDS = 120;
  static constexpr float POLL_SECONDS = 6;

  QRVMatchmakingModule() = default;

  const std::string& ActiveQueue() const override { return _activeQueue; }
  const std::string& ActiveTicketID() const override { return _activeTicketID; }
  MatchmakingStatus Status() const override { return _status; }

  void GetMatchmakingQueuesList(MatchmakingCallback<QRVGetMatchmakingListResult> done) override;
  void FindMatch(const QRVFindMatchRequest& request, MatchmakingCallback<QRVFindMatchResult> done) override;
  void GetMatchmakingQueue(const std::string& queueName, MatchmakingCallback<QRVGetQueueResult> done) override;
  void CancelMatch(const std::string& queueName, MatchmakingCallback<QRVBaseResult> done) override;
  void GetMatch(const std::string& queueName, const std::string& matchId,
                MatchmakingCallback<QRVGetMatchResult> done) override;

  ISvcMatchmaking* SvcMatchmaking = nullptr;
  IProfile* Profile = nullptr;

 protected:
  void Init() override;
  void OnLogout() override { Clear(); }

 private:
  void SetStatus(MatchmakingStatus status);
  void Clear();
  void ArmPoll();
  Task<> PollStep(std::string ticketId);
  void OnTicket(const std::string& ticketId, const Json& ticket);
  void StartMatch(const std::string& ticketId, const Json& ticket);
  /// Cancels the player's tickets in `queueName` without touching the module's state.
  void CancelTickets(const std::string& queueName, const std::function<void(const std::optional<QRVError>&)>& done);
  /// Makes the ticket of the search numbered `search` and follows it, unless that search has ended meanwhile.
  void CreateAndFollow(const QRVFindMatchRequest& request, const QRVMatchmakingQueue& queue,
                       const MatchmakingCallback<QRVFindMatchResult>& done, int search);

  std::string _activeQueue;
  std::string _activeTicketID;
  MatchmakingStatus _status = MatchmakingStatus::None;
  bool _compareIsRunning = false;
  TaskHandle _compareCoroutine;
  int _searches = 0;  ///< counts the clears: a search that began before the last one has ended
};

}  // namespace velkor::backend
