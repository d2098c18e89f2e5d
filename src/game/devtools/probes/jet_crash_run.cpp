/*
 * Runs the probe inside a match and judges the file it leaves. Run starts the match, gives the
 * player enough health to last, attaches the probe, waits, disables it and passes it to Judge,
 * which reads the trace back and compares it with what the probe holds in memory. Each Check
 * records a verdict for the log and the overlay, and the combined result goes to Finish.
 */
#include <cstdlib>
#include <fstream>
#include <map>

#include "engine/base/log.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/dev_overlay.h"
#include "game/core/game_types.h"
#include "game/core/match_request.h"
#include "game/core/runtime/unit.h"
#include "game/devtools/probes/jet_crash_probe.h"
#include "game/devtools/probes/probe_match.h"
#include "game/devtools/probes/probe_output.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<JetCrashProbe, JetCrashRun> registered;

constexpr float SURE_HP = 9999999;

/// The height above the ground that a death line gives.
float DeathHeight(std::string_view line) {
  // Parsing stops where the number ends: "aglReal=12.5 speed=90" gives 12.5, below GROUND_CONTACT
  // and so a crash. A line without the key gives infinity, which never counts as one.
  constexpr std::string_view KEY = "aglReal=";
  const auto at = line.find(KEY);
  return at == line.npos ? INF : std::strtof(std::string(line.substr(at + KEY.size())).c_str(), nullptr);
}

}  // namespace

void JetCrashRun::Describe(Fields& fields) {
  FlightScene::Describe(fields);
  VELKOR_FIELDS(fields, groundVehicle, spawnExtraJets, traceSeconds);
}

void JetCrashRun::Start() { StartTask(Run()); }

bool JetCrashRun::Check(bool passed, std::string text) {
  Log::Info("{} CHECK {} {}", TAG, passed ? "PASS" : "FAIL", text);
  _verdicts.push_back(fmt::format("{} {}", passed ? "PASS" : "FAIL", text));
  return passed;
}

Task<> JetCrashRun::Run() {
  const bool ready = co_await StartProbeMatch(
      {.mode = GamePlayMode::Classic_Ground2Air_Easy, .vehicle = vehicle.empty() ? groundVehicle : vehicle});
  const auto player = Player::CurrentUnit();
  if (!Check(ready && player, "match with the player on the ground")) co_return Finish(false);
  // The trace must run its whole time, whatever the jets do to the player.
  player->currentHp = player->maxHp = SURE_HP;

  _probe = Node().AddComponent<JetCrashProbe>();
  // Read by the probe's Start when it spawns the jets, so it has to be set before that runs.
  _probe->spawnExtraJets = spawnExtraJets;
  _step = "tracing";
  co_await Seconds(traceSeconds);
  // Sampling has to stop before Judge opens the file, or the counts could change while they are
  // compared.
  _probe->SetEnabled(false);
  const bool passed = Judge(*_probe);
  Log::Info("{} trace {}: {}", TAG, ProbeOutput::FileFor(JetCrashProbe::LOG).string(), passed ? "PASS" : "FAIL");
  _step = passed ? "PASS" : "FAILED";
  Finish(passed);
}

bool JetCrashRun::Judge(const JetCrashProbe& probe) {
  std::ifstream trace(ProbeOutput::FileFor(JetCrashProbe::LOG));
  std::string header;
  std::getline(trace, header);
  bool passed = Check(probe.IsWriting() && header + "\n" == JetCrashProbe::HEADER, "trace written, with its header");

  int spawnedLines = 0, deaths = 0, missiles = 0;
  bool spawnedAll = true;
  std::map<std::string, int> rows;
  std::vector<std::string> crashes;
  for (std::string line; std::getline(trace, line);) {
    if (line.starts_with("# SPAWN")) {
      ++spawnedLines;
      // A "# SPAWN-SKIP" line or a jet named "null" spoils the result for good, yet still counts
      // as a line.
      spawnedAll = spawnedAll && line.starts_with("# SPAWNED ") && !line.starts_with("# SPAWNED null ");
    } else if (line.starts_with("# DEATH ")) {
      ++deaths;
      if (DeathHeight(line) < GROUND_CONTACT) crashes.push_back(line);
    } else if (line.starts_with("# MISSILE-FIRED ")) {
      ++missiles;
    } else if (const auto comma = line.find(','); comma != line.npos) {
      // In "0.1,jet,400,..." this cuts out "jet". Death lines hold commas too, but their prefix is
      // caught above.
      const auto second = line.find(',', comma + 1);
      ++rows[line.substr(comma + 1, second - comma - 1)];
    }
  }
  // Check stands left of the && so that it still runs, and reports, after an earlier failure.
  passed = Check(spawnedAll && spawnedLines == spawnExtraJets && std::ssize(probe.Spawned()) == spawnExtraJets,
                 fmt::format("{} jet(s) spawned (of {})", probe.Spawned().size(), spawnExtraJets)) &&
           passed;
  int traced = 0;
  // Needs both the probe's count by id and a row in the file by name, since jets of the same name
  // share one entry in rows.
  for (const auto& jet : probe.Spawned()) traced += jet && probe.RowsOf(*jet) > 0 && rows[jet->Node().Name()] > 0;
  passed = Check(traced == spawnExtraJets, fmt::format("spawned jets traced={} (of {}), names traced={}, "
                                                       "deaths={}, missiles={}",
                                                       traced, spawnExtraJets, rows.size(), deaths, missiles)) &&
           passed;
  for (const std::string& crash : crashes) Log::Info("{} crashed: {}", TAG, crash);
  passed =
      Check(crashes.empty(), fmt::format("no aircraft flew into the ground: crashes={}", crashes.size())) && passed;
  return passed;
}

void JetCrashRun::DrawOverlay() {
  DevOverlay::Window("Jet crash probe", {10, 330, 0, 0}, [&] {
    std::string text = fmt::format("Step: {}\nJets spawned: {}", _step, _probe ? _probe->Spawned().size() : 0);
    for (const std::string& verdict : _verdicts) text += "\n" + verdict;
    DevOverlay::Label(text);
  });
}

}  // namespace velkor
