#pragma once

// The external identity providers, as this server can check them. A real provider's token is checked against that
// provider's service, which a host reaches only with keys of its own; what runs here is a stand-in verifier per
// provider, off until the server's settings turn it on. A stand-in accepts a token of the test form
//
//   test:<user id>          the user id: 1 to 64 letters, digits, '.', '_' or '-'
//
// and maps it to that provider user id. An OpenID Connect id token maps to "<connection id>:<user id>", so that two
// connections never share a user.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/accounts.h"

namespace velkor::server {

inline constexpr std::string_view StandInTokenPrefix = "test:";
inline constexpr int MaxProviderUserIdLength = 64;

/// Which providers the host has turned on. All start off.
struct IdentityProviderSettings {
  std::array<bool, 6> enabled{};

  bool Enabled(protocol::IdentityProvider provider) const { return enabled[static_cast<std::size_t>(provider)]; }
  void Enable(protocol::IdentityProvider provider, bool on = true) { enabled[static_cast<std::size_t>(provider)] = on; }
};

/// The provider's user id that a token proves, or nothing for a token it does not accept. `connectionId` is read
/// only for OpenId.
std::optional<std::string> VerifyProviderToken(protocol::IdentityProvider provider, std::string_view token,
                                               std::string_view connectionId = {});

}  // namespace velkor::server
