#pragma once

#include <string_view>

#include "bake/common/image.h"

namespace velkor::bake {

/// Draws an SVG document at the size it states, or at `width` pixels across if that is above zero.
Image RenderSvg(std::string_view svg, int width = 0);

}  // namespace velkor::bake
