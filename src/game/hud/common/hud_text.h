#pragma once

#include <string>
#include <string_view>

#include "engine/base/color.h"

namespace velkor {

// How the HUD writes numbers. All of it appends, so that one string can be used again and again. Halves round to even.

/// Right-aligned in `width` characters.
void AppendPaddedInt(std::string& text, float value, int width = 0, char padding = ' ');
/// With one decimal. The sign is that of the rounded value.
void AppendPaddedF1(std::string& text, float value, int width = 0, bool forceSign = false);
/// "850m", and from 1000 m on "12.5km".
void AppendDistance(std::string& text, float metres);
/// In a colour tag.
void AppendColored(std::string& text, std::string_view words, Color color);

}  // namespace velkor
