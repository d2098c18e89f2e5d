#pragma once

// How the scenarios of the multiplayer test driver write their values: "True" or "False", vectors as "(x, y, z)" with
// a fixed count of decimals, and the wall clock since the program started, which the waits of two games share.

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "engine/base/vector.h"

namespace velkor::mptest {

inline std::string_view TrueFalse(bool value) { return value ? "True" : "False"; }

/// "(x, y, z)" with `decimals` after the point.
inline std::string VectorText(Vec3 v, int decimals) {
  return fmt::format("({:.{}f}, {:.{}f}, {:.{}f})", v.x, decimals, v.y, decimals, v.z, decimals);
}

/// A name without the "(Clone)" that a copy of a template carries.
inline std::string WithoutClone(std::string name) {
  constexpr std::string_view CLONE = "(Clone)";
  for (std::size_t at; (at = name.find(CLONE)) != std::string::npos;) name.erase(at, CLONE.size());
  return name;
}

/// Seconds of the wall clock since the program started.
double RealSinceStart();

}  // namespace velkor::mptest
