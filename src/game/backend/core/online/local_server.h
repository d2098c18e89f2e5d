#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/base/signal.h"
#include "engine/net/http_client.h"

namespace velkor::backend {

/// Where the game's own server listens and lives.
struct LocalServerSettings {
  static constexpr int DEFAULT_PORT = 7150;

  int port = DEFAULT_PORT;
  std::filesystem::path program;  ///< empty: velkor-server beside the game
  std::filesystem::path data;     ///< empty: the folder "server" in the player's data folder
  double startSeconds = 20;       ///< for a server that was started to answer
  double askSeconds = 2;          ///< for an answer to one request
};

/// The game's own velkor-server on this machine, which the player never has to install or start. The game asks for
/// it on its port on the loopback address; when nothing answers, it starts the program that lies beside the game,
/// with its data beside the player's own, and waits for it to answer. The server ends by itself a while after its
/// last call, so a second game on the machine finds it running and the last one leaves none behind. While a game
/// uses it, a call every `HEARTBEAT_SECONDS` keeps it up, and starts it again should it have gone.
///
/// Nothing here waits: the asking and the starting advance once a frame, by the wall clock (a headless run's
/// frames are not the world's time).
class LocalServer {
 public:
  static constexpr int IDLE_EXIT_SECONDS = 600;
  static constexpr double HEARTBEAT_SECONDS = 120;

  explicit LocalServer(LocalServerSettings settings = {});
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;
  ~LocalServer();

  /// "http://127.0.0.1:<port>".
  std::string Address() const;

  /// Finds the server, starting it when nothing answers. `done` is called once, from a later frame: true once the
  /// server answers, false when it could not be started or did not answer in time. A second call while one is
  /// under way only replaces `done`.
  void Find(std::function<void(bool found)> done);

  /// The process that this game started, while it runs; 0 for none.
  pid_t StartedProcess() const { return _process; }

 private:
  enum class Step { Idle, Asking, Waiting, Serving };

  void Tick();
  void Ask();
  void OnAnswer(const HttpResponse& response);
  bool Start();
  void Finish(bool found);
  void ReapProcess();
  std::filesystem::path Program() const;
  std::filesystem::path DataFolder() const;

  LocalServerSettings _settings;
  HttpClient _http;
  Connection _ticking;
  Step _step = Step::Idle;
  std::function<void(bool)> _done;
  pid_t _process = 0;
  bool _startedThisSearch = false;
  bool _lastAsk = false;  ///< the server that this search started has ended: one more ask decides
  std::chrono::steady_clock::time_point _deadline;
  std::chrono::steady_clock::time_point _nextAsk;
};

}  // namespace velkor::backend
