#pragma once

// The leaderboards' records: what a caller asks for, the bodies of the leaderboard functions, the rows of a board and
// the results handed back. The members' names are the JSON keys; the wire spells the first row "StartPostion".

#include <optional>
#include <string>
#include <vector>

#include "game/backend/core/format/date_record.h"
#include "game/backend/core/format/function_records.h"
#include "game/backend/core/format/qrv_error.h"
#include "game/backend/core/profile/profile_records.h"
#include "game/backend/social/clan/clan_entity.h"

namespace velkor::backend {

// ---- what callers ask ----

struct QRVGetLeaderboardRequest {
  std::string StatisticName;
  std::optional<QRVProfileConstraints> Constraints;  ///< the board's default when empty
  int MaxCount = 0;
  int StartPosition = 0;       ///< the first row, from 0
  std::optional<int> Version;  ///< a past version of the board; empty for the current one
};

struct QRVGetLevelLeaderboardRequest {
  std::optional<QRVProfileConstraints> Constraints;
  int MaxCount = 0;
  int StartPosition = 0;
  std::optional<int> Version;

  /// The level board is the board of the experience statistic.
  QRVGetLeaderboardRequest ToLeaderboardRequest() const {
    return {"PlayerExp", Constraints, MaxCount, StartPosition, Version};
  }
};

struct QRVGetClanLeaderboardRequest {
  std::string StatisticName;
  std::optional<QRVClanConstraints> Constraints;
  int MaxCount = 0;
  int StartPosition = 0;
  std::optional<int> Version;
};

// ---- board rows ----

/// A player on a board: the profile with its place (from 0) and value.
struct ProfileLeaderboardEntry : ProfileEntity {
  int StatisticPosition = 0;
  int StatisticValue = 0;

  void Describe(RecordFields& fields) {
    ProfileEntity::Describe(fields);
    VELKOR_FIELDS(fields, StatisticPosition, StatisticValue);
  }

  /// Every field of `profile` (none when it is empty) with the place and value.
  static ProfileLeaderboardEntry FromProfileEntity(const ProfileEntity* profile, int position, int value);
};

/// A clan on a board: its record with its place (from 0) and value.
struct ClanLeaderboardEntry : ClanEntity {
  int StatisticPosition = 0;
  int StatisticValue = 0;

  void Describe(RecordFields& fields) {
    ClanEntity::Describe(fields);
    VELKOR_FIELDS(fields, StatisticPosition, StatisticValue);
  }

  /// Every field of the clan entity `clan` (none when it is empty) with the place and value.
  static ClanLeaderboardEntry FromClanEntity(const Json* clan, int position, int value);
};

// ---- bodies ----

struct FunctionGetLeaderboardRequest : FunctionBaseRequest {
  std::string StatisticName;
  QRVProfileConstraints Constraints;
  int MaxCount = 0;
  std::optional<int> Version;
  int StartPostion = 0;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, StatisticName, Constraints, MaxCount, Version, StartPostion);
  }
};

struct FunctionGetClanLeaderboardRequest {
  std::optional<std::string> ProfileID;  ///< always null: a clan board is asked by clan
  std::string ClanID;
  std::string StatisticName;
  QRVClanConstraints Constraints;
  int MaxCount = 0;
  std::optional<int> Version;
  int StartPostion = 0;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ProfileID, ClanID, StatisticName, Constraints, MaxCount, Version, StartPostion);
  }
};

struct FunctionUpdateStatisticRequest : FunctionBaseRequest {
  std::string StatisticName;
  int StatisticValue = 0;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, StatisticName, StatisticValue);
  }
};

struct FunctionUpdateClanStatisticRequest : FunctionBaseRequest {
  std::string ClanID;
  std::string StatisticName;
  int StatisticValue = 0;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ClanID, StatisticName, StatisticValue);
  }
};

struct FunctionGetLeaderboardResult {
  std::vector<ProfileLeaderboardEntry> Leaderboard;
  std::optional<ProfileLeaderboardEntry> ProfileEntry;
  std::optional<DateTime> NextReset;
  int Version = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Leaderboard, ProfileEntry, NextReset, Version); }
};

struct FunctionGetClanLeaderboardResult {
  std::vector<ClanLeaderboardEntry> Leaderboard;
  std::optional<ClanLeaderboardEntry> ClanEntry;
  std::optional<DateTime> NextReset;
  int Version = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Leaderboard, ClanEntry, NextReset, Version); }
};

struct FunctionUpdateStatisticResult {
  std::string ProfileID;
  std::string StatisticName;
  int StatisticValue = 0;
  int StatisticPosition = 0;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ProfileID, StatisticName, StatisticValue, StatisticPosition);
  }
};

struct FunctionUpdateClanStatisticResult {
  std::string ClanID;
  std::string StatisticName;
  int StatisticValue = 0;
  int StatisticPosition = 0;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ClanID, StatisticName, StatisticValue, StatisticPosition);
  }
};

// ---- results ----

struct QRVGetLeaderboardResult : QRVBaseResult {
  std::vector<ProfileLeaderboardEntry> Leaderboard;
  std::optional<ProfileLeaderboardEntry> ProfileEntry;  ///< the asking profile's own row
  std::optional<DateTime> NextReset;
  int Version = 0;
};

struct QRVGetClanLeaderboardResult : QRVBaseResult {
  std::vector<ClanLeaderboardEntry> Leaderboard;
  std::optional<ClanLeaderboardEntry> ClanEntry;
  std::optional<DateTime> NextReset;
  int Version = 0;
};

struct QRVUpdateStatisticResult : QRVBaseResult {
  std::string ProfileID;
  std::string StatisticName;
  int StatisticValue = 0;
  int StatisticPosition = 0;
};

struct QRVUpdateClanStatisticResult : QRVBaseResult {
  std::string ClanID;
  std::string StatisticName;
  int StatisticValue = 0;
  int StatisticPosition = 0;
};

}  // namespace velkor::backend
