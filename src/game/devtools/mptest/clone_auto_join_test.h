#pragma once

#include <filesystem>
#include <vector>

#include "engine/base/signal.h"
#include "engine/scene/component.h"
#include "engine/scene/task.h"
#include "game/multiplayer/lobby/mp_lobby_client.h"

namespace velkor {

/// A small lobby test for a developer with a second game beside the first: the game that plays the virtual player,
/// where the test folder holds no configuration, opens the multiplayer screen, joins the first open room without a
/// password and greets it. It writes no log and no result; the driver's configuration turns it off.
class CloneAutoJoinTest final : public Component {
 public:
  static constexpr float GREETING_DELAY_SECONDS = 2;
  static constexpr std::string_view GREETING = "hi from virtual player!";

  /// The start-up hook: makes the test for the virtual player's role when `folder` holds no configuration.
  static void Bootstrap(const std::filesystem::path& folder, std::string_view role);

 private:
  void Start() override;
  Task<> Run();
  void OnList(const std::vector<MpSessionInfo>& rooms);
  Task<> AfterJoin();

  IMpLobbyClient* _client = nullptr;
  bool _joined = false;
  std::vector<Connection> _connections;
};

}  // namespace velkor
