// The layer of cloud, from below, above or within. It is drawn on the sky's dome, each point of which is moved out to the
// layer so that hills and aircraft stand before or behind it. Each pixel steps through the layer and is lit once, at the
// place where most of what it sees lies.
#include "atmosphere.glsl"

uniform float uSteps;

VARYING vec3 vPath;
VARYING vec4 vHaze;
#ifdef FLAT
VARYING float vThreshold;
VARYING float vLod;
#endif

const float LONGEST_CROSSING = 4200.0;  // metres

// The eye's height in the layer, 0 at its base and 1 at its top.
float EyeLevel() { return (uCameraPosition.y + uWorldOrigin.y - uCloudBase) / uCloudDepth; }

// The distances at which a ray enters the layer and leaves it.
vec2 Crossing(float rise) {
  float climb = (rise < 0.0 ? min(rise, -1e-4) : max(rise, 1e-4)) / uCloudDepth;
  vec2 ends = (vec2(0.0, 1.0) - EyeLevel()) / climb;
  return clamp(vec2(min(ends.x, ends.y), max(ends.x, ends.y)), 0.0, HORIZON);
}

// Metres of the layer to a pixel.
float Footprint(float range, vec3 direction) { return range / uPixelsPerMeter * inversesqrt(abs(direction.y) + 0.01); }

float MapLod(float meters) { return log2(meters * (1024.0 / CLOUD_TILE) + 1e-3); }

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
#ifdef FLAT
  vThreshold = CloudThreshold(CloudUv(uCameraPosition.xz + uWorldOrigin.xz + vPath.xz));
  vLod = MapLod(Footprint(length(vPath), direction));
#endif
}
#elif defined(FLAT)
// The cheapest clouds: one sheet, shaded by how thick it is.
void main() {
  vec2 uv = CloudUv(uCameraPosition.xz + uWorldOrigin.xz + vPath.xz);
  float inside = textureLod(uCloudMap, uv, vLod).r - vThreshold;
  float range = length(vPath);
  float cover = smoothstep(0.02, 0.1, inside) * Saturate(1.4 - 1.5 * range / HORIZON) * Saturate(range / 400.0);
  float thick = Saturate(inside / (0.8 - vThreshold));
  vec3 underside = (uCloudSunColor * 0.42 + uCloudAmbient) * (1.0 - 0.8 * uCloudDarkness) / (1.0 + 3.2 * thick);
  vec3 top = uCloudSunColor * (0.12 + 0.38 * thick) + uCloudAmbient * 0.85;
  outColor = vec4(ApplyHaze(mix(underside, top, Saturate(EyeLevel())), vHaze), 1.0) * cover;
}
#else
// How far inside a cloud a point (u, v, level) is, in the map's units: flat underneath and heaped on top.
float Inside(vec3 at, float threshold, float lod) {
  float shape = textureLod(uCloudMap, at.xy, lod).r;
#ifdef BILLOWS
  vec2 fine = textureLod(uCloudMap, at.xy * 4.3 + at.z * vec2(0.083, 0.061), lod + 1.7).gb - 0.5;
  shape += 0.14 * fine.x + 0.09 * fine.y;
#endif
  float underside = Saturate(1.0 - 7.0 * at.z);
  return shape - threshold - (0.95 - threshold) * at.z * at.z * (0.5 + 0.5 * at.z) - 0.08 * underside * underside;
}

// The mean of the part above zero of something that runs straight from one value to another.
float MeanAboveZero(float from, float to) {
  float high = max(from, to), low = min(from, to);
  return low >= 0.0 ? 0.5 * (from + to) : 0.5 * max(high, 0.0) * max(high, 0.0) / (high - low + 1e-5);
}

vec3 Light(vec3 at, vec3 direction, float threshold, float lod) {
  vec3 slanted = normalize(uToSun * vec3(1.0, 0.4, 1.0));  // a high sun would leave the tops without relief
  vec3 sunward = vec3(slanted.xz / CLOUD_TILE, slanted.y / uCloudDepth);
  float near = Inside(at + sunward * 110.0, threshold, lod);
  float shade = 6.5 * max(near + 0.055, 0.0);
  shade += 5.0 * max(Inside(at + sunward * 380.0, threshold, lod + 1.0) + 0.02, 0.0);
  float forward = Saturate(dot(direction, uToSun));
  forward *= forward;
  forward *= forward;
  float direct = exp(-1.5 * shade) * (0.45 + 0.5 * clamp(uCloudThreshold, 0.0, 0.5) + 1.1 * forward * forward);
  float diffuse = mix(0.13, 0.07, uCloudDarkness) * (0.2 + 0.8 * uToSun.y) / (1.0 + (0.08 + 0.25 * uCloudDarkness) * shade * shade);
  float open = mix(mix(0.72, 0.22, uCloudDarkness) / (1.0 + 0.1 * shade), 0.85, Saturate(at.z * 1.3));
  return uCloudSunColor * (direct + diffuse) + uCloudAmbient * open;
}

// Detail that is much finer than the steps would only show as noise.
float GrowingLod(float span, float share) { return MapLod(0.16 * span * sqrt(share) / uSteps); }

// From afar, neighbouring pixels step out of time with one another, so that the steps do not show as slices.
float Stagger() {
  vec2 pixel = floor(gl_FragCoord.xy);
  return fract(0.7548777 * pixel.x + 0.5698403 * pixel.y);
}

void main() {
  vec3 direction = normalize(vPath);
  vec2 crossing = Crossing(direction.y);

  // From afar the steps are even, and a crossing that is cut short still climbs through the whole layer. From within they
  // grow longer, to reach the clouds on the horizon, and fall at the same distances for every pixel.
  float afar = Saturate((abs(EyeLevel() - 0.5) - 0.5) * uCloudDepth / 120.0);
  float longest = min(uSteps * clamp(0.016 * crossing.x, 135.0, 200.0), LONGEST_CROSSING);
  float span = mix(2500.0 + 220.0 * uSteps, min(crossing.y - crossing.x, longest), afar);
  vec3 levels = EyeLevel() + vec3(crossing.x, crossing.x + span, crossing.y) * (direction.y / uCloudDepth);
  vec3 start = vec3(CloudUv(uCameraPosition.xz + uWorldOrigin.xz + direction.xz * crossing.x), levels.x);
  vec3 path = vec3(direction.xz * (span / CLOUD_TILE), mix(levels.y, levels.z, afar) - levels.x);
  float end = min(abs(levels.z - levels.x) / (abs(path.z) + 1e-6), 1.0);

  float threshold = CloudThreshold(start.xy);
  float lod = MapLod(max(Footprint(crossing.x, direction), min(span / uSteps, 200.0) * 0.16));

  float through = 1.0, seen = 0.0, weights = 1e-9, from = 0.0;
  float before = Inside(start, threshold, lod);
  for (float i = Stagger() * afar; i < uSteps + 1.0 && from < end && through > 0.02; ++i) {
    float to = min(i / uSteps * mix(i / uSteps, 1.0, afar), end);
    float stride = span * (to - from);
    float inside = Inside(start + path * to, threshold, mix(GrowingLod(span, to), lod, afar));
    float density = MeanAboveZero(before, inside);
    float depth = min(stride, 260.0) * density * (0.03 + 0.8 * density);
    float stopped = through * (1.0 - exp(-depth));
    float entry = Saturate(-before / max(inside - before, 1e-5));
    float weight = stopped * stopped;  // the mean of two clouds would lie in the air between them
    weights += weight;
    seen += weight * mix(from, to, mix(entry, 1.0, 1.0 / (2.0 + depth)));
    through -= stopped;
    before = inside;
    from = to;
  }
  seen /= weights;

  float cover = Saturate((1.0 - through) / 0.98) * (1.0 - smoothstep(0.3 * HORIZON, 0.95 * HORIZON, crossing.x));
  vec3 color = Light(start + path * seen, direction, threshold, mix(GrowingLod(span, seen), lod, afar));
#ifdef THERMAL
  color *= 0.2;
  cover *= 0.4;
#endif
  outColor = vec4(ApplyHaze(color, vHaze), 1.0) * cover;
}
#endif
