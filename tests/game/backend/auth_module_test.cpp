/*
 * Tests the login module between its callers and the service, with a fake service that holds each
 * call until the test accepts or refuses it. An accepted login spreads the service's reply over
 * the profile, clan, chat, items and title data modules, saves a credential if AutoLogin is set,
 * raises the login event and then answers the caller. The tests follow that path and its reverse
 * at logout, and check that failures, registrations and links leave the saved credential alone.
 * The store's key lives in a temporary folder, and the login settings are shared, changeable state
 * that a test adjusts before it logs in.
 */
#include "game/backend/core/auth/qrv_auth_module.h"

#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/core/auth/protected_store.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/core/title_data/qrv_title_data_module.h"
#include "game/backend/core/utils/device.h"
#include "game/backend/economy/items/qrv_items_module.h"
#include "game/backend/social/chat/qrv_chat_module.h"
#include "game/backend/social/clan/qrv_clan_module.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

/// Stands for the service: keeps each call with its handlers, for the test to answer.
class FakeSvcAuth final : public ISvcAuth {
 public:
  // One record serves all kinds of call, and only the handlers that suit the kind are filled:
  // loggedIn and failed for logins, registered and failed for registration, done and refused for
  // recovery, links and unlinks. A test must answer through a handler of the right kind.
  struct Call {
    std::string name;
    std::vector<std::string> arguments;
    LoginSuccess loggedIn;
    AuthFailure failed;
    RegistrationSuccess registered;
    ServiceSuccess done;
    ServiceFailure refused;
  };

  // Grows through the whole test; nothing clears it, so emptiness means that the service was not
  // asked since the start.
  std::vector<Call> calls;
  // Changed by the fixture when it accepts a login and by Logout, but not by the handlers
  // themselves.
  bool signedIn = false;
  int logouts = 0;

  // Needs at least one call. The reference points into the vector and may no longer hold once
  // another call is recorded.
  Call& Last() { return calls.back(); }

  bool IsLoggedIn() const override { return signedIn; }
  void RegisterWithMailAndPassword(const QRVMailRegistrationRequest& request, RegistrationSuccess onSuccess,
                                   AuthFailure onFailure) override {
    // The handlers are named in the order in which the struct declares them, as designated
    // initializers require. The display name is not recorded.
    calls.push_back({.name = "Register",
                     .arguments = {request.Mail, request.UserName, request.Password},
                     .failed = onFailure,
                     .registered = onSuccess});
  }
  void LoginWithMailAndPassword(const QRVMailLoginRequest& request, LoginSuccess onSuccess,
                                AuthFailure onFailure) override {
    Login("Mail", {request.Mail, request.Password}, onSuccess, onFailure);
  }
  void LoginWithUserNameAndPassword(const QRVUserNameLoginRequest& request, LoginSuccess onSuccess,
                                    AuthFailure onFailure) override {
    Login("UserName", {request.UserName, request.Password}, onSuccess, onFailure);
  }
  void LoginWithCustomID(const std::string& id, LoginSuccess onSuccess, AuthFailure onFailure) override {
    Login("CustomID", {id}, onSuccess, onFailure);
  }
  void LoginWithDevice(LoginSuccess onSuccess, AuthFailure onFailure) override {
    // The service call carries no ID, so this start's device ID is recorded to let tests compare
    // it with the one in a saved record.
    Login("Device", {Device::DEVICE_ID()}, onSuccess, onFailure);
  }
  void LoginWithGoogle(const std::string& code, LoginSuccess onSuccess, AuthFailure onFailure) override {
    Login("Google", {code}, onSuccess, onFailure);
  }
  void LoginWithSteam(const std::string& ticket, LoginSuccess onSuccess, AuthFailure onFailure) override {
    Login("Steam", {ticket}, onSuccess, onFailure);
  }
  void LoginWithOpenID(const std::string& connection, const std::string& token, LoginSuccess onSuccess,
                       AuthFailure onFailure) override {
    Login("OpenID", {connection, token}, onSuccess, onFailure);
  }
  void LoginWithFacebook(const std::string& token, LoginSuccess onSuccess, AuthFailure onFailure) override {
    Login("Facebook", {token}, onSuccess, onFailure);
  }
  void LoginWithApple(const std::string& token, LoginSuccess onSuccess, AuthFailure onFailure) override {
    Login("Apple", {token}, onSuccess, onFailure);
  }
  void LoginWithPlaystation(const std::string& code, std::optional<int> issuer, const std::string& redirect,
                            LoginSuccess onSuccess, AuthFailure onFailure) override {
    // A missing issuer is written as a dash, which keeps it apart from any number, zero included.
    Login("Playstation", {code, issuer ? std::to_string(*issuer) : "-", redirect}, onSuccess, onFailure);
  }
  void SendPasswordRecovery(const std::string& mail, ServiceSuccess onSuccess, ServiceFailure onFailure) override {
    Service("Recovery", {mail}, onSuccess, onFailure);
  }
  void LinkFacebookAccount(const std::string& token, ServiceSuccess onSuccess, ServiceFailure onFailure) override {
    Service("LinkFacebook", {token}, onSuccess, onFailure);
  }
  void LinkAppleAccount(const std::string& token, ServiceSuccess onSuccess, ServiceFailure onFailure) override {
    Service("LinkApple", {token}, onSuccess, onFailure);
  }
  void LinkGoogleAccount(const std::string& code, ServiceSuccess onSuccess, ServiceFailure onFailure) override {
    Service("LinkGoogle", {code}, onSuccess, onFailure);
  }
  void LinkSteamAccount(const std::string& ticket, ServiceSuccess onSuccess, ServiceFailure onFailure) override {
    Service("LinkSteam", {ticket}, onSuccess, onFailure);
  }
  void UnlinkFacebookAccount(ServiceSuccess onSuccess, ServiceFailure onFailure) override {
    Service("UnlinkFacebook", {}, onSuccess, onFailure);
  }
  void UnlinkAppleAccount(ServiceSuccess onSuccess, ServiceFailure onFailure) override {
    Service("UnlinkApple", {}, onSuccess, onFailure);
  }
  void UnlinkGoogleAccount(ServiceSuccess onSuccess, ServiceFailure onFailure) override {
    Service("UnlinkGoogle", {}, onSuccess, onFailure);
  }
  void UnlinkSteamAccount(ServiceSuccess onSuccess, ServiceFailure onFailure) override {
    Service("UnlinkSteam", {}, onSuccess, onFailure);
  }
  void Logout() override {
    // Takes effect at once and has no callback, so the module can go on with the rest of its
    // logout straight away.
    signedIn = false;
    ++logouts;
  }

 private:
  // Common end of all logins: it stores the handlers without calling them, so the caller sees a
  // request still under way.
  void Login(std::string name, std::vector<std::string> arguments, LoginSuccess onSuccess, AuthFailure onFailure) {
    calls.push_back({.name = std::move(name),
                     .arguments = std::move(arguments),
                     .loggedIn = std::move(onSuccess),
                     .failed = std::move(onFailure)});
  }
  // The same for calls that do not sign in; their failure handler is of another type, hence the
  // separate pair of fields.
  void Service(std::string name, std::vector<std::string> arguments, ServiceSuccess onSuccess,
               ServiceFailure onFailure) {
    calls.push_back({.name = std::move(name),
                     .arguments = std::move(arguments),
                     .done = std::move(onSuccess),
                     .refused = std::move(onFailure)});
  }
};

/// The service's login of a player, already told by the post-login step whether the player is new.
protocol::LoginResult ServiceLogin(bool newPlayer) {
  protocol::LoginResult login;
  login.profileId = "P-1";
  login.sessionToken = "token";
  login.newlyCreated = newPlayer;
  // The title data is JSON packed twice into strings. Parsing the payload gives a text for Motd,
  // parsing that text gives CustomRawData, and this again is a text, {"Text": "Fly safe"}, which
  // the title cache must hold in the end.
  login.infoPayload = Json::Parse(
      R"({"TitleData": {"Motd": "{\"DataKey\": \"Motd\", \"CustomRawData\": \"{\\\"Text\\\": \\\"Fly safe\\\"}\"}"}})");
  return login;
}

// Fills the reply with a distinct value for each receiver, so that a test can tell from the value
// alone whether its part arrived.
FunctionPostLoginResult PostLogin(bool newPlayer) {
  FunctionPostLoginResult reply;
  // The same flag as in the service's own login result, so the two never disagree in these tests.
  reply.OverridedNewPlayerValue = newPlayer;
  reply.AvatarID = "avatar-7";
  reply.ClanID = "clan-1";
  reply.ClanRoleID = "officer";
  reply.PlayerLevelInfo.CurrentLevel = 3;
  reply.ProfileChatData.IsModerator = true;
  // The recipes sit one level down, under a key of the same name, and are found there by their ID.
  reply.Recipes = Json::Object({{"Recipes", Json::Object({{"r", Json::Object({{"ItemIdToGraft", "f-16"}})}})}});
  reply.CategoriesResult = {{"jet", "Jets"}};
  reply.ItemsResult.catalog = Json::Array({Json::Object({{"ItemId", "f-16"}})});
  reply.RequestRaw = "{}";
  return reply;
}

// Keeps the answers by result type. The callbacks it hands out write into this object, so it has
// to live as long as any of them may be called.
struct Answers {
  std::vector<QRVLoginResult> logins;
  std::vector<BaseAuthResult> auths;
  std::vector<QRVBaseResult> results;

  AuthCallback<QRVLoginResult> Login() {
    return [this](const QRVLoginResult& result) { logins.push_back(result); };
  }
  AuthCallback<BaseAuthResult> Auth() {
    return [this](const BaseAuthResult& result) { auths.push_back(result); };
  }
  AuthCallback<QRVBaseResult> Result() {
    return [this](const QRVBaseResult& result) { results.push_back(result); };
  }
};

class AuthModuleTest : public testing::Test {
 protected:
  AuthModuleTest() {
    // Turns the secret service off and keeps the key in a temporary folder, so a test run does not
    // mix with credentials of the person running it.
    ProtectedStore::Configure({.secretService = false, .keyFile = _keys.Path() / "secret.key"});
    // The module was made by a member initializer, before the fake existed; from here on its calls
    // go to the fake.
    _auth.SvcAuth = &_service;
    // Everything that can be preloaded is asked for, so that a login has data to hand to the other
    // modules.
    Settings().PreloadAccountInfo = Settings().PreloadLevelData = Settings().PreloadTitleData = true;
    Settings().AutoLogin = true;
  }
  // Puts the store back to its defaults, since its configuration outlives the fixture.
  ~AuthModuleTest() override { ProtectedStore::Configure({}); }

  // The one shared instance that the module reads too, so a change made through it takes effect on
  // the next login.
  static AuthData& Settings() { return QRVScriptable::Get<AuthData>(); }

  /// The module, on login settings of the test's own, which each test then sets as it needs.
  static QRVAuthModule& Start(TestWorld& world) {
    // Written before the settings are first read; the first load is kept, and a file that came
    // later would be ignored.
    world.WriteContent("backend/Scriptable/Core/AuthData.asset.json", R"({"type": "backend::AuthData"})");
    return QRVModule::Get<QRVAuthModule>();
  }

  /// The service accepts the login that was asked last.
  void AcceptLastLogin(bool newPlayer) {
    // Set before the handler runs, so that code called during the login already finds the service
    // signed in.
    _service.signedIn = true;
    _service.Last().loggedIn(ServiceLogin(newPlayer), PostLogin(newPlayer));
  }

  // The order of these members matters: the module is started on the world, so the world has to be
  // built before it.
  TestWorld _world;
  TemporaryFolder _keys;
  QRVAuthModule& _auth = Start(_world);
  FakeSvcAuth _service;
  Answers _answers;
};

// Makes a credential and fills it within one expression, so that the table of cases can hold
// finished records. The kind is named by the caller, the type of the filling function is deduced.
template <class Kind>
Kind Made(auto fill) {
  Kind credential;
  fill(credential);
  return credential;
}

TEST_F(AuthModuleTest, AutoLoginWithoutAUsableRecordAnswersCredentialNotFoundAtOnce) {
  int events = 0;
  const Connection heard = _auth.OnLoginEvent().Connect([&](const QRVLoginResult&) { ++events; });

  // Four different states lead to the same answer: no record, a record of type 0, one of an
  // unknown type and one that cannot be read.
  _auth.AutoLogin(_answers.Login());                // nothing saved
  ASSERT_TRUE(Credential::Save(BaseCredential()));  // a record of Type 0
  _auth.AutoLogin(_answers.Login());
  ASSERT_TRUE(ProtectedStore::Write(Credential::CredentialKey, R"({"Type": 42, "CustomID": "x"})"));
  _auth.AutoLogin(_answers.Login());
  ASSERT_TRUE(ProtectedStore::Write(Credential::CredentialKey, "not a record"));
  _auth.AutoLogin(_answers.Login());
  _auth.AutoLogin({});  // without a callback

  // Five attempts but four answers, as the last had no callback and had only to get through
  // without one.
  ASSERT_EQ(_answers.logins.size(), 4u);
  for (const QRVLoginResult& result : _answers.logins) {
    EXPECT_FALSE(result.IsSuccess);
    EXPECT_EQ(result.Error.Message, "Credential Not Found");
    EXPECT_EQ(result.Error.SvcCode, 1326);
  }
  // The answers came without any request to the service, and a login that cannot begin raises no
  // event.
  EXPECT_TRUE(_service.calls.empty());
  EXPECT_EQ(events, 0);
}

TEST_F(AuthModuleTest, AutoLoginLogsInByTheKindOfTheSavedRecord) {
  // A saved record with the service call and the arguments that it must lead to.
  struct Case {
    std::shared_ptr<BaseCredential> saved;
    std::string call;
    std::vector<std::string> arguments;
  };
  // Taken from the running device and not from the record, which names another one on purpose.
  const std::string device = Device::DEVICE_ID();
  const Case cases[] = {
      {std::make_shared<DeviceIDCredential>(Made<DeviceIDCredential>([](auto& c) { c.DeviceID = "another-device"; })),
       "Device",
       {device}},
      {std::make_shared<CustomIDCredential>(Made<CustomIDCredential>([](auto& c) { c.CustomID = "c-1"; })),
       "CustomID",
       {"c-1"}},
      {std::make_shared<PasswordCredential>(Made<PasswordCredential>([](auto& c) {
         c.Mail = "ace@example.org";
         c.Password = "pw";
       })),
       "Mail",
       {"ace@example.org", "pw"}},
      {std::make_shared<PasswordCredential>(Made<PasswordCredential>([](auto& c) {
         c.Mail = "ace@example.org";
         // Both a mail address and a user name are saved here, and the user name wins. The case
         // above has no user name and so logs in by mail.
         c.Username = "ace";
         c.Password = "pw";
       })),
       "UserName",
       {"ace", "pw"}},
      {std::make_shared<GoogleCredential>(Made<GoogleCredential>([](auto& c) { c.AuthCode = "g"; })), "Google", {"g"}},
      {std::make_shared<FacebookCredential>(Made<FacebookCredential>([](auto& c) { c.AccessToken = "f"; })),
       "Facebook",
       {"f"}},
      {std::make_shared<SteamCredential>(Made<SteamCredential>([](auto& c) { c.SteamTicket = "s"; })), "Steam", {"s"}},
      {std::make_shared<AppleCredential>(Made<AppleCredential>([](auto& c) { c.IdentityToken = "a"; })),
       "Apple",
       {"a"}},
      {std::make_shared<OpenIDCredential>(Made<OpenIDCredential>([](auto& c) {
         c.ConnectionID = "conn";
         c.IDToken = "id";
       })),
       "OpenID",
       {"conn", "id"}},
      {std::make_shared<PlaystationCredential>(Made<PlaystationCredential>([](auto& c) {
         c.AuthCode = "psn";
         // Reaches the fake as a number and is recorded as the text 256.
         c.IssuerId = 256;
         c.RedirectUri = "orbis://games";
       })),
       "Playstation",
       {"psn", "256", "orbis://games"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.call);
    // Replaces the record that the case before left behind.
    ASSERT_TRUE(Credential::Save(*test.saved));
    _auth.AutoLogin(_answers.Login());
    ASSERT_FALSE(_service.calls.empty());
    EXPECT_EQ(_service.Last().name, test.call);
    EXPECT_EQ(_service.Last().arguments, test.arguments);
    // Accepting also saves a credential, because the fixture has AutoLogin on; the type check
    // below reads that new record.
    AcceptLastLogin(false);
    ASSERT_FALSE(_answers.logins.empty());
    EXPECT_TRUE(_answers.logins.back().IsSuccess);
    // The login saved its credential again, of the same kind.
    EXPECT_EQ(Credential::Get<BaseCredential>()->Type, test.saved->Type);
  }
  // The device record now names this start's device.
  ASSERT_TRUE(Credential::Save(*cases[0].saved));
  // The record still names another device at this point. The accepted login writes it anew with
  // the present ID, so the stale one is gone.
  _auth.AutoLogin({});
  AcceptLastLogin(false);
  EXPECT_EQ(Credential::Get<DeviceIDCredential>()->DeviceID, device);
}

TEST_F(AuthModuleTest, MailAndUserNameLoginsAreNeverNewAndTheOthersTakeTheReplysWord) {
  // Each login is paired with whether it may report a new player at all.
  const std::pair<std::function<void()>, bool> logins[] = {
      {[&] { _auth.LoginWithMailAndPassword({"ace@example.org", "pw"}, _answers.Login()); }, false},
      {[&] { _auth.LoginWithUsernameAndPassword({"ace", "pw"}, _answers.Login()); }, false},
      {[&] { _auth.LoginWithDevice(_answers.Login()); }, true},
      {[&] { _auth.LoginWithCustomID("c", _answers.Login()); }, true},
      {[&] { _auth.LoginWithGoolge("g", _answers.Login()); }, true},
      {[&] { _auth.LoginWithSteam("s", _answers.Login()); }, true},
      {[&] { _auth.LoginWithFacebook("f", _answers.Login()); }, true},
      {[&] { _auth.LoginWithOpenID("c", "t", _answers.Login()); }, true},
      {[&] { _auth.LoginWithApple("a", _answers.Login()); }, true},
      {[&] { _auth.LoginWithPlaystation({"p", std::nullopt, "uri"}, _answers.Login()); }, true},
  };
  for (const auto& [login, reportsNew] : logins) {
    for (const bool newPlayer : {false, true}) {
      login();
      AcceptLastLogin(newPlayer);
      SCOPED_TRACE(_service.Last().name);
      // New only if both agree. A mail login stays false although the reply says new, while a
      // device login with the same reply is true.
      EXPECT_EQ(_answers.logins.back().IsNew, reportsNew && newPlayer);
      EXPECT_EQ(_answers.logins.back().ProfileID, "P-1");
    }
  }
}

TEST_F(AuthModuleTest, ALoginIsHandedOverAndSavedBeforeItIsAnnouncedAndAnswered) {
  std::vector<std::string> order;
  // The checks sit inside the listener because they are about that moment: the credential is saved
  // and the profile filled by the time the event is raised.
  const Connection heard = _auth.OnLoginEvent().Connect([&](const QRVLoginResult& result) {
    order.push_back("event");
    EXPECT_TRUE(Credential::Exist());
    EXPECT_EQ(QRVModule::Get<QRVProfileModule>().Avatar()->AvatarID, "avatar-7");
    EXPECT_EQ(result.ItemsCategoryData.at("jet"), "Jets");
  });
  _auth.LoginWithCustomID("c-1", [&](const QRVLoginResult& result) {
    // Noted here and in the listener, so the order of the two can be compared afterwards: event
    // first, then the caller.
    order.push_back("callback");
    ASSERT_TRUE(result.Credential);
    EXPECT_EQ(result.Credential->Type, CredentialType::CUSTOM_ID);
    EXPECT_EQ(result.ItemsResult.catalog[0]["ItemId"].StringOr(), "f-16");
  });
  AcceptLastLogin(false);

  // Also shows that each was called exactly once.
  EXPECT_EQ(order, (std::vector<std::string>{"event", "callback"}));
  EXPECT_EQ(Credential::Get<CustomIDCredential>()->CustomID, "c-1");
  auto& profile = QRVModule::Get<QRVProfileModule>();
  // From here on, each value set in the reply is looked up in the module that should now own it.
  EXPECT_EQ(profile.CachedLevelInfo().CurrentLevel, 3);
  EXPECT_EQ(profile.ClanID(), "clan-1");
  EXPECT_EQ(QRVModule::Get<QRVClanModule>().CurrentRoleID(), "officer");
  EXPECT_TRUE(QRVModule::Get<QRVChatModule>().IsModerator());
  EXPECT_EQ(QRVModule::Get<QRVItemsModule>().Recipes.GetRecipe("r")->ItemIdToGraft, "f-16");
  EXPECT_EQ(QRVModule::Get<QRVTitleDataModule>().TitleCache.at("Motd").RawData, R"({"Text": "Fly safe"})");
}

TEST_F(AuthModuleTest, WithoutAutoLoginALoginLeavesTheSavedCredentialAsItWas) {
  // Something must be saved beforehand, or an untouched credential could not be told from a
  // missing one.
  ASSERT_TRUE(Credential::Save(Made<CustomIDCredential>([](auto& c) { c.CustomID = "earlier"; })));
  Settings().AutoLogin = false;
  _auth.LoginWithSteam("ticket", _answers.Login());
  AcceptLastLogin(false);
  ASSERT_TRUE(_answers.logins.back().IsSuccess);
  // With nothing saved, the result carries no credential either, though the login itself
  // succeeded.
  EXPECT_FALSE(_answers.logins.back().Credential);
  EXPECT_EQ(Credential::Get<CustomIDCredential>()->CustomID, "earlier");

  // The setting governs whether a login is saved. An explicit call still reads the record and uses
  // it, even with the setting off.
  _auth.AutoLogin({});  // the earlier record still logs in
  EXPECT_EQ(_service.Last().name, "CustomID");
}

TEST_F(AuthModuleTest, AFailedLoginRaisesNothingAndKeepsTheSavedCredential) {
  ASSERT_TRUE(Credential::Save(Made<CustomIDCredential>([](auto& c) { c.CustomID = "earlier"; })));
  int events = 0;
  const Connection heard = _auth.OnLoginEvent().Connect([&](const QRVLoginResult&) { ++events; });
  _auth.LoginWithMailAndPassword({"ace@example.org", "wrong"}, _answers.Login());
  _service.Last().failed({1003, ErrorCode::UNKNOWN, "Invalid username or password"});
  // A failure without a callback must pass quietly; this is why only one answer is expected below.
  _auth.LoginWithDevice({});
  _service.Last().failed({1123, ErrorCode::UNKNOWN, "The server did not answer"});

  ASSERT_EQ(_answers.logins.size(), 1u);
  EXPECT_FALSE(_answers.logins[0].IsSuccess);
  EXPECT_EQ(_answers.logins[0].Error.Message, "Invalid username or password");
  EXPECT_EQ(events, 0);
  // A refused login must not cost the player the credential that worked before.
  EXPECT_EQ(Credential::Get<CustomIDCredential>()->CustomID, "earlier");
}

/// Notes when the registry's modules are told of a logout.
class LogoutWitness final : public QRVModule {
 public:
  std::function<void()> told;
  void OnLogout() override {
    if (told) told();
  }
};

TEST_F(AuthModuleTest, LogoutForgetsTheSignInDeletesTheCredentialAndIsAnnounced) {
  _auth.LoginWithCustomID("c-1", {});
  AcceptLastLogin(false);
  ASSERT_TRUE(Credential::Exist());
  std::vector<std::string> order;
  // Asking for the module is what makes it part of the registry, so this has to happen before the
  // logout.
  QRVModule::Get<LogoutWitness>().told = [&] {
    order.push_back("modules");
    // The service has already been signed out when the modules hear of it, but the credential is
    // deleted only after them and before the event.
    EXPECT_EQ(_service.logouts, 1);
    EXPECT_TRUE(Credential::Exist());
  };
  const Connection heard = _auth.OnLogoutEvent().Connect([&](const BaseAuthResult& result) {
    order.push_back("event");
    EXPECT_TRUE(result.IsSuccess);
    EXPECT_FALSE(Credential::Exist());
  });

  _auth.Logout({});  // without a callback
  EXPECT_EQ(order, (std::vector<std::string>{"modules", "event"}));
  EXPECT_FALSE(_auth.IsLoggedIn());
  EXPECT_FALSE(Credential::Exist());

  // Taken out before the second logout, whose count of 2 and missing credential would fail the
  // checks inside. It also refers to variables of this test, which end with it.
  QRVModule::Get<LogoutWitness>().told = {};
  // Logging out while already logged out still answers with success.
  _auth.Logout(_answers.Auth());
  ASSERT_EQ(_answers.auths.size(), 1u);
  EXPECT_TRUE(_answers.auths[0].IsSuccess);
}

TEST_F(AuthModuleTest, RegistrationNeitherLogsInNorSavesNorAnnounces) {
  int events = 0;
  const Connection heard = _auth.OnLoginEvent().Connect([&](const QRVLoginResult&) { ++events; });
  _auth.RegisterWithMailAndPassword({"ace@example.org", "", "pw", "Ace"}, _answers.Auth());
  // The reply brings a session token, yet registering alone must not sign the player in.
  _service.Last().registered({.profileId = "P-9", .sessionToken = "t"});
  _auth.RegisterWithMailAndPassword({"ace@example.org", "", "pw", "Ace"}, _answers.Auth());
  // The same request is refused this time, so both outcomes are covered by the checks below.
  _service.Last().failed({1006, ErrorCode::UNKNOWN, "Email address not available"});

  ASSERT_EQ(_answers.auths.size(), 2u);
  EXPECT_TRUE(_answers.auths[0].IsSuccess);
  EXPECT_EQ(_answers.auths[0].ProfileID, "P-9");
  EXPECT_FALSE(_answers.auths[1].IsSuccess);
  EXPECT_EQ(_answers.auths[1].Error.Message, "Email address not available");
  EXPECT_EQ(events, 0);
  // AutoLogin is on in the fixture, so the missing credential is due to registration and not to
  // the setting.
  EXPECT_FALSE(Credential::Exist());
  EXPECT_FALSE(_auth.IsLoggedIn());
}

TEST_F(AuthModuleTest, ALinkAnswersItsCallerBeforeTheProfileHearsOfIt) {
  auto& profile = QRVModule::Get<QRVProfileModule>();
  _auth.LinkSteamAccount("ticket", [&](const QRVBaseResult& result) {
    EXPECT_TRUE(result.IsSuccess);
    // Inside the callback the profile still shows the old state. It changes before the call to
    // done returns, as the line after it expects.
    EXPECT_FALSE(profile.LinkedAccounts().SteamLinked);
  });
  _service.Last().done(Json::Object());
  EXPECT_TRUE(profile.LinkedAccounts().SteamLinked);

  _auth.LinkFacebookAccount("token", _answers.Result());
  _service.Last().refused({400, protocol::ServiceError::LinkedAccountAlreadyClaimed, "Already claimed"});
  ASSERT_EQ(_answers.results.size(), 1u);
  EXPECT_FALSE(_answers.results[0].IsSuccess);
  // The refusal's error code is passed on as its number, and a refused link must not mark the
  // account as linked.
  EXPECT_EQ(_answers.results[0].Error.SvcCode, 1012);
  EXPECT_FALSE(profile.LinkedAccounts().FacebookLinked);

  // All four run without a callback, so a success has to be handled with nobody waiting for it.
  const std::pair<std::function<void()>, std::string> unlinks[] = {
      {[&] { _auth.UnlinkSteamAccount({}); }, "UnlinkSteam"},
      {[&] { _auth.UnlinkGoogleAccount({}); }, "UnlinkGoogle"},
      {[&] { _auth.UnlinkAppleAccount({}); }, "UnlinkApple"},
      {[&] { _auth.UnlinkFacebookAccount({}); }, "UnlinkFacebook"},
  };
  for (const auto& [unlink, call] : unlinks) {
    unlink();
    EXPECT_EQ(_service.Last().name, call);
    _service.Last().done(Json::Object());
  }
  // Steam was linked at the start of the test, so this shows the unlink taking effect and not just
  // a default.
  EXPECT_FALSE(profile.LinkedAccounts().SteamLinked);
  EXPECT_FALSE(Credential::Exist());  // links leave the saved credential alone
}

TEST_F(AuthModuleTest, RecoveryAnswersWithTheServicesVerdict) {
  _auth.SendPasswordRecovery("ace@example.org", _answers.Result());
  EXPECT_EQ(_service.Last().arguments, std::vector<std::string>{"ace@example.org"});
  _service.Last().done(Json::Object());
  _auth.SendPasswordRecovery("nobody@example.org", _answers.Result());
  // An unknown address is reported to the caller as a failure with the service's own message.
  _service.Last().refused({400, protocol::ServiceError::AccountNotFound, "Account not found"});
  ASSERT_EQ(_answers.results.size(), 2u);
  EXPECT_TRUE(_answers.results[0].IsSuccess);
  EXPECT_FALSE(_answers.results[1].IsSuccess);
  EXPECT_EQ(_answers.results[1].Error.Message, "Account not found");
}

}  // namespace
}  // namespace velkor::backend
