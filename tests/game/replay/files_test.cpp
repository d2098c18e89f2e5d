/*
 * Checks how replays are kept on disk and carried between devices: the JSON records, the paths
 * that name child objects, the summary beside each replay, saves that fail or are killed midway,
 * and the bundle that merges two stores. The storage tests count on a new TestWorld starting
 * without saved replays, so one is made before anything is written. Replays are told apart by
 * their length in seconds, which shows whose data survived a failed save or a merge.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/files.h"
#include "engine/base/preferences.h"
#include "game/replay/files/replay_bundle.h"
#include "game/replay/files/replay_files.h"
#include "game/replay/files/transform_path.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

using namespace ReplayFiles;
using namespace ReplayBundle;
using Names = std::vector<std::string>;

// The length goes into both halves of the replay, so a test can read either and know which save it
// came from. The two blank units give the summary a count to show.
bool SaveLasting(std::string_view name, float seconds) {
  Replay replay{{.duration = seconds, .units = {{}, {}}}, {.duration = seconds}};
  return Save(name, replay).has_value();
}

TEST(ReplaySaveData, KeepsItsKeysAndForgivesMissingAndUnknownOnes) {
  const std::string text = ReplaySaveData{.parts = {{1, 2, 0.1f, {3, 4, 5}}}}.ToJson();
  EXPECT_TRUE(text.starts_with(R"({"formatVersion":1,"gameVersion":"","savedAt":"")"));
  EXPECT_EQ(Json::Parse(text)["stageRef"].Dump(), R"({"path":"","objectId":0,"componentIds":[],"componentTypes":[]})");
  EXPECT_EQ(Json::Parse(text)["parts"][0]["velocity"]["y"].AsFloat(), 4);
  EXPECT_EQ(ReplaySaveData::FromJson(text).ToJson(), text);
  // A time left out must read as NEVER, not as zero, which would be a moment in the replay.
  EXPECT_EQ(ReplaySaveData::FromJson(R"({"new":1,"bombs":[{}]})").bombs.at(0).boostTime, NEVER);
  // Forgiveness ends at a wrong type: a number where a list belongs throws.
  EXPECT_THROW(ReplaySaveData::FromJson(R"({"units":7})"), JsonError);
}

TEST(TransformPath, TellsNamesakesApart) {
  TestWorld world;
  const auto root = SceneObject::Create("Jet"), wing = SceneObject::Create("Wing", root);
  for (const auto name : {"Pylon", "Flap", "Pylon"}) SceneObject::Create(name, wing);
  // The number after # counts namesakes, not children: child 2 is the second "Pylon", hence #1.
  EXPECT_EQ(BuildTransformPath(*root, *wing->Child(2)), "Wing#0/Pylon#1");
  EXPECT_EQ(ResolveTransformPath(root, "Wing#0/Pylon#1"), wing->Child(2));
  EXPECT_EQ(ResolveTransformPath(root, ""), root);
  for (const auto lost : {"Wing#0/Pylon#2", "Wing", "Wing#x/Flap#0"}) EXPECT_FALSE(ResolveTransformPath(root, lost));
}

TEST(ReplayFiles, AreListedSummedUpAndCapped) {
  TestWorld world;
  ASSERT_TRUE(SaveLasting("b 08.06.57", 5) && SaveLasting("../a", 7));
  // The slash in "../a" becomes an underscore, so the name cannot lead out of the folder.
  EXPECT_EQ(ListSavedReplays(), (Names{".._a", "b 08.06.57"}));
  // The summary can be rebuilt: reading it without its file still finds the two units and writes
  // the file again.
  std::filesystem::remove(PathOf("../a", ".info.json"));
  EXPECT_EQ(ReadSaveInfo("../a").value().unitCount, 2);
  EXPECT_TRUE(std::filesystem::exists(PathOf("../a", ".info.json")));

  // Two replays exist already, so counting starts at 2. Empty files are enough to fill the
  // remaining places.
  for (int i = 2; i < MAX_SAVED_REPLAYS; ++i)
    ASSERT_TRUE(!AtSavedReplayCap() && Files::Write(PathOf(std::to_string(i)), ""));
  EXPECT_FALSE(SaveLasting("one more", 1));
  EXPECT_TRUE(world.Logged("Saved-replay cap reached (100)"));
}

TEST(ReplayFiles, AFailedSaveLeavesTheOldReplayWhole) {
  TestWorld world;
  ASSERT_TRUE(SaveLasting("a", 5));
  // In the way of writing the records, and then of putting the new summary, the first to be moved, in place.
  for (const auto& obstacle : {Files::DraftOf(PathOf("a", ".json")), PathOf("a", ".info.json")}) {
    // The second obstacle takes the name of an existing file, which has to go before a directory
    // can stand there.
    std::filesystem::remove(obstacle);
    // A directory that is not empty can be neither written as a file nor replaced by a rename.
    std::filesystem::create_directories(obstacle / "in the way");
    EXPECT_FALSE(SaveLasting("a", 9));
    EXPECT_TRUE(world.Logged("Storage copy failed"));
    // Both halves must still say 5; a 9 in either would mean a mixture of two saves.
    EXPECT_EQ(ReadFrames("a").value().duration, 5);
    EXPECT_EQ(ReadSaveData("a").value().duration, 5);
    std::filesystem::remove_all(obstacle);
    for (const std::string_view ending : REPLAY_PARTS) {
      EXPECT_FALSE(std::filesystem::exists(Files::DraftOf(PathOf("a", ending)))) << "nothing half-done is left behind";
    }
  }
}

// A save killed before it put its staged parts in place leaves them beside the replay; the next save of it clears them,
// but not those of a save that still runs.
TEST(ReplayFiles, ASaveClearsThePartsThatAKilledSaveStaged) {
  TestWorld world;
  // A child that has exited and been waited for yields the id of a process that no longer runs.
  // Using _exit keeps the child from running the parent's exit handlers or flushing its buffers
  // twice.
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const auto stagedBy = [](pid_t writer, std::string_view ending) {
    return PathOf("a", ending) += fmt::format(".{}.tmp", writer);
  };
  // Killed while it wrote the last part, it leaves that part's own draft too.
  const auto halfWritten = [&](pid_t writer) {
    return stagedBy(writer, REPLAY_PARTS.back()) += fmt::format(".{}.tmp", writer);
  };
  // The parent process is still running, so its id plays the save in progress.
  for (const pid_t writer : {gone, getppid()}) {
    for (const std::string_view ending : REPLAY_PARTS) ASSERT_TRUE(Files::Write(stagedBy(writer, ending), "whole"));
    ASSERT_TRUE(Files::Write(halfWritten(writer), "half"));
  }
  ASSERT_TRUE(SaveLasting("a", 5));
  for (const std::string_view ending : REPLAY_PARTS) {
    EXPECT_FALSE(std::filesystem::exists(stagedBy(gone, ending))) << ending;
    EXPECT_TRUE(std::filesystem::exists(stagedBy(getppid(), ending))) << ending;
  }
  EXPECT_FALSE(std::filesystem::exists(halfWritten(gone)));
  EXPECT_TRUE(std::filesystem::exists(halfWritten(getppid())));
}

TEST(ReplayBundle, CarriesReplaysAndDeletionsButOverwritesNothing) {
  std::string bundle;
  {
    TestWorld phone;
    // The length is given because the text holds zero bytes: 5 + 8 = 13.
    EXPECT_EQ(ExportReplayBundle(), std::string("\4RPL1\0\0\0\0\0\0\0\0", 13));
    EXPECT_FALSE(HasReplayCloudContent());
    for (const auto name : {"new", "both", "deleted here", "deleted there"}) ASSERT_TRUE(SaveLasting(name, 5));
    DeleteSavedReplay("deleted there");
    bundle = ExportReplayBundle();
  }
  TestWorld tablet;
  for (const auto name : {"both", "deleted there"}) ASSERT_TRUE(SaveLasting(name, 9));
  DeleteSavedReplay("deleted here");

  const std::string untouched = ExportReplayBundle(), huge("\4RPL1\xff\xff\xff\x7f\1a\xff\xff\xff\x7f");
  for (const std::string& bad : {bundle.substr(0, bundle.size() - 1), std::string("\4RPL2"), huge}) {
    EXPECT_FALSE(MergeReplayBundle(bad));
    EXPECT_EQ(tablet.TakeErrors().size(), 1u);
    // Comparing whole exports shows that a refused bundle changed neither replays nor remembered
    // deletions.
    EXPECT_EQ(ExportReplayBundle(), untouched);
  }

  std::filesystem::create_directories(PathOf("new", ".json") / "in the way");
  EXPECT_THROW(MergeReplayBundle(bundle), std::runtime_error);
  std::filesystem::remove_all(PathOf("new", ".json"));
  EXPECT_TRUE(MergeReplayBundle(bundle)) << "an interrupted merge is taken up again";
  // Deletions count in both directions: "deleted here" does not return, and "deleted there" goes
  // from this store too.
  EXPECT_EQ(ListSavedReplays(), (Names{"both", "new"}));
  EXPECT_EQ(ReadSaveData("both").value().duration, 9);
  EXPECT_EQ(ReadSaveData("new").value().duration, 5);
  EXPECT_FALSE(MergeReplayBundle(bundle));

  // Two deletions are remembered already, so this makes one more than the limit and pushes out the
  // oldest, "deleted here".
  for (int i = 0; i < MAX_REMEMBERED_DELETIONS - 1; ++i) RememberDeleted(std::to_string(i));
  EXPECT_TRUE(Preferences::GetString(DELETED_PREF_KEY).starts_with("deleted there\t"));
}

}  // namespace
}  // namespace velkor
