/*
 * Fills a leaderboard from two requests, the top players and those around the player, and counts
 * down to its reset. OnEnable starts a refresh and a countdown that runs once a second; the
 * refresh clears the rows, waits for both answers and adds the combined entries. The countdown
 * reads the reset time that the fetch left in _serverResetTime and starts a new refresh itself
 * once that time has passed. Assigning _fetching replaces a fetch under way, so its rows cannot
 * mix with those of the next.
 */
#include "game/menus/screens/leaderboard_ui.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/menus/widgets/rank_badge.h"
#include "game/menus/widgets/ui_strings.h"

namespace velkor {
namespace {

const RegisterTypes<LeaderboardEntry, LeaderboardUI> registered;

constexpr int ENTRIES_AROUND = 4;

// Equal ids are enough. Otherwise the name and the score must both agree, and empty ids or names
// prove nothing.
bool IsSamePlayer(const ProfileLeaderboardEntry& a, const ProfileLeaderboardEntry& b) {
  return (!a.profileID.empty() && a.profileID == b.profileID) ||
         (!a.displayName.empty() && a.displayName == b.displayName && a.statisticValue == b.statisticValue);
}

// A failed answer counts as an empty list, so the other one can still fill the board.
std::vector<ProfileLeaderboardEntry> EntriesOf(const LeaderboardResult& result, std::string_view board) {
  if (result.error.empty()) return result.entries;
  Log::Warning("Failed to get {} leaderboard: {}", board, result.error);
  return {};
}

}  // namespace

std::vector<ProfileLeaderboardEntry> CombineLeaderboards(std::vector<ProfileLeaderboardEntry> top,
                                                         std::span<const ProfileLeaderboardEntry> around) {
  // The top list keeps its order and newcomers go to its end: A, B, C with C, D, E around gives A,
  // B, C, D, E.
  for (const auto& entry : around) {
    if (std::ranges::none_of(top, [&](const auto& listed) { return IsSamePlayer(listed, entry); }))
      top.push_back(entry);
  }
  return top;
}

// For 93784 seconds the values are 02, 03, 04 and 1: one day, two hours, three minutes and four
// seconds. Below a full day the other text is used.
std::string ResetCountdownText(std::chrono::seconds remaining) {
  const auto days = floor<std::chrono::days>(remaining);
  const std::chrono::hh_mm_ss time(remaining - days);
  const auto padded = [](auto part) { return fmt::format("{:02}", part.count()); };
  return UIStrings::FormatValues(
      days.count() > 0 ? "Leaderboard-ResetInDays" : "Leaderboard-ResetIn",
      {padded(time.hours()), padded(time.minutes()), padded(time.seconds()), std::to_string(days.count())});
}

void LeaderboardEntry::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, placeText, levelText, playerNameText, scoreText, flagImage, rank);
}

void LeaderboardEntry::SetEntry(const ProfileLeaderboardEntry& entry) {
  auto profile = entry.profileData;
  // A level that is missing, unreadable or below 1 shows as 1.
  const int level = std::max(ParseInt(profile["level"]).value_or(1), 1);
  // Positions count from 0, places from 1.
  placeText->SetText(std::to_string(entry.statisticPosition + 1));
  levelText->SetText(std::to_string(level));
  // A player who never named himself on his profile goes by his account's name.
  const std::string& name = profile["name"];
  playerNameText->SetText(name.empty() ? entry.displayName : name);
  scoreText->SetText(std::to_string(entry.statisticValue));
  flagImage->sprite = GameAssetCatalog::GetFlag(profile["flag"]);
  flagImage->SetEnabled(static_cast<bool>(flagImage->sprite));
  rank->Show(level);
}

void LeaderboardUI::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, leaderboardContainer, leaderboardEntryPrefab, countdownText, loggedOutNote, emptyNote,
                leaderboardID, maxEntries);
}

void LeaderboardUI::OnEnable() {
  RefreshLeaderboard();
  StartTask(RunCountdown());
}

void LeaderboardUI::RefreshLeaderboard() {
  const bool loggedIn = CloudSave::Get().IsLoggedIn();
  leaderboardContainer->DestroyChildren();
  loggedOutNote->SetActive(!loggedIn);
  if (emptyNote) emptyNote->SetActive(false);
  _fetching = loggedIn ? FetchBothLeaderboards() : Task<>();
}

Task<> LeaderboardUI::FetchBothLeaderboards() {
  struct Answers {
    std::optional<LeaderboardResult> top, around;
  };
  // Shared with both callbacks, which may still be called after this task has been dropped.
  const auto answers = std::make_shared<Answers>();
  Leaderboards::Get().GetLeaderboard(leaderboardID, maxEntries,
                                     [answers](const auto& result) { answers->top = result; });
  Leaderboards::Get().GetLeaderboardAround(leaderboardID, ENTRIES_AROUND,
                                           [answers](const auto& result) { answers->around = result; });
  co_await Until([answers] { return answers->top && answers->around; });

  const LeaderboardResult top = answers->top.value_or(LeaderboardResult{});
  const LeaderboardResult around = answers->around.value_or(LeaderboardResult{});
  // A failed refresh keeps the earlier reset time, so the countdown can go on.
  if (top.error.empty() && top.nextReset) _serverResetTime = top.nextReset;
  _unreachable = !top.error.empty() && !around.error.empty();
  const auto entries = CombineLeaderboards(EntriesOf(top, "top"), EntriesOf(around, "around"));
  for (const auto& entry : entries) Instantiate(leaderboardEntryPrefab, leaderboardContainer)->SetEntry(entry);
  // Stays hidden if the top request failed, as an error does not mean that nobody is on the board.
  if (emptyNote) emptyNote->SetActive(entries.empty() && top.error.empty());
}

Task<> LeaderboardUI::RunCountdown() {
  while (true) {
    countdownText->SetText(UpdateCountdown());
    co_await RealSeconds(1);
  }
}

std::string LeaderboardUI::UpdateCountdown() {
  if (!CloudSave::Get().IsLoggedIn()) return UIStrings::Get("Leaderboard-LogIn");
  if (!_serverResetTime) return UIStrings::Get(_unreachable ? "Leaderboard-Unavailable" : "Leaderboard-Loading");
  if (*_serverResetTime > Time::UtcNow())
    return ResetCountdownText(floor<std::chrono::seconds>(*_serverResetTime - Time::UtcNow()));
  // Asks again at most every RESET_RETRY_SECONDS until the server names a later reset: after a
  // refresh at second 100 the next comes at 130, though this runs every second.
  if (Time::UnscaledNow() >= _nextResetRefreshTime) {
    _nextResetRefreshTime = Time::UnscaledNow() + RESET_RETRY_SECONDS;
    RefreshLeaderboard();
  }
  return UIStrings::Get("Leaderboard-Resetting");
}

}  // namespace velkor
