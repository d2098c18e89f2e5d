// Everything that the UI paints. aExtra.x chooses flat colour (0), the atlas of glyphs and sprites (1) or a picture (2).
// With WORLD it is a part of a camera's picture, and as bright by night as by day.
#include "common.glsl"

VARYING vec2 vUv;
VARYING vec4 vColor;
flat VARYING float vSource;

#ifdef VERTEX
void main() {
  vUv = aUv;
  vColor = aColor;
#ifdef WORLD
  vColor.rgb = GlowToLinear(aColor.rgb) / uExposure;
#endif
  vSource = aExtra.x;
  gl_Position = ToClip(aPosition);
}
#endif

#ifdef FRAGMENT
uniform sampler2D _Atlas;
uniform sampler2D _BaseMap;

void main() {
  // Multisampling shades a thin triangle from outside it, where alpha runs past its ends.
  vec4 color = vec4(vColor.rgb, 1.0) * Saturate(vColor.a);
  if (vSource > 1.5) {
    vec4 texel = texture(_BaseMap, vUv);
#ifdef WORLD
    texel.rgb = ToLinear(texel.rgb);
#endif
    color *= vec4(texel.rgb * texel.a, texel.a);
  } else if (vSource > 0.5) {
    color *= textureLod(_Atlas, vUv, 0.0);
  }
  outColor = color;
}
#endif
