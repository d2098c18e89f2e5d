// The object grid of a placement level: a flat surface over the level's cells that draws one tile of _Cell_Texture per
// cell, tinted by _Cell_Color_Override and by the cell's texel of _Generated_Texture, glowing by _HDR_Override.
//
// Texture space runs from the surface's +x, +z corner (0, 0) to its -x, -z corner (1, 1), so that the generated
// texture, which holds cell (x, z) at texel (width - 1 - x, length - 1 - z), lines up with the cells. The heat map is
// stored the same way round, a block of its texels to a cell, so it is read at the same place.
//
// _USE_ALPHA_MASK fades the grid out away from a spot: _Alpha_Mask_Texture over the surface's own units (10 across at
// scale 1) divided by _Alpha_Mask_Size, less _Alpha_Mask_Offset. _USE_SCROLLING_NOISE lets _Noise_Texture drift over
// it. _ENABLE_HEATMAP lays the heat map, times _HeatMap_HDR_Override, over the cells.

#include "common.glsl"

uniform sampler2D _Cell_Texture;
uniform sampler2D _Generated_Texture;
uniform sampler2D _Generated_HeatMap_Texture;
uniform sampler2D _Alpha_Mask_Texture;
uniform sampler2D _Noise_Texture;
uniform vec4 _Cell_Color_Override;    // = 1 1 1 1
uniform vec4 _HDR_Override;           // = 0 0 0 1
uniform vec4 _HeatMap_HDR_Override;   // = 1 1 1 1
uniform vec4 _Alpha_Mask_Size;        // = 1 1 0 0
uniform vec4 _Alpha_Mask_Offset;
uniform vec4 _Texture_Tiling;         // = 1 1 0 0
uniform vec4 _Texture_Scroll;
uniform float _Cell_Size;             // = 1

const float PLANE_UNITS = 10.0;  // the surface's side at scale 1

VARYING vec2 vPlane;  // 0..1 from the +x, +z corner
VARYING vec2 vUnits;  // in the surface's own units, from its middle

#ifdef VERTEX
void main() {
  // The surface is the unit plane, scaled to ten units by its template.
  vec3 world = ToWorld(aPosition);
  gl_Position = ToClip(world);
  vPlane = vec2(0.5) - aPosition.xz;
  vUnits = aPosition.xz * PLANE_UNITS;
}
#else
void main() {
  vec2 cells = vec2(textureSize(_Generated_Texture, 0));
  vec2 cell = (vec2(1.0) - vPlane) * cells;  // in cells from the -x, -z corner

  vec4 tile = texture(_Cell_Texture, vec2(1.0) - fract(cell));
  vec4 tint = texture(_Generated_Texture, vPlane);
  vec4 color = tile * _Cell_Color_Override * tint;
  // A tinted cell stands out from the faint grid around it, and fades with it.
  float tinted = 1.0 - min(tint.r, min(tint.g, tint.b));
  color.a = tile.a * tint.a * mix(_Cell_Color_Override.a, min(1.0, 3.0 * _Cell_Color_Override.a), tinted);
  color.rgb = ToLinear(color.rgb) + GlowToLinear(_HDR_Override.rgb) * tile.a * tint.rgb;

#ifdef _ENABLE_HEATMAP
  vec4 heat = texture(_Generated_HeatMap_Texture, vPlane);
  color.rgb = mix(color.rgb, ToLinear(heat.rgb) * GlowToLinear(_HeatMap_HDR_Override.rgb), heat.a);
  color.a = max(color.a, heat.a * _Cell_Color_Override.a);
#endif

#ifdef _USE_SCROLLING_NOISE
  vec2 drift = vUnits * _Texture_Tiling.xy + uTime * _Texture_Scroll.xy;
  color.a *= texture(_Noise_Texture, drift).r;
#endif

#ifdef _USE_ALPHA_MASK
  vec2 mask = vUnits / _Alpha_Mask_Size.xy - _Alpha_Mask_Offset.xy + vec2(0.5);
  float inside = step(0.0, mask.x) * step(mask.x, 1.0) * step(0.0, mask.y) * step(mask.y, 1.0);
  color.a *= texture(_Alpha_Mask_Texture, clamp(mask, 0.0, 1.0)).a * inside;
#endif

  if (color.a < 0.004) discard;
  outColor = color;
}
#endif
