#pragma once

#include "engine/scene/component.h"
#include "game/backend/core/auth/auth_records.h"

namespace velkor::backend {

/// Keeps the player's local progress and the backend profile in step. It lives on an object of its own for the whole
/// run; when it starts it logs in from the saved credential, and without one (or without a server) the game plays
/// offline.
// TODO(backend): the cloud save whole: the login pictures on the menus' buttons, the login form's event, name and flag
// in both directions, the save and load stages with their merge, the file sync and the gold mirror. For now it makes
// the start-up login and keeps `loggedIn`.
class CloudSaveLoadManager final : public Component {
 public:
  static inline Ref<CloudSaveLoadManager> Instance;

  bool loggedIn = false;            ///< true after a successful login, false after a failed one or a logout
  float lastManualLoginTime = -10;  ///< s of engine time, when the player last sent the login form

  void Describe(Fields& fields);

  /// Logs in from the saved credential; `OnLogined` hears the outcome.
  void AutoLogin();
  void Logout();
  void OnLogined(const QRVLoginResult& result);

 private:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace velkor::backend
