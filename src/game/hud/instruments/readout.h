#pragma once

#include <string>
#include <utility>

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

  /// These return the new value. What is not a number is ignored. The first figure, and the first after `Restart`, is
  /// taken as it stands: smoothed from nought, or from what another aircraft read, it would climb for seconds.
  float Follow(float measured);
  float FollowAngle(float degrees);  ///< the short way round, within ±360; the amplitude is left to the caller
  void Restart() { started = false; }

  void Show(std::string_view figure) const;

  bool started = false;  ///< a figure has been taken since the start or the last restart

 private:
  float Share() { return std::exchange(started, true) ? filterFactor : 1; }
};

}  // namespace velkor
