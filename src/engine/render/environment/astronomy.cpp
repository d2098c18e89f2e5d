/*
 * Finds where sun, moon and stars stand from latitude and solar time; sun and moon share one
 * formula.
 */
#include "engine/render/environment/astronomy.h"

namespace velkor {
namespace {

constexpr float DEGREES_AN_HOUR = 15;
constexpr float AXIAL_TILT = 23.44f;
constexpr float SPRING_EQUINOX_DAY = 79;
constexpr float DAYS_A_YEAR = 365.25f;
constexpr float MOON_HIGHEST_AT = 23.5f;  // hours
constexpr float MOON_DECLINATION = 16;    // degrees toward the observer's pole

// At latitude 0 and declination 0 this is (0, 1, 0) at the highest hour and (-1, 0, 0), due west,
// six hours later.
Vec3 DirectionOf(float latitude, float declination, float hoursPastHighest) {
  const float hourAngle = hoursPastHighest * DEGREES_AN_HOUR;
  const float alongMeridian = CosDeg(declination) * CosDeg(hourAngle);
  return {-CosDeg(declination) * SinDeg(hourAngle),
          SinDeg(latitude) * SinDeg(declination) + CosDeg(latitude) * alongMeridian,
          CosDeg(latitude) * SinDeg(declination) - SinDeg(latitude) * alongMeridian};
}

}  // namespace

Vec3 SunDirectionAt(float latitude, std::chrono::year_month_day date, float hours) {
  using std::chrono::sys_days;
  const auto day = static_cast<float>((sys_days(date) - sys_days(date.year() / 1 / 1)).count());
  // January 1 is day 0. The sine is 0 on day 79 and peaks a quarter of a year later, near day 170.
  const float declination = AXIAL_TILT * SinDeg((day - SPRING_EQUINOX_DAY) / DAYS_A_YEAR * 360);
  return DirectionOf(latitude, declination, hours - 12);
}

Vec3 MoonDirectionAt(float latitude, float hours) {
  return DirectionOf(latitude, MOON_DECLINATION * Sign(latitude), hours - MOON_HIGHEST_AT);
}

Quat StarRotationAt(float latitude, float hours) {
  // The axis points at the celestial pole, which stands as high above north as the latitude.
  return Quat::AngleAxis(-hours * DEGREES_AN_HOUR, {0, SinDeg(latitude), CosDeg(latitude)});
}

}  // namespace velkor
