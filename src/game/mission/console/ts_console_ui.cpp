/*
 * Runs JavaScript typed into the in-game console and shows the outcome as text. Both buttons go
 * through Show and Evaluate to one script realm, which is made on first need and kept, so globals
 * last from run to run. Scripts reach the game through a single native function, __bridge, whose
 * calls CallBridge looks up in the method tables; the same tables supply the names registered in
 * the realm. Arguments and results cross as JSON text.
 */
#include "game/mission/console/ts_console_ui.h"

#include "engine/input/input.h"
#include "engine/scene/register.h"
#include "engine/script/script_realm.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text_field.h"
#include "game/mission/api/script_methods.h"
#include "game/mission/console/script_bridges.h"
#include "game/mission/mission_context.h"
#include "game/mission/mission_sandbox.h"

namespace velkor {
namespace {

const RegisterTypes<TSConsoleUI> registered;

/// Takes the bridges' method names.
constexpr std::string_view REGISTER_BRIDGES = R"js(
(names => {
  const call = (object, method, args) =>
      JSON.parse(__bridge(object, method, JSON.stringify(args))) ?? (method === 'spawnUnit' ? null : undefined);
  for (const object in names) {
    globalThis[object] = Object.fromEntries(names[object].map(method => [method, (...args) => call(object, method, args)]));
  }
  const {loadMap, isReady} = mission, waiting = [];
  Object.defineProperty(mission, 'isReady', {get: isReady});
  mission.loadMap = async name => loadMap(name) && new Promise(resolve => waiting.push(resolve));
  globalThis.__mapLoaded = () => waiting.shift()?.(true);
}))js";

// The indirect eval looks names up in the global scope, where the mission's code has declared
// them, and typeof does not throw for a missing one. Each function has its own try, so a failing
// Init still lets SpawnUnits and SetGoal run, and each gives one line such as "Init: OK".
constexpr std::string_view RUN_LIFECYCLE = R"js(
['Init', 'SpawnUnits', 'SetGoal'].filter(name => (0, eval)(`typeof ${name}`) === 'function').map(name => {
  try { (0, eval)(name)(); return `${name}: OK`; } catch (error) { return `${name}: ${error.message}`; }
}).join('\n') || 'No lifecycle functions found')js";

/// Takes the code as a string.
constexpr std::string_view SHOW_VALUE = R"js(
(__code => {
  try {
    const __value = eval(__code);
    return __value === undefined ? 'OK' : typeof __value === 'string' ? __value : JSON.stringify(__value);
  } catch (error) {
    return `ERROR: ${error.message}`;
  }
}))js";

// An entry here is enough to offer a function, since the table serves both registration and
// lookup. It must be static, because the returned span points into it.
std::span<const ScriptMethod<MissionBridge>> MissionBridgeMethods() {
  using M = MissionBridge;
  // clang-format off
  static const ScriptMethod<M> METHODS[] = {
      {"spawnUnit", &M::SpawnUnit, {"unitId", "x", "y", "z", {"rotY", 0}, {"team", 3}, {"isPlayer", false},
                                    {"hpMultiplier", 1}, {"speedMultiplier", 1}, {"soldierWeapon", ""}, {"loadout", 0}}},
      {"setUnitPath", &M::SetUnitPath, {"unit", "path"}},
      {"setUnitHoldPosition", &M::SetUnitHoldPosition, {"unit", "hold"}},
      {"setCombatMode", &M::SetCombatMode, {"unit", "mode"}},
      {"eliminateAll", &M::EliminateAll},
      {"survive", &M::Survive, {"seconds"}},
      {"manual", &M::Manual},
      {"win", &M::Win},
      {"fail", &M::Fail},
      {"setRevealAllEnemies", &M::SetRevealAllEnemies, {"reveal"}},
      {"setTime", &M::SetTime, {"hour", "minute"}},
      {"setWeather", &M::SetWeather, {"name"}},
      {"listWeather", &M::ListWeather},
      {"listUnits", &M::ListUnits},
      {"listSoldierWeapons", &M::ListSoldierWeapons},
      {"listMaps", &M::ListMaps},
      {"startMission", &M::StartMission, {"mapName"}},
      {"isReady", &M::IsReady},
      {"loadMap", &M::LoadMap, {"mapName"}},
      {"enemyCount", &M::EnemyCount},
      {"allyCount", &M::AllyCount},
      {"playCount", &MissionContext::PlayCount},
      {"wasLastDrone", &MissionContext::WasLastDrone},
      {"setLastDrone", &MissionContext::SetLastDrone, {"v"}},
  };
  // clang-format on
  return METHODS;
}

std::span<const ScriptMethod<SpawnBridge>> SpawnBridgeMethods() {
  static const ScriptMethod<SpawnBridge> METHODS[] = {
      {"spawnUnitFull", &SpawnBridge::SpawnUnitFull, {"unitId", "x", "y", "z", "rotY"}},
      {"spawnUnit", &SpawnBridge::SpawnUnit, {"unitId", "x", "y", "z"}},
      {"unit", &SpawnBridge::SpawnUnit, {"unitId", "x", "y", "z"}},
      {"list", &SpawnBridge::List},
  };
  return METHODS;
}

}  // namespace

TSConsoleUI::TSConsoleUI() = default;
// Defined where script_realm.h has made ScriptRealm a complete type, which deleting the realm
// requires.
TSConsoleUI::~TSConsoleUI() = default;

void TSConsoleUI::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, spawnBridge, missionBridge, codeInput, outputText, runButton, evalButton, panel);
}

void TSConsoleUI::Start() {
  Listen(runButton->clicked, &TSConsoleUI::RunAsMission);
  Listen(evalButton->clicked, &TSConsoleUI::RunEval);
  // Each signal resolves the oldest promise that loadMap left waiting. In a fresh realm none is
  // waiting, and the call does nothing.
  Listen(missionBridge->mapLoaded, [this] { Evaluate("__mapLoaded()"); });
}

void TSConsoleUI::Update() {
  if (!Input::WasPressed(Key::F12)) return;
  panel->SetActive(!panel->IsActiveSelf());
  if (panel->IsActiveSelf()) {
    // Recorded only on opening, because by closing time the console itself has freed the cursor. A
    // locked cursor is freed on opening and locked again on closing; one that was free is left
    // alone.
    _cursorWasLocked = Input::IsCursorLocked();
    codeInput->BeginEditing();
  }
  if (_cursorWasLocked) Input::SetCursorLocked(!panel->IsActiveSelf());
}

void TSConsoleUI::RunAsMission() {
  Show([this] {
    // The code runs first so that its functions exist for the lifecycle step. If it throws, that
    // step is skipped and Show prints the error.
    Evaluate(codeInput->Value());
    return Evaluate(RUN_LIFECYCLE);
  });
}

void TSConsoleUI::RunEval() {
  // Dumping the code as JSON makes it a quoted string literal, so its own quotes and line breaks
  // cannot end the call early. Typing 1+1 shows 2. The eval is a direct one inside a function, so
  // a const or let declared here is gone afterwards, unlike in RunAsMission.
  Show([this] { return Evaluate(fmt::format("{}({})", SHOW_VALUE, Json(codeInput->Value()).Dump())); });
}

void TSConsoleUI::Show(const std::function<std::string()>& run) {
  try {
    // ToLabel keeps a huge result from flooding the text field by cutting it to 4096 bytes.
    outputText->SetValue(ScriptValue::ToLabel(run()));
  } catch (const ScriptError& error) {
    outputText->SetValue(fmt::format("ERROR: {}", error.what()));
  }
}

std::string TSConsoleUI::Evaluate(std::string_view code) {
  return Realm().Eval(code, "chunk", MissionSandbox::LOAD_SECONDS);
}

ScriptRealm& TSConsoleUI::Realm() {
  // A stopped realm is replaced, and its globals are lost with it. The handle table belongs to the
  // console and not to the realm, so handle numbers stay valid across the change.
  if (_realm && !_realm->IsStopped()) return *_realm;
  _realm = std::make_unique<ScriptRealm>();
  _realm->Bind("__bridge", [this](std::span<const std::string> arguments) {
    if (arguments.size() != 3) throw MissionApiException("unknown function");
    // The script side parses this text and turns null into undefined, except for spawnUnit, where
    // null tells the caller that no unit came.
    return CallBridge(arguments[0], arguments[1], arguments[2]).Dump();
  });
  const Json names =
      Json::Object({{"mission", NamesOf(MissionBridgeMethods())}, {"spawn", NamesOf(SpawnBridgeMethods())}});
  // Registration also makes mission.isReady a property and mission.loadMap a function that returns
  // a promise. The script is passed as an argument and not as the format string, where its braces
  // would be read as placeholders.
  _realm->Eval(fmt::format("{}({})", REGISTER_BRIDGES, names.Dump()), "bridges", MissionSandbox::LOAD_SECONDS);
  return *_realm;
}

Json TSConsoleUI::CallBridge(std::string_view object, std::string_view method, std::string_view argsJson) {
  const ScriptArgs args(argsJson, _handles);
  // Any object name but "spawn" goes to the mission table, which fits the two names registered in
  // Realm.
  return object == "spawn" ? FindFunction(SpawnBridgeMethods(), method).call(*spawnBridge, args)
                           : FindFunction(MissionBridgeMethods(), method).call(*missionBridge, args);
}

}  // namespace velkor
