/*
 * Translates between the game's board interface and the leaderboard module. A call becomes a
 * module request whose constraints are already set, and the module's answer is turned into the
 * game's own row types before the caller's callback runs. The service holds no state, so each call
 * stands alone and finds the module again.
 */
#include "game/backend/social/leaderboard/leaderboard_service.h"

#include "engine/base/log.h"
#include "game/backend/social/leaderboard/qrv_leaderboard_module.h"

namespace velkor::backend {
namespace {

/// The menus' board reads each row's profile data: level, flag and name.
QRVGetLeaderboardRequest BoardRequest(std::string_view name, int maxEntries) {
  QRVProfileConstraints constraints;
  // Since the constraints are present, the module does not put its own defaults in their place.
  constraints.LoadProfileData = true;
  return {std::string(name), constraints, maxEntries, 0, std::nullopt};
}

velkor::LeaderboardResult ToGame(const QRVGetLeaderboardResult& result) {
  velkor::LeaderboardResult board;
  if (!result.IsSuccess) {
    // An empty message gets a fallback text, so a failed read always carries a non-empty error and
    // no rows.
    board.error = result.Error.Message.empty() ? std::string("the server did not answer") : result.Error.Message;
    return board;
  }
  for (const auto& row : result.Leaderboard) {
    velkor::ProfileLeaderboardEntry entry{
        row.ProfileID, row.DisplayName, row.StatisticPosition, row.StatisticValue, {}};
    // A row without profile data keeps the empty value given above and still appears on the board.
    if (row.ProfileData) entry.profileData = row.ProfileData->Data;
    board.entries.push_back(std::move(entry));
  }
  board.nextReset = result.NextReset;
  return board;
}

}  // namespace

void LeaderboardService::UpdateStatisticPoint(std::string_view name, int value, std::function<void(std::string)> done) {
  Log::Info("[Leaderboard] sent {} to {}", value, name);
  QRVModule::Get<QRVLeaderboardModule>().UpdateStatisticPoint(
      std::string(name), value, [done = std::move(done)](const QRVUpdateStatisticResult& result) {
        if (done) done(result.IsSuccess ? std::string() : result.Error.Message);
      });
}

void LeaderboardService::GetLeaderboard(std::string_view name, int maxEntries, Answer done) {
  // A named local is needed because the module takes the request by non-const reference. It may
  // die before the answer arrives, as the body holds copies.
  auto request = BoardRequest(name, maxEntries);
  QRVModule::Get<QRVLeaderboardModule>().GetLeadearboard(
      request, [done = std::move(done)](const QRVGetLeaderboardResult& result) { done(ToGame(result)); });
}

void LeaderboardService::GetLeaderboardAround(std::string_view name, int maxEntries, Answer done) {
  auto request = BoardRequest(name, maxEntries);
  QRVModule::Get<QRVLeaderboardModule>().GetLeadearboardAround(
      request, [done = std::move(done)](const QRVGetLeaderboardResult& result) { done(ToGame(result)); });
}

}  // namespace velkor::backend
