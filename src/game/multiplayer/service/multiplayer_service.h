#pragma once

// The one entry point of online play for the whole run: it owns the lobby client on a scene object that outlives
// scene loads, so that the room survives a match, and it opens, hides and reopens the multiplayer screen around one.
//
// A match that matchmaking finds opens a room for its players: the service reads where it is from the match and
// takes the player there, opening the screen in that room beneath the match's preview, so that the preview's button
// uncovers it.

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/core/services/online.h"

namespace velkor {

namespace backend {
struct QRVStartMatchResult;
struct QRVGetMatchResult;
}  // namespace backend

class IMpLobbyClient;
class MockLobbyClient;
class MultiplayerScreen;
class NetworkLobbyClient;

class MultiplayerService final : public Component {
 public:
  static inline Ref<MultiplayerService> Instance;
  /// Nothing in the program sets it: the offline client stands in for the network one when it is on.
  static inline bool USE_MOCK = false;
  static constexpr std::string_view SCREEN_TEMPLATE = "multiplayer/screen";

  /// Makes the service's object "MultiplayerService" once.
  static void Bootstrap();

  void Describe(Fields&) {}

  IMpLobbyClient* Client() const { return _client; }
  /// The network client, null when the offline one is used.
  NetworkLobbyClient* Network() const;

  void ShowScreen();
  void ShowScreenAfterMatch();
  void HideScreenForMatch();
  /// The screen, null before its first use.
  MultiplayerScreen* Screen() const;

 private:
  void Awake() override;
  void OnDestroy() override;
  void MakeScreen();
  void OnMatchStart(const backend::QRVStartMatchResult& match);
  void GoToMatchRoom(const backend::QRVGetMatchResult& match);

  IMpLobbyClient* _client = nullptr;
  Ref<NetworkLobbyClient> _network;
  Ref<MockLobbyClient> _mock;
  Ref<MultiplayerScreen> _screen;
};

/// What the menus and the match know of online play, answered by the service.
class MultiplayerMatch final : public OnlineMatch {
 public:
  bool IsAvailable() const override;
  bool IsInRoom() const override;
  void ShowScreen() override;
  std::string_view OfflineReasonKey() const override;
  bool HandlePlayerDeath() override;
};

}  // namespace velkor
