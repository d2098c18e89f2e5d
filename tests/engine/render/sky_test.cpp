/*
 * Sets the date, time, latitude and weather of a spawned sky and checks the sun, moon, conditions
 * and light that follow. Time and date take effect at once, while a weather change blends as the
 * world runs unless it is made instantly. The last test folds the lighting into one brightness,
 * which it follows from noon to midnight.
 */
#include "engine/render/environment/sky.h"

#include "engine/render/environment/sky_lighting.h"

#include <gtest/gtest.h>

#include "tests/support/test_world.h"

namespace velkor {
namespace {

using namespace std::chrono;

TEST(Sky, PutsTheSunWhereDateAndLatitudeSay) {
  TestWorld world;
  Sky& sky = *world.Spawn("environment/sky")->GetComponent<Sky>();
  sky.latitude = 50;
  sky.SetTime(12, 0);
  // The noon altitude is 90 - latitude + declination: at 50 degrees that gives 40 at the equinox,
  // and 40 + 23.4 or 40 - 23.4 at the solstices.
  for (const auto& [date, altitude] :
       {std::pair{2025y / March / 21, 40.0f}, {2025y / June / 21, 63.4f}, {2025y / December / 21, 16.6f}}) {
    sky.SetDate(date);
    EXPECT_NEAR(sky.SunAltitude(), altitude, 0.5f);
    EXPECT_LT(sky.SunDirection().z, 0) << "in the south";
  }
  sky.SetDate(2025y / March / 21);
  sky.SetTime(6, 0);
  // At the equinox the sun rises due east at six, which is +X where south is -Z.
  EXPECT_LT(Angle(sky.SunDirection(), Vec3::RIGHT), 1);
  sky.SetTime(0, 0);
  EXPECT_GT(sky.MoonDirection().y, 0.5f);
}

TEST(Sky, ReadsBackEveryMinuteThatWasSet) {
  TestWorld world;
  Sky& sky = *world.Spawn("environment/sky")->GetComponent<Sky>();
  // The end is included, so 24:00 must be accepted too and read back as 0:00.
  for (int minute = 0; minute <= 24 * 60; ++minute) {
    sky.SetTime(minute / 60, minute % 60);
    ASSERT_EQ(sky.Hour() * 60 + sky.Minute(), minute % (24 * 60));
  }
}

TEST(Sky, BlendsBetweenItsNineWeathersWithoutAJump) {
  TestWorld world;
  Sky& sky = *world.Spawn("environment/sky")->GetComponent<Sky>();
  std::string names;
  for (const Ref<Weather>& weather : sky.Weathers()) names += weather->Name() + ",";
  EXPECT_EQ(names, "Clear Sky,Cloudy 0,Cloudy 1,Cloudy 2,Cloudy 3,Foggy,Rain,Storm,Snow,");

  sky.ChangeWeather(sky.FindWeather("Storm"));
  // An unknown name must leave the change to Storm running.
  sky.ChangeWeather(sky.FindWeather("No such weather"));
  world.Run(sky.transitionSeconds / 2);
  EXPECT_EQ(sky.TargetWeather()->Name(), "Storm");
  EXPECT_NEAR(sky.Conditions().rain, 0.5f, 0.05f);

  // Turning to Snow halfway must start from the present mix, so one step later the rain is still
  // about half.
  sky.ChangeWeather(sky.FindWeather("Snow"));
  world.Step();
  EXPECT_NEAR(sky.Conditions().rain, 0.5f, 0.05f);
  sky.ChangeWeatherInstantly(sky.TargetWeather());
  EXPECT_EQ(sky.Conditions().rain, 0);
  EXPECT_EQ(sky.Conditions().snow, 1);
}

/// What a matt, level patch of ground sends to the eye once exposed, as a luminance.
float GroundBrightness(const Sky& sky) {
  const Lighting light = LightingUnder(sky, 2);
  // On level ground the sun's share is the cosine, toSun.y; below the horizon it is cut to zero
  // rather than subtracted.
  const Vec3 received = light.ambientSky + light.sunColor * Max(light.toSun.y, 0);
  return Dot(received, {0.2126f, 0.7152f, 0.0722f}) * light.exposure;
}

TEST(Sky, FallsWithoutAJumpFromDuskIntoADarkMoonlitNight) {
  TestWorld world;
  Sky& sky = *world.Spawn("environment/sky")->GetComponent<Sky>();
  sky.latitude = 50;
  sky.SetDate(2025y / December / 21);
  for (const char* weather : {"Clear Sky", "Cloudy 3"}) {
    sky.ChangeWeatherInstantly(sky.FindWeather(weather));
    sky.SetTime(12, 0);
    const float noon = GroundBrightness(sky);
    float last = noon, darkestNight = noon, brightestNight = 0;
    for (int minute = 12 * 60; minute < 24 * 60; ++minute) {
      sky.SetTime(minute / 60, minute % 60);
      const float brightness = GroundBrightness(sky);
      // The ratio to the minute before limits each step to 6 percent, however dark it already is.
      ASSERT_NEAR(brightness / last, 1, 0.06f) << weather << " at " << minute / 60 << ":" << minute % 60;
      last = brightness;
      // Day and dusk are checked for jumps only; the night's extremes count from 15 degrees below
      // the horizon.
      if (sky.SunAltitude() > -15) continue;
      darkestNight = Min(darkestNight, brightness);
      brightestNight = Max(brightestNight, brightness);
    }
    EXPECT_LT(brightestNight, noon / 8) << weather << ": the night reads as dusk";
    EXPECT_GT(darkestNight, noon / 100) << weather << ": too dark to see the land";
  }
}

}  // namespace
}  // namespace velkor
