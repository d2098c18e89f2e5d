#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velkor::backend {

/// What several backend modules share.
namespace QRVConstants {

inline constexpr std::string_view UndefinedCategory = "undefined";  ///< of catalogue items without a tag
inline constexpr int MaxItemsCountForRecipe = 100;
inline constexpr std::string_view UnknownName = "Unknown";  ///< shown when no display name is known
inline constexpr std::string_view ChatGlobalID = "QRVGlobalChat";
inline constexpr std::string_view ChatDefaultRegion = "en";
inline constexpr std::string_view ChatDefaultServer = "QRVDefaultServer";
inline constexpr int ChatCompareCount = 10;       ///< newest messages compared when polling a chat
inline constexpr float ChatCompareWait = 500.0f;  ///< ms between chat polls
inline constexpr int MaxChatHistory = 100;
inline constexpr std::string_view TournamentsDataKey = "QRVTournaments";
inline constexpr std::string_view EntityPlayerType = "player_account";
inline constexpr int MatchmakingDefaultWaitTime = 120;  ///< s
inline constexpr int MatchmakingRefreshTime = 6;        ///< s between ticket checks
inline constexpr std::string_view MatchmakingLevelEqualityAttribute = "LevelEquality";
inline constexpr std::string_view MatchmakingLevelDifferenceAttribute = "LevelDifference";
inline constexpr std::string_view MatchmakingValueDifferenceAttribute = "ValueDifference";
inline constexpr std::string_view MatchmakingStringEqualityAttribute = "MatchmakingStringEquality";
inline constexpr std::string_view LevelEqualityRuleName = "QRVLevelEquality";
inline constexpr std::string_view StringEqualityRuleName = "QRVStringEquality";
inline constexpr std::string_view LevelDifferenceRuleName = "QRVLevelDifference";
inline constexpr std::string_view ValueDifferenceRuleName = "QRVValueDifference";

}  // namespace QRVConstants

/// The backend's work queues, and the storage container of each.
namespace CloudQueues {

inline constexpr std::string_view BattlePassPostProcessQueue = "BattlePassPostProcess";
inline constexpr std::string_view StartQRVEventQueue = "StartQRVEvent";
inline constexpr std::string_view StopQRVEventQueue = "StopQRVEvent";
inline constexpr std::string_view ExecuteQRVEventQueue = "ExecuteQRVEvent";

inline constexpr std::string_view BattlePassQueueName = "qrv-battlepass-queue";
inline constexpr std::string_view StartEventQueueName = "qrv-start-event-queue";
inline constexpr std::string_view StopEventQueueName = "qrv-stop-event-queue";
inline constexpr std::string_view ExecuteEventQueueName = "qrv-execute-event-queue";

/// A new list of the four queue names.
std::vector<std::string> AllQueues();
/// The container of a queue; empty for any other name.
std::string_view GetQueueContainerName(std::string_view queue);

}  // namespace CloudQueues
}  // namespace velkor::backend
