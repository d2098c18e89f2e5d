/*
 * Decides whether account fields are acceptable, and derives comparison keys and generated names.
 * The Check functions share one contract: nothing returned means accepted, a Refusal carries the
 * error and text to answer with. They look at the text alone, so whether a name or address is
 * already in use has to be asked of the account store.
 */
#include "server/accounts/account_rules.h"

#include <algorithm>

#include "engine/base/text.h"
#include "server/accounts/secrets.h"

namespace velkor::server {
namespace {

using protocol::ServiceError;

bool IsAsciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The cast matters where char is signed: bytes of 0x80 and up, which make up multi-byte UTF-8
// letters, would otherwise be negative and count as control characters.
bool IsPrintable(char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f; }

/// Well-formed UTF-8: decoding replaces nothing.
bool IsUtf8(std::string_view text) { return EncodeUtf8(DecodeUtf8(text)) == text; }

/// Names and ids keep to well-formed text without control characters.
bool IsPrintableText(std::string_view text) { return IsUtf8(text) && std::ranges::all_of(text, IsPrintable); }

// Counts decoded characters rather than bytes, so an accented letter that takes two bytes counts
// once.
int CharacterCount(std::string_view text) { return static_cast<int>(DecodeUtf8(text).size()); }

}  // namespace

std::optional<Refusal> CheckEmail(std::string_view email) {
  const auto at = email.find('@');
  const bool wellFormed = !email.empty() && std::ssize(email) <= MaxEmailLength && at != std::string_view::npos &&
                          at > 0 && email.find('@', at + 1) == std::string_view::npos &&
                          email.find('.', at + 2) != std::string_view::npos && !email.ends_with('.') &&
                          IsPrintableText(email) && email.find(' ') == std::string_view::npos;
  if (wellFormed) return std::nullopt;
  return Refusal{ServiceError::InvalidEmailAddress, "Invalid email address"};
}

std::optional<Refusal> CheckUsername(std::string_view username) {
  // The permitted characters are ASCII, so bytes and characters are the same number here, and
  // NameKey folds every letter a user name can hold.
  const bool valid =
      std::ssize(username) >= MinUsernameLength && std::ssize(username) <= MaxUsernameLength &&
      std::ranges::all_of(username, [](char c) { return IsAsciiLetterOrDigit(c) || c == '_' || c == '-'; });
  if (valid) return std::nullopt;
  return Refusal{ServiceError::InvalidUsername, "Invalid username: 3 to 20 letters, digits, '_' or '-'"};
}

std::optional<Refusal> CheckPassword(std::string_view password) {
  if (std::ssize(password) >= MinPasswordLength && std::ssize(password) <= MaxPasswordLength) return std::nullopt;
  return Refusal{ServiceError::InvalidPassword, "Invalid password: 6 to 100 characters"};
}

std::optional<Refusal> CheckDisplayName(std::string_view displayName) {
  const auto length = CharacterCount(displayName);
  // The length test comes first because front() and back() are undefined on an empty view.
  if (length >= MinDisplayNameLength && length <= MaxDisplayNameLength && IsPrintableText(displayName) &&
      displayName.front() != ' ' && displayName.back() != ' ') {
    return std::nullopt;
  }
  // The game reads a refusal that holds "display name" as the name being taken; this one says what is wrong instead.
  return Refusal{ServiceError::InvalidParams, "Display names have 3 to 25 characters, with no space at either end"};
}

std::optional<Refusal> CheckDeviceId(std::string_view id) {
  if (!id.empty() && std::ssize(id) <= MaxDeviceIdLength && IsPrintableText(id)) return std::nullopt;
  return Refusal{ServiceError::InvalidParams, "Invalid id: 1 to 100 printable characters"};
}

// Folds A to Z by adding 32 ('A' 65 becomes 'a' 97) and leaves other bytes alone, so "É" and "é"
// keep different keys. The store saves these keys in unique columns; a change to the folding would
// no longer match the rows already written.
std::string NameKey(std::string_view text) {
  std::string key(text);
  std::ranges::transform(key, key.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return key;
}

std::string GenerateDisplayName(std::string_view prefix) {
  std::string name;
  for (const char c : prefix) {
    if (IsAsciiLetterOrDigit(c) && std::ssize(name) < MaxNamePrefixLength) name += c;
  }
  if (name.empty()) name = "Player";
  const auto number = RandomBelow(1'000'000);
  const auto digits = std::to_string(number);
  // Pads to six digits, so 42 becomes "000042". With a prefix of 1 to 16 characters the name has 7
  // to 22, within the display name limits. It may still be taken, which is for the caller to
  // check.
  name += std::string(6 - digits.size(), '0') + digits;
  return name;
}

}  // namespace velkor::server
