/*
 * Bootstrap decides whether the test exists at all; Start then runs one routine that waits for the
 * menus and the multiplayer service, logs in and connects to the lobby client. From there the
 * client's signals drive it: a room list leads to one join, and the join to the greeting. The
 * client pointer and the joined flag are shared by these handlers.
 */
#include "game/devtools/mptest/clone_auto_join_test.h"

#include <fmt/format.h>

#include <memory>

#include "engine/base/files.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/service/backend_service.h"
#include "game/devtools/mptest/mp_test_driver.h"
#include "game/menus/navigation/ui_state_manager.h"
#include "game/multiplayer/service/multiplayer_service.h"

namespace velkor {
namespace {

const RegisterTypes<CloneAutoJoinTest> registered;

}  // namespace

void CloneAutoJoinTest::Bootstrap(const std::filesystem::path& folder, std::string_view role) {
  // Any configuration in the folder means that the driver runs instead, so the two do not both act
  // in one game.
  if (MpTestDriver::RoleText(role) != "vp" || MpTestDriver::ConfigExists(folder)) return;
  const Ref<SceneObject> object = SceneObject::Create("CloneAutoJoinTest");
  // The routine spans scene changes, so its object must outlast the scene it was made in.
  object->KeepAcrossScenes();
  object->AddComponent<CloneAutoJoinTest>();
}

void CloneAutoJoinTest::Start() { StartTask(Run()); }

Task<> CloneAutoJoinTest::Run() {
  while (!UIStateManager::Instance || !MultiplayerService::Instance) co_await Seconds(1);
  co_await Seconds(3);
  // Its throw-away profile has no account yet: it makes one of its own.
  auto& backend = backend::BackendService::Instance();
  if (!backend.IsLoggedIn()) {
    // Kept where it outlives this routine, which ends with its object.
    const auto answered = std::make_shared<bool>(false);
    // The id comes from the data folder's path, so the same folder asks for the same account at
    // each start.
    backend::QRVModule::Get<backend::QRVAuthModule>().LoginWithCustomID(
        fmt::format("mpt-autojoin-{}", std::hash<std::string>()(Files::DataFolder().string())),
        [answered](const backend::QRVLoginResult&) { *answered = true; });
    while (!*answered) co_await Seconds(0.25f);
    // An answer may also be a refusal, so the login itself is checked before going on.
    if (!backend.IsLoggedIn()) co_return;
  }
  MultiplayerService::Instance->ShowScreen();
  _client = MultiplayerService::Instance->Client();
  if (!_client) co_return;
  // The connections are kept in a member because the handlers are needed after this routine has
  // ended.
  _connections.push_back(
      _client->SessionListUpdated.Connect([this](const std::vector<MpSessionInfo>& rooms) { OnList(rooms); }));
  _connections.push_back(_client->JoinedRoom.Connect([this] { StartTask(AfterJoin()); }));
}

void CloneAutoJoinTest::OnList(const std::vector<MpSessionInfo>& rooms) {
  // Lists keep arriving after the join has been asked for; the flag stops a second request.
  if (_joined) return;
  for (const MpSessionInfo& room : rooms) {
    // The first match in list order is taken: with a locked room, then two open ones, it joins the
    // second.
    if (room.isOpen && !room.hasPassword) {
      _joined = true;  // a join that fails is not tried again
      _client->JoinRoom(room.name, "");
      return;
    }
  }
}

Task<> CloneAutoJoinTest::AfterJoin() {
  co_await Seconds(GREETING_DELAY_SECONDS);
  if (_client) _client->SendChat(std::string(GREETING));
}

}  // namespace velkor
