/*
 * Holds the one running mission script and carries calls between it and the game. `Start` replaces
 * the sandbox and the constructor binds the host functions and runs the prelude; after that
 * `EvalString` loads code and `Frame` drives its handlers. Errors from either path end in the log,
 * and a script that gets stopped also has its cut scene ended.
 */
#include "game/mission/mission_sandbox.h"

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/world_local.h"
#include "game/mission/api/mission_api.h"
#include "game/mission/cinematic_manager.h"
#include "game/mission/mission_world.h"

namespace velkor {
namespace {

WorldLocal<std::shared_ptr<MissionSandbox>> current;

void LogUncaught(std::string_view error) { MissionApi::LogLine(fmt::format("[Mission] [error] {}", error)); }

/// Said however much the script has logged. It can no longer end a cut scene, which would keep the controls.
void OnStopped(const ScriptError& reason) {
  Log::Warning("[Mission] [error] stopped: {}", reason.what());
  CinematicManager::EndIfPlaying();
}

}  // namespace

MissionSandbox::MissionSandbox() {
  using Arguments = std::span<const std::string>;
  _rejected = _realm.unhandledRejection.Connect(LogUncaught);
  // The bindings must stand before the prelude is run, since it takes all three as arguments and
  // asks for the time at once.
  _realm.Bind("hostCall", [](Arguments arguments) { return MissionApi::Call(arguments[0], arguments[1]); });
  _realm.Bind("hostOps", [](Arguments) { return MissionApi::Ops(); });
  _realm.Bind("hostRandom", [](Arguments) { return FormatShortest(Random().Value()); });
  _realm.Eval(PRELUDE, "prelude", LOAD_SECONDS);
}

std::shared_ptr<MissionSandbox> MissionSandbox::Start() {
  // The old sandbox goes before the API is reset, and the new one is built after, because its
  // prelude already calls the API. Should the constructor throw, `current` stays empty.
  current->reset();
  MissionApi::Reset();
  return *current = std::make_shared<MissionSandbox>();
}

std::shared_ptr<MissionSandbox> MissionSandbox::Current() { return *current; }

void MissionSandbox::EndRound() {
  current->reset();
  if (const auto world = MissionApi::CurrentWorld()) world->HideScreenLayer();
}

std::string MissionSandbox::EvalString(std::string_view expression) {
  // Remembered so that the stop is reported by the call that caused it, and not again by later
  // calls on a stopped realm.
  const bool wasStopped = IsStopped();
  try {
    return _realm.Eval(expression, "chunk", LOAD_SECONDS);
  } catch (const ScriptError& error) {
    if (IsStopped() && !wasStopped) OnStopped(error);
    throw;
  }
}

void MissionSandbox::Frame() {
  if (IsStopped()) return;
  try {
    _realm.Call("__missionFrame", FRAME_SECONDS);
  } catch (const ScriptError& error) {
    // An error that leaves the realm running is just logged, and the next frame is run as usual.
    IsStopped() ? OnStopped(error) : LogUncaught(error.what());
  }
}

}  // namespace velkor
