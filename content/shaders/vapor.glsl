// A cloud on a sphere's mesh: it thins out toward its rim, and streaks run through it with the airflow.
#include "lighting.glsl"

uniform float _Sideopacitymult;  // = 1
uniform vec4 _ScrollDir;         // the airflow, in the world, m/s

VARYING vec3 vNormal;
VARYING vec3 vToEye;
VARYING vec3 vStreak;
VARYING vec3 vColor;

#ifdef VERTEX
void main() {
  vec3 world = ToWorld(aPosition);
  mat3 toLocal = inverse(mat3(ModelMatrix()));
  gl_Position = ToClip(world);
  vNormal = aNormal;
  vToEye = toLocal * (uCameraPosition - world);
  vStreak = vec3(aPosition.x * 7.0 + aPosition.y * 3.0, aPosition.z * 3.0 + mod(uTime, 100.0) * length(_ScrollDir.xyz) * 0.4, aPosition.z);
  vColor = ApplyHaze(uSunColor * 0.8 + Ambient(vec3(0.0, 1.0, 0.0)), Haze(world));
}
#else
float Hash(vec2 cell) { return fract(sin(dot(mod(cell, 64.0), vec2(12.9, 78.2))) * 4375.85); }

float Noise(vec2 point) {
  vec2 cell = floor(point), t = smoothstep(0.0, 1.0, fract(point));
  return mix(mix(Hash(cell), Hash(cell + vec2(1.0, 0.0)), t.x), mix(Hash(cell + vec2(0.0, 1.0)), Hash(cell + 1.0), t.x), t.y);
}

void main() {
  float depth = Saturate(dot(normalize(vNormal), normalize(vToEye)));
  float streaks = 0.65 * Noise(vStreak.xy) + 0.35 * Noise(vStreak.xy * 2.7);
  float ragged = smoothstep(0.4, -0.5, vStreak.z);
  outColor = vec4(vColor, _Sideopacitymult * depth * depth * depth * mix(1.0, streaks * streaks * 1.6, 0.55 + 0.45 * ragged));
}
#endif
