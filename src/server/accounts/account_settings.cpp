/*
 * Turns the "Accounts" object of the server settings into an AccountSettings, starting from the
 * defaults in the struct and replacing what the file validly overrides. Unusable entries are
 * passed over without an error, so a mistyped setting shows up as default behaviour.
 */
#include "server/accounts/account_settings.h"

#include <algorithm>

#include "server/accounts/account_rules.h"
#include "server/calls/context.h"

namespace velkor::server {
namespace {

/// A positive whole number of the settings, or the default.
std::int64_t Positive(const Json& json, std::string_view key, std::int64_t fallback) {
  // Zero and negative numbers also give the default, so a limit or a duration cannot be switched
  // off by setting it to 0.
  const auto value = json[key].Int64Or(fallback);
  return value > 0 ? value : fallback;
}

}  // namespace

AccountSettings AccountSettings::From(const ServerSettings& settings) {
  const auto& json = settings.file["Accounts"];
  AccountSettings result;
  result.sessionSeconds = Positive(json, "SessionSeconds", result.sessionSeconds);
  result.wrongPasswordsPerAccount =
      static_cast<int>(Positive(json, "WrongPasswordsPerAccount", result.wrongPasswordsPerAccount));
  result.wrongPasswordsPerAddress =
      static_cast<int>(Positive(json, "WrongPasswordsPerAddress", result.wrongPasswordsPerAddress));
  result.wrongPasswordWindowSeconds = Positive(json, "WrongPasswordWindowSeconds", result.wrongPasswordWindowSeconds);
  result.lockoutSeconds = Positive(json, "LockoutSeconds", result.lockoutSeconds);
  result.recoverySeconds = Positive(json, "RecoverySeconds", result.recoverySeconds);
  for (const auto& member : json["IdentityProviders"].Members()) {
    // A name that matches no known provider is skipped, and a value that is not a boolean counts
    // as false.
    if (const auto provider = protocol::FindIdentityProvider(member.key)) {
      result.providers.Enable(*provider, member.value.BoolOr(false));
    }
  }
  for (const auto& name : json["Operators"].Items()) {
    if (name.IsString() && !name.AsString().empty()) result.operators.push_back(name.AsString());
  }
  return result;
}

bool AccountSettings::ListsOperator(const AccountRow& account) const {
  // The comparison is exact: an id written in another letter case in the settings does not match.
  return std::ranges::find(operators, account.profileId) != operators.end();
}

}  // namespace velkor::server
