#pragma once

// The profile's level: a total of experience, placed on the content's level table ("levels").

#include <cstdint>
#include <string_view>

#include "engine/base/json.h"

namespace velkor::server {

class Transaction;
class ServerContent;

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
/// The most experience one grant may carry, before the table's multiplier.
inline constexpr std::int64_t MaxExperiencePerGrant = 1'000'000;
// NOLINTEND(readability-identifier-naming)

/// Adds experience to the profile (inside the caller's transaction), raising its level and paying each level reached
/// once, and returns the level record with "NewLevelReached" and, for a new level, "NewLevelReward".
Json AddExperience(Transaction& db, const ServerContent& content, std::string_view profileId, std::int64_t added);
/// The profile's total experience, 0 before its first grant.
std::int64_t ProfileExperience(Transaction& db, std::string_view profileId);
/// The level that a total reaches on the table: 1 on the first row, and never more than the rows.
int LevelOf(const ServerContent& content, std::int64_t experience);
/// The level record of a profile ({"TargetID", "Type", "CurrentLevel", "PrevLevelExp", "NextLevelExp", "CurrentExp",
/// "NextLevelReward"}).
Json LevelRecord(const ServerContent& content, std::string_view profileId, std::int64_t experience);

}  // namespace velkor::server
