// The standard surface: metal and roughness, under sun, sky and haze.
// FOLIAGE is for matte cards of leaves, whose normals are those of the whole crown and hold for both sides.
#include "lighting.glsl"

uniform sampler2D _BaseMap;
uniform sampler2D _MetallicRoughnessMap;
uniform sampler2D _EmissionMap;
uniform vec4 _BaseMap_ST;     // = 1 1 0 0
uniform vec4 _BaseColor;      // = 1 1 1 1
uniform vec4 _EmissionColor;  // = 0 0 0 1
uniform float _Metallic;
uniform float _Roughness;  // = 0.7
uniform float _Cutoff;     // = 0.5
uniform float _Heat;

VARYING vec2 vUv;
#ifndef SHADOW_PASS
VARYING vec3 vWorld;
VARYING vec3 vNormal;
VARYING vec4 vColor;
VARYING vec4 vHaze;
VARYING vec3 vEmission;
#endif

#ifdef VERTEX
void main() {
  vec3 world = ToWorld(aPosition);
  gl_Position = RelativeToClip(mat3(ModelMatrix()) * aPosition + (aInstance3.xyz - uCameraPosition));
  vUv = aUv * _BaseMap_ST.xy + _BaseMap_ST.zw;
#ifndef SHADOW_PASS
  vWorld = world;
  vNormal = NormalToWorld(aNormal);
  vColor = aColor * _BaseColor;
#ifdef LOW_QUALITY
  vHaze = Haze(world);
#endif
  vEmission = GlowToLinear(_EmissionColor.rgb);
#endif
}
#elif defined(SHADOW_PASS)
void main() {
#ifdef ALPHA_TEST
  if (texture(_BaseMap, vUv).a < _Cutoff) discard;
#endif
}
#else
void main() {
  vec4 base = vColor;
#ifdef HAS_BaseMap
  base *= texture(_BaseMap, vUv);
#endif
#ifdef FOLIAGE
  vec2 texels = fwidth(vUv) * vec2(textureSize(_BaseMap, 0));
  base.a *= 1.0 + 0.16 * log2(max(max(texels.x, texels.y), 1.0));  // or the smaller mipmaps would thin it away
  // Leaves dissolve just before the camera, which would be blind inside a crown. The bark's tile stays solid.
  const vec2 DISSOLVE_METRES = vec2(6.0, 7.0);
  float grain = fract(dot(gl_FragCoord.xy, vec2(0.7549, 0.5698)));
  bool isBark = vUv.x < 0.5 && vUv.y > 0.5;
  if (!isBark && distance(vWorld, uCameraPosition) < mix(DISSOLVE_METRES.x, DISSOLVE_METRES.y, grain)) discard;
  // A card seen edge-on squeezes its whole width into a line of texels, which the boost above would make solid: a
  // far tree's top card drew a streak through the crown. Leaves fade out over the last ten degrees of their turn.
  vec3 across = cross(dFdx(vWorld), dFdy(vWorld));
  float facing = abs(dot(across, uCameraPosition - vWorld)) /
                 max(length(across) * distance(vWorld, uCameraPosition), 1e-12);
  if (!isBark) base.a *= Saturate(facing * 6.0);
#endif
#ifdef ALPHA_TEST
  if (base.a < _Cutoff) discard;
#endif
  vec2 finish = vec2(_Metallic, _Roughness);
#ifdef HAS_MetallicRoughnessMap
  finish *= texture(_MetallicRoughnessMap, vUv).bg;
#endif
  vec3 emission = vEmission;
#ifdef HAS_EmissionMap
  emission *= ToLinear(texture(_EmissionMap, vUv).rgb);
#endif

#ifdef FOLIAGE
  vec3 normal = normalize(vNormal);
#else
  vec3 normal = normalize(gl_FrontFacing ? vNormal : -vNormal);
#endif
  float sun = SunShadow(vWorld, normal);
#ifdef LOW_QUALITY
  vec3 color = ShadeMatte(ToLinear(base.rgb), vWorld, normal, sun);
  vec4 haze = vHaze;
#elif defined(FOLIAGE)
  vec3 color = ShadeMatte(ToLinear(base.rgb), vWorld, normal, mix(0.2, 1.0, sun));  // leaves let light through
  vec4 haze = Haze(vWorld);
#ifdef BLENDED
  // Glass mirrors as brightly as paint does, and hides more of what is behind it toward its edges.
  vec3 mirrored = Shade(vec3(0.0), 0.0, finish.y, vWorld, normal, sun);
  float edge = 1.0 - abs(dot(normal, normalize(uCameraPosition - vWorld)));
  float solidity = Saturate(4.0 * base.a);
  float cover = mix(base.a, solidity, edge * edge * edge * (1.0 - finish.y));
  color = (color * base.a + mirrored * (solidity - base.a)) / max(cover, 1e-3);
  base.a = cover;
#endif
#else
  vec3 color = Shade(ToLinear(base.rgb), finish.x, finish.y, vWorld, normal, sun);
  vec4 haze = Haze(vWorld);
#endif
#ifdef THERMAL
  float facingEye = abs(dot(normal, normalize(uCameraPosition - vWorld)));
  emission += _Heat * (0.2 + 0.8 * facingEye * facingEye + 0.9 * base.g);
#endif
  outColor = vec4(ApplyHaze(color + emission, haze), 1.0);
#ifdef BLENDED
  outColor.a = base.a;
#endif
}
#endif
