/*
 * Runs logins and a registration through the auth module against a server scripted by call name,
 * and checks the results and the recorded requests. A login here takes two steps, the login call
 * and then the cloud function GetPostAuthData, with a third call when the catalogue is fetched
 * separately. The caller sees success only after the later steps succeed too. The fixture sets the
 * shared auth settings and keeps keys in a temporary folder; a test then points the service at its
 * server before it logs in.
 */
#include "game/backend/core/auth/svc_auth.h"

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/core/auth/protected_store.h"
#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/service/backend_service.h"
#include "protocol/wire.h"
#include "protocol/wrapper.h"
#include "tests/engine/net/loopback_server.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

/// A server of scripted answers by call name, which keeps every request it read.
class ScriptedServer {
 public:
  // The body is a null Json when the request's text was not valid JSON, so lookups with defaults
  // fail the checks rather than throw in the server.
  struct Request {
    std::string call;
    Json body;
    bool withSession = false;
  };
  using Answer = std::function<std::string(const Json& body)>;

  explicit ScriptedServer(std::map<std::string, Answer> answers)
      : _answers(std::move(answers)), _server([this](const ReceivedRequest& request) { return Serve(request); }) {}

  std::string Address() const { return "http://127.0.0.1:" + std::to_string(_server.Port()); }

  // Returns a copy made under the lock, so a test can walk it while more requests come in.
  std::vector<Request> Requests() {
    const std::lock_guard lock(_mutex);
    return _requests;
  }
  // Keeps the order of arrival. Moving out of the loop's items is fine because they belong to the
  // copy, not to the kept record.
  std::vector<Request> Of(std::string_view call) {
    std::vector<Request> found;
    for (Request& request : Requests()) {
      if (request.call == call) found.push_back(std::move(request));
    }
    return found;
  }

 private:
  ServerReply Serve(const ReceivedRequest& request) {
    // The call name is the text between the path prefix and the next space: "POST /Client/Logout
    // HTTP/1.1" gives "Logout", the key the answers are scripted under.
    const std::size_t start = request.head.find(protocol::ClientPathPrefix);
    const std::string call =
        request.head.substr(start + protocol::ClientPathPrefix.size(),
                            request.head.find(' ', start) - start - protocol::ClientPathPrefix.size());
    const Json body = Json::TryParse(request.body).value_or(Json());
    {
      // Recorded before the answer is sent, so a test that has seen the reply also finds the
      // request. The lock ends here, and the scripted answer runs without it.
      const std::lock_guard lock(_mutex);
      _requests.push_back(
          {call, body, request.head.find(std::string(protocol::SessionHeader) + ": ") != std::string::npos});
    }
    // A call without a script is still recorded and gets an error envelope under HTTP status 200,
    // so a test need only script the calls it cares about.
    const auto answer = _answers.find(call);
    const std::string envelope = answer != _answers.end()
                                     ? answer->second(body)
                                     : protocol::ErrorEnvelope(404, protocol::ServiceError::NotFound, "no such call");
    return {PlainReply(200, envelope, "Content-Type: application/json\r\n")};
  }

  std::map<std::string, Answer> _answers;
  std::mutex _mutex;
  std::vector<Request> _requests;
  // Declared last on purpose: its handler uses the members above, so it must start after they
  // exist and stop before they go.
  LoopbackServer _server;
};

std::string Success(const Json& data) { return protocol::SuccessEnvelope(data); }

// The display name is empty, which lets the tests see whether a generated one from the post-login
// step replaces it.
std::string LoggedIn(bool newlyCreated) {
  return Success(
      Json::Object({{"ProfileId", "P-1"},
                    {"SessionToken", "session-1"},
                    {"EntityId", "E-1"},
                    {"NewlyCreated", newlyCreated},
                    {"InfoPayload", Json::Object({{"PlayerProfile", Json::Object({{"DisplayName", ""}})}})}}));
}

/// The cloud function's reply: its object as wrapper text.
std::string Executed(const Json& result) {
  return Success(
      Json::Object({{"FunctionName", "GetPostAuthData"}, {"FunctionResult", protocol::Wrap(result.Dump())}}));
}

// The override decides whether the player counts as new, even where the login call said otherwise:
// the name test pairs LoggedIn(false) with a true override and still gets the generated name. The
// item id "in-reply" marks a catalogue that came with this step.
Json PostLogin(bool newPlayer) {
  return Json::Object(
      {{"ProfileID", "P-1"},
       {"DisplayName", "Pilot-4471"},
       {"OverridedNewPlayerValue", newPlayer},
       {"ItemsResult", Json::Object({{"Catalog", Json::Array({Json::Object({{"ItemId", "in-reply"}})})}})},
       {"RequestRaw", "{}"}});
}

class SvcAuthTest : public testing::Test {
 protected:
  SvcAuthTest() {
    // With the secret service off and the key file in the test's own folder, credentials stay
    // apart from those of the user running the tests. The destructor puts the default
    // configuration back.
    ProtectedStore::Configure({.secretService = false, .keyFile = _keys.Path() / "secret.key"});
    // Written before the first Get below, so that the asset is there when it is asked for.
    _world.WriteContent("backend/Scriptable/Core/AuthData.asset.json", R"({"type": "backend::AuthData"})");
    AuthData& settings = QRVScriptable::Get<AuthData>();
    // One chained assignment turns all three switches on; tests change them through Settings(),
    // which gives the same object.
    settings.AutoLogin = settings.PreloadAccountInfo = settings.AutoGenerateRandomNickname = true;
    settings.RandomNamePrefix = "Pilot";
  }
  ~SvcAuthTest() override { ProtectedStore::Configure({}); }

  static AuthData& Settings() { return QRVScriptable::Get<AuthData>(); }

  void Use(ScriptedServer& server) { BackendService::Instance().SetServer(server.Address()); }

  /// Frames, a little apart on the wall clock, until the condition holds.
  void RunUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
      _world.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // ASSERT leaves only this helper, not the test, so code after a timed-out wait still runs.
    // That is why CustomLogin falls back to a default result.
    ASSERT_TRUE(done());
    // Five more frames give late effects, such as an unwanted event, time to show before the test
    // checks.
    _world.Step(5);
  }

  QRVLoginResult CustomLogin() {
    std::optional<QRVLoginResult> answer;
    QRVModule::Get<QRVAuthModule>().LoginWithCustomID("c-1", [&](const QRVLoginResult& result) { answer = result; });
    RunUntil([&] { return answer.has_value(); });
    return answer.value_or(QRVLoginResult());
  }

  TestWorld _world;
  // Destroyed before the world but after the destructor's body, so the store has already let go of
  // the key file's path when the folder goes.
  TemporaryFolder _keys;
};

TEST_F(SvcAuthTest, AFailedPostLoginStepSignsOutAgainAndFailsTheLogin) {
  // The login call succeeds and the function runs; the refusal is an Error object inside the
  // wrapped result. The login must fail all the same, with this message.
  const Json refusal =
      Json::Object({{"Error", Json::Object({{"SvcCode", 1001}, {"QRVCode", 0}, {"Message", "User not found"}})}});
  ScriptedServer server({{"LoginWithCustomId", [](const Json&) { return LoggedIn(false); }},
                         {"ExecuteFunction", [&](const Json&) { return Executed(refusal); }},
                         {"Logout", [](const Json&) { return Success(Json::Object()); }}});
  Use(server);
  int events = 0;
  const Connection heard =
      QRVModule::Get<QRVAuthModule>().OnLoginEvent().Connect([&](const QRVLoginResult&) { ++events; });

  const QRVLoginResult result = CustomLogin();
  EXPECT_FALSE(result.IsSuccess);
  EXPECT_EQ(result.Error.Message, "User not found");
  EXPECT_FALSE(QRVModule::Get<QRVAuthModule>().IsLoggedIn());
  // The login call had already handed out profile P-1, so the session has to be cleared again, not
  // merely left unset.
  EXPECT_EQ(BackendService::Instance().Session().profileId, "");
  // Neither the login event nor a stored credential may come from a login that failed halfway; a
  // stored one could be used for a later automatic login.
  EXPECT_EQ(events, 0);
  EXPECT_FALSE(Credential::Exist());
  // The login's failure may reach the caller before the logout reaches the server, so the logout
  // is waited for separately.
  RunUntil([&] { return !server.Of("Logout").empty(); });
  EXPECT_TRUE(server.Of("Logout")[0].withSession);  // the server's session ends too
}

TEST_F(SvcAuthTest, AFunctionThatCannotRunOrAReplyThatCannotBeReadFailsTheLoginToo) {
  // The number is the expected SvcCode; 0 means that the case checks only for a failure with a
  // message.
  const std::pair<std::string, int> replies[] = {
      {Success(
           Json::Object({{"FunctionName", "GetPostAuthData"},
                         {"Error", Json::Object({{"Error", "FunctionNotFound"}, {"Message", "No such function"}})}})),
       1210},
      {Success(Json::Object({{"FunctionName", "GetPostAuthData"}, {"FunctionResult", "not a wrapper"}})), 0},
  };
  // Each round has its own server and leaves Logout unscripted, so signing out meets an error
  // envelope. The player must end up logged out regardless.
  for (const auto& [reply, code] : replies) {
    ScriptedServer server({{"LoginWithCustomId", [](const Json&) { return LoggedIn(false); }},
                           {"ExecuteFunction", [&](const Json&) { return reply; }}});
    Use(server);
    const QRVLoginResult result = CustomLogin();
    EXPECT_FALSE(result.IsSuccess);
    EXPECT_FALSE(result.Error.Message.empty());
    if (code != 0) EXPECT_EQ(result.Error.SvcCode, code);
    EXPECT_FALSE(QRVModule::Get<QRVAuthModule>().IsLoggedIn());
  }
}

TEST_F(SvcAuthTest, TheLoginAndItsPostLoginStepCarryTheSettings) {
  Settings().PreloadLevelData = Settings().PreloadTitleData = true;
  // Sent as NewPlayerChecker 1 in the function's parameter below; the registration test, which
  // leaves the setting alone, sends 0.
  Settings().NewPlayerCheckSolution = NewlyCreatedCheck::PROFILE_DATA_PROPERTY;
  ScriptedServer server({{"LoginWithCustomId", [](const Json&) { return LoggedIn(true); }},
                         {"ExecuteFunction", [](const Json&) { return Executed(PostLogin(true)); }}});
  Use(server);
  const QRVLoginResult result = CustomLogin();
  ASSERT_TRUE(result.IsSuccess);
  EXPECT_TRUE(result.IsNew);

  // at() throws when no such request was made, where plain indexing would read past the end.
  const Json login = server.Of("LoginWithCustomId").at(0).body;
  EXPECT_EQ(login["CustomId"].StringOr(), "c-1");
  EXPECT_TRUE(login["CreateAccount"].BoolOr(false));
  EXPECT_TRUE(login["InfoRequest"]["GetAccountInfo"].BoolOr(false));
  EXPECT_TRUE(login["InfoRequest"]["GetPlayerProfile"].BoolOr(false));
  EXPECT_TRUE(login["InfoRequest"]["GetTitleData"].BoolOr(false));
  // The default is the opposite of what is expected, so a missing field fails the check:
  // GetInventory has to be present and false.
  EXPECT_FALSE(login["InfoRequest"]["GetInventory"].BoolOr(true));

  const ScriptedServer::Request step = server.Of("ExecuteFunction").at(0);
  EXPECT_TRUE(step.withSession);
  EXPECT_EQ(step.body["FunctionName"].StringOr(), "GetPostAuthData");
  // The whole object is compared, so a missing or extra field fails too. PreloadLevelData arrives
  // as PreloadPlayerLevel and PreloadAccountInfo as PreloadAccountData, while PreloadClan was left
  // off.
  const Json& body = step.body["FunctionParameter"];
  EXPECT_EQ(body, Json::Parse(R"({"ProfileID": "P-1", "NewlyCreated": true, "AuthGenerateName": true,
      "PreloadPlayerLevel": true, "PreloadAccountData": true, "PreloadClan": false, "RandomNamePrefix": "Pilot",
      "NewPlayerChecker": 1, "LoadItems": 0})"));
}

TEST_F(SvcAuthTest, ANewPlayerGetsTheGeneratedNameOnlyWhenBothSwitchesAreOn) {
  ScriptedServer server({{"LoginWithCustomId", [](const Json&) { return LoggedIn(false); }},
                         {"ExecuteFunction", [](const Json&) { return Executed(PostLogin(true)); }}});
  Use(server);
  EXPECT_EQ(CustomLogin().Result.infoPayload["PlayerProfile"]["DisplayName"].StringOr(), "Pilot-4471");
  Settings().AutoGenerateRandomNickname = false;
  // The fallback "missing" tells an empty name from an absent one: the field must still be there,
  // unchanged from the login's reply.
  EXPECT_EQ(CustomLogin().Result.infoPayload["PlayerProfile"]["DisplayName"].StringOr("missing"), "");
  // Turned on again before the other goes off, so that each check has exactly one of the two
  // switches off.
  Settings().AutoGenerateRandomNickname = true;
  Settings().PreloadAccountInfo = false;
  EXPECT_EQ(CustomLogin().Result.infoPayload["PlayerProfile"]["DisplayName"].StringOr("missing"), "");
}

TEST_F(SvcAuthTest, TheCatalogueComesInTheReplyOrFromASecondCall) {
  ScriptedServer server(
      {{"LoginWithCustomId", [](const Json&) { return LoggedIn(false); }},
       {"ExecuteFunction", [](const Json&) { return Executed(PostLogin(false)); }},
       {"GetCatalogItems", [](const Json& body) {
          // The item id echoes the requested version, so "QRVItems-listed" further down proves
          // both that this call was made and which catalogue it asked for.
          return Success(Json::Object(
              {{"Catalog", Json::Array({Json::Object({{"ItemId", body["CatalogVersion"].StringOr() + "-listed"}})})}}));
        }}});
  Use(server);
  EXPECT_EQ(CustomLogin().ItemsResult.catalog[0]["ItemId"].StringOr(), "in-reply");
  EXPECT_TRUE(server.Of("GetCatalogItems").empty());

  // The post-login reply still contains its own "in-reply" item, so the check below also shows
  // that the separate call's catalogue is the one used.
  Settings().LoadItemsType = LoadCatalogItems::SEPARATE_CALL;
  const QRVLoginResult result = CustomLogin();
  EXPECT_EQ(result.ItemsResult.catalog[0]["ItemId"].StringOr(), "QRVItems-listed");
  // The last post-login step; the profile's online mark may follow it.
  const auto calls = server.Of("ExecuteFunction");
  // Searched from the end because the server has recorded both logins: the first one's step was
  // sent before the setting changed.
  const auto step = std::find_if(calls.rbegin(), calls.rend(), [](const auto& call) {
    return call.body["FunctionName"].StringOr() == "GetPostAuthData";
  });
  ASSERT_NE(step, calls.rend());
  EXPECT_EQ(step->body["FunctionParameter"]["LoadItems"].IntOr(-1), 1);
}

TEST_F(SvcAuthTest, ARegistrationsPostStepIsOfANewPlayerAndSignsNobodyIn) {
  ScriptedServer server(
      {{"RegisterUser",
        [](const Json&) {
          // No NewlyCreated field is in this reply, yet the step below must send it as true,
          // because a registration is always of a new player.
          return Success(Json::Object({{"ProfileId", "P-9"}, {"SessionToken", "session-9"}, {"EntityId", "E-9"}}));
        }},
       {"ExecuteFunction", [](const Json&) { return Executed(PostLogin(true)); }}});
  Use(server);
  std::optional<BaseAuthResult> answer;
  QRVModule::Get<QRVAuthModule>().RegisterWithMailAndPassword({"ace@example.org", "", "pw", "Ace"},
                                                              [&](const BaseAuthResult& result) { answer = result; });
  // Checked right after the call and again after the answer: the new account's session serves its
  // post step without becoming the player's own.
  EXPECT_FALSE(BackendService::Instance().IsLoggedIn());
  RunUntil([&] { return answer.has_value(); });

  ASSERT_TRUE(answer->IsSuccess);
  EXPECT_EQ(answer->ProfileID, "P-9");
  EXPECT_FALSE(BackendService::Instance().IsLoggedIn());
  EXPECT_FALSE(Credential::Exist());
  EXPECT_EQ(server.Of("RegisterUser").at(0).body["Email"].StringOr(), "ace@example.org");
  const ScriptedServer::Request step = server.Of("ExecuteFunction").at(0);
  EXPECT_TRUE(step.withSession);  // the new account's own session
  EXPECT_EQ(step.body["FunctionParameter"], Json::Parse(R"({"ProfileID": "P-9", "NewlyCreated": true,
      "AuthGenerateName": true, "PreloadPlayerLevel": false, "PreloadAccountData": false, "PreloadClan": false,
      "RandomNamePrefix": "Pilot", "NewPlayerChecker": 0, "LoadItems": 0})"));
}

}  // namespace
}  // namespace velkor::backend
