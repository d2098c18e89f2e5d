/*
 * Works out the Lighting for one eye from the sky's clock and weather. ClearLighting reads the
 * Daylight curves at the sun's altitude, SetAir adds haze and fog, and Diffuse greys the result by
 * the cloud or fog overhead; mist and lightning are laid over that. The order matters, since later
 * steps read colours that earlier ones left in the same Lighting. Sky::daylight must be set, which
 * SkyPainter::Paint and Sky::RefreshReflection check before they call.
 */
#include "engine/render/environment/sky_lighting.h"

#include "engine/base/random.h"
#include "engine/render/environment/sky.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world.h"

namespace velkor {
namespace {

const RegisterTypes<Daylight> registered;

constexpr float MOON_TAKES_OVER = -9;  // degrees of the sun's altitude, where neither gives any light
constexpr float FULL_NIGHT = -13;
constexpr float LOWEST_LIGHT = 0.05f;     // sine of its altitude: any lower, and shadows would have no end
constexpr float CLOUD_SUNSET_DELAY = 2;   // degrees by which the sun stands higher for the clouds
constexpr float VISIBILITY_DEPTH = 3;     // optical depth at which things are lost from sight
constexpr float MIST_VISIBILITY = 15000;  // m, below which droplets whiten the haze
constexpr float THIN_AIR_DENSITY = 7e-6f, THIN_AIR_HEIGHT = 5000;
constexpr Vec3 GROUND_ALBEDO{0.15f, 0.14f, 0.1f};
constexpr Vec3 SNOW_ALBEDO{0.6f, 0.62f, 0.66f};
constexpr Vec3 OVERCAST_TINT{0.92f, 1, 1.13f};
constexpr Vec3 NIGHT_TINT{0.7f, 1, 1.7f};
constexpr Vec3 LIGHTNING_COLOR{0.5f, 0.56f, 0.75f};

Vec3 Linear(Color color) {
  const Color linear = color.ToLinear();
  return {linear.r, linear.g, linear.b};
}

float Luminance(Vec3 color) { return Dot(color, {0.2126f, 0.7152f, 0.0722f}); }

Vec4 Pack(Vec3 xyz, float w = 0) { return {xyz.x, xyz.y, xyz.z, w}; }

Vec3 DirectLight(const Daylight& daylight, float altitude, float night) {
  return Linear(daylight.sun.Evaluate(altitude)) * daylight.sunStrength.Evaluate(altitude) +
         Linear(daylight.moon) * (0.6f * night);
}

Lighting ClearLighting(const Sky& sky) {
  const Daylight& daylight = *sky.daylight;
  const float altitude = sky.SunAltitude();
  // The moon's share is still 0 at the switch, as night only begins to grow from there.
  const Vec3 toLight = altitude > MOON_TAKES_OVER ? sky.SunDirection() : sky.MoonDirection();
  Lighting light;
  // Raised to a sine of 0.05 before it is normalized, about 3 degrees, so a light at or below the
  // horizon still comes from above.
  light.toSun = toLight.WithY(Max(toLight.y, LOWEST_LIGHT)).Normalized();
  light.sunColor = DirectLight(daylight, altitude, NightAmount(sky));
  light.ambientSky = Linear(daylight.ambient.Evaluate(altitude));
  light.zenithColor = Linear(daylight.zenith.Evaluate(altitude));
  light.hazeColor = Linear(daylight.haze.Evaluate(altitude));
  light.hazeSunColor = Linear(daylight.sunwardHaze.Evaluate(altitude)) - light.hazeColor;
  light.exposure = daylight.exposure.Evaluate(altitude);
  return light;
}

/// The level of the cloud map, whose values lie about 0.5 with a deviation of 0.16, that this share of it is above.
float CloudThreshold(float cover) {
  // The ends are held off 0 and 1, where the logarithm has no finite value. Half cover gives 0.51;
  // no cover gives about 1.16, above a map of 0 to 1, and 0.994 about -0.03, below it.
  const float share = Clamp(cover, 0.002f, 0.994f);
  return 0.51f - 0.105f * std::log(share / (1 - share));
}

/// Flashes come at moments of their own chance, and flicker for a third of a second.
float LightningFlash(float flashesAMinute) {
  constexpr float SLOT_SECONDS = 0.35f;
  const double slots = Time::NowPrecise() / SLOT_SECONDS;
  // Seeded with the number of the slot, so every frame and camera within the same 0.35 s gets the
  // same answer. At 12 flashes a minute a slot has a chance of 0.07.
  if (!RandomStream(static_cast<std::uint64_t>(slots)).Chance(flashesAMinute / 60 * SLOT_SECONDS)) return 0;
  const auto phase = static_cast<float>(slots - std::floor(slots));
  return Square(1 - phase) * (0.65f + 0.35f * std::cos(22 * phase));
}

/// Cloud and fog take the sun's light and give some of it back as an even grey.
void Diffuse(Lighting& light, float amount, float darkness, float night) {
  // Taken before the sun is dimmed below, or the grey would darken twice.
  const float arriving = Luminance(light.ambientSky) + 0.3f * Luminance(light.sunColor) * light.toSun.y;
  const Vec3 grey =
      Lerp(OVERCAST_TINT, NIGHT_TINT, night) * (arriving * Lerp(0.92f, 0.36f, darkness * (1 - 0.7f * night)));
  light.sunColor *= 1 - 0.9f * amount;
  light.hazeSunColor *= Square(1 - 0.8f * amount);
  light.ambientSky = Lerp(light.ambientSky, grey * 1.15f, amount);
  light.hazeColor = Lerp(light.hazeColor, grey * Lerp(0.68f, 0.45f, darkness), amount);
  light.zenithColor = Lerp(light.zenithColor, grey * 0.6f, amount);
  light.exposure *= 1 + 0.15f * amount;
}

void SetAir(Lighting& light, const WeatherConditions& weather, float seaLevel) {
  light.hazeDensity = THIN_AIR_DENSITY;
  light.hazeHeight = THIN_AIR_HEIGHT;
  light.fogHeight = weather.hazeHeight;
  // The density at absolute height 0, scaled so that it is 3 / visibility at sea level: 15000 m
  // gives 0.0002 per m there. The clamp bounds the exponential for a sea level far from 0.
  light.fogDensity = VISIBILITY_DEPTH / weather.visibility * std::exp(Clamp(seaLevel / weather.hazeHeight, -4, 4));
}

float AltitudeOf(const Sky& sky, float sceneHeight) {
  return sceneHeight + static_cast<float>(World::Origin().y) - sky.seaLevel;
}

}  // namespace

void Daylight::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, sun, sunStrength, moon, zenith, lowSky, haze, sunwardHaze, ambient, exposure);
}

float BelowClouds(const Sky& sky, float eyeHeight) {
  const WeatherConditions& weather = sky.Conditions();
  // With a base at 1000 m and a depth of 500 m this falls from 1 at the base through 0.5 at 1200 m
  // to 0 at 1400 m.
  return 1 - SmoothStep((AltitudeOf(sky, eyeHeight) - weather.cloudBase) / (0.8f * weather.cloudDepth));
}

float NightAmount(const Sky& sky) { return InverseLerp(MOON_TAKES_OVER, FULL_NIGHT, sky.SunAltitude()); }

Lighting LightingUnder(const Sky& sky, float eyeHeight) {
  const WeatherConditions& weather = sky.Conditions();
  const float night = NightAmount(sky);
  const float altitude = Max(AltitudeOf(sky, eyeHeight), 0);
  Lighting light = ClearLighting(sky);
  SetAir(light, weather, sky.seaLevel);

  const Vec3 flash = LIGHTNING_COLOR * LightningFlash(weather.lightning);
  // Both cloud colours are taken before Diffuse, as clouds are lit from above by the clear sky.
  const Vec3 cloudSun = DirectLight(*sky.daylight, sky.SunAltitude() + CLOUD_SUNSET_DELAY, night);
  const Vec3 cloudAmbient =
      Lerp(light.ambientSky, OVERCAST_TINT * Luminance(light.ambientSky), 0.3f + 0.6f * weather.cloudCover);

  const float overcast = SmoothStep(InverseLerp(0.55f, 0.97f, weather.cloudCover)) * BelowClouds(sky, eyeHeight);
  // The fog's density summed from the eye upward, so it thins as the eye climbs. At sea level,
  // 3000 m of visibility and a haze height of 300 m give 0.3, and so a greying of 0.85 * 0.44 =
  // 0.38.
  const float fogOverhead =
      VISIBILITY_DEPTH / weather.visibility * weather.hazeHeight * std::exp(-altitude / weather.hazeHeight);
  Diffuse(light, Max(overcast, 0.85f * InverseLerp(0.1f, 0.55f, fogOverhead)), weather.cloudDarkness, night);

  const float mist = InverseLerp(MIST_VISIBILITY, 0, weather.visibility);
  light.hazeColor = Lerp(light.hazeColor, OVERCAST_TINT * Luminance(light.hazeColor), mist * (1 - night));
  // Added after Diffuse, which would grey it away, and before the ground's light, which takes it
  // up.
  light.ambientSky += flash;
  light.hazeColor += flash * 0.4f;
  light.ambientGround =
      Scale(light.ambientSky + light.sunColor * light.toSun.y, Lerp(GROUND_ALBEDO, SNOW_ALBEDO, weather.snow));
  light.ambientHorizon =
      light.ambientSky * 0.4f + light.ambientGround * 0.45f + light.hazeColor * 0.15f + light.hazeSunColor * 0.05f;

  const Vec3 lowSky = Lerp(Linear(sky.daylight->lowSky.Evaluate(sky.SunAltitude())), light.hazeColor, overcast);
  light.zenithColor *= Lerp(1, 0.45f, altitude / 12000);
  // Shadows fade with overcast, since Diffuse has dimmed the sun by then, and with a low light.
  const float shadows = sky.cloudShadows && weather.cloudCover > 0
                            ? 0.72f * (1 - overcast) * InverseLerp(0.12f, 0.35f, light.toSun.y)
                            : 0;
  light.atmosphere = {
      // named in atmosphere.glsl
      Vec4{CloudThreshold(weather.cloudCover), sky.seaLevel + weather.cloudBase, weather.cloudDepth,
           weather.cloudDarkness},
      Vec4{sky.CloudDrift().x, sky.CloudDrift().y, shadows, weather.cirrus},
      Pack(sky.SunDirection(), overcast),
      Pack(sky.MoonDirection(), night),
      Pack(cloudSun),
      Pack(cloudAmbient * Lerp(1, 0.45f, night) + flash * 2),
      Pack(lowSky),
      Vec4{weather.snow, weather.rain, weather.windSpeed},
  };
  return light;
}

}  // namespace velkor
