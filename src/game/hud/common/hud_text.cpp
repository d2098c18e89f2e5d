/*
 * Appends numbers and coloured words to the caller's string. The padded forms note the length
 * before they write, and PadFrom inserts the padding at that point, so text that was already there
 * does not count towards the width.
 */
#include "game/hud/common/hud_text.h"

#include <fmt/format.h>

namespace velkor {
namespace {

// Text that is already as wide as asked, or wider, is left whole.
void PadFrom(std::string& text, std::size_t start, int width, char padding) {
  const int missing = width - static_cast<int>(text.size() - start);
  if (missing > 0) text.insert(start, missing, padding);
}

}  // namespace

void AppendPaddedInt(std::string& text, float value, int width, char padding) {
  const std::size_t start = text.size();
  fmt::format_to(std::back_inserter(text), "{}", RoundToInt(value));
  PadFrom(text, start, width, padding);
}

void AppendPaddedF1(std::string& text, float value, int width, bool forceSign) {
  const std::size_t start = text.size();
  // Sign and digits come from one rounded integer: -0.04 becomes 0 and prints as 0.0 without a
  // minus. The sign is written separately because -3 tenths has a whole part of 0, which would
  // lose it.
  const long long tenths = RoundToInt(value * 10);
  const char* sign = tenths < 0 ? "-" : forceSign ? "+" : "";
  fmt::format_to(std::back_inserter(text), "{}{}.{}", sign, std::abs(tenths) / 10, std::abs(tenths) % 10);
  PadFrom(text, start, width, ' ');
}

void AppendDistance(std::string& text, float metres) {
  if (metres >= 1000) {
    AppendPaddedF1(text, metres / 1000);
    text += "km";
  } else {
    AppendPaddedInt(text, metres);
    text += 'm';
  }
}

void AppendColored(std::string& text, std::string_view words, Color color) {
  fmt::format_to(std::back_inserter(text), "<color=#{}>{}</color>", color.ToHex(), words);
}

}  // namespace velkor
