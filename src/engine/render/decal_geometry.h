#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/draw_list.h"

namespace velkor {

/// The part of some surfaces that a decal covers, cut out of them as triangles of their own. The decal's box is centred
/// on the origin of `boxFromWorld`'s space and projects along its z axis; the picture's u runs along x and v along y.
class DecalGeometry {
 public:
  /// Faces turned further than this from the projection take no decal, so that it does not smear down the sides.
  static constexpr float MIN_FACING = 0.1f;  ///< cosine of the angle between a face and the way back to the projector

  void Begin(const Mat4& boxFromWorld, Vec3 boxSize);
  /// A triangle in the world, front face counterclockwise as seen from in front.
  void AddTriangle(Vec3 a, Vec3 b, Vec3 c);
  /// Each three corners a triangle.
  void AddTriangles(std::span<const Vec3> corners);

  const std::vector<Vertex>& Vertices() const { return _vertices; }
  const std::vector<std::uint32_t>& Indices() const { return _indices; }
  bool IsEmpty() const { return _indices.empty(); }

 private:
  Mat4 _boxFromWorld, _worldFromBox;
  Vec3 _half;
  Vec3 _towardProjector;  ///< in the world
  std::vector<Vertex> _vertices;
  std::vector<std::uint32_t> _indices;
  std::vector<Vec3> _polygon, _clipped;
};

}  // namespace velkor
