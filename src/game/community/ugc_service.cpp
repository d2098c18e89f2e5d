// The service's life, how a call is posted and its reply judged, who the player is to the hub, and the hub's
// configuration.

#include "game/community/ugc_service.h"

#include <chrono>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "game/backend/core/auth/credential.h"
#include "game/backend/core/service/backend_service.h"
#include "game/backend/core/utils/device.h"
#include "game/community/ugc_transfer.h"
#include "game/core/settings/game_settings.h"
#include "protocol/accounts.h"
#include "protocol/hub.h"

namespace velkor::community {

/// The configuration load that every caller of `EnsureInitialized` shares while it runs, with its outcome after.
struct detail::ConfigLoad {
  TaskHandle task;
  // What the callers wait on. It is set after a failure too, and `error` tells the two outcomes
  // apart.
  bool finished = false;
  UgcError error;
};

namespace {

const RegisterTypes<UgcService> registered;

using backend::BackendService;

/// The one wait for the start-up login of the run.
struct LoginWait {
  bool started = false;
  TaskHandle task;
};
WorldLocal<LoginWait> cloudLoginWait;

Task<> RunWaitForBootLogin() { co_await UgcService::WaitForBootLogin(); }

/// A reply's judgement: the object of a success, or the text to show.
UgcResult<Json> Judge(const HttpResponse& response) {
  // No answer, an empty body and a body that is no JSON object all read as a connection failure,
  // since none of them carries a text from the hub.
  if (!response.Answered() || response.body.empty()) return {std::string(UgcService::CONNECTION_NOTICE), Json()};
  auto parsed = Json::TryParse(response.body);
  if (!parsed || !parsed->IsObject()) return {std::string(UgcService::CONNECTION_NOTICE), Json()};
  const Json* ok = parsed->Find("ok");
  // Both signs must agree: a status of 200 with "ok" false is a refusal, and so is a 500 with "ok"
  // true.
  if (response.status < 400 && ok && ok->IsBool() && ok->AsBool()) return {std::nullopt, std::move(*parsed)};
  std::string text = ReadText((*parsed)["error"]);
  if (text.empty()) text = std::string(UgcService::HUB_ERROR);  // a refusal always says something
  return {std::move(text), Json()};
}

}  // namespace

void UgcService::Bootstrap() {
  // Set before the check for an existing service, so a repeated call still opens uploads but makes
  // no second service.
  UploadsOpen = true;
  if (Instance) return;
  const Ref<SceneObject> holder = SceneObject::Create("UgcService");
  holder->AddComponent<UgcService>();
}

void UgcService::Awake() {
  if (Instance && Instance.Get() != this) {
    // A second service removes its whole node, not just itself, and leaves `Instance` with the
    // first.
    Destroy(Ref<Object>(&Node()));
    return;
  }
  Instance = Ref(this);
  Node().KeepAcrossScenes();
}

void UgcService::OnDestroy() {
  // A duplicate that Awake turned away also ends here, and it must not clear the reference to the
  // service that stays.
  if (Instance.Get() == this) Instance = {};
}

std::string UgcService::ServerUrl() {
  // Used as it stands, without SERVER_URL added. Post appends the action directly, so an override
  // has to end with its own slash.
  if (!ServerOverride.empty()) return ServerOverride;
  const auto& backend = BackendService::Instance();
  return backend.HasServer() ? backend.Server() + std::string(SERVER_URL) : std::string();
}

Task<UgcResult<Json>> UgcService::Post(std::string action, Json body) {
  const std::string base = ServerUrl();
  // While the game is offline there is no address, and the call fails at once without a request.
  if (base.empty()) co_return {std::string(CONNECTION_NOTICE), Json()};
  HttpRequest request;
  request.method = HttpMethod::Post;
  request.url = base + action;
  request.headers.push_back({"Content-Type", "application/json"});
  request.body = body.Dump();
  request.timeoutSeconds = POST_TIMEOUT_SECONDS;
  const HttpResponse response = co_await Fetch(std::move(request));
  co_return Judge(response);
}

Task<Json> UgcService::Identified(Json body) {
  // A call made during start-up waits for the login; otherwise a returning player's request would
  // go out without a ticket.
  co_await WaitForCloudLogin();
  if (CloudSignedIn()) body.Set("ticket", BackendService::Instance().Session().sessionToken);
  // Added whether signed in or not, so a signed-out player's call still carries an identity.
  body.Set("device", backend::Device::DEVICE_ID());
  co_return body;
}

bool UgcService::CloudSignedIn() { return BackendService::Instance().IsLoggedIn(); }

std::string UgcService::CurrentPlayerId() {
  return CloudSignedIn() ? BackendService::Instance().Session().profileId : std::string();
}

// Signed out, the part before the bar is empty: device D gives "|D", and player P on it gives
// "P|D". Signing in or out therefore changes the key.
std::string UgcService::VoterKey() { return CurrentPlayerId() + "|" + backend::Device::DEVICE_ID(); }

std::optional<std::string> UgcService::CurrentUsername() {
  if (!CloudSignedIn()) return std::nullopt;
  const std::string name(Trim(GameSettings::Instance().profilePlayerName.Get()));
  // A name of nothing but spaces is empty after the trim and becomes "Player" too.
  return name.empty() ? "Player" : name;
}

Task<> UgcService::WaitForCloudLogin() {
  auto& wait = *cloudLoginWait;
  if (!wait.started) {
    // Set before the task starts, so later callers join this wait instead of starting another.
    wait.started = true;
    wait.task = StartWorldTask(RunWaitForBootLogin());
  }
  const TaskHandle task = wait.task;
  // Once the shared wait has ended, callers pass straight through, even if it ran out of time and
  // the player is still signed out. They must check CloudSignedIn themselves.
  co_await Until([task] { return !task.IsRunning(); });
}

Task<> UgcService::WaitForBootLogin() {
  if (!backend::Credential::Exist()) co_return;
  // The steady clock is not moved by changes to the device's time, which could otherwise cut the
  // wait short or stretch it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(BOOT_LOGIN_WAIT_SECONDS);
  while (!CloudSignedIn() && std::chrono::steady_clock::now() < deadline) {
    co_await RealSeconds(static_cast<float>(BOOT_LOGIN_POLL_SECONDS));
  }
}

Task<bool> UgcService::IsSignedUp() {
  const Ref<UgcService> self(this);
  co_await WaitForCloudLogin();
  if (!CloudSignedIn() || !self) co_return false;
  // Kept from before the call, so the answer is filed under the player it was asked for.
  const std::string playerId = CurrentPlayerId();
  if (signedUpCheckedFor == playerId) co_return signedUp;

  struct Answer {
    bool done = false;
    std::optional<protocol::AccountInfo> info;
  };
  // Shared with both callbacks, so that a late answer still has somewhere to write if this task is
  // gone by then.
  auto answer = std::make_shared<Answer>();
  BackendService::Instance().Call(
      protocol::NativeCall::GetAccountInfo, Json::Object(),
      [answer](const Json& data) {
        answer->info = protocol::AccountInfoFromJson(data["AccountInfo"]);
        answer->done = true;
      },
      [answer](const protocol::CallError&) { answer->done = true; });
  co_await Until([answer] { return answer->done; });
  const auto& info = answer->info;
  // A failed query returns false without being cached, so the next call asks again.
  if (!info || !self) co_return false;
  const bool answerIs = !info->username.empty() || !info->email.empty();
  signedUpCheckedFor = playerId;
  signedUp = answerIs;
  co_return answerIs;
}

std::string UgcService::MyTag() const {
  // The tag counts only for the player it was loaded for. After a change of account the old one
  // reads as empty, with no need to clear it.
  return CloudSignedIn() && myTagFor == CurrentPlayerId() ? myTag : std::string();
}

Task<> UgcService::LoadMyTag() {
  co_await WaitForCloudLogin();
  if (!CloudSignedIn() || myTagFor == CurrentPlayerId()) co_return;
  // Noted before the waits below, so the tag is stored with the player who asked for it.
  const std::string playerId = CurrentPlayerId();
  const Ref<UgcService> self(this);
  auto body = co_await Identified(Json::Object());
  const auto reply = co_await Post(std::string(protocol::hub::ACTION_ME), std::move(body));
  // A failure is silent and leaves `myTagFor` unchanged, so a later call tries again.
  if (reply.error || !self) co_return;
  myTag = ReadText(reply.value["tag"]);
  myTagFor = playerId;
}

namespace {

Task<> RunConfigLoad(Ref<UgcService> service, std::shared_ptr<detail::ConfigLoad> load) {
  // The outcome when the service is gone before the load begins; those waiting still get an error
  // text.
  UgcError error = std::string(UgcService::CONNECTION_NOTICE);
  if (service) error = co_await service->LoadConfig();
  load->error = std::move(error);
  // Reached on failure too, since the callers in EnsureInitialized wait for nothing else.
  load->finished = true;
}

}  // namespace

Task<UgcError> UgcService::EnsureInitialized() {
  // A load still running is joined and a good one is reused. A new one starts when there is none
  // yet, or when the last one finished with an error or without applying a configuration.
  const bool reload = !configTask || (configTask->finished && (configTask->error || !configLoaded));
  if (reload) {
    auto load = std::make_shared<detail::ConfigLoad>();
    // Stored before the task starts, so any caller from here on finds this load.
    configTask = load;
    load->task = StartWorldTask(RunConfigLoad(Ref(this), load));
  }
  // This caller's own hold on the load, since a retry may replace `configTask` while it waits.
  const std::shared_ptr<detail::ConfigLoad> load = configTask;
  co_await Until([load] { return load->finished; });
  if (load->error) co_return load->error;
  // A tag that does not load is no error here: the configuration alone decides the result.
  co_await LoadMyTag();
  co_return std::nullopt;
}

Task<UgcError> UgcService::LoadConfig() {
  const Ref<UgcService> self(this);
  const auto reply = co_await Post(std::string(protocol::hub::ACTION_CONFIG), Json::Object());
  if (reply.error) co_return reply.error;
  if (!self) co_return std::string(CONNECTION_NOTICE);
  Genres = ReadTexts(reply.value["genres"]);
  // The new lists replace the old ones, so an id that the hub has dropped does not linger after a
  // reload.
  FeaturedIds.clear();
  for (auto& id : ReadTexts(reply.value["featured"])) FeaturedIds.insert(std::move(id));
  SensitiveIds.clear();
  for (auto& id : ReadTexts(reply.value["sensitive"])) SensitiveIds.insert(std::move(id));
  // Set after the three lists are filled; until then EnsureInitialized does not take a finished
  // load as good.
  configLoaded = true;
  co_return std::nullopt;
}

}  // namespace velkor::community
