// The x-ray picture, in sRGB and in the vehicle's own space. A module is lit from the eye; a SHELL is tinted glass,
// clearest where it faces the eye, each face toned by a light over the eye's shoulder; a LINE (a path, or the outline
// along a shell's folds) has its vertices' colour.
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
  vec3 toEye = normalize(_XRayEye.xyz - vPosition);
  vec3 light = normalize(toEye + vec3(0.0, 0.8, 0.0) + 0.5 * normalize(cross(toEye, vec3(0.0, 1.0, 0.0))));
  normal *= sign(dot(normal, toEye));
  float lit = max(dot(normal, light), 0.0);
  outColor.rgb *= vec3(0.9, 1.15, 1.4) * (0.6 + 0.6 * lit);
  outColor.a *= mix(0.6, 0.15, facing);
#else
  outColor.rgb *= 0.5 + 0.35 * facing + 0.25 * abs(normal.y);
#endif
#endif
}
#endif
