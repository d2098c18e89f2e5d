#pragma once

#include <array>
#include <memory>

#include "engine/script/script_realm.h"

namespace velkor {

/// The JavaScript world of one mission: plain JavaScript, the groups of `MissionApi`, handlers and timers, and nothing
/// else. A script that breaks a bound is stopped with a line in the log, and the game goes on without it.
class MissionSandbox {
 public:
  /// A load searches the map for the mission's places: the game's own missions take up to a fifth of a second on a
  /// fast machine, and a slow one may need ten times as long.
  static constexpr double LOAD_SECONDS = 5;
  static constexpr double FRAME_SECONDS = 0.25;
  /// A script that keeps to its frame's bound may still take the game's frames from it: over the last frames of a
  /// window it may have this much in all.
  static constexpr int WINDOW_FRAMES = 60;
  static constexpr double WINDOW_SECONDS = 0.6;
  static const std::string_view PRELUDE;

  MissionSandbox();

  /// Ends any sandbox before it, and resets `MissionApi`.
  static std::shared_ptr<MissionSandbox> Start();
  static std::shared_ptr<MissionSandbox> Current();

  /// Nothing of the script runs after this, and its HUD and cameras are off.
  static void EndRound();

  // Both throw `ScriptError`.
  void Eval(std::string_view code) { EvalString(code); }
  std::string EvalString(std::string_view expression);

  /// Runs the waiting events, then the timers that are due, then the update handlers.
  void Frame();

  void Stop(std::string reason) { _realm.Stop(std::move(reason)); }
  bool IsStopped() const { return _realm.IsStopped(); }

 private:
  ScriptRealm _realm;
  Connection _rejected;
  std::array<double, WINDOW_FRAMES> _frameSeconds{};  ///< a ring, by frame
  std::size_t _frames = 0;
};

}  // namespace velkor
