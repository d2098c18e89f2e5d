// An afterburner's flame, gathered along the line of sight through a unit cube so that it has body from every side. The
// nozzle is at the cube's +z face.
#include "haze.glsl"

uniform float _Thrust;  // = 1

VARYING vec3 vLocal;
VARYING vec3 vEye;
VARYING float vClearness;

#ifdef VERTEX
void main() {
  vec3 world = ToWorld(aPosition);
  gl_Position = ToClip(world);
  vLocal = aPosition;
  vEye = inverse(mat3(ModelMatrix())) * (uCameraPosition - aInstance3.xyz);
  vClearness = Haze(world).a;
}
#else
const int STEPS = 24;
const vec3 PROPORTIONS = vec3(1.0, 1.0, 6.0);

// The light given off at a share of the flame's length, and at a distance from its axis in nozzle radii.
vec3 Glow(float along, float radius) {
  float left = Saturate(1.0 - along);
  float width = sqrt(left) * (0.94 + 0.06 * sin(along * 21.0 - uTime * 83.0));
  float sheath = smoothstep(width, width * 0.55, radius) * left;
  float throat = smoothstep(0.9, 0.45, radius) * exp(-along * 11.0);
  float beat = abs(fract(along * 6.5) * 2.0 - 1.0);
  float diamonds = smoothstep(0.2, 0.0, radius - 0.5 * left * (1.0 - beat)) * (1.0 - beat) * left * _Thrust;
  vec3 sheathColor = mix(vec3(1.0, 0.26, 0.05), vec3(0.42, 0.2, 1.0), smoothstep(0.15, 0.75, along));
  return sheathColor * sheath * 1.7 + vec3(1.0, 0.42, 0.12) * throat * 2.6 + vec3(1.0, 0.62, 0.32) * diamonds * 4.0;
}

void main() {
  float power = sqrt(Saturate(_Thrust));
  float reach = mix(0.1, 0.94, power) * (1.0 + 0.04 * sin(uTime * 61.0) + 0.02 * sin(uTime * 97.0));

  // From where the line of sight enters the cube to where it leaves the part that the flame fills.
  vec3 ray = normalize(vLocal - vEye);
  vec3 a = (vec3(-0.5, -0.5, 0.5 - reach) - vLocal) / ray, b = (vec3(0.5) - vLocal) / ray;
  vec3 entries = min(a, b), exits = max(a, b);
  float near = max(entries.z, 0.0), far = min(exits.x, min(exits.y, exits.z));
  float stride = max(far - near, 0.0) / float(STEPS);

  vec3 light = vec3(0.0);
  for (int i = 0; i < STEPS; ++i) {
    vec3 point = vLocal + ray * (near + stride * (float(i) + 0.5));
    light += Glow((0.5 - point.z) / reach, length(point.xy) * 2.6);
  }
  light *= stride * length(ray * PROPORTIONS) * mix(0.3, 1.6, power) * vClearness;

  // It hides some of what is behind it, or a bright sky would wash its colours out.
  outColor = vec4(light * inversesqrt(uExposure), 0.8 * Saturate(light.r * 0.9));
}
#endif
