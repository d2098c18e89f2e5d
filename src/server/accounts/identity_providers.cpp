#include "server/accounts/identity_providers.h"

#include <algorithm>

namespace velkor::server {
namespace {

bool IsIdCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

bool IsUserId(std::string_view id) {
  return !id.empty() && std::ssize(id) <= MaxProviderUserIdLength && std::ranges::all_of(id, IsIdCharacter);
}

}  // namespace

std::optional<std::string> VerifyProviderToken(protocol::IdentityProvider provider, std::string_view token,
                                               std::string_view connectionId) {
  if (!token.starts_with(StandInTokenPrefix)) return std::nullopt;
  const auto userId = token.substr(StandInTokenPrefix.size());
  if (!IsUserId(userId)) return std::nullopt;
  if (provider != protocol::IdentityProvider::OpenId) return std::string(userId);
  if (!IsUserId(connectionId)) return std::nullopt;
  return std::string(connectionId) + ":" + std::string(userId);
}

}  // namespace velkor::server
