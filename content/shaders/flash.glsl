// The glare of a blast: a round glow on a plane that always faces the eye, as wide as the object's x scale.
// _Intensity scales its light; at 0 it gives none.
#include "haze.glsl"

uniform vec4 _BaseColor;  // = 1 1 1 1
uniform float _Intensity;  // = 1

VARYING vec2 vSpot;
VARYING vec4 vColor;

#ifdef VERTEX
void main() {
  float width = length(mat3(ModelMatrix())[0]);
  vec3 world = aInstance3.xyz + (uCameraRight * aPosition.x + uCameraUp * aPosition.z) * width;
  // Drawn a little towards the eye, so that the ground it stands on does not cut it in half.
  vec3 toEye = uCameraPosition - world;
  world += normalize(toEye) * min(0.5 * width, 0.5 * length(toEye));
  gl_Position = ToClip(world);
  vSpot = aPosition.xz * 2.0;
  vColor = vec4(GlowToLinear(_BaseColor.rgb) * _Intensity * Haze(world).a, _BaseColor.a);
}
#else
void main() {
  float r2 = dot(vSpot, vSpot);
  float glow = exp(-6.0 * r2) * Saturate(1.0 - r2);
  outColor = vec4(vColor.rgb * glow, vColor.a);
}
#endif
