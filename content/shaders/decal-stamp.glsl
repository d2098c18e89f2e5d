// Paints a projected decal into a texture through a mesh's texture coordinates: each triangle is drawn where its
// texture coordinates lie, and each of its texels takes the picture from where its point of the surface falls in the
// decal's box. With the keyword COPY it copies _BaseMap as it stands, which a painted texture starts from.
#include "common.glsl"

uniform sampler2D _BaseMap;
uniform vec4 _BaseColor;      // = 1 1 1 1
uniform mat4 _WorldToDecal;   // the box is -0.5..0.5 on each axis, projected along z
uniform vec3 _DecalForward;   // = 0 0 1
uniform vec4 _DecalStrength;  // = 3 1 0 0.01    hardness, front, back, fade

VARYING vec2 vUv;
VARYING vec3 vDecal;
VARYING vec3 vNormal;

#ifdef VERTEX
void main() {
#ifdef COPY
  gl_Position = vec4(aPosition.xy, 0.0, 1.0);
  vUv = aUv;
#else
  vec3 world = ToWorld(aPosition);
  vDecal = (_WorldToDecal * vec4(world, 1.0)).xyz;
  vNormal = NormalToWorld(aNormal);
  // A texture's v runs down the picture, and so do a render texture's rows from its first.
  gl_Position = vec4(aUv * 2.0 - 1.0, 0.0, 1.0);
#endif
}
#else
void main() {
#ifdef COPY
  outColor = texture(_BaseMap, vUv);
#else
  vec3 d = vDecal;
  if (any(greaterThan(abs(d), vec3(0.5)))) discard;
  vec4 texel = texture(_BaseMap, vec2(d.x + 0.5, 0.5 - d.y)) * _BaseColor;
  // Full strength where the surface faces the projection, none where it faces away, a narrow blend between.
  float facing = -dot(normalize(vNormal), _DecalForward);
  float fade = max(_DecalStrength.w, 1e-4);
  float strength = mix(_DecalStrength.z, _DecalStrength.y, smoothstep(-fade, fade, facing));
  // Softens the front and back of the box, so a stamp does not end in a line across a curved surface.
  float depth = 1.0 - pow(Saturate(abs(d.z) * 2.0), _DecalStrength.x);
  float alpha = texel.a * strength * depth;
  if (alpha <= 0.0) discard;
  outColor = vec4(texel.rgb, alpha);
#endif
}
#endif
