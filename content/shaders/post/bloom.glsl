// One step of the bloom pyramid: BRIGHT picks what glows, UP blends a level into the one below, and otherwise it halves.
#include "post/pass.glsl"

#ifdef FRAGMENT
uniform sampler2D uPostSource;
uniform vec2 uSourceTexel;

const float THRESHOLD = 1.3;
const float MAX_GLOW = 24.0;  // keeps one glinting pixel from flashing
const float SPREAD = 0.6;

vec3 Tap(float x, float y) {
  vec3 color = textureLod(uPostSource, vUv + vec2(x, y) * uSourceTexel, 0.0).rgb;
#ifdef BRIGHT
  color = clamp(color * uExposure, 0.0, 1e4);
  float peak = max(color.r, max(color.g, color.b));
  color *= clamp(peak - THRESHOLD, 0.0, MAX_GLOW) / (peak + 1e-3);
#endif
  return color;
}

void main() {
#ifdef UP
  // A tent over the coarser level's nine nearest texels: with fewer, the glow of a single bright point comes out square.
  vec3 sum = 4.0 * Tap(0.0, 0.0);
  sum += 2.0 * (Tap(-1.0, 0.0) + Tap(1.0, 0.0) + Tap(0.0, -1.0) + Tap(0.0, 1.0));
  sum += Tap(-1.0, -1.0) + Tap(1.0, -1.0) + Tap(-1.0, 1.0) + Tap(1.0, 1.0);
  outColor = vec4(sum / 16.0, SPREAD);
#else
  outColor = vec4(0.25 * (Tap(-1.0, -1.0) + Tap(1.0, -1.0) + Tap(-1.0, 1.0) + Tap(1.0, 1.0)), SPREAD);
#endif
}
#endif
