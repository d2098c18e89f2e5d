#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/scene/asset.h"

namespace velkor {

/// Triangles, as both the picture and the physics use them. Cross(b - a, c - a) points out of a triangle's front.
/// In content: "<model path>.glb:<mesh name>".
class Mesh final : public Asset {
 public:
  /// A run of indices drawn with one material.
  struct Section {
    int firstIndex = 0;
    int indexCount = 0;
  };

  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  ///< this and the next two are empty, or as long as `positions`
  std::vector<Vec2> uvs;
  std::vector<Color> colors;
  std::vector<std::uint32_t> indices;
  std::vector<Section> sections;  ///< empty: all indices are one section

  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
  const Bounds& GetBounds() const { return _bounds; }

  /// Call after changing the data: it updates the bounds, and whoever keeps a copy sees a new `Revision`.
  void Commit();
  int Revision() const { return _revision; }

 private:
  Bounds _bounds;
  int _revision = 0;
};

}  // namespace velkor
