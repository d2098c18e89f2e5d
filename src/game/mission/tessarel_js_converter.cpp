/*
 * Runs mission scripts in the sandbox and passes what they declare to the stage, the mission
 * settings and the editor's grid. `ParseMapName` starts a sandbox and a fresh context, runs the
 * script with its `Init` and keeps `SpawnUnits` on the global object; `ExecuteSpawnUnits` and
 * `ExecuteSpawnUnitsGameplay` call that kept function, so reading has to come first.
 * `ExecuteGameplayMission` runs a script in a single step instead. The getters and the `Apply`
 * methods answer from `_context`, and `_loadFailure` carries the reason of a failure from one step
 * to the next.
 */
#include "game/mission/tessarel_js_converter.h"

#include "engine/base/log.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/stage/stage.h"
#include "game/mission/api/mission_api.h"
#include "game/mission/mission_grid.h"
#include "game/mission/mission_sandbox.h"
#include "game/mission/spawnable_unit_database.h"
#include "game/mission/text/mission_draft.h"
#include "game/mission/text/mission_text.h"

namespace velkor {
namespace {

const RegisterTypes<TessarelJSConverter> registered;

constexpr std::string_view CALL_INIT = "if (typeof Init === 'function') Init();";
/// A mission that is read for a match must have both functions, and its `Init` must not fail. What is wrong is kept to
/// be asked for, while reading goes on as it would.
constexpr std::string_view READ_INIT = R"js({
  const fail = why => Reflect.defineProperty(globalThis, '__missionFailure', {value: String(why)});
  if (typeof SpawnUnits !== 'function') fail('the mission has no function SpawnUnits');
  if (typeof Init !== 'function') fail('the mission has no function Init');
  else Promise.resolve(Init()).catch(error => { fail(`Init failed: ${error}`); throw error; });
})js";
// The property is defined as neither writable nor configurable, so the first reason stands: a
// script without both functions is reported as lacking `SpawnUnits`. The empty string means that
// nothing was recorded.
constexpr std::string_view READ_FAILURE = "globalThis.__missionFailure ?? ''";
constexpr std::string_view CALL_SPAWN = "if (typeof SpawnUnits === 'function') SpawnUnits();";
// The script's functions live in the scope that `Wrap` puts round them and are out of reach once
// it has run. The global copy is what a later evaluation can call.
constexpr std::string_view KEEP_SPAWN = "if (typeof SpawnUnits === 'function') globalThis.__SpawnUnits = SpawnUnits;";
constexpr std::string_view CALL_KEPT_SPAWN =
    "if (typeof globalThis.__SpawnUnits === 'function') globalThis.__SpawnUnits();";

std::optional<StartPoint> InScene(const auto& starts, const auto& key) {
  const auto found = starts.find(key);
  if (found == starts.end()) return {};
  // Stored starts are absolute and are converted at each request, so the result belongs to the
  // scene's origin at that moment.
  return StartPoint{FloatingOrigin::ToScene(found->second.position), found->second.rotY};
}

}  // namespace

void TessarelJSConverter::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, spawnableUnitDatabase, objectDatabase, missilePairSpawnerPrefab, missileWaveSpawnerPrefab);
}

bool& TessarelJSConverter::PresentationMode() {
  static WorldLocal<bool> presenting;
  return *presenting;
}

void TessarelJSConverter::Awake() {
  Instance = this;
  MissionScript::Instance = this;
  // Without the file `_commonJS` stays empty, and scripts run with nothing before them.
  if (const auto common = GameAssetCatalog::GetMissionScript("Common.js")) _commonJS = common->text;
  Listen(MatchEvents::Get().matchEnded, [] { MissionSandbox::EndRound(); });
  Listen(MatchEvents::Get().returningToMenu, [] { MissionApi::Reset(); });
}

std::string TessarelJSConverter::Wrap(std::string_view script, std::string_view ending) const {
  // Common code, script and ending share one scope, so the ending can see `Init` and `SpawnUnits`
  // without their being global. The line break after the script matters: a last line that is a
  // `//` comment would otherwise swallow the ending.
  return fmt::format("\n(function() {{\n{}\n{}\n\n{}\n}})();", _commonJS, script, ending);
}

bool TessarelJSConverter::Evaluate(std::string_view code, std::string_view failure) {
  try {
    MissionApi::SetContext(_context);
    // The world is prepared only for a mission that is really played here, not for one that is
    // just read or shown.
    if (_context->isGameplay && !PresentationMode()) MissionApi::EnsureWorld();
    MissionSandbox::Current()->Eval(code);
    return true;
  } catch (const ScriptError& error) {
    // Set before the test for a stopped sandbox, so that a stopped script counts as failed
    // although nothing is logged here. A later run that succeeds does not clear it.
    _loadFailure = ScriptValue::ToLabel(error.what());
    if (MissionSandbox::Current()->IsStopped()) return false;  // the sandbox has said why
    Log::Warning("[TessarelJSConverter] {}: {}", failure, ScriptValue::ToLabel(error.what()));
    return false;
  }
}

std::string TessarelJSConverter::ParseMapName(std::string_view script) {
  // Cleared before the test for an empty script, which therefore reports no failure left by an
  // earlier one. The former context stays in place in that case.
  _loadFailure.clear();
  if (script.empty()) return {};
  _context = std::make_shared<MissionContext>();
  const auto sandbox = MissionSandbox::Start();
  // `Init` is called before `SpawnUnits` is kept. If it throws at once, nothing is kept, and the
  // return skips the text scan as well.
  if (!Evaluate(Wrap(script, fmt::format("{}\n{}", READ_INIT, KEEP_SPAWN)), "JS parsing error")) return {};
  // Comes after the run because it fills gaps only: what `Init` has set wins over what the text
  // says, and a call in a branch that was not taken can still supply a value.
  MissionText::ScanUnsetSettings(script, *_context);
  try {
    // Fetches a reason that was recorded without stopping the script. The map name is returned
    // even then, so a caller that needs a playable mission must also ask `LoadFailure`.
    _loadFailure = ScriptValue::ToLabel(sandbox->EvalString(READ_FAILURE));
  } catch (const ScriptError& error) {
    _loadFailure = ScriptValue::ToLabel(error.what());
  }
  return _context->mapName;
}

std::vector<SpawnData> TessarelJSConverter::ExecuteSpawnUnits() {
  if (!MissionSandbox::Current()) return {};
  Evaluate(CALL_KEPT_SPAWN, "SpawnUnits error");
  // The list comes back even if `SpawnUnits` failed halfway, with what was added until then;
  // `_loadFailure` tells the two cases apart.
  return _context->spawnList;
}

void TessarelJSConverter::ExecuteSpawnUnitsGameplay() {
  // Must precede the evaluation, which looks at `isGameplay` to decide whether to prepare the
  // world.
  Promote();
  PushSettingsToStage();
  if (MissionSandbox::Current()) Evaluate(CALL_KEPT_SPAWN, "SpawnUnits gameplay error");
}

void TessarelJSConverter::ExecuteGameplayMission(std::string_view script, bool callInit) {
  if (script.empty()) return Log::Error("[TessarelJSConverter] Empty JS code");
  _context = std::make_shared<MissionContext>();
  Promote();
  MissionSandbox::Start();
  // With `callInit` false the script's `Init` is declared but not called. `SpawnUnits` is called
  // within the same scope, so no global copy is needed.
  Evaluate(Wrap(script, fmt::format("{}\n{}", callInit ? CALL_INIT : "", CALL_SPAWN)), "Gameplay mission error");
}

std::string TessarelJSConverter::ConvertToJS() const { return velkor::ConvertToJS(MissionGrid::Get().Draft()); }

void TessarelJSConverter::SaveJS(std::string_view key) const { MissionText::SaveJS(ConvertToJS(), key); }

void TessarelJSConverter::LoadJS() {
  const std::string script = MissionText::GetSavedJS();
  if (script.empty()) return;
  // Laying out what a broken script gave, or the part of its spawn list that it gave before it failed, would first
  // clear what stands on the grid.
  const auto failed = [this] {
    if (_loadFailure.empty()) return false;
    Log::Error("[TessarelJSConverter] The saved mission cannot be loaded: {}", _loadFailure);
    return true;
  };
  // The returned name is not used; the call is made for the context it fills and the `SpawnUnits`
  // it keeps.
  ParseMapName(script);
  if (failed()) return;
  const std::vector<SpawnData> units = ExecuteSpawnUnits();
  if (failed()) return;
  // The objects too, which the grid would otherwise lose: the clearing takes them away with the units.
  if (!MissionGrid::Get().SpawnFromDataList(units, GetObjectDataList()))
    Log::Warning("[TessarelJSConverter] No Tessarel found.");
}

void TessarelJSConverter::Promote() const {
  // Acts on the present context, so it has to be called again after a new one is made. The assets
  // below are given by position.
  _context->isGameplay = true;
  _context->assets = {spawnableUnitDatabase, objectDatabase, missilePairSpawnerPrefab, missileWaveSpawnerPrefab};
}

void TessarelJSConverter::PushSettingsToStage() const {
  // Done before the stage is looked up, so it takes effect even when there is none.
  if (_context->suspendFloatingOrigin) _context->SetFloatingOrigin(false);
  const Ref<Stage> stage = Stage::Instance;
  if (!stage) return;
  stage->revealAllEnemyPositions = _context->revealAllEnemies.value_or(stage->revealAllEnemyPositions);
  // A peer that only presents gets `Manual` whatever the script says. A script that asks for
  // `SurviveForTime` thus leaves that peer's survival time untouched as well.
  const auto goal = PresentationMode() ? WinConditionType::Manual : _context->winCondition;
  stage->winCondition = goal.value_or(stage->winCondition);
  if (goal == WinConditionType::SurviveForTime) stage->winConditionSurviveTime = _context->winConditionSurviveSeconds;
}

void TessarelJSConverter::ApplyTimeAndWeather() const {
  const MissionContext& read = *_context;
  // A negative hour means that no time was set. Otherwise 6 hours and 30 minutes become 6.5. The
  // weather is passed on in both cases.
  if (read.timeHours >= 0)
    WeatherTimeManager::SetTimeOfDay(static_cast<float>(read.timeHours + read.timeMinutes / 60.0));
  WeatherTimeManager::SetWeather(read.weatherName);
}

void TessarelJSConverter::ApplyMissionSettings(MissionSettings& settings) const {
  settings.winCondition = _context->winCondition.value_or(settings.winCondition);
  settings.playerType = _context->playerType.value_or(settings.playerType);
  settings.playerTeam = ScriptedPlayerTeam().value_or(settings.playerTeam);
  // Unlike the three settings above, which keep their present value when the script is silent,
  // this one then becomes true.
  settings.revealAllEnemies = _context->revealAllEnemies.value_or(true);
}

void TessarelJSConverter::ApplyPlayerStartPositions() const {
  for (const auto& [key, start] : _context->playerStartSlots) {
    // Other slots are not applied to the map; they are had from `TryGetPlayerStartSlot`.
    if (const auto [type, slot] = key; slot == 0) MissionContext::MoveMapStart(type, start);
  }
}

std::optional<Team> TessarelJSConverter::ScriptedPlayerTeam() const {
  // `playerTeam` holds a value even if the script chose none, so `playerType` serves as the sign
  // that it did.
  return _context->playerType ? std::optional(_context->playerTeam) : std::nullopt;
}

bool TessarelJSConverter::HasExplicitPlayerStart(PlayerUnitType type) const {
  // A start in any slot counts, not just slot 0.
  return std::ranges::any_of(_context->playerStartSlots, [&](const auto& entry) { return entry.first.first == type; });
}

std::optional<StartPoint> TessarelJSConverter::TryGetPlayerStartSlot(PlayerUnitType type, int slot) const {
  return InScene(_context->playerStartSlots, std::pair(type, slot));
}

std::optional<StartPoint> TessarelJSConverter::TryGetTeamStartPosition(int team, PlayerUnitType type) const {
  return InScene(_context->teamStartPositions, std::pair(team, type));
}

}  // namespace velkor
