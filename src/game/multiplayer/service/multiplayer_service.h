#pragma once

// The one entry point of online play for the whole run: it owns the lobby client on a scene object that outlives
// scene loads, so that the room survives a match and the menus can reach it at any time.

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace velkor {

class IMpLobbyClient;
class MockLobbyClient;
class NetworkLobbyClient;

class MultiplayerService final : public Component {
 public:
  static inline Ref<MultiplayerService> Instance;
  /// Nothing in the program sets it: the offline client stands in for the network one when it is on.
  static inline bool USE_MOCK = false;

  /// Makes the service's object "MultiplayerService" once.
  static void Bootstrap();

  void Describe(Fields&) {}

  IMpLobbyClient* Client() const { return _client; }
  /// The network client, null when the offline one is used.
  NetworkLobbyClient* Network() const;

  // TODO(screens): `ShowScreen`, `ShowScreenAfterMatch` and `HideScreenForMatch` with the multiplayer screen.

 private:
  void Awake() override;
  void OnDestroy() override;

  IMpLobbyClient* _client = nullptr;
  Ref<NetworkLobbyClient> _network;
  Ref<MockLobbyClient> _mock;
};

}  // namespace velkor
