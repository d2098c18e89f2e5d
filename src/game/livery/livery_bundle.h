#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/livery/vehicle_decal_set.h"

namespace velkor {

struct LiveryFormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// All of the player's liveries as one text, which the cloud save uploads and merges. A header line "LIV1", then for
/// each livery a line of its fields and one line for each stamp, fields parted by tabs. The text is the same for the
/// same liveries, so that the cloud save can tell by its bytes whether anything changed. Fields that a later version
/// adds ride along in `extra` and are written back.
struct LiveryBundle {
  std::vector<LiveryEntry> entries;

  static constexpr std::string_view HEADER = "LIV1";

  /// Entries sorted by vehicle and preset; the list itself keeps its order.
  std::string Serialize() const;
  /// Empty text gives an empty bundle. Throws `LiveryFormatError`, and then nothing of the text is to be merged.
  static LiveryBundle Parse(std::string_view text);
};

/// A float as the bundle writes it: 7 significant digits when they read back to the same float, else 9; exponent form
/// below 1e-5 and from 10 to the number of digits on ("1E-06", "1E+07").
std::string LiveryFloatText(float value);

}  // namespace velkor
