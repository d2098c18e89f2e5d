// The dome behind everything: air, sun, moon, stars and cirrus. aPosition is a unit direction.
#include "atmosphere.glsl"

uniform vec4 uStarRotation;  // a quaternion

VARYING vec3 vDirection;
VARYING vec4 vSky;  // a: how clearly what lies beyond is seen

#ifdef VERTEX
void main() {
  vec4 clip = uViewProjection * vec4(aPosition * 1000.0, 1.0);
  gl_Position = DeviceClip(vec4(clip.xy, 0.0, clip.w));
  vDirection = aPosition;
  vSky = vec4(SkyColor(aPosition), ClearnessToward(aPosition) * (1.0 - uOvercast));
}
#else
const float SUN_RADIUS = 0.011;  // radians, both larger than life
const float MOON_RADIUS = 0.019;
const float CIRRUS_HEIGHT = 11000.0;

vec3 Sun(vec3 direction) {
  float off = distance(direction, uSunDirection) / SUN_RADIUS;
  float disc = 40.0 * Saturate(6.0 - 6.0 * off) * Saturate(direction.y * 150.0 + 1.0);
  float halo = 1.6 / (1.0 + 0.5 * off * off) + 0.16 / (1.0 + 0.006 * off * off);
  return uCloudSunColor * ((disc * (0.02 * (1.0 - uOvercast) + vSky.a) + halo * sqrt(Saturate(vSky.a))) * step(uNight, 0.0));
}

#ifdef NIGHT
vec3 Hash(vec3 cell) {
  uvec3 bits = uvec3(ivec3(cell) + 4096) * uvec3(1597334673u, 3812015801u, 2798796415u);
  uint mixed = bits.x ^ bits.y ^ bits.z;
  mixed = (mixed ^ (mixed >> 15)) * 2246822519u;
  return vec3((mixed ^ (mixed >> 13)) * uvec3(1597334673u, 3812015801u, 2798796415u) >> 8) / 16777216.0;
}

// One star at most in each cell of a lattice that the dome cuts through.
vec3 Stars(vec3 direction) {
  const float CELLS = 70.0;
  vec3 fixedDirection = direction + 2.0 * cross(uStarRotation.xyz, cross(uStarRotation.xyz, direction) + uStarRotation.w * direction);
  vec3 cell = floor(fixedDirection * CELLS);
  vec3 chance = Hash(cell);
  float pixels = distance(normalize(cell + 0.25 + 0.5 * chance), fixedDirection) * uPixelsPerMeter;
  float brightness = 0.006 / (fract(chance.x * 91.7) + 0.008) - 0.012;
  return mix(vec3(0.7, 0.82, 1.0), vec3(1.0, 0.85, 0.7), chance.y) * (max(brightness, 0.0) * Saturate(1.25 - pixels));
}

vec3 MoonOver(vec3 stars, vec3 direction) {
  vec3 offset = (direction - uMoonDirection) / MOON_RADIUS;
  float off = length(offset);
  float seas = smoothstep(0.35, 0.6, textureLod(uCloudMap, 0.4 + 0.13 * (offset.xy + offset.zz * vec2(0.3, 0.8)), 2.0).b);
  vec3 halo = vec3(0.5, 0.65, 1.0) * (0.09 / (1.0 + 0.12 * off * off));
  return mix(stars + halo, vec3(0.95, 0.95, 0.9) * (0.45 + 0.5 * seas), Saturate(12.0 - 12.0 * off));
}
#endif

vec3 CirrusOver(vec3 sky, vec3 direction) {
  vec3 eye = uCameraPosition + uWorldOrigin;
  float rise = max(CIRRUS_HEIGHT - eye.y, 2000.0);
  vec2 uv = CloudUv(eye.xz + direction.xz * (rise / (max(direction.y, 0.0) + 0.07)));
  float patches = texture(uCloudMap, uv * 0.11 + 0.3).b;
  float streaks = texture(uCloudMap, mat2(0.13, 0.5, -0.09, 0.75) * uv + 0.22 * patches).b;
  float veil = Saturate(1.5 * (streaks + 1.3 * patches) - 2.05 + 0.9 * uCirrus);
  return mix(sky, (uCloudSunColor * 0.4 + uCloudAmbient * 0.8) * (1.0 - 0.6 * uNight), veil * veil * vSky.a * Saturate(uCirrus * 3.0) * 0.8);
}

void main() {
  vec3 direction = normalize(vDirection);
  vec3 color = vSky.rgb;
#ifdef NIGHT
  color += MoonOver(Stars(direction) * vSky.a, direction) * (vSky.a * uNight);
#endif
#ifndef LOW_QUALITY
  color = CirrusOver(color, direction);
#endif
  outColor = vec4(color + Sun(direction), 1.0);
#ifdef THERMAL
  outColor.rgb = vSky.rgb * 0.12;
#endif
}
#endif
