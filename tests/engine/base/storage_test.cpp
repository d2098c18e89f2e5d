#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/files.h"
#include "engine/base/preferences.h"
#include "engine/base/random.h"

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
    Preferences::SetString("bulk", std::string(200000, static_cast<char>('a' + generation % 26)));
    Preferences::Save();
  };
  save(0);
  RandomStream random;
  for (int round = 0; round < 25; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int generation = 1;; ++generation) save(generation);
    }
    usleep(random.RangeInt(0, 20000));
    kill(child, SIGKILL);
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
  ASSERT_TRUE(Files::Write(_folder.Path() / "file", ""));
  Files::SetDataFolder(_folder.Path() / "file/below");
  Preferences::SetInt("count", 1);
  EXPECT_FALSE(Preferences::Save());
}

TEST(Files, SafeNameCannotLeaveItsFolder) {
  EXPECT_EQ(Files::SafeName("../../etc/x"), "_.._.._etc_x");
  EXPECT_EQ(Files::SafeName(""), "_");
}

}  // namespace
}  // namespace velkor
