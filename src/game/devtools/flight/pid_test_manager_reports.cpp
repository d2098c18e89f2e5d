// The files and the progress text of `PIDTestManager`.

#include "engine/base/enum_names.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "game/devtools/flight/pid_test_manager.h"

namespace velkor {
namespace {

constexpr const char* TIME_FORMAT = "%Y-%m-%d %H:%M:%S";

/// The records of earlier campaigns. A file that cannot be read is set aside; none if it is still in the way.
std::optional<Json> ReadResults(const std::filesystem::path& file) {
  // A missing file, one that does not parse and one of another shape all end up here as a value
  // without a list of results.
  const Json parsed = Json::TryParse(Files::Read(file).value_or("")).value_or(Json());
  if (parsed["results"].IsArray()) return parsed["results"];
  std::error_code error;
  // Only a file that exists is set aside; having none is the normal start and gives an empty list.
  // The second check finds out whether the move worked, so that the caller does not write over a
  // file that is still there.
  if (std::filesystem::exists(file, error)) Files::SetAside(file, "it holds no list of results");
  return std::filesystem::exists(file, error) ? std::nullopt : std::optional(Json::Array());
}

// The two score columns start from different marks, `UNSCORED` for the best and `NO_WORST` for the
// worst, so the caller says which one means that there is no score yet.
std::string ScoreOrNone(float score, float none) { return score == none ? "N/A" : FormatFixed(score, 2); }

// These names are also put together elsewhere: `SaveResultToFile` sets an axis's key followed by P
// or D. A name changed only here would leave the old gain in place there and add a second entry
// beside it.
Json GainsJson(const PIDConfigurationAsset& gains) {
  return Json::Object({{"pitchP", gains.pitchP},
                       {"pitchI", gains.pitchI},
                       {"pitchD", gains.pitchD},
                       {"yawP", gains.yawP},
                       {"yawI", gains.yawI},
                       {"yawD", gains.yawD},
                       {"rollP", gains.rollP},
                       {"rollI", gains.rollI},
                       {"rollD", gains.rollD}});
}

}  // namespace

// Puts the best gains and their scores into the aircraft's asset, then records the change in the
// results file. The scores must go along, as the demo reads them back from the asset when it
// changes aircraft.
void PIDTestManager::SaveToOriginalConfig() {
  PIDConfigurationAsset& gains = *_originalConfig;
  // Taken before the loop overwrites the asset, or the record would show the new gains as the
  // original ones.
  const Json original = GainsJson(gains);
  std::vector<std::string> parts;
  for (const AxisTuning& axis : _axes) {
    axis.Write(gains, axis.twiddle.bestParameters);
    gains.*axis.score = axis.twiddle.bestScore;
    parts.push_back(fmt::format("{}({:.3f},{:.3f},{:.3f}) Score:{:.2f}", axis.title, gains.*axis.p, gains.*axis.i,
                                gains.*axis.d, gains.*axis.score));
  }
  Log::Info("[PID] Saving best PID to {}: {}", gains.Name(), Join(parts, " | "));
  SaveResultToFile(original);
}

void PIDTestManager::SaveResultToFile(const Json& original) {
  Json optimized = original, scores;
  for (const AxisTuning& axis : _axes) {
    optimized.Set(fmt::format("{}P", axis.key), axis.twiddle.bestParameters[0]);
    optimized.Set(fmt::format("{}D", axis.key), axis.twiddle.bestParameters[1]);
    scores.Set(axis.key, axis.twiddle.bestScore);
  }
  const auto file = Files::DataFolder() / RESULTS_FILE;
  auto results = ReadResults(file);
  if (results) {
    results->Push(Json::Object({{"aircraft", _originalConfig->Name()},
                                {"configAssetPath", ""},
                                {"original", original},
                                {"optimized", optimized},
                                {"scores", scores},
                                {"completedAt", LocalTimeText(TIME_FORMAT)}}));
  }
  // Without a list nothing is written, and `||` stops before the empty optional is read. The flag
  // only collects failures: a later success does not clear it, and an earlier failure does not
  // keep this write from being tried.
  _writeFailed |= !results || !Files::Write(file, Json::Object({{"results", *results}}).Dump(/*pretty=*/true));
}

// Writes the campaign's state as one flat object, replacing the last one. `UpdateProgressText`
// calls it on each refresh, so file and screen tell the same story.
void PIDTestManager::SaveStatusToFile() {
  // The last name is handed in as the fallback, so the file goes on naming an aircraft when there
  // is no current one.
  _statusAircraft = CurrentName(_statusAircraft);
  // Running outranks complete, and warmup matters only while running. What is neither running nor
  // complete counts as stopped.
  const char* phase = _isRunning ? (_isWarmupRun ? "warmup" : "testing") : _isComplete ? "complete" : "stopped";
  Json status = Json::Object({{"isRunning", _isRunning},
                              {"isComplete", _isComplete},
                              {"currentAircraft", _statusAircraft},
                              {"aircraftIndex", currentAircraftIndex},
                              {"totalAircraft", aircraftPrefabs.size()},
                              {"currentIteration", _currentIteration},
                              {"maxIterations", maxIterations},
                              {"currentTrial", _currentTrial},
                              {"trialsPerIteration", trialsPerIteration},
                              {"phase", phase},
                              {"convergence", Convergence()},
                              {"convergenceThreshold", convergenceThreshold},
                              {"lastUpdate", LocalTimeText(TIME_FORMAT)}});
  // The axes are set up along with the test copy. Before that their titles are empty, and the
  // three scores would all land on the one key "bestScore".
  if (_currentTestConfig) {
    status.Merge(GainsJson(*_currentTestConfig));
    for (const AxisTuning& axis : _axes) status.Set(fmt::format("best{}Score", axis.title), axis.twiddle.bestScore);
    for (const AxisTuning& axis : _axes) status.Set(fmt::format("last{}Score", axis.title), axis.lastScore);
  }
  _writeFailed |= !Files::Write(Files::DataFolder() / STATUS_FILE, status.Dump(/*pretty=*/true));
}

// Reads both the asset and the test copy, so it may be called only when there is a test copy, as
// `UpdateProgressText` checks.
std::string PIDTestManager::GainsTable() const {
  std::string table =
      "=== PID Values Comparison ===\n"
      "Axis  | Original PID            | Current Testing PID     | Best Score | Worst Score\n"
      "------+-------------------------+-------------------------+------------+------------\n";
  for (const AxisTuning& axis : _axes) {
    const auto cell = [&](const PIDConfigurationAsset& gains) {
      // Gains below 10 make a cell of 23 characters, such as "P:0.120 I:0.000 D:0.050", which fits
      // the heading. Each further digit pushes the rest of its row to the right.
      return fmt::format("P:{:.3f} I:{:.3f} D:{:.3f}", gains.*axis.p, gains.*axis.i, gains.*axis.d);
    };
    table += fmt::format("{:<5} | {} | {} | {:<10} | {:<10}\n", axis.title, cell(*_originalConfig),
                         cell(*_currentTestConfig), ScoreOrNone(axis.twiddle.bestScore, UNSCORED),
                         ScoreOrNone(axis.worstScore, NO_WORST));
  }
  return table + fmt::format("\nConvergence: {:.6f} (threshold: {:.6f})\n", Convergence(), convergenceThreshold);
}

void PIDTestManager::UpdateProgressText() {
  SaveStatusToFile();
  std::string& text = _progressText;
  text = fmt::format("=== PID Optimization Campaign ===\nAircraft: {} ({}/{})\n", CurrentName("None"),
                     currentAircraftIndex + 1, aircraftPrefabs.size());
  text += fmt::format("Iteration: {0}/{1} (testing PID set #{0})\n", _currentIteration, maxIterations);
  text += fmt::format("Trial: {0}/{1} (averaging {1} trials per iteration)\n", _currentTrial, trialsPerIteration);
  // The 8 in the text is typed in and has to be changed along with the length of `TESTS`.
  text += fmt::format("Tests Completed: {}/{} (8 tests per trial)\n", _testResults.size(), _activeTests.size());
  text += fmt::format("Running: {}\n\n", _isRunning ? "True" : "False");
  if (_currentTestConfig) text += GainsTable();
  // An average means something only once a trial has counted, so the lines are left out until
  // then.
  if (_validTrialCount > 0) {
    text += fmt::format("Accumulated Trials: {}/{}\nAvg Scores: Pitch={:.2f} Yaw={:.2f} Roll={:.2f}\n",
                        _validTrialCount, trialsPerIteration, Average(_axes[0]), Average(_axes[1]), Average(_axes[2]));
  }
  if (!_testResults.empty()) text += fmt::format("\n=== Current Trial {} Results ===\n", _currentTrial);
  for (const PIDTestResult& result : _testResults) {
    text += fmt::format("{}_{}: Score={:.2f} Settled={} Time={:.1f}s RMS={:.2f}\n", EnumName(result.test.axis),
                        result.test.angle, result.GetScore(), result.settled ? "True" : "False", result.timeToSettle,
                        result.rmsError);
  }
}

}  // namespace velkor
