// Rain or snow in a box that goes with the camera, while each drop keeps its own path through the world.
// aPosition is a drop's place in the box, 0..1; aNormal holds three more numbers of chance; aUv is the corner, -1..1.
#include "lighting.glsl"

uniform vec3 uTravel;  // of the drops past the eye so far, in boxes
uniform vec3 uStreak;  // metres that a drop covers while the eye takes it in
uniform vec4 uDrop;    // the box's size, a drop's radius, its sway and its opacity
uniform float uAmount;

// A drop smeared over a longer path than it falls past a still eye spreads the same light more thinly: rain that
// rushes at a fast camera is a faint sheen of streaks, not a wall of them.
const float STILL_STREAK = 0.5;  // m

VARYING vec2 vCorner;
VARYING vec4 vColor;

#ifdef VERTEX
void main() {
  vec3 center = (fract(aPosition + uTravel) - 0.5) * uDrop.x;
  center.xz += uDrop.z * sin(uTime * (0.7 + aNormal.yz) + 40.0 * aNormal.zy);
  float range = length(center);
  vec3 ray = center / range;

  float radius = uDrop.y * (0.6 + 0.8 * aNormal.y);
  float shown = max(radius, 0.8 * range / uPixelsPerMeter);
  vec3 across = normalize(cross(uStreak, ray) + 1e-6);
  vec3 corner = center + across * (aUv.x * shown) + (0.5 * uStreak + cross(ray, across) * shown) * aUv.y;
  gl_Position = aNormal.x < uAmount ? RelativeToClip(corner) : vec4(2.0, 2.0, 2.0, 1.0);

  float smear = min(1.0, STILL_STREAK / max(length(uStreak), 1e-3));
  float fade = Saturate(4.0 - 8.0 * range / uDrop.x) * Saturate(range - 0.8) * sqrt(radius / shown) * smear;
  vCorner = aUv;
  vColor = vec4(uAmbientSky * 1.25 + uSunColor * 0.3, uDrop.w * fade);
}
#else
void main() { outColor = vec4(vColor.rgb, vColor.a * Saturate(1.0 - dot(vCorner, vCorner))); }
#endif
