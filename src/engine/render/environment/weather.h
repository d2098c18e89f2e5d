#pragma once

#include "engine/base/vector.h"
#include "engine/scene/asset.h"

namespace velkor {

/// The state of the air, in figures that can be blended.
struct WeatherConditions {
  float cloudCover = 0;      ///< share of the sky, 0..1
  float cloudDarkness = 0;   ///< 0 fair-weather white, 1 thunder grey
  float cloudBase = 2200;    ///< m above the sea
  float cloudDepth = 500;    ///< m from base to top
  float cirrus = 0;          ///< 0..1
  float visibility = 60000;  ///< m, at sea level
  float hazeHeight = 1800;   ///< m over which the haze thins to a third
  float rain = 0;            ///< 0..1
  float snow = 0;            ///< 0..1
  float lightning = 0;       ///< flashes a minute
  float windSpeed = 3;       ///< m/s

  void Describe(Fields& fields);
};

WeatherConditions Lerp(const WeatherConditions& from, const WeatherConditions& to, float t);

/// A weather that players and missions ask for by its `Name()`: "Clear Sky", "Cloudy 2", "Storm".
class Weather final : public Asset {
 public:
  WeatherConditions conditions;

  void Describe(Fields& fields);
  void Validate() const override;
  void OnLoaded() override;

 private:
  std::string _title;
};

}  // namespace velkor
