/*
 * Checks on real files that opening a log sets the last run's text aside, and that a failed write
 * is reported once without ending the log. Each OpenFile plays the start of a run, and lines go to
 * the file opened last. The log is shared by the whole process, so each test opens its own file
 * before writing.
 */
#include "engine/base/log.h"

#include "engine/base/files.h"
#include "engine/base/signal.h"

namespace velkor {
namespace {

std::vector<std::string> WarningsWhile(const std::function<void()>& act) {
  std::vector<std::string> warnings;
  const Connection heard = Log::Written().Connect([&](LogLevel level, std::string_view line) {
    // Info lines pass through the same signal and are left out, so the five written below do not
    // count.
    if (level == LogLevel::Warning) warnings.emplace_back(line);
  });
  act();
  return warnings;
}

TEST(LogFile, KeepsTheLastRunsLogAsideUnlessItIsEmpty) {
  const TemporaryFolder folder;
  const auto log = folder.Path() / "velkor.log";
  const auto previous = folder.Path() / "velkor-previous.log";
  EXPECT_EQ(Log::PreviousLogOf(log), previous);
  ASSERT_TRUE(Files::Write(log, "12:00:00.000 the run a player sends\n"));

  // The second run finds no room for a line; the third must not take the empty log for the one worth keeping.
  Log::OpenFile(log);
  EXPECT_EQ(Files::Read(previous), "12:00:00.000 the run a player sends\n");
  EXPECT_EQ(Files::Read(log), "");
  Log::OpenFile(log);
  EXPECT_EQ(Files::Read(previous), "12:00:00.000 the run a player sends\n");

  Log::Info("a line of the fourth run");
  Log::OpenFile(log);
  // A written line has more in front of it, so only its end can be compared.
  EXPECT_TRUE(Files::Read(previous)->ends_with(" a line of the fourth run\n")) << *Files::Read(previous);
  EXPECT_EQ(Files::Read(log), "");
}

TEST(LogFile, OneThatFillsUpSaysSoOnceAndTheLogGoesOn) {
  const auto warnings = WarningsWhile([] {
    // On Linux this device refuses every write with "No space left on device", as a full disk
    // would.
    Log::OpenFile("/dev/full");
    for (int line = 0; line < 5; ++line) Log::Info("line {}", line);
  });
  EXPECT_EQ(warnings,
            std::vector<std::string>{
                "[Log] could not write /dev/full: No space left on device; the rest is on standard output alone"});
  const TemporaryFolder folder;
  // Opening another file must clear the failure, or the next line would not reach it.
  Log::OpenFile(folder.Path() / "velkor.log");
  Log::Info("written again");
  EXPECT_TRUE(Files::Read(folder.Path() / "velkor.log")->ends_with(" written again\n"));
}

}  // namespace
}  // namespace velkor
