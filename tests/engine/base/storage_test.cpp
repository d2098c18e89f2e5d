/*
 * Checks that preferences and files survive restarts, broken content, killed writers and folders
 * that cannot be written. Preferences and Files are used through static calls, so the fixture
 * points them at a fresh temporary folder and loads again before a test begins. In these tests a
 * second Preferences::Load stands for a restart: what it finds is what was saved to disk.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/base/random.h"
#include "engine/base/signal.h"

namespace velkor {
namespace {

class Storage : public testing::Test {
 protected:
  Storage() {
    Files::SetDataFolder(_folder.Path());
    Preferences::Load();
  }

  TemporaryFolder _folder;
};

// The volume is a whole number but was saved as a float, so reading it as an int gives the
// fallback -1. Reading the int 3 as a flag gives false, not the fallback true.
TEST_F(Storage, PreferencesKeepTheirTypesAcrossARestart) {
  Preferences::SetInt("count", 3);
  Preferences::SetFloat("volume", 1);
  ASSERT_TRUE(Preferences::Save());
  Preferences::Load();
  EXPECT_EQ(Preferences::GetInt("count"), 3);
  EXPECT_EQ(Preferences::GetFloat("volume"), 1);
  EXPECT_EQ(Preferences::GetInt("volume", -1), -1);
  EXPECT_FALSE(Preferences::GetFlag("count", true));
}

// The first text does not parse; the second does, but is an array where an object is needed. Both
// must be kept, so the second gets a numbered name instead of replacing the first.
TEST_F(Storage, BrokenPreferencesAreSetAsideAndNeverOverwritten) {
  for (const char* broken : {"{oops", "[1]"}) {
    ASSERT_TRUE(Files::Write(_folder.Path() / "preferences.json", broken));
    Preferences::Load();
    EXPECT_FALSE(Preferences::Has("count"));
    Preferences::SetInt("count", 1);
    ASSERT_TRUE(Preferences::Save());
  }
  EXPECT_EQ(Files::Read(_folder.Path() / "preferences.json.broken"), "{oops");
  EXPECT_EQ(Files::Read(_folder.Path() / "preferences.json.broken2"), "[1]");
}

TEST_F(Storage, AKillDuringASaveLeavesTheOldFileOrTheNew) {
  const auto save = [](int generation) {
    Preferences::SetInt("generation", generation);
    // The letter follows from the generation, 27 giving 'b', so a file mixed from two saves shows.
    // The length gives the kill time to land within a write.
    Preferences::SetString("bulk", std::string(200000, static_cast<char>('a' + generation % 26)));
    Preferences::Save();
  };
  // A whole file must exist before the first kill, or a child that dies before its first save
  // would leave generation at -1.
  save(0);
  RandomStream random;
  for (int round = 0; round < 25; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop, so it cannot run the rest of the test or remove the
      // folder it shares with the parent.
      for (int generation = 1;; ++generation) save(generation);
    }
    usleep(random.RangeInt(0, 20000));
    kill(child, SIGKILL);
    // Waits until the child is really gone, so nothing writes while the file is read back.
    waitpid(child, nullptr, 0);

    Preferences::Load();
    const int generation = Preferences::GetInt("generation", -1);
    ASSERT_GE(generation, 0);
    ASSERT_EQ(Preferences::GetString("bulk"), std::string(200000, static_cast<char>('a' + generation % 26)));
  }
  // What the killed writers left half-written goes with the next save.
  save(0);
  for (const auto& entry : std::filesystem::directory_iterator(_folder.Path()))
    EXPECT_FALSE(entry.path().extension() == ".tmp") << entry.path().filename() << " was left behind";
}

TEST_F(Storage, AFailedSaveSaysSo) {
  // A plain file stands where a folder would be needed, so no folder can be made below it.
  ASSERT_TRUE(Files::Write(_folder.Path() / "file", ""));
  Files::SetDataFolder(_folder.Path() / "file/below");
  Preferences::SetInt("count", 1);
  EXPECT_FALSE(Preferences::Save());
}

// A save that is tried on every change, in a folder that takes none, would otherwise fill the log.
TEST_F(Storage, AFileThatFailsAgainAndAgainIsLoggedOnceACause) {
  enum class InTheWay { Nothing, FileForItsFolder, FolderForIt };
  const auto below = _folder.Path() / "below";
  const auto file = below / "saved.json";
  // The steps depend on their order: a repeated cause is silent, a new cause is logged, the first
  // success after a failure is logged once, and a failure after that success is logged even though
  // its cause was seen before.
  const struct {
    InTheWay inTheWay;
    std::string_view logged;  ///< with the file's path for {}
  } writes[] = {
      {InTheWay::FileForItsFolder, "[Files] could not write {}: Not a directory"},
      {InTheWay::FileForItsFolder, ""},
      {InTheWay::FolderForIt, "[Files] could not write {}: Is a directory"},
      {InTheWay::FolderForIt, ""},
      {InTheWay::Nothing, "[Files] wrote {} again"},
      {InTheWay::Nothing, ""},
      {InTheWay::FolderForIt, "[Files] could not write {}: Is a directory"},
  };
  for (std::size_t step = 0; step < std::size(writes); ++step) {
    const auto& [inTheWay, logged] = writes[step];
    // Also removes the folder itself, so the steps with nothing in the way need Files::Write to
    // create it.
    std::filesystem::remove_all(below);
    if (inTheWay == InTheWay::FileForItsFolder) ASSERT_TRUE(Files::Write(below, ""));
    if (inTheWay == InTheWay::FolderForIt) std::filesystem::create_directories(file / "inside");

    std::string heard;
    // Connected after the obstacle is in place, so only the write under test is heard. The
    // connection ends with the step, before the string it fills.
    const Connection listening = Log::Written().Connect([&](LogLevel, std::string_view line) { heard += line; });
    EXPECT_EQ(Files::Write(file, "{}"), inTheWay == InTheWay::Nothing);
    EXPECT_EQ(heard, fmt::format(fmt::runtime(logged), file.string())) << "write " << step;
  }
}

// Slashes become underscores and a name that starts with a dot gets one in front, so no part of it
// can climb to a parent folder. An empty name still gives a usable one.
TEST(Files, SafeNameCannotLeaveItsFolder) {
  EXPECT_EQ(Files::SafeName("../../etc/x"), "_.._.._etc_x");
  EXPECT_EQ(Files::SafeName(""), "_");
}

}  // namespace
}  // namespace velkor
