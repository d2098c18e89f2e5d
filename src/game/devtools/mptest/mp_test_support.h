#pragma once

// What the files of the multiplayer test driver share: its clock and the forms of its log values.

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/vector.h"
#include "game/core/game_types.h"

namespace velkor::mptest {

/// Seconds of the wall clock since the program started. The waits of two games meet on it: a headless game's own
/// clocks are virtual and run as fast as its frames do.
double RealSinceStart();

inline std::string_view TrueFalse(bool value) { return value ? "True" : "False"; }

/// A position as "(x, y, z)" with that many decimals.
inline std::string Vec(Vec3 v, int decimals = 0) {
  return fmt::format("({:.{}f}, {:.{}f}, {:.{}f})", v.x, decimals, v.y, decimals, v.z, decimals);
}
inline std::string Whole(Vec3 v) { return Vec(v, 0); }

/// Euler angles in degrees, each within [0, 360), with one decimal.
std::string Angles(Vec3 degrees);

/// The `Team` of that member name, or none.
std::optional<Team> TeamNamed(std::string_view name);

/// The game state's member name, "Main" without a main controller.
std::string_view GameStateName();
/// The main controller exists and plays in that state.
bool InState(GameState state);
/// The round's result is on the screen.
inline bool ResultShown() { return InState(GameState::Result); }

}  // namespace velkor::mptest
