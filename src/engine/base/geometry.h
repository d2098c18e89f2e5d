#pragma once

#include <array>
#include <optional>

#include "engine/base/matrix.h"

namespace velkor {

struct Ray {
  Vec3 origin;
  Vec3 direction = Vec3::FORWARD;

  constexpr Vec3 At(float distance) const { return origin + direction * distance; }
};

/// An upright rectangle, from its lower left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  static constexpr Rect FromCorners(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
  constexpr Vec2 Min() const { return {x, y}; }
  constexpr Vec2 Max() const { return {x + width, y + height}; }
  constexpr Vec2 Size() const { return {width, height}; }
  constexpr Vec2 Center() const { return Min() + Size() / 2; }
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  constexpr bool Overlaps(const Rect& r) const {
    return r.x < x + width && x < r.x + r.width && r.y < y + height && y < r.y + r.height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

/// An axis-aligned box. It starts empty and grows to hold what it is given.
struct Bounds {
  Vec3 min{INF, INF, INF};
  Vec3 max{-INF, -INF, -INF};

  static constexpr Bounds FromCenter(Vec3 center, Vec3 size) { return {center - size / 2, center + size / 2}; }
  constexpr bool IsEmpty() const { return min.x > max.x; }
  constexpr Vec3 Center() const { return (min + max) / 2; }
  constexpr Vec3 Size() const { return max - min; }
  constexpr Vec3 Extents() const { return Size() / 2; }
  constexpr void Include(Vec3 point) { *this = {Min(min, point), Max(max, point)}; }
  constexpr void Include(const Bounds& box) { *this = {Min(min, box.min), Max(max, box.max)}; }
  constexpr Bounds Expanded(float margin) const { return {min - Vec3::ONE * margin, max + Vec3::ONE * margin}; }
  constexpr Vec3 ClosestPoint(Vec3 point) const { return Min(Max(point, min), max); }
  constexpr bool Contains(Vec3 point) const { return ClosestPoint(point) == point; }
  constexpr bool operator==(const Bounds&) const = default;

  bool Intersects(const Bounds& box) const;
  Bounds Transformed(const Mat4& matrix) const;

  /// How far along the ray it enters the box; 0 from inside.
  std::optional<float> Raycast(const Ray& ray) const;
};

struct Plane {
  Vec3 normal = Vec3::UP;
  float offset = 0;

  static constexpr Plane Through(Vec3 point, Vec3 unitNormal) { return {unitNormal, -Dot(unitNormal, point)}; }

  /// Positive on the side that the normal points to.
  constexpr float DistanceTo(Vec3 point) const { return Dot(normal, point) + offset; }
  std::optional<float> Raycast(const Ray& ray) const;
};

/// What a camera sees: left, right, bottom, top, near and far, each facing inward.
struct Frustum {
  std::array<Plane, 6> planes;

  bool Intersects(const Bounds& box) const;
  bool Intersects(Vec3 center, float radius) const;
};

}  // namespace velkor
