/*
 * Keeps the clock, the wind and the weather from which the sky's look and the world's light are
 * worked out. Each Update moves the hour on, carries the clouds along and blends the air toward
 * the target weather. While the component is enabled it owns a SkyPainter, which reads this state
 * through a reference, so the lighting is derived afresh for each picture.
 */
#include "engine/render/environment/sky.h"

#include "engine/render/camera.h"
#include "engine/render/environment/astronomy.h"
#include "engine/render/environment/sky_lighting.h"
#include "engine/render/environment/sky_painter.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world.h"

namespace velkor {
namespace {

const RegisterTypes<Sky> registered;

constexpr float HOURS_A_DAY = 24;
constexpr float SECONDS_AN_HOUR = 3600;
constexpr float WIND_GAIN_ALOFT = 2.5f;

/// To the nearest second first, so that a time that was set as 10:20 does not read as 10:19.
int MinuteOfDay(float hours) { return RoundToInt(hours * SECONDS_AN_HOUR) / 60 % (24 * 60); }

}  // namespace

// Defined here, where SkyPainter is a complete type, as the unique_ptr to it needs for its
// deletion.
Sky::Sky() = default;
Sky::~Sky() = default;

void Sky::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, latitude, seaLevel, clockRate, transitionSeconds, windHeading, quality, cloudShadows, daylight);
  VELKOR_FIELDS(fields, _timeOfDay, _weathers);
}

void Sky::Validate() const {
  if (!daylight) throw FieldError("daylight", "is needed");
}

void Sky::Awake() {
  Instance = this;
  if (!_weathers.empty()) ChangeWeatherInstantly(_weathers.front());
}

void Sky::OnEnable() { _painter = std::make_unique<SkyPainter>(*this); }

void Sky::OnDisable() { _painter.reset(); }

void Sky::Update() {
  const float dt = Time::Delta();
  if (clockRate != 0) SetTimeOfDay(_timeOfDay + clockRate * dt / SECONDS_AN_HOUR);
  // Summed step by step, so that a change of wind bends the clouds' way and does not make them
  // jump.
  _cloudDrift += Wind().XZ() * (WIND_GAIN_ALOFT * dt);
  if (_transition < 1 && _target) {
    _transition = transitionSeconds > 0 ? Min(_transition + dt / transitionSeconds, 1) : 1;
    _conditions = Lerp(_previous, _target->conditions, SmoothStep(_transition));
  }
}

void Sky::SetTimeOfDay(float hours) {
  if (std::isfinite(hours)) _timeOfDay = Repeat(hours, HOURS_A_DAY);
}

void Sky::SetTime(int hour, int minute, int second) { SetTimeOfDay(hour + minute / 60.0f + second / SECONDS_AN_HOUR); }

// At 23.9999 h the seconds round up to 86400, or minute 1440, which the remainder turns into 0:00.
int Sky::Hour() const { return MinuteOfDay(_timeOfDay) / 60; }

int Sky::Minute() const { return MinuteOfDay(_timeOfDay) % 60; }

Vec3 Sky::SunDirection() const { return SunDirectionAt(latitude, _date, _timeOfDay); }

Vec3 Sky::MoonDirection() const { return MoonDirectionAt(latitude, _timeOfDay); }

Ref<Weather> Sky::FindWeather(std::string_view name) const {
  for (const Ref<Weather>& weather : _weathers) {
    if (weather && weather->Name() == name) return weather;
  }
  return {};
}

void Sky::ChangeWeather(Ref<Weather> weather) {
  if (!weather || weather == _target) return;
  _target = weather;
  // Starts from the air as it is, so a change that comes amid another goes on without a leap.
  _previous = _conditions;
  _transition = 0;
}

void Sky::ChangeWeatherInstantly(Ref<Weather> weather) {
  if (!weather) return;
  _target = weather;
  _conditions = weather->conditions;
  _transition = 1;
}

Vec3 Sky::Wind() const { return Vec3{SinDeg(windHeading), 0, CosDeg(windHeading)} * _conditions.windSpeed; }

std::optional<float> Sky::CloudHeight() const {
  if (_conditions.cloudCover <= 0) return std::nullopt;
  // From absolute to scene height: sea level 0, base 1500, depth 400 and an origin at 1000 give
  // 700.
  return seaLevel + _conditions.cloudBase + _conditions.cloudDepth / 2 - static_cast<float>(World::Origin().y);
}

void Sky::RefreshReflection() {
  const Ref<Camera> camera = Camera::Main();
  if (daylight) Lighting::Current() = LightingUnder(*this, camera ? camera->Position().y : 0);
}

}  // namespace velkor
