// The air between the eye and a surface. It is smooth enough to be worked out for each vertex.
#include "common.glsl"

// What the air looks like when there is enough of it, along a unit direction.
vec3 HazeColor(vec3 direction) {
  float sunward = Saturate(dot(direction, uToSun));
  sunward *= sunward;
  return uHazeColor + uHazeSunColor * (sunward * sunward / (1.0 + 14.0 * direction.y * direction.y));
}

// The mean density, as a share of that at sea level, between two altitudes of a layer that thins with height.
float MeanDensity(float from, float to, float height) {
  float low = max(min(from, to), 0.0) / height;
  float rise = max(abs(to - from) / height, 0.01);
  return exp(-low) * (1.0 - exp(-rise)) / rise;
}

// The light that the air adds (rgb), and the share of the surface's own that gets through (a).
vec4 Haze(vec3 world) {
  vec3 path = world - uCameraPosition;
  float span = length(path) + 1e-4;
  float from = uCameraPosition.y + uWorldOrigin.y;
  float to = from + path.y;
  float density = uHazeDensity * MeanDensity(from, to, uHazeHeight) + uFogDensity * MeanDensity(from, to, uFogHeight);
  float through = exp(-density * span);
  return vec4(HazeColor(path / span) * (1.0 - through), through);
}

vec3 ApplyHaze(vec3 color, vec4 haze) { return color * haze.a + haze.rgb; }
