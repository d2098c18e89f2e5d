#pragma once

#include "engine/base/json.h"

namespace velkor::bake {

/// Fills an assembly's parameters into its parts. A text "$name" becomes the value of that parameter, "Gear$name" ends
/// in it, and "=2*(r+0.1)" is worked out. Throws JsonError for an unknown name or a bad sum.
Json FillParameters(const Json& parts, const Json& parameters);

}  // namespace velkor::bake
