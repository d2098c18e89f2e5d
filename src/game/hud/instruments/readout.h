#pragma once

#include <string>

#include "engine/scene/component.h"

namespace velkor {

class Gauge;
class Text;

/// The nearest whole number, with zeros in front up to `digits`: "007", "-012".
std::string FormatDigits(float value, int digits);

/// With spaces in front up to `width`.
std::string FormatPadded(float value, int decimals, int width);

/// One figure of an instrument panel: scaled to its unit, smoothed, and shown by a text and any number of gauges.
struct Readout {
  float filterFactor = 0.25f;  ///< share of the gap that one update closes
  float amplitude = 1;
  float offset = 0;
  Ref<Text> text;
  std::vector<Ref<Gauge>> gauges;

  void Describe(Fields& fields);

  float value = 0;

  /// These return the new value. What is not a number is ignored.
  float Follow(float measured);
  float FollowAngle(float degrees);  ///< the short way round, within ±360; the amplitude is left to the caller

  void Show(std::string_view figure) const;
};

}  // namespace velkor
