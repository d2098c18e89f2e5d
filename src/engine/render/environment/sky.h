#pragma once

#include <chrono>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/render/environment/weather.h"
#include "engine/scene/component.h"

namespace velkor {

class Daylight;
class SkyPainter;

/// The sky with its clock and its weather. It lights the world: sun or moon, the light in the shade, haze, reflections
/// and exposure all follow from it, in the same frame as any change. It needs no care when the world is shifted.
class Sky final : public Component {
 public:
  static inline Ref<Sky> Instance;

  static constexpr int QUALITY_LEVELS = 4;
  static constexpr int CLOUD_ORDER = -10;  ///< among blended draws

  float latitude = 45;           ///< degrees north
  float seaLevel = 0;            ///< absolute height in m from which haze and clouds are measured
  float clockRate = 0;           ///< sky seconds to a game second
  float transitionSeconds = 10;  ///< that a change of weather takes
  float windHeading = 70;        ///< degrees from +z that the wind blows toward
  int quality = 2;               ///< of the clouds; 0 is the cheapest
  bool cloudShadows = true;
  Ref<Daylight> daylight;

  Sky();
  ~Sky() override;
  void Describe(Fields& fields);
  void Validate() const override;

  /// Solar time in hours, 0..24. Other values wrap round.
  float TimeOfDay() const { return _timeOfDay; }
  void SetTimeOfDay(float hours);
  void SetTime(int hour, int minute, int second = 0);
  int Hour() const;
  int Minute() const;

  std::chrono::year_month_day Date() const { return _date; }
  void SetDate(std::chrono::year_month_day date) { _date = date; }

  /// Toward the sun and the moon; +z is north and +x east.
  Vec3 SunDirection() const;
  Vec3 MoonDirection() const;

  /// Degrees above the horizon.
  float SunAltitude() const { return AsinDeg(SunDirection().y); }

  std::span<const Ref<Weather>> Weathers() const { return _weathers; }
  Ref<Weather> FindWeather(std::string_view name) const;

  /// The weather that holds, or is on its way.
  Ref<Weather> TargetWeather() const { return _target; }

  // Both ignore a missing weather.
  void ChangeWeather(Ref<Weather> weather);
  void ChangeWeatherInstantly(Ref<Weather> weather);

  /// The air as it is now, also in the middle of a change.
  const WeatherConditions& Conditions() const { return _conditions; }
  Vec3 Wind() const;

  /// How far the wind has carried the clouds, in metres along x and z.
  Vec2 CloudDrift() const { return _cloudDrift; }

  /// The scene height of the middle of the clouds, if there are any.
  std::optional<float> CloudHeight() const;

  /// Light and reflections are made anew for every picture. This brings `Lighting::Current` up to date without one.
  void RefreshReflection();

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  float _timeOfDay = 11;
  std::chrono::year_month_day _date{std::chrono::year{2025}, std::chrono::May, std::chrono::day{1}};
  std::vector<Ref<Weather>> _weathers;  ///< the first holds at the start

  Ref<Weather> _target;
  WeatherConditions _previous;
  WeatherConditions _conditions;
  float _transition = 1;
  Vec2 _cloudDrift;
  std::unique_ptr<SkyPainter> _painter;
};

}  // namespace velkor
