/*
 * Passes changes of time and weather on to the current sky, and quietly does nothing when there is
 * none. CurrentSky and RestoreSky work as a pair, to put a changed sky back.
 */
#include "game/core/stage/weather_time_manager.h"

#include "engine/render/environment/sky.h"
#include "engine/scene/clock.h"
#include "engine/scene/fields.h"

namespace velkor {

void SkyWeather::Describe(Fields& fields) { VELKOR_FIELDS(fields, weatherType, hour, minute, weight); }

namespace WeatherTimeManager {

void SetSky(const SkyWeather& sky) {
  SetWeather(sky.weatherType);
  if (Sky::Instance) Sky::Instance->SetTime(sky.hour, sky.minute);
}

void SetWeather(std::string_view name) {
  if (Sky::Instance) Sky::Instance->ChangeWeather(Sky::Instance->FindWeather(name));
}

SkyState CurrentSky() {
  const auto sky = Sky::Instance;
  // Without a sky the default state is returned: noon and no weather.
  return sky ? SkyState{sky->TimeOfDay(), sky->TargetWeather()} : SkyState{};
}

void RestoreSky(const SkyState& state) {
  if (!Sky::Instance) return;
  Sky::Instance->SetTimeOfDay(state.hours);
  Sky::Instance->ChangeWeather(state.weather);
}

void SetTimeOfDay(float hours) {
  if (Sky::Instance) Sky::Instance->SetTimeOfDay(hours);
}

void SetToDeviceClock() {
  using namespace std::chrono;
  if (!Sky::Instance) return;
  const auto now = Time::UtcNow() + Time::LocalOffset();
  // Date and hour come from one reading of the clock, so they cannot fall on different sides of
  // midnight. Half past six in the evening becomes 18.5 hours.
  const auto today = floor<days>(now);
  Sky::Instance->SetDate(today);
  SetTimeOfDay(duration<float, hours::period>(now - today).count());
}

Task<> CaptureStartReflectionAsync() {
  if (const auto sky = Sky::Instance) {
    // The weather has to settle first, or the reflection would be made from a sky still in change.
    sky->ChangeWeatherInstantly(sky->TargetWeather());
    sky->RefreshReflection();
  }
  co_await Frames(2);
}

}  // namespace WeatherTimeManager
}  // namespace velkor
