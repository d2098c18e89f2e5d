/*
 * Connects the game to the server that its setting names and keeps what a status display needs.
 * The constructor picks the server; for an address or the game's own server, Use then hands it to
 * BackendService, follows login and logout, and creates the cloud-save manager. With the game's
 * own server this happens later, once the search has ended.
 */
#include "game/backend/core/online/online_session.h"

#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/cloud_save/cloud_save_load_manager.h"
#include "game/backend/core/service/backend_service.h"

namespace velkor::backend {
namespace {

/// The name the player goes by, as the login brought it.
std::string DisplayNameOf(const protocol::LoginResult& login) {
  // The profile's name wins and the account's fills in: an empty profile name with the account
  // name "Ace" gives "Ace".
  const std::string profile = login.infoPayload["PlayerProfile"]["DisplayName"].StringOr();
  return profile.empty() ? login.infoPayload["AccountInfo"]["DisplayName"].StringOr() : profile;
}

}  // namespace

OnlineSession::OnlineSession(ServerSetting setting, LocalServerSettings local) : _setting(std::move(setting)) {
  switch (_setting.kind) {
    case ServerSetting::Kind::Off: Log::Info("[OnlineSession] no server: playing offline"); break;
    case ServerSetting::Kind::Address: Use(_setting.address); break;
    case ServerSetting::Kind::Local:
      _local.emplace(std::move(local));
      _local->Find([this](bool found) {
        if (!found) Log::Warning("[OnlineSession] the game's own server is not there: playing offline");
        // Use runs after a failed search too, with an empty address, so the login listeners and
        // the save manager exist in both cases.
        Use(found ? _local->Address() : std::string());
      });
      break;
  }
}

OnlineSession::~OnlineSession() = default;

void OnlineSession::Use(const std::string& address) {
  BackendService::Instance().SetServer(address);
  auto& auth = QRVModule::Get<QRVAuthModule>();
  _loggedIn = auth.OnLoginEvent().Connect([this](const QRVLoginResult& result) { OnLogin(result); });
  _loggedOut = auth.OnLogoutEvent().Connect([this](const BaseAuthResult&) { _displayName.clear(); });
  const Ref<SceneObject> holder = SceneObject::Create("CloudSaveLoadManager");
  // Keeps the manager's object alive when the scene changes.
  holder->KeepAcrossScenes();
  _manager = holder->AddComponent<CloudSaveLoadManager>();
  _started = true;
}

void OnlineSession::OnLogin(const QRVLoginResult& result) { _displayName = DisplayNameOf(result.Result); }

OnlineSession::Status OnlineSession::GetStatus() const {
  const BackendService& service = BackendService::Instance();
  Status status;
  status.server = service.HasServer() ? service.Server() : _local ? _local->Address() : _setting.Text();
  status.loggedIn = service.IsLoggedIn();
  status.profileId = service.Session().profileId;
  status.displayName = status.loggedIn ? _displayName : std::string();
  return status;
}

}  // namespace velkor::backend
