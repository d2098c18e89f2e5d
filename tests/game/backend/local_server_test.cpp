/*
 * Checks how the game finds a server on its own machine or starts one, using a small Python script
 * in place of the real program. The fixture writes the script to a temporary folder and hands its
 * path, a free port and a data folder to each LocalServer. Find then steps the world until the
 * answer arrives and notes any process started, so that the destructor can end it. The script
 * leaves its switches in the data folder, which shows the tests whether it was run. The last test
 * only parses setting texts and needs no process.
 */
#include "game/backend/core/online/local_server.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/base/files.h"
#include "game/backend/core/online/server_setting.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

namespace fs = std::filesystem;

/// A stand-in for velkor-server that keeps its switches in its data folder and answers GET /health, or, with "exit" as
/// its first line of settings, ends at once.
constexpr std::string_view STAND_IN = R"(#!/usr/bin/env python3
import http.server, pathlib, sys
args = sys.argv[1:]
data = pathlib.Path(args[args.index("--data") + 1])
(data / "switches").write_text(" ".join(args))
if (data / "exit").exists():
    sys.exit(3)
port = int(args[args.index("--listen") + 1].rsplit(":", 1)[1])
class Health(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200 if self.path == "/health" else 404)
        self.send_header("Content-Length", "2")
        self.end_headers()
        self.wfile.write(b"{}")
    def log_message(self, *args):
        pass
http.server.HTTPServer(("127.0.0.1", port), Health).serve_forever()
)";

int FreePort() {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 lets the system choose a free port; getsockname then reads back which one it was.
  sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  // Closed before returning, because the server must be able to bind the port itself.
  close(listener);
  return ntohs(address.sin_port);
}

class LocalServerTest : public testing::Test {
 protected:
  // Uses `_folder`, so `_folder` has to stay declared before `_program`: members are initialised
  // in the order of their declaration.
  LocalServerTest() : _program(_folder.Path() / "velkor-server") {
    // The unnamed stream closes at the end of the statement, so the script is complete and no
    // longer open for writing when it is run.
    std::ofstream(_program) << STAND_IN;
    fs::permissions(_program, fs::perms::owner_all);
    // The data folder is only named here, not created, and the script writes into it without
    // creating it either, so it must exist by the time the script runs.
    _settings = {.port = FreePort(), .program = _program, .data = _folder.Path() / "server", .startSeconds = 10};
  }

  ~LocalServerTest() override {
    // A started server runs in its own session and would outlive the test, so it is ended here.
    // Waiting for it collects the process and makes sure it is gone before the temporary folder is
    // removed with the members.
    for (const pid_t process : _started) {
      kill(process, SIGTERM);
      waitpid(process, nullptr, 0);
    }
  }

  /// Frames of the world, each a little apart on the wall clock, until the answer has come.
  std::optional<bool> Find(LocalServer& server) {
    std::optional<bool> found;
    int answers = 0;
    server.Find([&](bool result) {
      found = result;
      ++answers;
    });
    // Longer than the 10 seconds of `startSeconds`, so a server that is slow to start is given up
    // by LocalServer first and this limit only catches an answer that never comes.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!found && std::chrono::steady_clock::now() < giveUp) {
      _world.Step();
      // The server is a real process and needs real time to start; frames alone would run through
      // without giving it any.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A few more frames after the answer, so that a second call of the handler would be counted.
    _world.Step(10);
    EXPECT_EQ(answers, 1);
    // Zero stands for no process and must not be kept: kill with pid 0 would signal the test's own
    // process group.
    if (server.StartedProcess() != 0) _started.push_back(server.StartedProcess());
    // Empty if no answer came, which equals neither true nor false, so either expectation in the
    // tests fails.
    return found;
  }

  // An empty result means that the script has not run since the file was last removed.
  std::string Switches() const { return Files::Read(_settings.data / "switches").value_or(""); }

  TemporaryFolder _folder;
  TestWorld _world;
  fs::path _program;
  LocalServerSettings _settings;
  std::vector<pid_t> _started;
};

TEST_F(LocalServerTest, StartsTheServerWhenNothingAnswersAndASecondGameFindsItRunning) {
  LocalServer first(_settings);
  EXPECT_EQ(Find(first), true);
  ASSERT_NE(first.StartedProcess(), 0);
  EXPECT_EQ(Switches(), fmt::format("--data {} --listen 127.0.0.1:{} --idle-exit {}", _settings.data.string(),
                                    _settings.port, LocalServer::IDLE_EXIT_SECONDS));
  EXPECT_EQ(first.Address(), fmt::format("http://127.0.0.1:{}", _settings.port));
  // Its own session: the game's end, or a signal to the game's group, does not reach it.
  EXPECT_EQ(getsid(first.StartedProcess()), first.StartedProcess());

  // The file is removed so that it can only come back if the second game starts a server of its
  // own.
  fs::remove(_settings.data / "switches");
  LocalServer second(_settings);
  EXPECT_EQ(Find(second), true);
  EXPECT_EQ(second.StartedProcess(), 0);
  EXPECT_FALSE(fs::exists(_settings.data / "switches"));
}

TEST_F(LocalServerTest, TwoGamesStartedAtOnceBothFindTheServerThatWon) {
  LocalServer first(_settings);
  LocalServer second(_settings);
  std::vector<bool> found;
  // Both searches begin before the first frame, so neither game can count on a server that the
  // other has already brought up.
  first.Find([&](bool result) { found.push_back(result); });
  second.Find([&](bool result) { found.push_back(result); });
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (found.size() < 2 && std::chrono::steady_clock::now() < giveUp) {
    _world.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  _world.Step(10);
  // Each may have started one; the one that could not take the port ended, and the other serves both games.
  EXPECT_EQ(found, (std::vector<bool>{true, true}));
  for (const LocalServer* server : {&first, &second}) {
    if (server->StartedProcess() != 0) _started.push_back(server->StartedProcess());
  }
}

TEST_F(LocalServerTest, AServerThatCannotStartOrEndsAtOnceLeavesTheGameOffline) {
  _settings.program = _folder.Path() / "missing-server";
  LocalServer missing(_settings);
  EXPECT_EQ(Find(missing), false);

  _settings.program = _program;
  // The marker file has to be in place before the server starts, so the test makes the data folder
  // itself. The script checks only that the file exists, not what is in it.
  fs::create_directories(_settings.data);
  std::ofstream(_settings.data / "exit") << "";
  LocalServer ending(_settings);
  EXPECT_EQ(Find(ending), false);
  // The script writes its switches before it looks for the marker, so this proves that it ran and
  // then ended, unlike the missing program above.
  EXPECT_NE(Switches(), "");
  EXPECT_EQ(ending.StartedProcess(), 0);  // its end was collected
}

TEST(ServerSetting, ReadsLocalOffAndAddressesOnly) {
  EXPECT_EQ(ServerSetting::Parse("local")->kind, ServerSetting::Kind::Local);
  // Keywords are read without regard to case or surrounding spaces. In addresses the scheme is put
  // in lower case and a single closing slash is dropped.
  EXPECT_EQ(ServerSetting::Parse(" OFF ")->kind, ServerSetting::Kind::Off);
  EXPECT_EQ(ServerSetting::Parse("http://127.0.0.1:7150/")->address, "http://127.0.0.1:7150");
  EXPECT_EQ(ServerSetting::Parse("HTTPS://play.example.org")->address, "https://play.example.org");
  EXPECT_EQ(ServerSetting::Parse("http://[::1]:80")->Text(), "http://[::1]:80");
  // An address needs an http or https scheme and a host, and may carry neither a user nor a path;
  // anything else gives an empty result.
  for (const char* bad :
       {"", "remote", "ftp://host", "http://", "http://host/path", "http://user@host", "127.0.0.1:80"}) {
    EXPECT_FALSE(ServerSetting::Parse(bad)) << bad;
  }
}

}  // namespace
}  // namespace velkor::backend
