// Particles and ribbons. The colour is premultiplied, so that smoke which hides and fire which adds share one draw.
// aExtra.x is the light of its own, aExtra.y how far it only adds. Without a texture it is a band with soft edges.
#include "lighting.glsl"

uniform sampler2D _BaseMap;
uniform vec4 _BaseColor;  // = 1 1 1 1

VARYING vec2 vUv;
VARYING vec4 vColor;
VARYING vec4 vHaze;  // a: how much it hides

#ifdef VERTEX
// Light wraps round a puff, and shines through it toward an eye that faces the sun.
vec3 ScatteredLight() {
  float wrapped = Saturate(0.5 + 0.55 * dot(aNormal, uToSun));
  float through = Saturate(dot(normalize(aPosition - uCameraPosition), uToSun));
  return uSunColor * (0.08 + 0.5 * wrapped + 0.2 * through * through) + Ambient(aNormal) + PointLights(aPosition, aNormal);
}

void main() {
  gl_Position = ToClip(aPosition);
  vUv = aUv;
  vec4 color = aColor * _BaseColor;
  vec4 haze = Haze(aPosition);
  float hides = 1.0 - aExtra.y;
  vec3 light = ScatteredLight() * Saturate(1.0 - aExtra.x) + aExtra.x * inversesqrt(uExposure);
#ifdef THERMAL
  color.a *= mix(0.35, 1.0, Saturate(aExtra.x));
#endif
  vColor = vec4(GlowToLinear(color.rgb) * light * haze.a, color.a);
  vHaze = vec4(haze.rgb * hides, hides);
}
#else
void main() {
#ifdef HAS_BaseMap
  vec4 texel = texture(_BaseMap, vUv);
#else
  vec4 texel = vec4(1.0, 1.0, 1.0, Saturate(5.0 * vUv.y * (1.0 - vUv.y)));
#endif
  outColor = vec4(texel.rgb * texel.rgb * vColor.rgb + vHaze.rgb, vHaze.a) * (texel.a * vColor.a);
}
#endif
