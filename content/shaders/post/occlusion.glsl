// How much of the sky a point sees, from the depths round it. Opposite taps are weighed together, so that a flat surface
// at any slope shades nothing and no normal is needed.
#include "post/pass.glsl"

#ifdef FRAGMENT
const float RADIUS = 1.1;  // metres
const float MAX_RADIUS_PIXELS = 48.0;
const int PAIRS = 5;

void main() {
  vec2 uv = (floor(vUv * uTargetSize.xy) + 0.5) * uTargetSize.zw;
  float center = SceneDistance(uv);
  float pixels = min(RADIUS * uPixelsPerMeter / center, MAX_RADIUS_PIXELS);
  vec2 cell = mod(floor(gl_FragCoord.xy), 4.0);  // a pattern that the 4x4 blur of the last pass takes out exactly
  float turn = fract((cell.x + 4.0 * cell.y) * 7.0 / 16.0);
  float hidden = 0.0;
  for (int i = 0; i < PAIRS; ++i) {
    float share = (float(i) + turn) / float(PAIRS);
    float angle = float(i) * 2.4 + (cell.x + 4.0 * cell.y) * PI / 16.0;
    vec2 offset = round(vec2(cos(angle), sin(angle)) * max(pixels * share, 1.0));
    float a = SceneDistance(uv + offset * uTargetSize.zw);
    float b = SceneDistance(uv - offset * uTargetSize.zw);
    float hollow = center - 2.0 * a * b / (a + b);  // one over distance is what is linear across the screen
    float span = length(offset) * center / uPixelsPerMeter;
    hidden += Saturate(hollow / span - 0.1) * Saturate(1.3 - (center - min(a, b)) / RADIUS);
  }
  outColor = vec4(1.0 - 1.6 * hidden / float(PAIRS) * Saturate(pixels / 4.0 - 0.5));
}
#endif
