// What every shader starts from.
//
// The engine defines VERTEX or FRAGMENT, the material's keywords, and as they apply: SHADOW_PASS (depth only), SHADOWS,
// POINT_LIGHTS, THERMAL, LOW_QUALITY, ALPHA_TEST (blend mode Cutout), BLENDED, ADDITIVE (source times alpha is added), and
// for each texture that is set its name after HAS (HAS_BaseMap).
// A uniform takes its value from the draw, the material or the globals; failing those from a "// = 1 1 1 1" after its
// declaration, or else zero. A texture that is not set is white.
// Textures, vertex colours and colour properties arrive as authored, in sRGB. A camera's picture is linear.

layout(std140) uniform Frame {
  mat4 uViewProjection;  // of positions relative to the camera
  mat4 uShadowMatrices[3];
  vec3 uCameraPosition;  float uTime;  // scaled seconds
  vec3 uCameraRight;     float uTanHalfWidth;
  vec3 uCameraUp;        float uTanHalfHeight;
  vec3 uCameraForward;   float uPixelsPerMeter;  // at a distance of one metre
  vec3 uWorldOrigin;     float uUnscaledTime;    // absolute = scene + origin
  vec3 uToSun;           float uShadowStrength;
  vec3 uSunColor;        float uHazeDensity;
  vec3 uAmbientSky;      float uHazeHeight;
  vec3 uAmbientHorizon;  float uFogDensity;
  vec3 uAmbientGround;   float uFogHeight;
  vec3 uZenithColor;     float uExposure;
  vec3 uHazeColor;       float uDepthToClip;  // 1 where clip depth runs from -1, 0 where it runs from 0
  vec3 uHazeSunColor;    float uShadowTexel;  // of the atlas's height
  vec4 uTargetSize;                           // width, height, and one over each
  vec4 uCascadeEnds;                          // metres from the camera; w is where the shadows have faded out
  vec4 uCascadeTexels;                        // metres; w is the nearest range that is shadowed
  vec4 uPointPositions[4];                    // w is one over the range squared
  vec4 uPointColors[4];
  vec4 uAtmosphere[8];
};

const float PI = 3.14159265;

float Saturate(float x) { return clamp(x, 0.0, 1.0); }
float Luminance(vec3 color) { return dot(color, vec3(0.2126, 0.7152, 0.0722)); }

// For 0..1. A colour that glows needs GlowToLinear.
vec3 ToLinear(vec3 c) { return c * (c * (c * 0.305306 + 0.682171) + 0.012523); }
vec3 GlowToLinear(vec3 c) { return pow(c, vec3(2.2)); }
vec3 ToSrgb(vec3 c) {
  vec3 root = sqrt(c);
  return max(root * (1.0 - 0.1385 * root) + 0.1385 * sqrt(root), 0.0);
}

// The direction, not of unit length, through a point of the picture given in -1..1.
vec3 ViewRay(vec2 ndc) {
  return uCameraForward + uCameraRight * (ndc.x * uTanHalfWidth) + uCameraUp * (ndc.y * uTanHalfHeight);
}

#ifdef VERTEX
#define VARYING out
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aExtra;
layout(location = 5) in vec4 aInstance0;
layout(location = 6) in vec4 aInstance1;
layout(location = 7) in vec4 aInstance2;
layout(location = 8) in vec4 aInstance3;

mat4 ModelMatrix() { return mat4(aInstance0, aInstance1, aInstance2, aInstance3); }
vec3 ToWorld(vec3 local) { return mat3(ModelMatrix()) * local + aInstance3.xyz; }
vec3 NormalToWorld(vec3 normal) {
  mat3 m = mat3(ModelMatrix());
  return normalize(m * (normal / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]))));
}

// Every gl_Position goes through this, which fits the engine's 0..1 depth to the device.
vec4 DeviceClip(vec4 clip) { return vec4(clip.xy, clip.z + uDepthToClip * (clip.z - clip.w), clip.w); }
vec4 RelativeToClip(vec3 fromCamera) { return DeviceClip(uViewProjection * vec4(fromCamera, 1.0)); }
vec4 ToClip(vec3 world) { return RelativeToClip(world - uCameraPosition); }

// Behind everything: for the sky.
vec4 FarClip(vec2 ndc) { return DeviceClip(vec4(ndc, 0.0, 1.0)); }
#else
#define VARYING in
layout(location = 0) out vec4 outColor;
#endif
