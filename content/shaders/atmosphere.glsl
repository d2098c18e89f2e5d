// What the sky tells the shaders of land, sea and air. sky_lighting.cpp fills it in.
#include "lighting.glsl"

#define uCloudThreshold uAtmosphere[0].x  // there is cloud where its map is above this
#define uCloudBase uAtmosphere[0].y       // absolute
#define uCloudDepth uAtmosphere[0].z
#define uCloudDarkness uAtmosphere[0].w
#define uCloudDrift uAtmosphere[1].xy
#define uCloudShadows uAtmosphere[1].z
#define uCirrus uAtmosphere[1].w
#define uSunDirection uAtmosphere[2].xyz  // the sun itself, also when the moon gives the light
#define uOvercast uAtmosphere[2].w
#define uMoonDirection uAtmosphere[3].xyz
#define uNight uAtmosphere[3].w
#define uCloudSunColor uAtmosphere[4].rgb
#define uCloudAmbient uAtmosphere[5].rgb
#define uLowSkyColor uAtmosphere[6].rgb
#define uSnowCover uAtmosphere[7].x
#define uWetness uAtmosphere[7].y
#define uWindSpeed uAtmosphere[7].z

uniform sampler2D uCloudMap;

const float CLOUD_TILE = 26000.0;  // metres
const float HORIZON = 92000.0;

vec2 CloudUv(vec2 absolute) { return (absolute - uCloudDrift) / CLOUD_TILE; }

// Clouds gather in some regions and thin out in others, which also hides that their map repeats.
float CloudThreshold(vec2 uv) { return uCloudThreshold + 0.42 * (textureLod(uCloudMap, uv * 0.23, 4.0).b - 0.5); }

// The share of the sun that the clouds let through.
float CloudShadow(vec3 world) {
#ifdef LOW_QUALITY
  return 1.0;
#else
  if (uCloudShadows <= 0.0) return 1.0;
  vec3 absolute = world + uWorldOrigin;
  vec2 uv = CloudUv(absolute.xz + uToSun.xz * (max(uCloudBase - absolute.y, 0.0) / max(uToSun.y, 0.2)));
  return 1.0 - uCloudShadows * smoothstep(0.0, 0.1, textureLod(uCloudMap, uv, 1.0).r - CloudThreshold(uv));
#endif
}

// Haze that closes in altogether before the far plane, so that the world has no edge.
vec4 HazeToHorizon(vec3 world) {
  vec3 path = world - uCameraPosition;
  float closed = smoothstep(0.3 * HORIZON, HORIZON, length(path.xz));
  return mix(Haze(world), vec4(HazeColor(normalize(path)), 0.0), closed);
}

// The share of what lies beyond the air that is seen along a unit direction.
float ClearnessToward(vec3 direction) {
  float altitude = max(uCameraPosition.y + uWorldOrigin.y, 0.0);
  float overhead = uHazeDensity * uHazeHeight * exp(-altitude / uHazeHeight) +
                   uFogDensity * uFogHeight * exp(-altitude / uFogHeight);
  return exp(-(overhead + 0.012) / max(direction.y + 0.02, 1e-4));
}

// The sky without sun, stars or clouds. It pales where the eye looks through more air, and meets the haze at the horizon.
vec3 SkyColor(vec3 direction) {
  float air = exp(-3.6 * max(direction.y, 0.0));
  float sunward = Saturate(dot(direction, uToSun));
  vec3 scattered = mix(uZenithColor, uLowSkyColor, air) + uHazeSunColor * (0.6 * air * air * sunward * sunward);
  return mix(HazeColor(direction), scattered, ClearnessToward(direction));
}
