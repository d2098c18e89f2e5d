/*
 * Fills the matrices column by column; perspective puts view z into w, so that the divide shrinks
 * what is far.
 */
#include "engine/render/projection.h"

namespace velkor {

Mat4 Projection::Perspective(float verticalDegrees, float aspect, float near, float far) {
  const float zoom = 1 / TanDeg(verticalDegrees / 2);
  // With near 1 and far 101 this is 0.01: z = 1 gives (1.01 - 0.01) / 1 = 1, z = 101 gives 0.
  const float depth = near / (far - near);
  return {{{zoom / aspect, 0, 0, 0}, {0, zoom, 0, 0}, {0, 0, -depth, 1}, {0, 0, depth * far, 0}}};
}

Mat4 Projection::Orthographic(Vec2 min, Vec2 max, float near, float far) {
  const Vec2 size = max - min;
  return {{{2 / size.x, 0, 0, 0},
           {0, 2 / size.y, 0, 0},
           {0, 0, -1 / (far - near), 0},
           {-(min.x + max.x) / size.x, -(min.y + max.y) / size.y, far / (far - near), 1}}};
}

Mat4 Projection::View(const Pose& pose) {
  const Pose inverse = pose.Inverse();
  return Mat4::Compose(inverse.position, inverse.rotation);
}

}  // namespace velkor
