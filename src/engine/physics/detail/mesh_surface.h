#pragma once

#include <memory>

#include "engine/physics/detail/convex.h"
#include "engine/physics/detail/surface.h"

namespace velkor {
class Mesh;
}

namespace velkor::physics {

class TriangleTree;

/// The triangles of a mesh at some scale. All colliders of one mesh share one tree of them.
class MeshSurface final : public Surface {
 public:
  MeshSurface(const Mesh& mesh, Vec3 scale, bool twoSided);

 private:
  void Search(const Probe& probe, const Visitor& visit) const override;

  std::shared_ptr<const TriangleTree> _tree;
  Vec3 _scale;
};

/// Computed once for each mesh.
const Convex& SharedHull(const Mesh& mesh);

}  // namespace velkor::physics
