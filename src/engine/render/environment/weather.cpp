/*
 * Registers the weather asset, lists the fields of its conditions, checks them and blends two sets
 * of them. The checks keep out figures of zero or less where a blend or a thickness needs a
 * positive one.
 */
#include "engine/render/environment/weather.h"

#include "engine/scene/register.h"

namespace velkor {
namespace {
const RegisterTypes<Weather> registered;
}  // namespace

void WeatherConditions::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, cloudCover, cloudDarkness, cloudBase, cloudDepth, cirrus, visibility, hazeHeight, rain, snow);
  VELKOR_FIELDS(fields, lightning, windSpeed);
}

// Visibility blends by ratio: halfway from 60000 m to 600 m is 6000 m, not 30300 m. That divides
// by the starting visibility, so it must not be 0. `t` is clamped here for visibility alone.
WeatherConditions Lerp(const WeatherConditions& from, const WeatherConditions& to, float t) {
  return {
      .cloudCover = Lerp(from.cloudCover, to.cloudCover, t),
      .cloudDarkness = Lerp(from.cloudDarkness, to.cloudDarkness, t),
      .cloudBase = Lerp(from.cloudBase, to.cloudBase, t),
      .cloudDepth = Lerp(from.cloudDepth, to.cloudDepth, t),
      .cirrus = Lerp(from.cirrus, to.cirrus, t),
      .visibility = from.visibility * std::pow(to.visibility / from.visibility, Clamp01(t)),  // the eye judges ratios
      .hazeHeight = Lerp(from.hazeHeight, to.hazeHeight, t),
      .rain = Lerp(from.rain, to.rain, t),
      .snow = Lerp(from.snow, to.snow, t),
      .lightning = Lerp(from.lightning, to.lightning, t),
      .windSpeed = Lerp(from.windSpeed, to.windSpeed, t),
  };
}

void Weather::Describe(Fields& fields) { VELKOR_FIELDS(fields, _title, conditions); }

void Weather::Validate() const {
  if (conditions.visibility <= 0) throw FieldError("visibility", "must be above 0");
  if (conditions.hazeHeight <= 0) throw FieldError("hazeHeight", "must be above 0");
  if (conditions.cloudDepth <= 0) throw FieldError("cloudDepth", "must be above 0");
}

void Weather::OnLoaded() {
  // Without a title the asset keeps the name that it has.
  if (!_title.empty()) SetName(_title);
}

}  // namespace velkor
