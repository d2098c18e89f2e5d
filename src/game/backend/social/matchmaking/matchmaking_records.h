#pragma once

// Matchmaking's records: a queue as the game sees it, the attributes a ticket carries for its player, the players of
// a match, and the requests and results of the matchmaking calls. The members' names are the JSON keys.

#include <optional>
#include <string>
#include <vector>

#include "engine/base/json.h"
#include "game/backend/core/format/date_record.h"
#include "game/backend/core/format/function_records.h"
#include "game/backend/core/format/qrv_error.h"

namespace velkor::backend {

enum class MatchmakingMode { Single = 0, Team = 1 };

enum class MatchmakingStatus {
  None = 0,
  CreateTicket = 1,
  WaitingForPlayers = 2,
  WaitingForMatch = 3,
  Canceled = 4,
  Matched = 5,
};

/// The ticket statuses of the backend.
namespace MatchmakingUtils {
// NOLINTBEGIN(readability-identifier-naming): the names the module compares by
inline constexpr std::string_view StatusCanceled = "Canceled";
inline constexpr std::string_view StatusMatched = "Matched";
inline constexpr std::string_view StatusWaitingForPlayers = "WaitingForPlayers";
inline constexpr std::string_view StatusWaitingForMatch = "WaitingForMatch";
// NOLINTEND(readability-identifier-naming)
}  // namespace MatchmakingUtils

/// The backend's key of a player: its entity id and type.
struct EntityKey {
  std::string Id;
  std::string Type = "player_account";

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Id, Type); }
};

struct QRVMatchmakingQueue {
  std::string QueueName;
  MatchmakingMode Mode = MatchmakingMode::Single;
  int PlayersCount = 0;
  bool IsLevelEquality = false;
  bool IsStringEquality = false;
  bool IsLevelDifference = false;
  bool IsValueDifference = false;

  bool IsDuel() const { return PlayersCount == 2; }
  /// From the backend's queue configuration.
  static QRVMatchmakingQueue FromMatchConfig(const Json& config);
};

/// What a ticket tells of its creator; the queue's rules compare these.
struct QRVPlayerAttributes {
  std::string ProfileID;
  std::string LevelEquality;
  std::string MatchmakingStringEquality;
  std::optional<double> LevelDifference;
  std::optional<double> ValueDifference;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ProfileID, LevelEquality, MatchmakingStringEquality, LevelDifference, ValueDifference);
  }
};

struct QRVMatchmakingPlayer {
  std::string ProfileID;
  std::string PlayerEntityID;
  std::string Team;

  /// From a matched member with its team: the profile id comes from its attributes.
  static QRVMatchmakingPlayer FromSvcModel(const Json& member);
};

struct QRVFindMatchRequest {
  std::string QueueName;
  std::optional<int> WaitTime;  ///< s before the ticket gives up; 120 when empty
  std::string StringEqualityValue;
  double DifferenceValue = 0;
  std::vector<EntityKey> MembersToMatchWith;
};

struct QRVFindMatchResult : QRVBaseResult {
  std::string TicketID;
  DateTime CreatedDate{};
  QRVMatchmakingQueue Queue;
};

struct QRVGetQueueResult : QRVBaseResult {
  QRVMatchmakingQueue Queue;
};

struct QRVGetMatchmakingListResult : QRVBaseResult {
  std::vector<QRVMatchmakingQueue> Queues;
};

struct QRVGetMatchResult : QRVBaseResult {
  std::string ArrangementString;
  std::string MatchId;
  std::vector<QRVMatchmakingPlayer> Members;
  std::vector<std::string> RegionPreferences;
  Json ServerDetails;
};

struct QRVStartMatchResult {
  std::string MatchID;
  std::string TicketID;
  std::string QueueName;
  std::vector<QRVMatchmakingPlayer> Players;
};

struct FunctionMatchmakingQueueRequest {
  std::optional<std::string> ProfileID;
  std::optional<std::string> Queue;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ProfileID, Queue); }
};

struct FunctionMatchRequest {
  std::optional<std::string> ProfileID;
  std::string Queue;
  std::string MatchID;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ProfileID, Queue, MatchID); }
};

/// A cloud function's reply whose body is the backend's own record, read as it stands.
struct FunctionRawResult {
  Json Body;
};

}  // namespace velkor::backend
