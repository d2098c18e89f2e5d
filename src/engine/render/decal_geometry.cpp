/*
 * Cuts world triangles down to the part inside a decal's box and keeps it as a mesh with picture
 * coordinates. Begin has to come first, since it sets the box that later triangles are measured
 * against and empties the previous result. AddTriangle drops what is flat or faces away, clips the
 * rest in the box's space and appends it in world space, so one mesh gathers pieces of many
 * surfaces.
 */
#include "engine/render/decal_geometry.h"

namespace velkor {

void DecalGeometry::Begin(const Mat4& boxFromWorld, Vec3 boxSize) {
  _boxFromWorld = boxFromWorld;
  _worldFromBox = boxFromWorld.Inverse();
  _half = Abs(boxSize) / 2;
  _towardProjector = (-_worldFromBox.TransformVector(Vec3::FORWARD)).Normalized();
  _vertices.clear();
  _indices.clear();
}

void DecalGeometry::AddTriangles(std::span<const Vec3> corners) {
  for (std::size_t i = 0; i + 2 < corners.size(); i += 3) AddTriangle(corners[i], corners[i + 1], corners[i + 2]);
}

void DecalGeometry::AddTriangle(Vec3 a, Vec3 b, Vec3 c) {
  if (_half.x <= 0 || _half.y <= 0 || _half.z <= 0) return;  // a flat box covers nothing, and spans no picture
  const Vec3 cross = Cross(b - a, c - a);
  const float area = cross.Length();
  if (area <= 0) return;
  const Vec3 normal = cross / area;
  if (Dot(normal, _towardProjector) < MIN_FACING) return;

  // Cut the triangle, in the box's space, by each of the box's six faces in turn.
  _polygon = {_boxFromWorld.TransformPoint(a), _boxFromWorld.TransformPoint(b), _boxFromWorld.TransformPoint(c)};
  for (int axis = 0; axis < 3 && _polygon.size() >= 3; ++axis) {
    for (const float side : {1.0f, -1.0f}) {
      // Distance beyond the face, positive outside: with a half width of 0.5 and side -1, x = -0.7
      // gives 0.2.
      const auto outside = [&](Vec3 p) { return side * p[axis] - _half[axis]; };
      _clipped.clear();
      for (std::size_t i = 0; i < _polygon.size(); ++i) {
        const Vec3 from = _polygon[i], to = _polygon[(i + 1) % _polygon.size()];
        const float f = outside(from), t = outside(to);
        if (f <= 0) _clipped.push_back(from);
        // The ends lie on different sides here, so f - t is never zero; f = -1 and t = 3 cut a
        // quarter of the way along.
        if ((f <= 0) != (t <= 0)) _clipped.push_back(LerpUnclamped(from, to, f / (f - t)));
      }
      std::swap(_polygon, _clipped);
      if (_polygon.size() < 3) break;
    }
  }
  if (_polygon.size() < 3) return;

  const auto first = static_cast<std::uint32_t>(_vertices.size());
  for (const Vec3 p : _polygon) {
    _vertices.push_back({.position = _worldFromBox.TransformPoint(p),
                         .uv = {p.x / (2 * _half.x) + 0.5f, p.y / (2 * _half.y) + 0.5f},
                         .color = Color::WHITE,
                         .normal = normal});
  }
  // Clipping leaves the polygon convex, so a fan from its first corner fills it: five corners give
  // three triangles.
  for (std::uint32_t i = 1; i + 1 < _polygon.size(); ++i)
    _indices.insert(_indices.end(), {first, first + i, first + i + 1});
}

}  // namespace velkor
