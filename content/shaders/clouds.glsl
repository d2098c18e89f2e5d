// The layer of cloud, from below, above or within. It is drawn on the sky's dome, each point of which is moved out to the
// layer so that hills and aircraft stand before or behind it. Each pixel steps through the layer and is lit once, at the
// place where most of what it sees lies.
#include "atmosphere.glsl"

uniform float uSteps;

VARYING vec3 vPath;
VARYING vec4 vHaze;

const float LONGEST_CROSSING = 4200.0;  // metres

// The eye's height in the layer, 0 at its base and 1 at its top.
float EyeLevel() { return (uCameraPosition.y + uWorldOrigin.y - uCloudBase) / uCloudDepth; }

// The distances at which a ray enters the layer and leaves it.
vec2 Crossing(float rise) {
  float climb = (rise < 0.0 ? min(rise, -1e-4) : max(rise, 1e-4)) / uCloudDepth;
  vec2 ends = (vec2(0.0, 1.0) - EyeLevel()) / climb;
  return clamp(vec2(min(ends.x, ends.y), max(ends.x, ends.y)), 0.0, HORIZON);
}

#ifdef VERTEX
void main() {
  // The half of the dome that looks away from the layer folds up.
  vec3 direction = aPosition;
  if (EyeLevel() < 0.0) direction.y = max(direction.y, 0.002);
  if (EyeLevel() > 1.0) direction.y = min(direction.y, -0.002);
  direction = normalize(direction);
  vec2 crossing = Crossing(direction.y);
  vPath = direction * max(crossing.x + 0.4 * min(crossing.y - crossing.x, LONGEST_CROSSING), 60.0);
  gl_Position = RelativeToClip(vPath);
  vHaze = Haze(uCameraPosition + vPath);
}
#else
// How far inside a cloud a point is, in the map's units: flat underneath and heaped on top.
float Inside(vec2 uv, float level, float threshold, float lod) {
  float shape = textureLod(uCloudMap, uv, lod).r;
#ifdef BILLOWS
  shape += 0.13 * (textureLod(uCloudMap, uv * 4.3 + level * vec2(0.043, 0.031), lod + 1.6).g - 0.5);
#endif
  float underside = Saturate(1.0 - 6.0 * level);
  return shape - threshold - (0.93 - threshold) * level * level * (0.6 + 0.4 * level) - 0.07 * underside * underside;
}

// The mean of the part above zero of something that runs straight from one value to another.
float MeanAboveZero(float from, float to) {
  float high = max(from, to), low = min(from, to);
  return low >= 0.0 ? 0.5 * (from + to) : 0.5 * max(high, 0.0) * max(high, 0.0) / (high - low + 1e-5);
}

vec3 Light(vec3 at, vec3 direction, float threshold, float lod) {
  vec3 sunward = vec3(uToSun.xz / CLOUD_TILE, uToSun.y / uCloudDepth);
  vec3 near = at + sunward * 110.0, far = at + sunward * 380.0;
  float shade = 5.5 * max(Inside(near.xy, near.z, threshold, lod) + 0.03, 0.0);
#ifndef LOW_QUALITY
  shade += 4.5 * max(Inside(far.xy, far.z, threshold, lod + 1.0), 0.0);
#else
  shade *= 1.6;
#endif
  float forward = Saturate(dot(direction, uToSun));
  forward *= forward;
  forward *= forward;
  float direct = exp(-1.5 * shade) * (0.42 + 0.9 * forward * forward);
  float diffuse = mix(0.2, 0.07, uCloudDarkness) * (0.25 + 0.75 * uToSun.y) / (1.0 + (0.25 + uCloudDarkness) * shade * shade * 0.25);
  float open = mix(mix(0.72, 0.22, uCloudDarkness) / (1.0 + 0.1 * shade), 1.0, Saturate(at.z * 1.3));
  return uCloudSunColor * (direct + diffuse) + uCloudAmbient * open;
}

void main() {
  vec3 direction = normalize(vPath);
  vec2 crossing = Crossing(direction.y);
  float span = min(crossing.y - crossing.x, min(LONGEST_CROSSING, uSteps * 260.0));

  // Points are (u, v, level). Far away, a crossing that was cut short still climbs through the whole layer.
  vec3 levels = EyeLevel() + vec3(crossing.x, crossing.x + span, crossing.y) * (direction.y / uCloudDepth);
  vec2 eye = uCameraPosition.xz + uWorldOrigin.xz;
  vec3 at = vec3(CloudUv(eye + direction.xz * crossing.x), levels.x);
  vec3 stride = vec3(direction.xz * (span / CLOUD_TILE), mix(levels.y, levels.z, Saturate(crossing.x / 2500.0)) - levels.x) / uSteps;

  float threshold = CloudThreshold(at.xy);
  float footprint = crossing.x / uPixelsPerMeter * inversesqrt(abs(direction.y) + 0.01);
  float lod = log2(max(footprint, span / uSteps * 0.22) * (1024.0 / CLOUD_TILE));
  float thickness = 0.085 * span / uSteps;

  float through = 1.0;
  vec3 seen = vec3(0.0);
  float before = Inside(at.xy, at.z, threshold, lod);
  for (float i = 0.0; i < uSteps && through > 0.02; ++i) {
    vec3 next = at + stride;
    float inside = Inside(next.xy, next.z, threshold, lod);
    float depth = thickness * MeanAboveZero(before, inside);
    float stopped = through * (1.0 - exp(-depth));
    float entry = Saturate(-before / max(inside - before, 1e-5));
    seen += stopped * mix(at, next, mix(entry, 1.0, 1.0 / (2.0 + depth)));
    through -= stopped;
    before = inside;
    at = next;
  }

  float cover = Saturate((1.0 - through) / 0.98) * (1.0 - smoothstep(0.5 * HORIZON, 0.95 * HORIZON, crossing.x));
  vec3 color = Light(seen / max(1.0 - through, 1e-6), direction, threshold, lod);
#ifdef THERMAL
  color *= 0.2;
  cover *= 0.4;
#endif
  outColor = vec4(ApplyHaze(color, vHaze), 1.0) * cover;
}
#endif
