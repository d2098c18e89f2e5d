#pragma once

// The profile module's tables: each player's profile data (the key-value store of the cloud save), avatar, owned
// avatars, online mark and bans; and the profile record that the detail functions assemble from them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/json.h"

namespace velkor::server {

class Transaction;
class ServerContent;

// What one call may carry: more is refused with a clear error.
// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
inline constexpr int MaxDataKeyLength = 64;
inline constexpr std::size_t MaxDataValueBytes = 512 * 1024;
inline constexpr int MaxDataKeysPerCall = 64;
inline constexpr int MaxProfilesPerCall = 100;
inline constexpr int MaxUrlLength = 512;
inline constexpr int MaxBanReasonLength = 256;
inline constexpr std::int64_t MaxBanHours = 24 * 365 * 100;
// NOLINTEND(readability-identifier-naming)

/// A refusal of one request's input, or nothing when it is fine.
std::optional<std::string> CheckDataKey(std::string_view key);
std::optional<std::string> CheckDataValue(std::string_view value);

/// The user-data records of these keys, by key ({"Value", "LastUpdated", "Permission"}); keys without data are left
/// out.
Json ReadProfileData(Transaction& db, std::string_view profileId, const std::vector<std::string>& keys);
/// Every user-data record of the profile, by key, as `ReadProfileData` gives them.
Json AllUserData(Transaction& db, std::string_view profileId);
/// Every record of the profile, as text by key.
Json AllProfileData(Transaction& db, std::string_view profileId);
void WriteProfileData(Transaction& db, std::string_view profileId, std::string_view key, std::string_view value,
                      std::int64_t nowMs);

struct AvatarRow {
  std::string avatarId;
  std::string avatarUrl;
};
AvatarRow ReadAvatar(Transaction& db, std::string_view profileId);
void WriteAvatarId(Transaction& db, std::string_view profileId, std::string_view avatarId);
void WriteAvatarUrl(Transaction& db, std::string_view profileId, std::string_view url);

/// The avatar table of the title data ({"Avatars": [...]}), or null when the content has none.
Json AvatarTable(const ServerContent& content);
/// The table with each avatar's state for this player.
Json AvatarStates(Transaction& db, const ServerContent& content, std::string_view profileId);
bool OwnsAvatar(Transaction& db, std::string_view profileId, std::string_view avatarId);
/// Adds the avatar to those the profile owns; false when it owned it already.
bool AddOwnedAvatar(Transaction& db, std::string_view profileId, std::string_view avatarId);

/// The online-status record of a profile ({"IsOnline", "LastUpdate", "ServerTime", "LastSeenOnlineTimeStamp"}), the
/// last of which is the milliseconds since the profile's last report (0 for one that never reported).
Json OnlineStatus(Transaction& db, std::string_view profileId, std::int64_t nowMs);

/// What a detail function tells of a profile, by the constraints' six flags. Profile data is told only to `viewer`
/// when it is the profile itself, or to an operator.
struct ViewerRights {
  std::string profileId;
  bool isOperator = false;
};
std::optional<Json> ProfileEntity(Transaction& db, const ServerContent& content, std::string_view profileId,
                                  const Json& constraints, const ViewerRights& viewer, std::int64_t nowMs);

/// Removes every row of the profile module that belongs to the profile.
void DeleteProfileRows(Transaction& db, std::string_view profileId);

}  // namespace velkor::server
