// Rippled inland water, of the mesh's own colour.
#include "lighting.glsl"

uniform sampler2D uWaveMap;

VARYING vec3 vWorld;
VARYING vec3 vColor;

#ifdef VERTEX
void main() {
  vWorld = ToWorld(aPosition);
  vColor = aColor.rgb;
  gl_Position = ToClip(vWorld);
}
#else
void main() {
  vec2 meters = vWorld.xz + uWorldOrigin.xz;
  vec3 breeze = texture(uWaveMap, meters / 610.0).rgb - 0.5;
  vec2 slope = texture(uWaveMap, meters / 13.0 + fract(uTime * 0.04)).rg +
               texture(uWaveMap, mat2(0.8, 0.6, -0.6, 0.8) * meters / 57.0 - fract(uTime * 0.015)).rg - 1.0;
  slope = slope * (0.24 + 0.4 * breeze.z) + breeze.xy * 0.06;
  vec3 normal = normalize(vec3(-slope.x, 1.0, -slope.y));
  vec3 albedo = ToLinear(vColor * (1.0 + 0.2 * breeze.z));
  outColor = vec4(ApplyHaze(Shade(albedo, 0.0, 0.22, vWorld, normal, SunShadow(vWorld, normal)), Haze(vWorld)), 1.0);
}
#endif
