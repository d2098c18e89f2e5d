#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/base/vector.h"

namespace velkor::ProbeOutput {

/// Where a probe keeps what it writes: a folder of the player's data folder, under a name made safe.
std::filesystem::path FileFor(std::string_view name);

/// Saves the picture of the frame as a PNG under `FileFor(name)`, and logs where. A failure is a warning.
void Screenshot(std::string_view name);

/// "(x, y, z)" with `decimals` for each.
std::string VectorText(Vec3 value, int decimals = 2);

/// The name of a layer, as the probes print it: "Ground", "Armor", or "Layer" and its number for one with no name.
std::string LayerName(int layer);

/// "True" or "False".
inline std::string_view BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace velkor::ProbeOutput
