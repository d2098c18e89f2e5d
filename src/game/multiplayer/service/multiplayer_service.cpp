#include "game/multiplayer/service/multiplayer_service.h"

#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "game/multiplayer/lobby/mock_lobby_client.h"
#include "game/multiplayer/lobby/network_lobby_client.h"

namespace velkor {
namespace {

const RegisterTypes<MultiplayerService> registered;

}  // namespace

void MultiplayerService::Bootstrap() {
  if (Instance) return;
  const auto holder = SceneObject::Create("MultiplayerService");
  holder->KeepAcrossScenes();
  holder->AddComponent<MultiplayerService>();
}

void MultiplayerService::Awake() {
  if (Instance && Instance.Get() != this) {
    Destroy(Ref<Object>(&Node()));
    return;
  }
  Instance = Ref(this);
  if (USE_MOCK) {
    _mock = Node().AddComponent<MockLobbyClient>();
    _client = _mock.Get();
    return;  // no match flow with the offline client
  }
  _network = Node().AddComponent<NetworkLobbyClient>();
  _client = _network.Get();
  // TODO(match): the match flow `MpMatchManager`, handed the client.
}

NetworkLobbyClient* MultiplayerService::Network() const { return _network.Get(); }

void MultiplayerService::OnDestroy() {
  if (Instance.Get() == this) Instance = {};
}

}  // namespace velkor
