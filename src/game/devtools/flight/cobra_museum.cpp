/*
 * Flies a row of identical aircraft through the cobra test side by side, each with its own
 * CobraTestController and parameters, so that settings can be compared. The aircraft take either
 * the presets or values of one parameter spread evenly along the row, and FixedUpdate restarts
 * them together. In an automatic sweep it works through DEFAULT_SWEEPS instead, adding each run's
 * results to a CSV text that is saved at the end. The current sweep is held in varyParam, varyMin
 * and varyMax, which the assignment of parameters, the log and the overlay share, so results must
 * be recorded before the next sweep replaces them.
 */
#include "game/devtools/flight/cobra_museum.h"

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/dev_overlay.h"
#include "game/devtools/flight/cobra_test_controller.h"
#include "game/devtools/flight/flight_overlay.h"
#include "game/devtools/flight/museum_free_camera.h"
#include "game/units/air/aircraft.h"

namespace velkor {
namespace {

const RegisterTypes<CobraMuseum> registered;

using enum CobraMuseum::VaryParam;

// Stops an aircraft that never finishes from holding up the sweep; the twelve sweeps take at most
// about 600 s.
constexpr float SWEEP_RUN_LIMIT = 50;  // seconds
constexpr float LABEL_HEIGHT = 12;     // metres above an aircraft
constexpr float SCORE_INDENT = 20;     // pixels
constexpr TrailLook TRAIL{.color = {1, 0.7f, 0.1f, 0.9f}, .seconds = 25, .startWidth = 2, .endWidth = 0.3f};

// Ties a parameter to the format string that shows its value. An empty label shows nothing, and a
// null member means that no parameter is varied.
struct Variable {
  float CobraParameters::* member = nullptr;
  std::string_view label = "";
};

/// In the order of `VaryParam`.
constexpr Variable VARIABLES[] = {
    {},
    {&CobraParameters::noseDropDuration, "  dropDur={:.2f}s"},
    {&CobraParameters::noseDropPitch, "  dropPit={:.2f}"},
    {&CobraParameters::pullAOAThreshold, "  pullAOA={:.0f}°"},
    {&CobraParameters::pullMaxDuration, "  pullDur={:.2f}s"},
    {&CobraParameters::pullHangDuration, "  hang={:.2f}s"},
    {&CobraParameters::pullPitch},
    {&CobraParameters::recoveryAltBias, "  altBias={:.0f}m"},
    {&CobraParameters::recoveryPitchP},
    {&CobraParameters::recoveryPitchD},
    {&CobraParameters::recoveryAOAThreshold},
    {&CobraParameters::recoveryMaxDuration},
    {&CobraParameters::targetEntrySpeed, "  spd={:.0f}m/s"},
    {&CobraParameters::postDonePitchP},
    {&CobraParameters::postDonePitchI},
    {&CobraParameters::postDonePitchD},
    {&CobraParameters::postDonePitchIGrowth},
    {&CobraParameters::postDoneTargetFwdY},
};

// The enumerator is used as the index, unchecked, so a new VaryParam needs its entry at the same
// position in the table; otherwise a sweep would write to the wrong parameter.
const Variable& VariableOf(CobraMuseum::VaryParam param) { return VARIABLES[static_cast<int>(param)]; }

// The first aircraft of the row gets `low` and the last gets `high`.
struct SweepDef {
  CobraMuseum::VaryParam param;
  float low, high;
};

// Flown in this order. The position, from 0, is also the first column of the CSV, so reordering
// the table changes what that number refers to.
constexpr SweepDef DEFAULT_SWEEPS[] = {
    {TargetEntrySpeed, 162, 178},
    {NoseDropPitch, 0.3f, 0.7f},
    {NoseDropDuration, 0.7f, 1.4f},
    {PullHangDuration, 1.8f, 3},
    {PullAOAThreshold, 40, 70},
    {RecoveryPitchP, 0.5f, 2.5f},
    {RecoveryPitchD, 3, 6},
    {PostDonePitchP, 2, 4},
    {PostDonePitchI, 0.3f, 1.5f},
    {PostDonePitchD, 1, 2},
    {PostDoneTargetFwdY, -0.04f, 0.01f},
    {PostDonePitchIGrowth, 1, 8},
};

// Fields that a preset does not name keep the defaults of CobraParameters, so "Balanced" is simply
// the default set. A preset's position decides which aircraft flies it.
struct Preset {
  std::string_view name;
  CobraParameters parameters;
};

// clang-format off
constexpr Preset PRESETS[] = {
    {"Balanced", {}},
    {"Quick",    {.targetEntrySpeed = 170, .noseDropPitch = 0.85f, .noseDropDuration = 1, .pullAOAThreshold = 60,
                  .pullHangDuration = 2.5f}},
    {"Smooth",   {.targetEntrySpeed = 160, .noseDropPitch = 0.6f, .noseDropDuration = 1.6f, .pullAOAThreshold = 80,
                  .pullHangDuration = 3.5f, .recoveryPitchP = 2, .recoveryPitchD = 3.5f}},
    {"HighPerf", {.targetEntrySpeed = 175, .noseDropPitch = 0.8f, .noseDropDuration = 1.2f, .pullHangDuration = 3.2f,
                  .recoveryPitchP = 3, .recoveryPitchD = 4}},
    {"PathLock", {.targetEntrySpeed = 165, .noseDropPitch = 0.6f, .noseDropDuration = 1.4f, .pullHangDuration = 2.8f,
                  .recoveryPitchP = 1.8f, .recoveryPitchD = 3.5f, .postDonePitchP = 2.5f, .postDonePitchD = 1.2f}},
};
// clang-format on

std::string ScoreText(const CobraTestController::Run& run) {
  // The dwell appears twice: first its points in the score, then in brackets the measured seconds.
  const CobraScore& score = run.score;
  return fmt::format("Score {:.0f} | P:{:.0f} A:{:.0f} H:{:.0f} AOA:{:.0f} Dwell:{:.0f}({:.1f}s) Stab:{:.0f} Lv:{:.0f}",
                     run.ScoreTotal(), score.pathDev, score.altMatch, score.headingMatch, score.peakAOA,
                     score.highAOADuration, run.highAOADuration, score.stability, score.level);
}

}  // namespace

void CobraMuseum::Describe(Fields& fields) {
  FlightScene::Describe(fields);
  VELKOR_FIELDS(fields, aircraftPrefab, aircraftCount, xSpacing, arenaCenter, spawnSpeed, restartInterval, autoSweep,
                best5Mode, varyParam, varyMin, varyMax);
}

void CobraMuseum::Start() {
  const auto prefab = ChosenOr(aircraftPrefab);
  if (!prefab) return Log::Error("[CobraMuseum] aircraftPrefab not assigned");
  for (int i = 0; i < aircraftCount; ++i) {
    // Centres the row on arenaCenter. Five aircraft stand at -2, -1, 0, 1 and 2 spacings, four at
    // -1.5, -0.5, 0.5 and 1.5; the conversion to float before halving keeps those halves.
    const Vec3 place = arenaCenter + Vec3::RIGHT * (static_cast<float>(2 * i - aircraftCount + 1) / 2 * xSpacing);
    const std::string label =
        best5Mode && i < std::ssize(PRESETS) ? std::string(PRESETS[i].name) : fmt::format("AC{}", i + 1);
    const auto plane =
        MuseumAircraft::Spawn(prefab, Node(), {.label = label, .pose = {place}, .speed = spawnSpeed, .trail = TRAIL});
    units.push_back({plane, plane.go->AddComponent<CobraTestController>()});
    // Targets are added in the order of `units`, and DrawOverlay relies on that when it compares
    // currentTarget with an index.
    if (freeCamera) freeCamera->AddTarget(plane.go, label);
  }
  if (freeCamera) freeCamera->currentTarget = aircraftCount / 2;
  _runStartTime = Time::Now();
  // The sweep takes precedence over best5Mode, and sets the start time again through RestartRun.
  autoSweep ? ApplyCurrentSweep() : ApplyParameters(best5Mode);
}

void CobraMuseum::ApplyParameters(bool presets) {
  for (std::size_t i = 0; i < units.size(); ++i) {
    Unit& unit = units[i];
    if (!unit.ctrl) continue;
    // Spreads the values evenly with both ends included: five aircraft over 162 to 178 get 162,
    // 166, 170, 174 and 178.
    unit.varyValue =
        Lerp(varyMin, varyMax, InverseLerp(0, static_cast<float>(units.size() - 1), static_cast<float>(i)));
    // The whole set is replaced each time, so nothing varied by an earlier sweep carries over.
    // Aircraft beyond the last preset fly the defaults.
    unit.ctrl->parameters = presets && i < std::size(PRESETS) ? PRESETS[i].parameters : CobraParameters{};
    // None has a null member pointer, which must not be used for access, hence the test.
    if (!presets && varyParam != None) unit.ctrl->parameters.*VariableOf(varyParam).member = unit.varyValue;
  }
}

// A unit without a controller counts as finished, since it would otherwise hold back the rest.
bool CobraMuseum::AllFinished() const {
  return std::ranges::all_of(units,
                             [](const Unit& unit) { return !unit.ctrl || unit.ctrl->GetRun().stabilityMeasured; });
}

void CobraMuseum::FixedUpdate() {
  if (units.empty()) return;
  if (autoSweep) return HandleAutoSweep();
  // Allows slow aircraft up to twice the interval. With 40 s, the row restarts at 40 s if all have
  // finished, as soon as they do after that, and at 80 s in any case. Zero or less turns restarts
  // off.
  if (restartInterval > 0 && Time::Now() - _runStartTime >= restartInterval * (AllFinished() ? 1 : 2)) RestartRun();
}

// Leaves the parameters alone, so a timed restart flies the same settings again.
void CobraMuseum::RestartRun() {
  for (const Unit& unit : units) {
    unit.plane.Reset();
    if (unit.ctrl) unit.ctrl->ResetTest();
  }
  _runStartTime = Time::Now();
}

void CobraMuseum::ApplyCurrentSweep() {
  // The index must still lie within the table; HandleAutoSweep checks it before each later call.
  const SweepDef& sweep = DEFAULT_SWEEPS[_autoSweepIndex];
  varyParam = sweep.param;
  varyMin = sweep.low;
  varyMax = sweep.high;
  Log::Info("[AutoSweep] {}/{}: {} [{}-{}]", _autoSweepIndex + 1, std::size(DEFAULT_SWEEPS), EnumName(varyParam),
            varyMin, varyMax);
  RestartRun();
  ApplyParameters(/*presets=*/false);
}

void CobraMuseum::HandleAutoSweep() {
  // After the last sweep the index is past the end of the table, so the IsDone test is what keeps
  // a later physics step from recording and advancing again.
  if (IsDone() || (!AllFinished() && Time::Now() - _runStartTime < SWEEP_RUN_LIMIT)) return;
  // Recording comes first, because the next sweep resets the runs and overwrites both the varied
  // values and the index that the rows carry.
  RecordSweepResults();
  ++_autoSweepIndex < std::size(DEFAULT_SWEEPS) ? ApplyCurrentSweep() : SaveSweepLog();
}

// Adds one row per aircraft with a controller, including runs cut off by the time limit, which are
// recorded as they stand. The peak angle of attack occurs both as measured and as points. The
// varied value has three decimals because ranges as narrow as -0.04 to 0.01 would blur with fewer.
void CobraMuseum::RecordSweepResults() {
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (!units[i].ctrl) continue;
    const CobraTestController::Run& run = units[i].ctrl->GetRun();
    const CobraScore& score = run.score;
    _sweepLog += fmt::format("{},{},{},{:.3f},{:.0f},{:.2f},{:.1f},{:.1f},{:.1f},{:.1f},{:.1f},{:.1f},{:.1f},{:.1f}\n",
                             _autoSweepIndex, EnumName(varyParam), i, units[i].varyValue, run.peakAOA,
                             run.highAOADuration, run.ScoreTotal(), score.pathDev, score.altMatch, score.headingMatch,
                             score.peakAOA, score.highAOADuration, score.stability, score.level);
  }
}

void CobraMuseum::SaveSweepLog() {
  // The local time in the name, down to the second, keeps a sweep from overwriting the results of
  // an earlier one.
  autoSweepLogPath = Files::DataFolder() / LocalTimeText("cobra_sweep_%Y%m%d_%H%M%S.csv");
  const bool saved = Files::Write(autoSweepLogPath, _sweepLog);
  if (saved) {
    Log::Info("[AutoSweep] DONE. Results: {}", autoSweepLogPath.string());
  } else {
    Log::Warning("[AutoSweep] save failed: cannot write {}", autoSweepLogPath.string());
  }
  // A sweep whose results could not be written ends as a failure, even though all its runs were
  // flown.
  Finish(saved);
}

// Needs a unit with a controller and an aeroplane, which DrawOverlay checks before calling.
std::string CobraMuseum::StatusText(const Unit& unit) const {
  const CobraTestController::Run& run = unit.ctrl->GetRun();
  return fmt::format("{}{}  [{}]  {:.0f}m/s  {:.1f}G  AOA:{:.0f}° peak:{:.0f}", unit.plane.setup.label,
                     fmt::format(fmt::runtime(VariableOf(varyParam).label), unit.varyValue), EnumName(run.phase),
                     unit.plane.Speed(), unit.plane.aircraft->G(), run.currentAOA, run.peakAOA);
}

// The row is too close for a line of figures over each aircraft, so each carries only its name, and their figures stand
// in a list, in the order of the row, with the followed one's in yellow.
void CobraMuseum::DrawOverlay() {
  Vec2 line = FlightOverlay::BELOW_CAMERA_HELP;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const Unit& unit = units[i];
    if (!unit.plane.IsAeroplane() || !unit.ctrl) continue;
    const std::string& label = unit.plane.setup.label;
    // Without a place on the screen only the floating name is left out; the aircraft keeps its
    // line in the list.
    if (const auto place = FlightOverlay::ScreenPlace(unit.plane.go->Position() + Vec3::UP * LABEL_HEIGHT)) {
      // Moves the text left by half its width to centre it over the aircraft.
      FlightOverlay::Write(*place - Vec2{DevOverlay::LabelSize(label).x / 2, 0}, label);
    }
    const bool followed = freeCamera && freeCamera->currentTarget == static_cast<int>(i);
    const Color color = followed ? Color::YELLOW : Color{};
    FlightOverlay::Write(line, StatusText(unit), color);
    line.y += FlightOverlay::LINE_HEIGHT;
    const CobraTestController::Run& run = unit.ctrl->GetRun();
    // The score takes a line of its own only once the run is done, and pushes the rest of the list
    // down.
    if (run.phase != CobraTestController::Phase::Done) continue;
    FlightOverlay::Write(line + Vec2{SCORE_INDENT, 0}, ScoreText(run), color);
    line.y += FlightOverlay::LINE_HEIGHT;
  }
}

}  // namespace velkor
