// The x-ray picture, in sRGB and in the vehicle's own space. A module is lit from the eye; a SHELL is clear where it faces
// the eye and bright at its rim; a LINE has its vertices' colour.
#include "common.glsl"

uniform vec4 _Color;  // = 1 1 1 1
uniform vec4 _XRayEye;

VARYING vec4 vColor;
VARYING vec3 vPosition;

#ifdef VERTEX
void main() {
  vec3 position = ToWorld(aPosition);
  gl_Position = ToClip(position);
#ifdef LINE
  vColor = aColor;
#else
  vColor = _Color;
#endif
  vPosition = position;
}
#else
void main() {
  outColor = vColor;
#ifndef LINE
  vec3 normal = normalize(cross(dFdx(vPosition), dFdy(vPosition)));
  float facing = abs(dot(normal, normalize(_XRayEye.xyz - vPosition)));
#ifdef SHELL
  outColor.rgb *= vec3(0.9, 1.15, 1.4);
  outColor.a *= mix(0.75, 0.22, sqrt(facing));
#else
  outColor.rgb *= 0.5 + 0.35 * facing + 0.25 * abs(normal.y);
#endif
#endif
}
#endif
