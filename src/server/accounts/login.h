#pragma once

// What every kind of login ends in, once it knows the account: a session, and the player's state that the login asked
// to bring along.

#include "protocol/accounts.h"
#include "server/accounts/account_settings.h"
#include "server/accounts/account_store.h"

namespace velkor::server {

class Transaction;
class ServerContent;

/// The members of the info payload that the request asks for: the account info and the player profile from the
/// account, the title data that may be served, and the player's profile data; the others start empty.
protocol::InfoPayload InfoPayloadOf(Transaction& db, const ServerContent& content, const AccountRow& account,
                                    const protocol::InfoRequest& request);

/// Brings the account's operator mark in line with the settings, opens its session and builds the login's result.
protocol::LoginResult CompleteLogin(Transaction& db, const ServerContent& content, AccountRow account,
                                    const AccountSettings& settings, const protocol::InfoRequest& info,
                                    bool newlyCreated);

}  // namespace velkor::server
