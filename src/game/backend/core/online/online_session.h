#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/base/signal.h"
#include "engine/scene/ref.h"
#include "game/backend/core/online/local_server.h"
#include "game/backend/core/online/server_setting.h"

namespace velkor::backend {

class CloudSaveLoadManager;
struct QRVLoginResult;
struct BaseAuthResult;

/// The game's side of being online for one run: it points the backend client at the server that the setting names
/// (finding or starting the game's own one first), then starts the cloud save, whose first act is the login from the
/// saved credential. With the setting "off" nothing of this happens and the game plays offline; so it does when the
/// server cannot be reached, and when no credential is saved.
class OnlineSession {
 public:
  struct Status {
    std::string server;
    bool loggedIn = false;
    std::string profileId;
    std::string displayName;
  };

  explicit OnlineSession(ServerSetting setting, LocalServerSettings local = {});
  OnlineSession(const OnlineSession&) = delete;
  OnlineSession& operator=(const OnlineSession&) = delete;
  ~OnlineSession();

  /// False for "off".
  bool InUse() const { return _setting.kind != ServerSetting::Kind::Off; }
  Status GetStatus() const;

  /// The address is set and the cloud save has started; from the frame after the local server answered, or at once.
  bool Started() const { return _started; }

 private:
  void Use(const std::string& address);
  void OnLogin(const QRVLoginResult& result);

  ServerSetting _setting;
  std::optional<LocalServer> _local;
  bool _started = false;
  std::string _displayName;
  Ref<CloudSaveLoadManager> _manager;
  Connection _loggedIn;
  Connection _loggedOut;
};

}  // namespace velkor::backend
