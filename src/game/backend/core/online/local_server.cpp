#include "game/backend/core/online/local_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"

extern char** environ;

namespace velkor::backend {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view PROGRAM_NAME = "velkor-server";
constexpr std::string_view HEALTH_PATH = "/health";
constexpr auto RETRY_INTERVAL = std::chrono::milliseconds(100);

Clock::duration SecondsOf(double seconds) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

LocalServer::LocalServer(LocalServerSettings settings)
    : _settings(std::move(settings)), _ticking(World::On(Phase::BeforeUpdate).Connect([this] { Tick(); })) {}

// A server that this game started goes on serving, and ends by itself.
LocalServer::~LocalServer() {
  _done = {};
  _step = Step::Idle;
  _http.Reset();  // calls back what is in flight while the members that the answer reads are still there
}

std::string LocalServer::Address() const { return fmt::format("http://127.0.0.1:{}", _settings.port); }

fs::path LocalServer::Program() const {
  return _settings.program.empty() ? Files::ProgramFolder() / PROGRAM_NAME : _settings.program;
}

fs::path LocalServer::DataFolder() const {
  return _settings.data.empty() ? Files::DataFolder() / "server" : _settings.data;
}

void LocalServer::Find(std::function<void(bool found)> done) {
  _done = std::move(done);
  if (_step == Step::Asking || _step == Step::Waiting) return;
  _startedThisSearch = false;
  _lastAsk = false;
  Ask();
}

void LocalServer::Ask() {
  _step = Step::Asking;
  HttpRequest request{.method = HttpMethod::Get,
                      .url = Address() + std::string(HEALTH_PATH),
                      .timeoutSeconds = static_cast<float>(_settings.askSeconds),
                      .maxReplyBytes = 64 << 10};
  _http.Send(std::move(request), [this](HttpResponse&& response) { OnAnswer(response); });
}

void LocalServer::OnAnswer(const HttpResponse& response) {
  if (_step != Step::Asking) return;
  if (response.Succeeded()) {
    if (_startedThisSearch) Log::Info("[LocalServer] started on {}", Address());
    Finish(true);
    return;
  }
  if (response.Answered()) {
    // Something else holds the port: starting ours there would fail the same way.
    Log::Warning("[LocalServer] {} answers, but it is not a velkor-server (status {})", Address(), response.status);
    Finish(false);
    return;
  }
  if (_lastAsk) {
    Log::Warning("[LocalServer] the server ended before it answered; its log is {}",
                 (DataFolder() / "server.log").string());
    Finish(false);
    return;
  }
  if (!_startedThisSearch) {
    _startedThisSearch = true;
    if (!Start()) {
      Finish(false);
      return;
    }
    _deadline = Clock::now() + SecondsOf(_settings.startSeconds);
  } else if (Clock::now() >= _deadline) {
    Log::Warning("[LocalServer] the server did not answer on {} within {} s: {}", Address(), _settings.startSeconds,
                 response.error);
    Finish(false);
    return;
  }
  _step = Step::Waiting;
  _nextAsk = Clock::now() + RETRY_INTERVAL;
}

void LocalServer::Tick() {
  ReapProcess();
  if (_step == Step::Waiting && _startedThisSearch && _process == 0 && !_lastAsk) {
    // It may have ended because another game, started at the same time, had its own server take the port first.
    _lastAsk = true;
    Ask();
  } else if (_step == Step::Waiting && Clock::now() >= _nextAsk) {
    Ask();
  } else if (_step == Step::Serving && Clock::now() >= _nextAsk) {
    // The heartbeat: a call keeps the server from its idle end, and no answer starts it again.
    _startedThisSearch = false;
    _lastAsk = false;
    Ask();
  }
}

/// A process of its own session, so that the game's end or a signal to the game's group does not reach it; its
/// input is empty and what it writes goes to a log in its data folder; it holds none of the game's files.
bool LocalServer::Start() {
  const fs::path program = Program();
  const fs::path data = DataFolder();
  std::error_code error;
  fs::create_directories(data, error);
  if (error || access(program.c_str(), X_OK) != 0) {
    Log::Warning("[LocalServer] cannot start {}: {}", program.string(),
                 error ? error.message() : std::string(std::strerror(errno)));
    return false;
  }
  const std::string log = (data / "server.log").string();
  const std::vector<std::string> arguments{program.string(),
                                           "--data",
                                           data.string(),
                                           "--listen",
                                           fmt::format("127.0.0.1:{}", _settings.port),
                                           "--idle-exit",
                                           std::to_string(IDLE_EXIT_SECONDS)};
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   S_IRUSR | S_IWUSR);
  posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t defaults;
  sigemptyset(&none);
  sigfillset(&defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t process = 0;
  const int failed = posix_spawn(&process, program.c_str(), &files, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  if (failed != 0) {
    Log::Warning("[LocalServer] cannot start {}: {}", program.string(), std::strerror(failed));
    return false;
  }
  _process = process;
  Log::Info("[LocalServer] nothing answered on {}; started {} (process {})", Address(), program.string(), process);
  return true;
}

/// Collects the exit of the server that this game started, should it end while the game runs.
void LocalServer::ReapProcess() {
  if (_process == 0) return;
  int status = 0;
  if (waitpid(_process, &status, WNOHANG) != _process) return;
  if (_step == Step::Serving || _step == Step::Idle) Log::Info("[LocalServer] the server that this game started ended");
  _process = 0;
}

void LocalServer::Finish(bool found) {
  _step = found ? Step::Serving : Step::Idle;
  _nextAsk = Clock::now() + SecondsOf(HEARTBEAT_SECONDS);
  if (const std::function<void(bool)> done = std::exchange(_done, {})) done(found);
}

}  // namespace velkor::backend
