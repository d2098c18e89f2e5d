// The world position of each drawn surface in red, green and blue, and 1 in alpha: a float target read back shows
// which surface lies under a point of the screen, and its alpha is the coverage of what was drawn.
#include "common.glsl"

VARYING vec3 vWorld;

#ifdef VERTEX
void main() {
  vWorld = ToWorld(aPosition);
  gl_Position = ToClip(vWorld);
}
#else
void main() { outColor = vec4(vWorld, 1.0); }
#endif
