/*
 * Refits a mesh's bounds to its positions and raises its revision.
 */
#include "engine/scene/mesh.h"

namespace velkor {

void Mesh::Commit() {
  _bounds = {};
  for (const Vec3 position : positions) _bounds.Include(position);
  ++_revision;
}

}  // namespace velkor
