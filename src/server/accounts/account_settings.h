#pragma once

// The host's settings of accounts, from the "Accounts" object of the data folder's server.json:
//
//   "Accounts": {"SessionSeconds": 86400, "WrongPasswordsPerAccount": 10, "WrongPasswordsPerAddress": 50,
//                "WrongPasswordWindowSeconds": 60, "LockoutSeconds": 300, "RecoverySeconds": 3600,
//                "IdentityProviders": {"Google": true, "Steam": true},
//                "Operators": ["3F2A0C19D4E5B687"]}
//
// Every member may be left out. An operator is named by profile id, which only the server hands out: an address or a
// user name would make an operator of whoever registered it first. An account's mark is brought in line with the list
// whenever it logs in.

#include <string>
#include <vector>

#include "server/accounts/account_store.h"
#include "server/accounts/identity_providers.h"

namespace velkor::server {

struct ServerSettings;

struct AccountSettings {
  std::int64_t sessionSeconds = 24 * 60 * 60;  ///< how long a session lives after its login
  int wrongPasswordsPerAccount = 10;           ///< wrong passwords within the window before the account locks
  int wrongPasswordsPerAddress = 50;           ///< the same for one client address, over all accounts
  std::int64_t wrongPasswordWindowSeconds = 60;
  std::int64_t lockoutSeconds = 5 * 60;    ///< how long a lock refuses every login
  std::int64_t recoverySeconds = 60 * 60;  ///< how long a recovery link works
  IdentityProviderSettings providers;
  std::vector<std::string> operators;

  static AccountSettings From(const ServerSettings& settings);

  bool ListsOperator(const AccountRow& account) const;
};

}  // namespace velkor::server
