// The cells of a grid area or a cell indicator: one quad a cell, each showing _Cell_Texture tinted by
// _Cell_Color_Override and glowing by _HDR_Override. _USE_SCROLLING_NOISE lets _Noise_Texture drift over the cells in
// world units, tiled by _Texture_Tiling and moving by _Texture_Scroll a second, so that neighbouring quads join up.

#include "common.glsl"

uniform sampler2D _Cell_Texture;
uniform sampler2D _Noise_Texture;
uniform vec4 _Cell_Color_Override;  // = 1 1 1 1
uniform vec4 _HDR_Override;         // = 0 0 0 1
uniform vec4 _Texture_Tiling;       // = 1 1 0 0
uniform vec4 _Texture_Scroll;

VARYING vec2 vUv;
VARYING vec3 vWorld;

#ifdef VERTEX
void main() {
  vWorld = ToWorld(aPosition);
  gl_Position = ToClip(vWorld);
  vUv = aUv;
}
#else
void main() {
  vec4 tile = vec4(1.0);
#ifdef HAS_Cell_Texture
  tile = texture(_Cell_Texture, vUv);
#endif
  vec4 color = tile * _Cell_Color_Override;
  color.rgb = ToLinear(color.rgb) + GlowToLinear(_HDR_Override.rgb) * tile.a;

#ifdef _USE_SCROLLING_NOISE
  vec2 drift = vWorld.xz * _Texture_Tiling.xy + uTime * _Texture_Scroll.xy;
  color.a *= texture(_Noise_Texture, drift).r;
#endif

  if (color.a < 0.004) discard;
  outColor = color;
}
#endif
