#pragma once

#include <string>

#include "engine/scene/ref.h"
#include "engine/scene/task.h"

namespace velkor {

class Fields;
class Weather;

/// One of the skies that a stage may start under.
struct SkyWeather {
  std::string weatherType;  ///< "Clear Sky"
  int hour = 12;
  int minute = 0;
  int weight = 1;

  void Describe(Fields& fields);
};

/// The time of day and the weather that the sky shows or is turning to.
struct SkyState {
  float hours = 12;
  Ref<Weather> weather;
};

/// The game's hand on the sky. Without a sky, or for a weather that it does not know, nothing happens.
namespace WeatherTimeManager {

SkyState CurrentSky();
/// Back to a state taken before; the weather turns on towards the one that it was turning to.
void RestoreSky(const SkyState& sky);

void SetSky(const SkyWeather& sky);
void SetWeather(std::string_view name);
void SetTimeOfDay(float hours);
void SetToDeviceClock();

/// Ends any change of weather, and has the sky's light and reflection made for the first picture of a match.
Task<> CaptureStartReflectionAsync();

}  // namespace WeatherTimeManager
}  // namespace velkor
