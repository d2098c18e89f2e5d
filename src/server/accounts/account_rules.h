#pragma once

// What the server accepts as an e-mail address, a user name, a password and a display name, and the texts it answers
// when one is refused. The game shows these texts to the player as they stand.

#include <optional>
#include <string>
#include <string_view>

#include "protocol/wire.h"

namespace velkor::server {

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
inline constexpr int MaxEmailLength = 254;
inline constexpr int MinUsernameLength = 3;
inline constexpr int MaxUsernameLength = 20;
inline constexpr int MinPasswordLength = 6;
inline constexpr int MaxPasswordLength = 100;
inline constexpr int MinDisplayNameLength = 3;
inline constexpr int MaxDisplayNameLength = 25;
inline constexpr int MaxDeviceIdLength = 100;
inline constexpr int MaxNamePrefixLength = 16;
// NOLINTEND(readability-identifier-naming)

/// A refused field: the service error and its text.
struct Refusal {
  protocol::ServiceError error;
  std::string message;
};

std::optional<Refusal> CheckEmail(std::string_view email);
std::optional<Refusal> CheckUsername(std::string_view username);
std::optional<Refusal> CheckPassword(std::string_view password);
std::optional<Refusal> CheckDisplayName(std::string_view displayName);
/// Device and custom ids: printable, 1 to MaxDeviceIdLength characters.
std::optional<Refusal> CheckDeviceId(std::string_view id);

/// The form in which addresses and names are compared, so that "Ace" and "ace" are one name.
std::string NameKey(std::string_view text);

/// A display name for a new player: the prefix (letters and digits only, "Player" when none are left) and six random
/// digits.
std::string GenerateDisplayName(std::string_view prefix);

}  // namespace velkor::server
