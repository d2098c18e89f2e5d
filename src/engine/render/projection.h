#pragma once

#include "engine/base/matrix.h"

/// Matrices from view space (x right, y up, z ahead) to clip space. Depth is reversed: 1 at the near plane, 0 at the
/// far.
namespace velkor::Projection {

Mat4 Perspective(float verticalDegrees, float aspect, float near, float far);
Mat4 Orthographic(Vec2 min, Vec2 max, float near, float far);

/// From the world to the view space of an eye that stands at `pose`.
Mat4 View(const Pose& pose);

}  // namespace velkor::Projection
