// Accounts through the real server: every way in, the texts of a refusal, the lock on wrong passwords, sessions that
// end, recovery by mail, links, and that a body naming another player reaches nothing of theirs.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "protocol/wrapper.h"
#include "tests/server/support/server_process.h"

namespace velkor::server {
namespace {

using test::HttpResult;
using test::ServerOptions;
using test::ServerProcess;

namespace fs = std::filesystem;

/// Every provider's stand-in is on; the other settings are the defaults unless a test lays its own over them.
Json Settings(const Json& accounts = Json::Object()) {
  auto providers = Json::Object();
  for (const auto* name : {"Google", "Steam", "Facebook", "OpenId", "Apple", "Playstation"}) providers.Set(name, true);
  auto settings = Json::Object({{"IdentityProviders", providers}});
  // The caller's values go in last, so a test can turn off a provider that the loop has just
  // turned on, as the refusal test does with Steam.
  settings.Merge(accounts);
  return Json::Object({{"Accounts", settings}});
}

ServerOptions WithSettings(const Json& accounts = Json::Object()) {
  ServerOptions options;
  options.settings = Settings(accounts);
  return options;
}

// These three read a reply without looking at its status. A refused call has no such field and
// gives the fallback text, so a test that depends on success has to assert the status first.
std::string Token(const HttpResult& result) { return result.Data()["SessionToken"].StringOr(); }
std::string Profile(const HttpResult& result) { return result.Data()["ProfileId"].StringOr(); }
std::string Message(const HttpResult& result) { return result.Parsed()["errorMessage"].StringOr(); }

HttpResult Register(ServerProcess& server, std::string_view email, std::string_view password,
                    std::string_view displayName = {}, std::string_view username = {}) {
  // Both names are sent even when they are empty, and the server takes an empty one as not given:
  // several tests register two accounts without a display name and neither is refused as a
  // duplicate.
  return server.Call(
      "RegisterUser",
      Json::Object({{"Email", email}, {"Password", password}, {"DisplayName", displayName}, {"Username", username}}));
}

HttpResult MailLogin(ServerProcess& server, std::string_view email, std::string_view password) {
  // Each successful call opens a further session, and each wrong password counts towards the
  // locks, so the number of calls a test makes here matters.
  return server.Call("LoginWithEmailAddress", Json::Object({{"Email", email}, {"Password", password}}));
}

Json AccountInfo(ServerProcess& server, std::string_view token) {
  // If the call is refused, the member is missing and reads give their fallback. That is why
  // callers that expect false pass true as the fallback, and the other way round: a missing answer
  // then fails the check.
  return server.Call("GetAccountInfo", Json::Object(), token).Data()["AccountInfo"];
}

/// The function's own answer, unwrapped.
Json RunFunction(ServerProcess& server, std::string_view token, std::string_view name, Json parameter) {
  const auto reply = server.Call(
      "ExecuteFunction", Json::Object({{"FunctionName", name}, {"FunctionParameter", std::move(parameter)}}), token);
  // The function's result travels as wrapped text inside the JSON reply, so it is unwrapped first
  // and parsed second. If either step fails the outcome is a null Json, and the caller's checks
  // fail on missing fields instead of the helper throwing.
  const auto text = protocol::Unwrap(reply.Data()["FunctionResult"].StringOr());
  return text ? Json::TryParse(*text).value_or(Json()) : Json();
}

TEST(Accounts, EveryLoginKindLogsInAndKeepsItsAccount) {
  ServerProcess server(WithSettings());
  ASSERT_EQ(Register(server, "ace@example.org", "hunter22", "Ace", "ace_pilot").status, 200);

  struct Case {
    std::string call;
    Json body;
    bool creates;
  };
  // The first two cases use the account registered above, and the capitals in the mail address
  // show that its case does not matter. The other eight bring identities the server has not met,
  // so their first login has to create an account.
  const std::vector<Case> cases = {
      {"LoginWithEmailAddress", Json::Object({{"Email", "Ace@Example.org"}, {"Password", "hunter22"}}), false},
      {"LoginWithUsername", Json::Object({{"Username", "ace_pilot"}, {"Password", "hunter22"}}), false},
      {"LoginWithDevice", Json::Object({{"DeviceId", "a1b2c3d4e5f6"}}), true},
      {"LoginWithCustomId", Json::Object({{"CustomId", "custom-7"}}), true},
      {"LoginWithGoogle", Json::Object({{"Token", "test:g-user"}}), true},
      {"LoginWithSteam", Json::Object({{"Token", "test:76561190000000001"}}), true},
      {"LoginWithFacebook", Json::Object({{"Token", "test:fb.user"}}), true},
      {"LoginWithOpenId", Json::Object({{"Token", "test:oid"}, {"ConnectionId", "guild"}}), true},
      {"LoginWithApple", Json::Object({{"Token", "test:apple_user"}}), true},
      {"LoginWithPlaystation", Json::Object({{"Token", "test:psn-1"}, {"IssuerId", 256}}), true},
  };
  std::vector<std::string> profiles;
  for (const auto& [call, body, creates] : cases) {
    SCOPED_TRACE(call);
    const auto first = server.Call(call, body);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.Data()["NewlyCreated"].BoolOr(false), creates);
    EXPECT_EQ(Token(first).size(), 64u);
    EXPECT_FALSE(first.Data()["EntityId"].StringOr().empty());
    EXPECT_EQ(AccountInfo(server, Token(first))["ProfileId"].StringOr(), Profile(first)) << "the session is live";

    const auto again = server.Call(call, body);
    ASSERT_EQ(again.status, 200);
    // The fallback is true here, so a reply that lacks the field fails instead of passing as an
    // account that already existed.
    EXPECT_FALSE(again.Data()["NewlyCreated"].BoolOr(true));
    EXPECT_EQ(Profile(again), Profile(first));
    EXPECT_NE(Token(again), Token(first)) << "each login has a session of its own";
    profiles.push_back(Profile(first));
  }
  EXPECT_EQ(profiles[0], profiles[1]) << "mail and user name reach one account";
  // Sorting puts equal profiles side by side, which unique needs, and it loses the order of the
  // cases, so the comparison by index has to come first. Of the ten entries two are the same, so
  // nine remain and the leftover range begins one before the end.
  std::ranges::sort(profiles);
  EXPECT_EQ(std::ranges::unique(profiles).begin(), profiles.end() - 1) << "every other way in made its own account";

  // The same user id at another OpenID connection is another user.
  const auto other =
      server.Call("LoginWithOpenId", Json::Object({{"Token", "test:oid"}, {"ConnectionId", "other-guild"}}));
  EXPECT_TRUE(other.Data()["NewlyCreated"].BoolOr(false));
}

TEST(Accounts, ALoginBringsTheInfoItAsksFor) {
  ServerProcess server(WithSettings());
  ASSERT_EQ(Register(server, "ace@example.org", "hunter22", "Ace").status, 200);
  const auto all = Json::Object({{"GetAccountInfo", true},
                                 {"GetPlayerProfile", true},
                                 {"GetStatistics", true},
                                 {"GetTitleData", true},
                                 {"GetUserData", true},
                                 {"GetInventory", true},
                                 {"GetVirtualCurrency", true}});
  // The body is kept changeable because the second login below sends it again with a smaller
  // InfoRequest.
  auto body = Json::Object({{"Email", "ace@example.org"}, {"Password", "hunter22"}, {"InfoRequest", all}});
  const auto payload = server.Call("LoginWithEmailAddress", body).Data()["InfoPayload"];
  EXPECT_EQ(payload["AccountInfo"]["Email"].StringOr(), "ace@example.org");
  EXPECT_EQ(payload["PlayerProfile"]["DisplayName"].StringOr(), "Ace");
  // For these only the presence of the member is checked, since a new account may have nothing to
  // list in them.
  for (const auto* member : {"Statistics", "TitleData", "UserData", "Inventory", "VirtualCurrency"}) {
    EXPECT_TRUE(payload.Has(member)) << member;
  }
  // Setting the key replaces the whole earlier request, so flags that were true before are now
  // absent, and the payload has to leave out their parts.
  body.Set("InfoRequest", Json::Object({{"GetPlayerProfile", true}}));
  const auto some = server.Call("LoginWithEmailAddress", body).Data()["InfoPayload"];
  EXPECT_TRUE(some.Has("PlayerProfile"));
  EXPECT_FALSE(some.Has("AccountInfo"));
  EXPECT_FALSE(some.Has("TitleData"));
}

TEST(Accounts, RefusalsCarryTheServersTexts) {
  // Steam is switched off so that a token which would otherwise be accepted meets the refusal for
  // a disabled provider, while Google stays on and refuses the token itself.
  ServerProcess server(WithSettings(Json::Object({{"IdentityProviders", Json::Object({{"Steam", false}})}})));
  ASSERT_EQ(Register(server, "ace@example.org", "hunter22", "Ace", "ace_pilot").status, 200);
  struct Case {
    std::string call;
    Json body;
    std::string error, message;
  };
  // Each case breaks one rule and keeps the others. "Tab\there" has 8 characters, well within 3 to
  // 25, so it is the tab that gets it refused; "short" has 5, one below the minimum. The taken
  // address, user name and display name are all sent in another case than the registered ones, so
  // uniqueness has to ignore case.
  const std::vector<Case> cases = {
      {"LoginWithEmailAddress", Json::Object({{"Email", "ace@example.org"}, {"Password", "hunter23"}}),
       "InvalidEmailOrPassword", "Invalid email address or password"},
      {"LoginWithUsername", Json::Object({{"Username", "ace_pilot"}, {"Password", "hunter23"}}),
       "InvalidUsernameOrPassword", "Invalid username or password"},
      {"LoginWithEmailAddress", Json::Object({{"Email", "nobody@example.org"}, {"Password", "hunter22"}}),
       "AccountNotFound", "User not found"},
      {"LoginWithDevice", Json::Object({{"DeviceId", "never-seen"}, {"CreateAccount", false}}), "AccountNotFound",
       "User not found"},
      {"LoginWithSteam", Json::Object({{"Token", "test:someone"}}), "IdentityProviderDisabled",
       "Steam sign-in is not enabled on this server"},
      {"LoginWithGoogle", Json::Object({{"Token", "forged"}}), "NotAuthorized", "The Google sign-in was refused"},
      {"RegisterUser", Json::Object({{"Email", "ACE@example.org"}, {"Password", "secret99"}}),
       "EmailAddressNotAvailable", "Email address not available"},
      {"RegisterUser", Json::Object({{"Email", "b@example.org"}, {"Password", "secret99"}, {"Username", "Ace_Pilot"}}),
       "UsernameNotAvailable", "Username not available"},
      {"RegisterUser", Json::Object({{"Email", "b@example.org"}, {"Password", "secret99"}, {"DisplayName", "ace"}}),
       "InvalidParams", "This display name is already taken"},
      {"RegisterUser",
       Json::Object({{"Email", "b@example.org"}, {"Password", "secret99"}, {"DisplayName", "Tab\there"}}),
       "InvalidParams", "Display names have 3 to 25 characters, with no space at either end"},
      {"RegisterUser", Json::Object({{"Email", "not-an-address"}, {"Password", "secret99"}}), "InvalidEmailAddress",
       "Invalid email address"},
      {"RegisterUser", Json::Object({{"Email", "b@example.org"}, {"Password", "short"}}), "InvalidPassword",
       "Invalid password: 6 to 100 characters"},
  };
  for (const auto& [call, body, error, message] : cases) {
    SCOPED_TRACE(call + " " + body.Dump());
    const auto reply = server.Call(call, body);
    // Only the class of the status is checked here; the error name and the text are what each case
    // fixes exactly.
    EXPECT_GE(reply.status, 400);
    EXPECT_EQ(reply.Error(), error);
    EXPECT_EQ(Message(reply), message);
  }
  // Five refused registrations above used this address. Had one of them stored an account before
  // failing, this login would find it and answer with something other than a missing account.
  EXPECT_EQ(MailLogin(server, "b@example.org", "secret99").Error(), "AccountNotFound")
      << "a refused registration made nothing";
}

TEST(Accounts, TheEleventhWrongPasswordWithinAMinuteIsRefused) {
  ServerProcess server(WithSettings());
  ASSERT_EQ(Register(server, "ace@example.org", "hunter22").status, 200);
  ASSERT_EQ(Register(server, "bee@example.org", "hunter22").status, 200);
  // Ten failures are still answered as plain wrong passwords; the lock shows only on the attempt
  // after them. Each answer is checked, so a lock that came too early would fail here with the
  // number of the attempt.
  for (int attempt = 1; attempt <= 10; ++attempt) {
    EXPECT_EQ(MailLogin(server, "ace@example.org", "wrong-" + std::to_string(attempt)).Error(),
              "InvalidEmailOrPassword")
        << attempt;
  }
  const auto locked = MailLogin(server, "ace@example.org", "hunter22");
  EXPECT_EQ(locked.status, 429);
  EXPECT_EQ(locked.Error(), "TooManyRequests");
  EXPECT_EQ(Message(locked), "Too many wrong passwords for this account. Try again in 5 minutes.")
      << "refused even with the right password, and says for how long";
  // This login comes from the same address as the ten failures, so it also shows that ten are not
  // enough to lock the address under the default settings.
  EXPECT_EQ(MailLogin(server, "bee@example.org", "hunter22").status, 200) << "the lock is the account's";
}

TEST(Accounts, AnAddressIsLockedAfterItsOwnLimitOverAllAccounts) {
  // A limit of 3 is far below the ten failures that lock an account, and only one of the three
  // goes to the real account. The refusal that follows can therefore come from the address alone,
  // which its text confirms.
  ServerProcess server(WithSettings(Json::Object({{"WrongPasswordsPerAddress", 3}})));
  ASSERT_EQ(Register(server, "ace@example.org", "hunter22").status, 200);
  EXPECT_EQ(MailLogin(server, "ace@example.org", "wrong-1").Error(), "InvalidEmailOrPassword");
  // Addresses without an account count as well, so trying many names from one place uses up the
  // same allowance as trying many passwords.
  EXPECT_EQ(MailLogin(server, "nobody@example.org", "wrong-2").Error(), "AccountNotFound");
  EXPECT_EQ(MailLogin(server, "else@example.org", "wrong-3").Error(), "AccountNotFound");
  const auto locked = MailLogin(server, "ace@example.org", "hunter22");
  EXPECT_EQ(locked.Error(), "TooManyRequests");
  EXPECT_EQ(Message(locked), "Too many wrong passwords from this address. Try again in 5 minutes.");
}

TEST(Accounts, BehindATrustedProxyTheAddressLockIsThePlayersOwn) {
  // Builds the request by hand because it needs an extra header. The client connects from this
  // machine in both halves of the test, so the forwarded address is the only thing that can tell
  // players apart.
  const auto login = [](ServerProcess& server, std::string_view password, std::string_view forwardedFor) {
    const auto body = Json::Object({{"Email", "ace@example.org"}, {"Password", password}}).Dump();
    return server.Client().Request("POST", "/Client/LoginWithEmailAddress", body,
                                   {{"X-Forwarded-For", std::string(forwardedFor)}});
  };
  // Behind the proxy every request comes from its address; the address it saw is the last one it forwards.
  auto options = WithSettings(Json::Object({{"WrongPasswordsPerAddress", 3}}));
  // The test client itself plays the proxy, so the loopback address it connects from is the one to
  // list.
  options.settings.Set("TrustedProxies", Json::Array({"127.0.0.1"}));
  ServerProcess proxied(options);
  ASSERT_EQ(Register(proxied, "ace@example.org", "hunter22").status, 200);
  for (int attempt = 0; attempt < 3; ++attempt) login(proxied, "wrong-pass", "198.51.100.1, 192.0.2.7");
  EXPECT_EQ(login(proxied, "hunter22", "192.0.2.7").Error(), "TooManyRequests");
  EXPECT_EQ(login(proxied, "hunter22", "192.0.2.7, 192.0.2.8").status, 200) << "another player is not locked out";

  // Without the setting the header is anyone's word, and the lock stays on the address the server saw.
  ServerProcess direct(WithSettings(Json::Object({{"WrongPasswordsPerAddress", 3}})));
  ASSERT_EQ(Register(direct, "ace@example.org", "hunter22").status, 200);
  for (int attempt = 0; attempt < 3; ++attempt) {
    login(direct, "wrong-pass", fmt::format("192.0.2.{}", attempt));
  }
  EXPECT_EQ(login(direct, "hunter22", "192.0.2.99").Error(), "TooManyRequests");
}

TEST(Accounts, SessionsExpireAndLogoutEndsOne) {
  // Two seconds is short enough to wait out, but the calls before the sleep have to finish within
  // it, or the second session would be gone before the check that logout spared it.
  ServerProcess server(WithSettings(Json::Object({{"SessionSeconds", 2}})));
  const auto first = server.Call("LoginWithDevice", Json::Object({{"DeviceId", "device-1"}}));
  const auto second = server.Call("LoginWithDevice", Json::Object({{"DeviceId", "device-1"}}));
  ASSERT_EQ(server.Call("GetAccountInfo", Json::Object(), Token(first)).status, 200);

  EXPECT_EQ(server.Call("Logout", Json::Object(), Token(first)).status, 200);
  EXPECT_EQ(server.Call("GetAccountInfo", Json::Object(), Token(first)).Error(), "InvalidSessionToken");
  EXPECT_EQ(server.Call("GetAccountInfo", Json::Object(), Token(second)).status, 200) << "logout ends one session";

  // The wait is longer than the lifetime even when counted from the last use, so the session has
  // ended whether or not using it extends it.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_EQ(server.Call("GetAccountInfo", Json::Object(), Token(second)).Error(), "InvalidSessionToken");
  // This token has the length of a real one but was not issued, and it gets the same answer as an
  // expired or logged-out one.
  EXPECT_EQ(server.Call("GetAccountInfo", Json::Object(), std::string(64, 'a')).Error(), "InvalidSessionToken");
}

TEST(Accounts, LinksReachTheSameProfileAndAreOneAccountsOnly) {
  ServerProcess server(WithSettings());
  const auto device = server.Call("LoginWithDevice", Json::Object({{"DeviceId", "tablet-1"}}));
  const auto token = Token(device);
  // The provider's name is a part of every call and field used here: Google gives LinkGoogle,
  // GoogleLinked and LoginWithGoogle. A provider whose names do not follow this pattern cannot
  // simply be added to the list.
  for (const auto* provider : {"Facebook", "Google", "Apple", "Steam"}) {
    SCOPED_TRACE(provider);
    const auto providerToken = std::string("test:linked-") + provider;
    ASSERT_EQ(server.Call(std::string("Link") + provider, Json::Object({{"Token", providerToken}}), token).status, 200);
    EXPECT_TRUE(AccountInfo(server, token)[std::string(provider) + "Linked"].BoolOr(false));
    const auto login = server.Call(std::string("LoginWith") + provider, Json::Object({{"Token", providerToken}}));
    EXPECT_EQ(Profile(login), Profile(device)) << "the linked identity logs into the device's profile";
    EXPECT_FALSE(login.Data()["NewlyCreated"].BoolOr(true));
  }
  // The device keeps working after four links, so linking adds ways in and does not replace the
  // first.
  EXPECT_EQ(Profile(server.Call("LoginWithDevice", Json::Object({{"DeviceId", "tablet-1"}}))), Profile(device));

  // Another player may neither take a linked identity nor link a second one of a provider over the first.
  const auto other = Token(server.Call("LoginWithDevice", Json::Object({{"DeviceId", "phone-2"}})));
  // The two refusals differ in what is already taken. Here the identity belongs to someone else;
  // in the next call the identity is free but the player already has one of that provider.
  EXPECT_EQ(server.Call("LinkGoogle", Json::Object({{"Token", "test:linked-Google"}}), other).Error(),
            "LinkedAccountAlreadyClaimed");
  EXPECT_EQ(server.Call("LinkGoogle", Json::Object({{"Token", "test:second"}}), token).Error(), "AccountAlreadyLinked");
  EXPECT_EQ(server.Call("LinkGoogle", Json::Object({{"Token", "test:linked-Google"}}), token).status, 200)
      << "linking the same identity again is no change";

  ASSERT_EQ(server.Call("UnlinkGoogle", Json::Object(), token).status, 200);
  EXPECT_FALSE(AccountInfo(server, token)["GoogleLinked"].BoolOr(true));
  // Steam was linked in the loop above and has to survive, since unlinking removes one provider's
  // identity and not all of them.
  EXPECT_TRUE(AccountInfo(server, token)["SteamLinked"].BoolOr(false));
  EXPECT_EQ(server.Call("UnlinkGoogle", Json::Object(), token).Error(), "AccountNotLinked");
  // This login finds no owner for the identity and so gets a different profile. It comes after the
  // checks on unlinking because from here on the identity may belong to that other account.
  const auto after = server.Call("LoginWithGoogle", Json::Object({{"Token", "test:linked-Google"}}));
  EXPECT_NE(Profile(after), Profile(device)) << "an unlinked identity no longer reaches the profile";
  EXPECT_EQ(server.Call("LinkGoogle", Json::Object({{"Token", "test:x"}})).Error(), "InvalidSessionToken");
}

TEST(Accounts, ABodyNamingAnotherPlayerReachesOnlyTheCaller) {
  ServerProcess server(WithSettings());
  const auto ace = server.Call("LoginWithDevice", Json::Object({{"DeviceId", "ace-device"}}));
  const auto bee = server.Call("LoginWithDevice", Json::Object({{"DeviceId", "bee-device"}}));
  const auto beeProfile = Profile(bee);
  const auto beeEntity = bee.Data()["EntityId"].StringOr();
  // Takes a body and adds the other player's ids under each of these spellings, with the entity id
  // under its own key and the profile id under the rest. The body is passed by value, so the
  // caller's object is not changed.
  const auto impostor = [&](Json body) {
    for (const auto* key : {"ProfileId", "ProfileID", "PlayFabId", "EntityId"}) {
      body.Set(key, std::string_view(key) == "EntityId" ? beeEntity : beeProfile);
    }
    return body;
  };

  EXPECT_EQ(AccountInfo(server, Token(ace))["ProfileId"].StringOr(), Profile(ace));
  EXPECT_EQ(
      server.Call("GetAccountInfo", impostor(Json::Object()), Token(ace)).Data()["AccountInfo"]["ProfileId"].StringOr(),
      Profile(ace));
  // A link is a lasting change, so both accounts are read afterwards: the caller has to have
  // gained it and the named player must not have.
  ASSERT_EQ(server.Call("LinkSteam", impostor(Json::Object({{"Token", "test:ace-steam"}})), Token(ace)).status, 200);
  EXPECT_TRUE(AccountInfo(server, Token(ace))["SteamLinked"].BoolOr(false));
  EXPECT_FALSE(AccountInfo(server, Token(bee))["SteamLinked"].BoolOr(true));

  // The parameter asks for a generated name, so a function that trusted the id in it would rename
  // the other player. The answer's ProfileID and that player's still empty name are both checked.
  const auto named = RunFunction(
      server, Token(ace), "GetPostAuthData",
      impostor(Json::Object({{"NewlyCreated", true}, {"AuthGenerateName", true}, {"RandomNamePrefix", "Pilot"}})));
  EXPECT_EQ(named["ProfileID"].StringOr(), Profile(ace));
  EXPECT_EQ(AccountInfo(server, Token(bee))["DisplayName"].StringOr(), "") << "the other player was not named";

  // The file calls take the entity as their target, so naming someone else's is refused outright,
  // where the calls above ignored the foreign ids and served the caller.
  for (const auto* call : {"GetFiles", "InitiateFileUploads", "FinalizeFileUploads", "AbortFileUploads"}) {
    const auto reply = server.Call(
        call, Json::Object({{"EntityId", beeEntity}, {"FileNames", Json::Array({"liveries.gz"})}}), Token(ace));
    EXPECT_EQ(reply.status, 403) << call;
    EXPECT_EQ(reply.Error(), "NotAuthorized") << call;
  }
}

TEST(Accounts, PostAuthDataNamesANewPlayerOnce) {
  ServerProcess server(WithSettings());
  const auto login = server.Call("LoginWithDevice", Json::Object({{"DeviceId", "fresh"}}));
  ASSERT_TRUE(login.Data()["NewlyCreated"].BoolOr(false));
  auto parameter = Json::Object({{"ProfileID", Profile(login)},
                                 {"NewlyCreated", true},
                                 {"AuthGenerateName", true},
                                 {"RandomNamePrefix", "Pilot"},
                                 {"NewPlayerChecker", 1},
                                 {"LoadItems", 0}});
  const auto first = RunFunction(server, Token(login), "GetPostAuthData", parameter);
  const auto name = first["DisplayName"].StringOr();
  // The prefix "Pilot" has 5 letters and the generated part 6 digits, as in Pilot123456, which
  // makes 11. The search for a character that is no digit therefore starts at position 5.
  ASSERT_EQ(name.size(), 11u) << first.Dump();
  EXPECT_TRUE(name.starts_with("Pilot"));
  EXPECT_EQ(name.find_first_not_of("0123456789", 5), std::string::npos);
  EXPECT_TRUE(first["OverridedNewPlayerValue"].BoolOr(false));
  EXPECT_TRUE(first["ItemsResult"]["Catalog"].IsArray());
  // The function hands back its parameter as JSON text. Parsing it before comparing keeps
  // differences in spacing from mattering.
  EXPECT_EQ(Json::Parse(first["RequestRaw"].StringOr()), parameter);
  EXPECT_EQ(AccountInfo(server, Token(login))["DisplayName"].StringOr(), name) << "the name is the account's";

  // By the profile's own mark the player is new only once; by the service's flag as the login said.
  const auto second = RunFunction(server, Token(login), "GetPostAuthData", parameter);
  EXPECT_FALSE(second["OverridedNewPlayerValue"].BoolOr(true));
  EXPECT_EQ(second["DisplayName"].StringOr(), name);
  // With 1 the second call reported the player as no longer new, although the request still said
  // NewlyCreated. With 0 the flag in the request decides, so the same player is reported as new
  // again.
  parameter.Set("NewPlayerChecker", 0);
  EXPECT_TRUE(RunFunction(server, Token(login), "GetPostAuthData", parameter)["OverridedNewPlayerValue"].BoolOr(false));
  EXPECT_EQ(AccountInfo(server, Token(login))["DisplayName"].StringOr(), name) << "a named player keeps the name";

  // All calls above sent 0, and the first of them brought the items, so 1 is the value that leaves
  // them out.
  parameter.Set("LoadItems", 1);
  EXPECT_FALSE(RunFunction(server, Token(login), "GetPostAuthData", parameter).Has("ItemsResult"));
}

TEST(Accounts, OperatorsAreNamedByTheHostsSettingsByProfileIdAlone) {
  // The setting needs a profile id, which exists only after registering. So a first server makes
  // the account and is stopped, and a second one starts on the same data folder and database with
  // that id in its settings.
  ServerProcess first(WithSettings());
  ASSERT_EQ(Register(first, "ops@example.org", "hunter22").status, 200);
  const auto ops = Profile(MailLogin(first, "ops@example.org", "hunter22"));
  first.Stop();

  // An address or a user name in the list makes nobody an operator: whoever registers it first would become one.
  auto options = WithSettings(Json::Object({{"Operators", Json::Array({ops, "ace@example.org", "ace"})}}));
  options.dataFolder = first.DataFolder();
  options.database = first.Database();
  ServerProcess server(std::move(options));
  // This account matches the other two entries of the list, one by its address and one by its user
  // name, and still must not become an operator.
  ASSERT_EQ(Register(server, "ace@example.org", "hunter22", {}, "ace").status, 200);
  EXPECT_TRUE(
      AccountInfo(server, Token(MailLogin(server, "ops@example.org", "hunter22")))["OperatorAccount"].BoolOr(false));
  EXPECT_FALSE(
      AccountInfo(server, Token(MailLogin(server, "ace@example.org", "hunter22")))["OperatorAccount"].BoolOr(true));
}

std::vector<fs::path> Mails(const fs::path& outbox) {
  std::vector<fs::path> mails;
  // The folder need not exist before the first mail, and a directory iterator throws on a missing
  // one, so that case gives an empty list.
  if (fs::is_directory(outbox)) {
    for (const auto& entry : fs::directory_iterator(outbox)) mails.push_back(entry.path());
  }
  return mails;
}

/// The link of a recovery mail, as a path on the server.
std::string LinkTarget(const std::string& mail) {
  const auto start = mail.find("/account/reset?token=");
  // The link runs to the end of its line. If no line break follows, the computed length is far too
  // large and substr simply stops at the end of the mail. A mail without the link gives an empty
  // string, which the caller asserts against.
  return start == std::string::npos ? std::string() : mail.substr(start, mail.find_first_of("\r\n", start) - start);
}

TEST(Accounts, RecoveryMailLandsInTheOutboxAndItsLinkSetsANewPassword) {
  ServerProcess server(WithSettings());
  ASSERT_EQ(Register(server, "ace@example.org", "hunter22").status, 200);
  // Opened with the old password and kept until the reset, to see whether the change ends it.
  const auto session = Token(MailLogin(server, "ace@example.org", "hunter22"));
  const auto outbox = server.DataFolder() / "outbox";

  EXPECT_EQ(server.Call("SendAccountRecoveryEmail", Json::Object({{"Email", "nobody@example.org"}})).status, 200)
      << "an unknown address is answered as a known one";
  EXPECT_TRUE(Mails(outbox).empty());
  EXPECT_EQ(server.Call("SendAccountRecoveryEmail", Json::Object({{"Email", "no address"}})).Error(),
            "InvalidEmailAddress");
  // The address is written with a capital here and in lower case in the next call. Both count as
  // one account for the limit on mails, and the mail goes to the address in lower case.
  ASSERT_EQ(server.Call("SendAccountRecoveryEmail", Json::Object({{"Email", "Ace@example.org"}})).status, 200);
  EXPECT_EQ(server.Call("SendAccountRecoveryEmail", Json::Object({{"Email", "ace@example.org"}})).status, 200);
  const auto mails = Mails(outbox);
  ASSERT_EQ(mails.size(), 1u) << "one mail a minute however often it is asked for";
  const auto mail = Files::Read(mails[0]).value_or("");
  EXPECT_NE(mail.find("To: ace@example.org\r\n"), std::string::npos);
  const auto link = LinkTarget(mail);
  ASSERT_FALSE(link.empty()) << mail;

  const auto form = server.Get(link);
  EXPECT_EQ(form.status, 200);
  EXPECT_NE(form.body.find("type=\"password\""), std::string::npos);
  // The token is all that follows the first equals sign, and it is put into the form bodies below
  // as it stands.
  const auto token = link.substr(link.find('=') + 1);
  auto& client = server.Client();
  // A mismatch must not use up the link: the next request sends the same token and has to succeed.
  EXPECT_NE(client.Request("POST", "/account/reset", "token=" + token + "&password=newpass1&repeat=other11")
                .body.find("The two passwords differ."),
            std::string::npos);
  // %20 and + are two ways to write a space in a form body. Both have to be decoded before the
  // comparison, or the two fields would differ, and the login below shows that "new pass" is what
  // was stored.
  EXPECT_EQ(client.Request("POST", "/account/reset", "token=" + token + "&password=new%20pass&repeat=new+pass").status,
            200);
  EXPECT_EQ(MailLogin(server, "ace@example.org", "hunter22").Error(), "InvalidEmailOrPassword");
  EXPECT_EQ(MailLogin(server, "ace@example.org", "new pass").status, 200);
  EXPECT_EQ(server.Call("GetAccountInfo", Json::Object(), session).Error(), "InvalidSessionToken")
      << "a new password ends the sessions of the old one";
  EXPECT_EQ(client.Request("POST", "/account/reset", "token=" + token + "&password=again123&repeat=again123").status,
            404)
      << "a link works once";
}

TEST(Accounts, ServersOnOneDatabaseShareAccountsAndSessions) {
  if (!test::TestDatabase::OnPostgresql()) GTEST_SKIP() << "several servers share a PostgreSQL database only";
  ServerProcess first(WithSettings());
  ServerOptions options = WithSettings();
  // The database is the one thing the two servers are given in common, so a session or a lock seen
  // by both has to be kept there and not in one server's memory.
  options.database = first.Database();
  ServerProcess second(options);
  ASSERT_EQ(Register(first, "ace@example.org", "hunter22", "Ace").status, 200);
  const auto login = MailLogin(second, "ace@example.org", "hunter22");
  ASSERT_EQ(login.status, 200);
  EXPECT_EQ(AccountInfo(first, Token(login))["DisplayName"].StringOr(), "Ace") << "a session works on every server";
  // All failures go to the first server and the check goes to the second, which has seen no wrong
  // password itself.
  for (int attempt = 0; attempt < 10; ++attempt) MailLogin(first, "ace@example.org", "wrong-pass");
  EXPECT_EQ(MailLogin(second, "ace@example.org", "hunter22").Error(), "TooManyRequests") << "so does a lock";
}

TEST(Accounts, AServerKilledMidRegistrationLeavesEachAccountWholeOrAbsent) {
  std::optional<ServerProcess> first(std::in_place);
  // The folder and the database are noted before the kill, because the second server has to start
  // on exactly what the first one left behind.
  const auto data = first->DataFolder();
  const auto database = first->Database();

  // Several clients register as fast as they can while the server is killed under them.
  constexpr int CLIENTS = 4;
  std::atomic<bool> stop = false;
  // Sized before any thread starts, and each thread appends only to its own inner list, so no lock
  // is needed. The lists are read after the threads are joined.
  std::vector<std::vector<std::pair<std::string, bool>>> attempts(CLIENTS);  // address, and whether it was answered
  std::vector<std::thread> threads;
  threads.reserve(CLIENTS);
  for (int client = 0; client < CLIENTS; ++client) {
    // The index is captured by value, since the loop goes on changing it while the thread runs.
    // The rest is captured by reference, which holds because the threads are joined before those
    // variables go away.
    threads.emplace_back([&, client] {
      test::HttpClient http(first->Port());
      for (int i = 0; !stop; ++i) {
        const auto email = "c" + std::to_string(client) + "-" + std::to_string(i) + "@example.org";
        const auto reply = http.Call(
            "RegisterUser",
            Json::Object({{"Email", email}, {"Password", "hunter22"}, {"DisplayName", "Pilot " + email.substr(0, 8)}}));
        // The attempt is recorded before the thread gives up on a request without a reply. That
        // request is the interesting one, as it may or may not have been stored.
        attempts[client].emplace_back(email, reply.status == 200);
        if (reply.status == 0) return;
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  // Signal 9 leaves the process no chance to tidy up, and its exit code is reported as 128 plus
  // the signal, 137. The clients are told to stop only afterwards, so they are still registering
  // when it strikes.
  EXPECT_EQ(first->Stop(9), 128 + 9);
  stop = true;
  for (auto& thread : threads) thread.join();

  ServerOptions options;
  options.dataFolder = data;
  options.database = database;
  ServerProcess second(options);
  int whole = 0, absent = 0;
  for (const auto& client : attempts) {
    for (const auto& [email, answered] : client) {
      SCOPED_TRACE(email);
      const auto login = MailLogin(second, email, "hunter22");
      // An unanswered registration may still have been stored just before the reply was lost, so
      // both outcomes are allowed for it. What counts is that a stored account has its address,
      // password and display name together.
      if (login.status == 200) {
        const auto info = AccountInfo(second, Token(login));
        EXPECT_EQ(info["Email"].StringOr(), email);
        EXPECT_EQ(info["DisplayName"].StringOr(), "Pilot " + email.substr(0, 8));
        ++whole;
      } else {
        EXPECT_FALSE(answered) << "an answered registration was lost";
        EXPECT_EQ(login.Error(), "AccountNotFound");
        // Uses the same address and the same display name as the lost attempt, so the call would
        // be refused if either had stayed reserved.
        EXPECT_EQ(Register(second, email, "hunter22", "Pilot " + email.substr(0, 8)).status, 200)
            << "an absent account can be made afresh";
        ++absent;
      }
    }
  }
  // Guards against a run that proves nothing: at least one account was stored, and with more
  // attempts than clients at least one client got beyond its first.
  EXPECT_GT(whole, 0);
  EXPECT_GT(whole + absent, CLIENTS);
}

}  // namespace
}  // namespace velkor::server
