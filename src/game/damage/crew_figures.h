#pragma once

#include "engine/base/matrix.h"
#include "engine/scene/ref.h"

namespace velkor {

class Mesh;

/// How people sit in a module's box: one facing forward or, on a long bench, a row that faces the vehicle's middle.
struct Seating {
  Pose first;
  Vec3 pitch;  ///< from one to the next
  int count = 1;
  int reclineDeg = 0;  ///< under a low roof
};

/// `box` places a unit cube in the vehicle's space.
Seating SeatingIn(const Mat4& box);

/// A seated figure of blocks, with its origin at the seat.
Ref<Mesh> FigureMesh(int reclineDeg);

}  // namespace velkor
