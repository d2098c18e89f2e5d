#pragma once

// The backend's tournament data: how tournaments are configured, and the messages that tell a player how his
// tournament stands and how it ended. Nothing of the game sends or reads them yet; they keep the backend's format.

#include <map>
#include <string>
#include <vector>

#include "game/backend/core/rewards/reward_object.h"
#include "game/backend/core/utils/date_utils.h"
#include "game/backend/social/leaderboard/leaderboard_records.h"

namespace velkor::backend {

enum class TournamentMigration { NONE = 0, UP = 1, DOWN = 2 };

/// What one place of a tournament's final board brings.
struct TournamentPosition {
  bool NextTournament = false;       ///< this place goes up to the next tournament
  bool DowngradeTournament = false;  ///< this place goes down
  RewardObject Prizes;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, NextTournament, DowngradeTournament, Prizes); }
};

struct TournamentObject {
  std::string TounamentID;
  std::string TournamentName;
  bool IsDefault = false;             ///< where a player new to tournaments starts
  std::string NextTournamentID;       ///< where the promoted go
  std::string DowngradeTournamentID;  ///< where the demoted go
  std::vector<TournamentPosition> Positions;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, TounamentID, TournamentName, IsDefault, NextTournamentID, DowngradeTournamentID, Positions);
  }
};

struct TournamentData {
  TournamentDate Date = TournamentDate::Weekly;  ///< how long a tournament lasts
  int DateTimestamp = 0;
  std::map<std::string, TournamentObject> Tournaments;  ///< by tournament id

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Date, DateTimestamp, Tournaments); }
};

/// A row of a tournament's board with what its place would win.
struct PlayerTournamnetEntry : ProfileLeaderboardEntry {
  RewardObject Reward;

  void Describe(RecordFields& fields) {
    ProfileLeaderboardEntry::Describe(fields);
    VELKOR_FIELDS(fields, Reward);
  }
};

struct TournamentStateCallback {
  std::string ProfileID;
  std::string PlayerTournamentID;
  std::string TournamentName;
  bool Joined = false;
  bool Finished = false;
  int TimeLeft = 0;
  std::vector<PlayerTournamnetEntry> Leaderboard;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ProfileID, PlayerTournamentID, TournamentName, Joined, Finished, TimeLeft, Leaderboard);
  }
};

struct TournamentFinishCallback {
  std::string ProfileID;
  int Position = 0;
  int PositionValue = 0;
  RewardObject Prize;
  std::string FinishTournamentID;
  std::string FinishTournamentName;
  TournamentMigration NewMigration = TournamentMigration::NONE;
  std::string NewTournamentID;
  std::string NewTournamentName;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ProfileID, Position, PositionValue, Prize, FinishTournamentID, FinishTournamentName,
                  NewMigration, NewTournamentID, NewTournamentName);
  }
};

/// The texts of tournaments, which have no screen of their own.
namespace TournamnetTXTHandler {
// NOLINTBEGIN(readability-identifier-naming): the names the tournament texts give these
inline constexpr std::string_view WarningTitle = "Warning";
inline constexpr std::string_view LeaveWarning = "Are you sure you want to leave the tournament";
// NOLINTEND(readability-identifier-naming)

/// "You finished in 3 place".
inline std::string GetPlaceText(int position) { return "You finished in " + std::to_string(position) + " place"; }
}  // namespace TournamnetTXTHandler

}  // namespace velkor::backend
