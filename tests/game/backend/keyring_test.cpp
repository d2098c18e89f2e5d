/*
 * Checks where a saved credential ends up when the desktop's secret service is present, and when
 * it is switched off first and on later. The fixture starts a private session bus and a keyring
 * daemon, and the processes find each other through environment variables, so the order matters:
 * bus, bus address, keyring, then the store's configuration. The test then saves, reads and clears
 * through Credential, and looks behind it at SecretService and at the files on disk. Stopping runs
 * the other way round, and the old environment is put back last.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/base/files.h"
#include "engine/platform/secret_service.h"
#include "game/backend/core/auth/credential.h"
#include "game/backend/core/auth/protected_store.h"

// Handed to the spawned daemons, so they see whatever setenv and unsetenv did before Spawn was
// called.
extern char** environ;

namespace velkor::backend {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view PASSWORD = "correct horse battery staple";
const fs::path BUS_DAEMON = "/usr/bin/dbus-daemon";
const fs::path KEYRING_DAEMON = "/usr/bin/gnome-keyring-daemon";

// Starts argv[0] without searching PATH, so the first argument must be a full path. With `input`
// given, the child reads it as standard input. A failed start returns 0, which End ignores.
pid_t Spawn(const std::vector<std::string>& arguments, int input = -1) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // The copy made by dup2 survives exec even though the pipe itself is close-on-exec.
  if (input >= 0) posix_spawn_file_actions_adddup2(&files, input, STDIN_FILENO);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t process = 0;
  const int failed = posix_spawn(&process, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  return failed == 0 ? process : 0;
}

// The guard matters: kill with process 0 would signal the test's own process group. Waiting
// afterwards reaps the child.
void End(pid_t process) {
  if (process <= 0) return;
  kill(process, SIGTERM);
  waitpid(process, nullptr, 0);
}

// Tests the condition before the clock, so it is tried at least once and a condition that already
// holds returns without sleeping.
bool WaitFor(const std::function<bool()>& condition) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

/// A session bus and an unlocked keyring of the test's own, in a home of its own: the desktop's secret service as a
/// player's session runs it, without touching the keyring of whoever runs the test.
class KeyringTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(BUS_DAEMON) || !fs::exists(KEYRING_DAEMON)) GTEST_SKIP() << "no dbus-daemon or gnome-keyring";
    // Variables that were not set are not recorded, and TearDown leaves them unset.
    for (const char* name : {"HOME", "DBUS_SESSION_BUS_ADDRESS", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
      if (const char* value = std::getenv(name)) _saved.emplace_back(name, value);
    }
    fs::create_directories(_folder.Path() / "home");
    fs::create_directories(_folder.Path() / "data");
    setenv("HOME", (_folder.Path() / "home").c_str(), 1);
    // Without this variable the keyring falls back to .local/share under HOME, which is where the
    // test looks for it.
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_RUNTIME_DIR");
    const fs::path socket = _folder.Path() / "bus";
    // With --nofork the daemon keeps the process id that Spawn returned, so End can stop it.
    _bus = Spawn({BUS_DAEMON, "--session", "--nofork", "--nopidfile", "--address=unix:path=" + socket.string()});
    ASSERT_TRUE(WaitFor([&] { return fs::exists(socket); }));
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket.string()).c_str(), 1);

    int pipe[2];
    ASSERT_EQ(pipe2(pipe, O_CLOEXEC), 0);  // the daemon must see the end of its input
    _keyring = Spawn({KEYRING_DAEMON, "--unlock", "--components=secrets", "--foreground"}, pipe[0]);
    close(pipe[0]);
    // 19 is the length of the password without its terminating null.
    ASSERT_EQ(write(pipe[1], "keyring-of-the-test", 19), 19);
    close(pipe[1]);
    // A running daemon is not enough: the command succeeds once some process owns the secrets name
    // on the bus.
    const std::string asks = fmt::format(
        "dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
        "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'");
    ASSERT_TRUE(WaitFor([&] { return std::system(asks.c_str()) == 0; }));

    Files::SetDataFolder(_folder.Path() / "data");
    ProtectedStore::Configure({.secretService = true, .keyFile = _folder.Path() / "keys/secret.key"});
    // Rules out a silent fallback to the key file, which would make the test check the wrong
    // keeper.
    ASSERT_EQ(ProtectedStore::Where(), ProtectedStore::Keeper::SecretService);
  }

  void TearDown() override {
    ProtectedStore::Configure({});
    End(_keyring);
    End(_bus);
    for (const char* name : {"HOME", "DBUS_SESSION_BUS_ADDRESS", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) unsetenv(name);
    for (const auto& [name, value] : _saved) setenv(name.c_str(), value.c_str(), 1);
  }

  // Joins the regular files under the temporary folder, where home, data and key folders all lie,
  // so one search covers them.
  std::string EverythingOnDisk() const {
    std::string bytes;
    for (const auto& entry : fs::recursive_directory_iterator(_folder.Path())) {
      if (entry.is_regular_file()) bytes += Files::Read(entry.path()).value_or("");
    }
    return bytes;
  }

  static PasswordCredential MailCredential(std::string_view password) {
    PasswordCredential credential;
    credential.Mail = "ace@example.org";
    credential.Password = password;
    return credential;
  }

  TemporaryFolder _folder;
  std::vector<std::pair<std::string, std::string>> _saved;
  pid_t _bus = 0;
  pid_t _keyring = 0;
};

TEST_F(KeyringTest, TheCredentialLivesInTheKeyringAndNowhereInTheClear) {
  ASSERT_TRUE(Credential::Save(MailCredential(PASSWORD)));
  ASSERT_TRUE(Credential::Exist());
  EXPECT_EQ(Credential::Get<PasswordCredential>()->Password, PASSWORD);
  EXPECT_FALSE(fs::exists(ProtectedStore::SealedFileOf(Credential::CredentialKey)));
  EXPECT_FALSE(fs::exists(ProtectedStore::KeyFile()));
  EXPECT_TRUE(fs::exists(_folder.Path() / "home/.local/share/keyrings"));
  EXPECT_EQ(EverythingOnDisk().find(PASSWORD), std::string::npos);

  Credential::Clear();
  EXPECT_FALSE(Credential::Exist());
  EXPECT_FALSE(SecretService::Lookup(Credential::CredentialKey));

  // A record sealed in a file while there was no keyring moves into it. (The bus library keeps one connection to the
  // session bus for the life of the program, so this case shares the test's bus.)
  ProtectedStore::Configure({.secretService = false, .keyFile = _folder.Path() / "keys/secret.key"});
  ASSERT_TRUE(Credential::Save(MailCredential("sealed before")));
  ASSERT_TRUE(fs::exists(ProtectedStore::SealedFileOf(Credential::CredentialKey)));

  // Names the same key file as when the record was sealed. No second Save follows: configuring and
  // reading are enough to move the record.
  ProtectedStore::Configure({.secretService = true, .keyFile = _folder.Path() / "keys/secret.key"});
  EXPECT_EQ(Credential::Get<PasswordCredential>()->Password, "sealed before");
  EXPECT_FALSE(fs::exists(ProtectedStore::SealedFileOf(Credential::CredentialKey)));
  EXPECT_TRUE(SecretService::Lookup(Credential::CredentialKey));
}

}  // namespace
}  // namespace velkor::backend
