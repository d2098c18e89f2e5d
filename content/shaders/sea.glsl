// Water out to the horizon, on a disc that goes with the camera. aPosition.xz is in metres from the camera.
#include "atmosphere.glsl"

uniform sampler2D uWaveMap;
uniform sampler2D uNearDepths;  // the root of the depth as a share of DEEP, over two terrains
uniform sampler2D uFarDepths;
uniform vec4 uNearArea;  // a corner of each, and one over its size
uniform vec4 uFarArea;
uniform float uLevel;
uniform vec4 uDeepColor;
uniform vec4 uShallowColor;
uniform vec4 uShoreColor;

VARYING vec3 vWorld;
VARYING vec4 vHaze;
VARYING vec3 vHorizon;

#ifdef VERTEX
void main() {
  vWorld = vec3(aPosition.x + uCameraPosition.x, uLevel, aPosition.z + uCameraPosition.z);
  gl_Position = RelativeToClip(vec3(aPosition.x, uLevel - uCameraPosition.y, aPosition.z));
  vHaze = HazeToHorizon(vWorld);
  vHorizon = SkyColor(normalize(vec3(aPosition.x, 0.09 * length(aPosition.xz) + 0.01, aPosition.z)));
}
#else
const float DEEP = 24.0;  // metres

bool Within(vec2 uv) { return max(abs(uv.x - 0.5), abs(uv.y - 0.5)) < 0.499; }

float Depth() {
  vec2 near = (vWorld.xz - uNearArea.xy) * uNearArea.zw, far = (vWorld.xz - uFarArea.xy) * uFarArea.zw;
  float root = Within(near) ? textureLod(uNearDepths, near, 0.0).r : Within(far) ? textureLod(uFarDepths, far, 0.0).r : 1.0;
  root = root * 2.0 - 1.0;
  return max(root, 0.0) * root * DEEP;
}

// One train of waves, with its slope turned back into the world's axes.
vec4 Waves(vec2 meters, vec2 heading, float tile, float speed) {
  mat2 turn = mat2(heading.x, -heading.y, heading.y, heading.x);
  vec4 texel = texture(uWaveMap, turn * meters / tile - vec2(fract(uTime * speed / tile), 0.0)) - 0.5;
  return vec4(texel.xy * turn, texel.zw);
}

void main() {
  vec2 meters = vWorld.xz + uWorldOrigin.xz;
  vec3 toEye = uCameraPosition - vWorld;
  float range = length(toEye);
  toEye /= range;

  vec4 chop = Waves(meters, vec2(0.94, 0.34), 47.0, 1.9);
  vec4 swell = Waves(meters, vec2(0.98, -0.2), 293.0, 4.2);
  swell *= Saturate(1.3 - range / 5000.0);  // before its repeats show
  vec2 slope = chop.xy + 0.8 * swell.xy;
  float gusts = 0.0;
#ifndef LOW_QUALITY
  gusts = texture(uCloudMap, meters / 9100.0).b - 0.5;
  slope += 0.7 * Waves(meters, vec2(0.6, 0.8), 9.7, 0.8).xy + 0.3 * Waves(meters + 700.0 * gusts, vec2(0.87, 0.5), 1730.0, 7.0).xy;
#endif
  float wind = Saturate(uWindSpeed / 14.0);
  slope *= (0.3 + 0.4 * wind) * (1.0 + 1.3 * gusts);
  vec3 normal = normalize(vec3(-slope.x, 1.0, -slope.y));
  float sun = SunShadow(vWorld, vec3(0.0, 1.0, 0.0)) * CloudShadow(vWorld);

  float depth = Depth();
  vec3 body = mix(uShallowColor.rgb, uDeepColor.rgb, Saturate(1.1 - 1.1 * exp(-0.13 * depth)));
  body = mix(uShoreColor.rgb, body, Saturate(0.25 + 0.5 * depth)) * (1.0 + 0.22 * (chop.z + swell.z) + 0.12 * gusts);

  float surf = Saturate(1.0 - depth / 1.6) * (0.62 + 0.3 * sin(6.0 * depth + 1.3 * uTime + 9.0 * swell.z));
  float crests = (chop.z + swell.z) * 1.1 + 0.42 * wind - 0.48;
  float foam = Saturate(3.0 * (max(surf, crests) + 1.2 * chop.w) - 1.2) * Saturate(6.0 * max(surf, crests));
  vec3 light = uAmbientSky + uSunColor * (Saturate(dot(normal, uToSun)) * sun);
  vec3 color = ToLinear(mix(body, vec3(0.85), foam)) * light;

  // Waves too small to see still tilt toward the eye, and spread the sun's glint.
  float unseen = range / (range + 900.0);
  float edge = 1.0 - Saturate(dot(normal, toEye) + 0.04 + 0.07 * unseen);
  float fresnel = (0.02 + 0.9 * edge * edge * edge * edge * edge) * (1.0 - foam);
  float low = 1.0 - Saturate(reflect(-toEye, normal).y + 0.1 * unseen);
  color = mix(color, mix(uZenithColor, vHorizon, low * low * low), fresnel);

  vec3 halfway = normalize(toEye + uToSun);
  float roughness = mix(0.0006, 0.024, unseen * sqrt(unseen));
  float facing = dot(normal, halfway);
  float grazing = 1.0 - dot(halfway, toEye);
  grazing *= grazing;
  float glint = exp((facing * facing - 1.0) / roughness) / roughness * (0.004 + 0.1 * grazing * grazing);
  color += uSunColor * (min(glint, 5.0) * sun * (1.0 - foam) * (1.0 - uOvercast) * max(Saturate(60.0 * uSunDirection.y), uNight));
#ifdef THERMAL
  color = vec3(0.04 * Luminance(light));
#endif
  outColor = vec4(ApplyHaze(color, vHaze), 1.0);
}
#endif
