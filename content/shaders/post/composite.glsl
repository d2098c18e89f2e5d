// From linear light to what the screen shows.
#include "post/pass.glsl"

#ifdef FRAGMENT
uniform sampler2D uSceneColor;
uniform sampler2D uBloom;
uniform sampler2D uOcclusion;
uniform vec4 uGrade;    // exposure, contrast, saturation, vignette
uniform vec4 uEffects;  // bloom, occlusion, grain, scanlines
uniform vec3 uTint;
uniform mat4 uToPreviousClip;
uniform float uShutter;

vec3 Scene(vec2 uv) { return textureLod(uSceneColor, uv, 0.0).rgb; }

// Blends along an edge, whose direction the four diagonal neighbours give.
vec3 SmoothEdges(vec3 center) {
  vec2 halfTexel = 0.5 * uTargetSize.zw;
  vec4 around = vec4(Scene(vUv - halfTexel).g, Scene(vUv + vec2(1.0, -1.0) * halfTexel).g,
                     Scene(vUv + vec2(-1.0, 1.0) * halfTexel).g, Scene(vUv + halfTexel).g);
  around /= around + 0.4;
  vec2 along = vec2(around.x + around.y - around.z - around.w, around.y + around.w - around.x - around.z);
  vec2 offset = clamp(along / (min(abs(along.x), abs(along.y)) + 0.05), -2.5, 2.5) * 0.35 * uTargetSize.zw;
  return mix(center, 0.5 * (Scene(vUv + offset) + Scene(vUv - offset)), Saturate(length(along) * 8.0 - 0.3));
}

// Smears by the camera's own motion. What is close travels with the camera, and is left sharp.
vec3 MotionBlur(vec3 center) {
  const float SHARP_WITHIN = 40.0;
  float range = SceneDistance(vUv);
  vec4 before = uToPreviousClip * vec4(ViewRay(vUv * 2.0 - 1.0) * range, 1.0);
  vec2 motion = (before.xy / max(before.w, 1e-3) * 0.5 + 0.5 - vUv) * uShutter;
  motion *= Saturate(range / SHARP_WITHIN - 1.0) * min(1.0, 0.03 / (length(motion) + 1e-6));
  vec4 sum = vec4(center, 1.0);
  for (int i = 0; i < 6; ++i) {
    vec2 uv = vUv + motion * ((float(i) + PixelNoise(gl_FragCoord.xy)) / 6.0 - 0.5);
    sum += vec4(Scene(uv), 1.0) * step(SHARP_WITHIN, SceneDistance(uv));
  }
  return sum.rgb / sum.a;
}

float Occlusion() {
  vec2 texel = 1.0 / vec2(textureSize(uOcclusion, 0));
  vec2 corner = round(vUv / texel);
  float sum = 0.0;
  for (int i = 0; i < 4; ++i) sum += textureLod(uOcclusion, (corner + vec2(i & 1, i >> 1) * 2.0 - 1.0) * texel, 0.0).r;
  return 0.25 * sum;
}

// A film's response, straight to sRGB: a gentle toe, mid grey kept, and a long shoulder on which strong colours burn white.
vec3 Filmic(vec3 light) {
  light += 0.03 * max(light.r + light.g + light.b - 3.0, 0.0);
  vec3 exposed = light * (light + 0.06) / (light * (light + 0.42) + 0.105);
  return ToSrgb(min(exposed * 1.03, 1.0));
}

void main() {
  vec4 scene = textureLod(uSceneColor, vUv, 0.0);
  vec3 light = scene.rgb;
#ifdef SMOOTH_EDGES
  light = SmoothEdges(light);
#endif
#ifdef MOTION_BLUR
  light = MotionBlur(light);
#endif
  light = clamp(light * uExposure, 0.0, 1e3);
#ifdef OCCLUSION
  light *= mix(1.0, Occlusion(), uEffects.y * Saturate(2.0 - Luminance(light)));
#endif
#ifdef BLOOM
  light += textureLod(uBloom, vUv, 0.0).rgb * (0.55 * uEffects.x);
#endif
#ifdef THERMAL
  light = vec3(Luminance(light));
#endif
  vec2 fromCenter = vUv - 0.5;
  vec3 color = Filmic(light * uGrade.x);
  color = mix(vec3(Luminance(color)), color, uGrade.z);
  color = ((color - 0.5) * uGrade.y + 0.5) * uTint;
  float corner = 2.0 * dot(fromCenter, fromCenter);
  color *= 1.0 - uGrade.w * corner * corner;
#ifdef MONITOR
  vec2 cell = floor(vUv * uTargetSize.xy * 0.6) + floor(fract(uUnscaledTime * 7.3) * 97.0);
  color += (fract(sin(dot(cell, vec2(0.731, 1.937))) * 9173.13) - 0.5) * uEffects.z;
  color *= 1.0 - uEffects.w * (0.5 + 0.5 * sin(gl_FragCoord.y * PI / 2.0));
#endif
  outColor = vec4(color + (PixelNoise(gl_FragCoord.xy) - 0.5) / 255.0, 1.0);
#ifdef KEEP_ALPHA
  outColor.a = scene.a;
#endif
}
#endif
