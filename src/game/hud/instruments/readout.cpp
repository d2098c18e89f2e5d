/*
 * Turns measurements into smoothed panel figures, and numbers into padded text.
 */
#include "game/hud/instruments/readout.h"

#include "engine/base/text.h"
#include "engine/scene/fields.h"
#include "engine/ui/text.h"
#include "game/hud/instruments/gauges.h"

namespace velkor {

std::string FormatDigits(float value, int digits) {
  const int whole = RoundToInt(std::round(value));
  // The width counts the minus sign, so negatives get one more place: -5 with three digits gives
  // "-005".
  return fmt::format("{:0{}}", whole, digits + (whole < 0 ? 1 : 0));
}

std::string FormatPadded(float value, int decimals, int width) {
  return fmt::format("{:>{}}", FormatFixed(value, decimals), width);
}

void Readout::Describe(Fields& fields) { VELKOR_FIELDS(fields, filterFactor, amplitude, offset, text, gauges); }

float Readout::Follow(float measured) {
  // Share is called only for finite input, so a bad first figure does not use up the unsmoothed
  // start.
  if (std::isfinite(measured)) value = Lerp(value, offset + amplitude * measured, Share());
  return value;
}

float Readout::FollowAngle(float degrees) {
  // At a quarter share, 350 moves toward 10 by 5, to 355; fmod keeps repeated turns from growing
  // past 360.
  if (std::isfinite(degrees)) value = std::fmod(LerpAngle(value, degrees + offset, Share()), 360.0f);
  return value;
}

void Readout::Show(std::string_view figure) const {
  if (text) text->SetText(figure);
  for (const auto gauge : gauges) {
    if (gauge) gauge->SetValue(value);
  }
}

}  // namespace velkor
