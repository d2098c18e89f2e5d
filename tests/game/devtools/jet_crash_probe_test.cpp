/*
 * Lets the probe trace one AI jet for a second, kills the jet, runs another second and then reads
 * the trace file back. The lines are reduced to a list of kinds, so that their number and order
 * can be checked together.
 */
#include <gmock/gmock.h>

#include "engine/base/files.h"
#include "engine/base/text.h"
#include "game/devtools/probes/jet_crash_probe.h"
#include "game/devtools/probes/probe_output.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

TEST(JetCrashProbe, TracesAnAIJetUntilItDiesThenWritesOneDeathLineAndNoMoreRows) {
  TestGame game;
  game.OpenArena();
  const auto jet = game.SpawnUnit("su-25", {0, 800, 0}, Team::Red, SeatUser::AI);
  game.Step();
  const auto probe = SceneObject::Create("Probe")->AddComponent<JetCrashProbe>();
  // A jet added by the probe would bring rows under another name and break the name check below.
  probe->spawnExtraJets = 0;
  game.Run(1);
  jet->Dead({});
  game.Run(1);

  const std::string trace = Files::Read(ProbeOutput::FileFor(JetCrashProbe::LOG)).value_or("");
  const auto lines = Split(trace, '\n');
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(std::string(lines.front()) + '\n', JetCrashProbe::HEADER);
  std::vector<std::string> kinds;  // "row" or the comment line's first word, in order
  // Skips the header and the last piece, which is what follows the final line break.
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::string line(lines[i]);
    if (line.starts_with("#")) {
      kinds.push_back(std::string(Split(line, ' ')[1]));
      continue;
    }
    EXPECT_EQ(Split(line, ',').size(), 23) << line;
    EXPECT_EQ(Split(line, ',')[1], jet->Node().Name()) << line;
    kinds.push_back("row");
  }
  // Ten samples a second while it flies, nothing spawned, then one death line however long it stays dead.
  const auto rows = std::ranges::count(kinds, "row");
  EXPECT_GE(rows, 9);
  EXPECT_LE(rows, 12);
  EXPECT_EQ(std::ranges::count(kinds, "SPAWNED") + std::ranges::count(kinds, "SPAWN-SKIP"), 0);
  ASSERT_EQ(std::ranges::count(kinds, "DEATH"), 1);
  EXPECT_EQ(kinds.back(), "DEATH");
  // The probe's own row count must agree with the file.
  EXPECT_EQ(probe->RowsOf(*jet), rows);
}

}  // namespace
}  // namespace velkor
