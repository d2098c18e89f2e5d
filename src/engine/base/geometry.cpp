/*
 * Overlap and ray tests for boxes, planes and view volumes. Ray results are multiples of the
 * direction's length, so they are distances only for a unit direction. Boxes that merely touch
 * count as overlapping.
 */
#include "engine/base/geometry.h"

namespace velkor {

bool Bounds::Intersects(const Bounds& box) const {
  return min.x <= box.max.x && max.x >= box.min.x && min.y <= box.max.y && max.y >= box.min.y && min.z <= box.max.z &&
         max.z >= box.min.z;
}

Bounds Bounds::Transformed(const Mat4& matrix) const {
  if (IsEmpty()) return {};
  const Vec3 size = Size();
  const auto& axes = matrix.columns;
  // Each axis adds its absolute share of the size, so the result encloses the turned box. A 2 by 1
  // by 1 box turned a quarter about z becomes 1 by 2 by 1.
  return FromCenter(matrix.TransformPoint(Center()),
                    Abs(axes[0].XYZ()) * size.x + Abs(axes[1].XYZ()) * size.y + Abs(axes[2].XYZ()) * size.z);
}

std::optional<float> Bounds::Raycast(const Ray& ray) const {
  if (IsEmpty()) return std::nullopt;
  // Starting at 0 gives 0 for a ray that begins inside, and leaves out boxes behind it.
  float enter = 0;
  float leave = INF;
  for (int axis = 0; axis < 3; ++axis) {
    const float toMin = min[axis] - ray.origin[axis];
    const float toMax = max[axis] - ray.origin[axis];
    const float speed = ray.direction[axis];
    // A ray parallel to these faces would divide by zero; it only has to lie between them.
    if (speed == 0) {
      if (toMin > 0 || toMax < 0) return std::nullopt;
      continue;
    }
    enter = Max(enter, Min(toMin / speed, toMax / speed));
    leave = Min(leave, Max(toMin / speed, toMax / speed));
  }
  return enter <= leave ? std::optional(enter) : std::nullopt;
}

std::optional<float> Plane::Raycast(const Ray& ray) const {
  const float approach = Dot(normal, ray.direction);
  if (std::abs(approach) < 1e-9f) return std::nullopt;
  const float distance = -DistanceTo(ray.origin) / approach;
  return distance >= 0 ? std::optional(distance) : std::nullopt;
}

bool Frustum::Intersects(const Bounds& box) const {
  const Vec3 center = box.Center();
  const Vec3 extents = box.Extents();
  // Rejects a box only when it lies wholly behind one plane, so a box outside near a corner may
  // still pass.
  return std::ranges::all_of(planes,
                             [&](const Plane& p) { return p.DistanceTo(center) >= -Dot(Abs(p.normal), extents); });
}

bool Frustum::Intersects(Vec3 center, float radius) const {
  return std::ranges::all_of(planes, [&](const Plane& plane) { return plane.DistanceTo(center) >= -radius; });
}

}  // namespace velkor
