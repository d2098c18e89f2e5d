#include "game/backend/core/cloud_save/cloud_save_load_manager.h"

#include "engine/base/log.h"
#include "engine/scene/register.h"
#include "game/backend/core/auth/qrv_auth_module.h"

namespace velkor::backend {
namespace {

const RegisterTypes<CloudSaveLoadManager> registered;

}  // namespace

void CloudSaveLoadManager::Describe(Fields& fields) { VELKOR_FIELDS(fields, loggedIn, lastManualLoginTime); }

void CloudSaveLoadManager::Awake() { Instance = Ref(this); }

void CloudSaveLoadManager::OnDestroy() {
  if (Instance.Get() == this) Instance = {};
}

void CloudSaveLoadManager::Start() { AutoLogin(); }

void CloudSaveLoadManager::AutoLogin() {
  QRVModule::Get<QRVAuthModule>().AutoLogin([self = Ref(this)](const QRVLoginResult& result) {
    if (self) self->OnLogined(result);
  });
}

void CloudSaveLoadManager::OnLogined(const QRVLoginResult& result) {
  loggedIn = result.IsSuccess;
  if (result.IsSuccess) {
    Log::Info("[CloudSaveLoadManager] logged in as {}", result.ProfileID);
  } else {
    Log::Info("[CloudSaveLoadManager] playing offline: {}", result.Error.Message);
  }
}

void CloudSaveLoadManager::Logout() {
  loggedIn = false;
  QRVModule::Get<QRVAuthModule>().Logout({});
  loggedIn = false;
}

}  // namespace velkor::backend
