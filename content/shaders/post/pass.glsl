// The start of a shader that covers its whole target.
#include "common.glsl"

VARYING vec2 vUv;

#ifdef VERTEX
void main() {
  vUv = aUv;
  gl_Position = FarClip(aPosition.xy);
}
#else
uniform sampler2D uSceneDepth;
uniform vec2 uClipRange;

// Metres ahead of the camera.
float SceneDistance(vec2 uv) {
  float depth = textureLod(uSceneDepth, uv, 0.0).r;
  return uClipRange.x * uClipRange.y / (uClipRange.x + depth * (uClipRange.y - uClipRange.x));
}

// 0..1, and very different from one pixel to the next.
float PixelNoise(vec2 pixel) { return fract(dot(pixel, vec2(0.7548777, 0.5698403))); }
#endif
