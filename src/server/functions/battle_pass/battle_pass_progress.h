#pragma once

// A player's progress in the current run of a pass, as the game's `BattlePassUserInfo` reads it, and the rules of
// what the player may collect: everything here runs inside the caller's transaction and reads the rows of
// battle_pass_functions.cpp's schema.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/json.h"
#include "server/functions/battle_pass/battle_pass_content.h"

namespace velkor::server {

class Transaction;
class ServerContent;

/// The access a player's tickets give, all of them together with the free ticket's.
struct PassAccess {
  double expMultiply = 1;
  bool premium = false;
  bool extraLevels = false;
  bool bank = false;
  bool tasks = false;
  bool noTimeLimit = false;
};

struct PassProgress {
  const Json* pass = nullptr;
  PassRun run;
  std::int64_t experience = 0;
  std::int64_t joinedMs = 0;
  std::vector<std::string> tickets;  ///< ticket ids held in this run
  PassAccess access;
  int levelCount = 0;
  int level = 0;  ///< the level index reached
  std::int64_t expStep = 1;
};

/// The player's progress in the pass's current run, joining the run first when `join` and the player has not.
PassProgress ReadProgress(Transaction& db, const Json& pass, std::string_view profileId, std::int64_t nowMs, bool join);

/// Adds what one finished match brings to the tasks of each running pass that the player's tickets open to him and
/// that count what the match report names.
void FeedPassTasks(Transaction& db, const ServerContent& content, std::string_view profileId, const Json& stats);

/// Adds the experience that one finished match brings to each running pass, within what a player may gain in an
/// hour, which the match shares with the game's own additions.
void FeedPassExperience(Transaction& db, const ServerContent& content, std::string_view profileId, const Json& stats);

/// Why the player may not collect one side of a level now, or nothing when it may (collected or not).
std::optional<Json> ClaimRefusal(const PassProgress& progress, int levelIndex, bool premium, std::int64_t nowMs);

/// The `BattlePassUserInfo` record of the progress.
Json StateRecord(Transaction& db, const PassProgress& progress, std::string_view profileId, std::int64_t nowMs);

/// The `BattlePassInstance` record of the pass's current run.
Json InstanceRecord(const Json& pass, const PassRun& run);

}  // namespace velkor::server
