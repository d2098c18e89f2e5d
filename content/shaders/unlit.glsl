// A texture times a colour, untouched by light. With the keyword DISPLAY it stays in sRGB, for the overlay and for painted
// textures; with NO_HAZE distance does not dim it.
#include "haze.glsl"

uniform sampler2D _BaseMap;
uniform vec4 _BaseMap_ST;  // = 1 1 0 0
uniform vec4 _BaseColor;   // = 1 1 1 1
uniform float _Cutoff;     // = 0.5

VARYING vec2 vUv;
VARYING vec4 vColor;
VARYING vec4 vHaze;

#ifdef VERTEX
void main() {
  vec3 world = ToWorld(aPosition);
  gl_Position = ToClip(world);
  vUv = aUv * _BaseMap_ST.xy + _BaseMap_ST.zw;
  vColor = aColor * _BaseColor;
  vHaze = vec4(0.0, 0.0, 0.0, 1.0);
#ifndef DISPLAY
  vColor.rgb = GlowToLinear(vColor.rgb);
#ifndef NO_HAZE
  vHaze = Haze(world);
#endif
#endif
#ifdef ADDITIVE
  vHaze.rgb = vec3(0.0);
#endif
}
#else
void main() {
  vec4 texel = vec4(1.0);
#ifdef HAS_BaseMap
  texel = texture(_BaseMap, vUv);
#ifndef DISPLAY
  texel.rgb = ToLinear(texel.rgb);
#endif
#endif
  vec4 color = texel * vColor;
#ifdef ALPHA_TEST
  if (color.a < _Cutoff) discard;
#endif
  outColor = vec4(ApplyHaze(color.rgb, vHaze), color.a);
}
#endif
