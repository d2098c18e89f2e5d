#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/base/geometry.h"

namespace velkor::physics {

/// Any convex thing, somewhere: all that lies within `radius` of the hull of some points. One point makes a sphere, two
/// a capsule, three a triangle.
struct Piece {
  static Piece Sphere(Vec3 center, float radius) { return {{&Vec3::ZERO, 1}, radius, {center, {}}}; }

  Bounds GetBounds() const {
    // A sphere, as nearly every sweep carries: inline, for it is asked of each.
    if (points.size() == 1 && points[0] == Vec3::ZERO) return Bounds{pose.position, pose.position}.Expanded(radius);
    return GetHullBounds();
  }

  std::span<const Vec3> points;
  float radius = 0;
  Pose pose;

 private:
  Bounds GetHullBounds() const;
};

/// How one piece lies to another.
struct Gap {
  float distance = 0;  ///< negative when they overlap
  Vec3 normal;         ///< out of the second, toward the first
  Vec3 point;          ///< on the second
};

/// Where a ray or a sweep meets something.
struct Touch {
  float distance = 0;
  Vec3 point;
  Vec3 normal;
  int triangle = -1;
};

/// When the hulls themselves overlap it only says so: the distance is not positive and the normal is zero.
Gap Measure(const Piece& a, const Piece& b);

/// Also finds the shortest way out of an overlap, which costs far more.
Gap MeasureDeep(const Piece& a, const Piece& b);

/// Slides `moving` along a unit direction until it touches `fixed`. If it overlaps from the start, that is a touch only
/// when `fromInside` is set and the motion leads further in.
std::optional<Touch> Advance(Piece moving, Vec3 direction, float reach, const Piece& fixed, bool fromInside);

/// Whether the line through `point` along `direction` passes through the triangle.
bool ProjectsOnto(std::span<const Vec3, 3> corners, Vec3 point, Vec3 direction);

/// A convex collider in its object's axes, with the scale already applied.
struct Convex {
  enum class Kind { Rounded, Box, Hull };

  static Convex Rounded(Vec3 from, Vec3 to, float radius);
  static Convex Box(Vec3 center, Vec3 size);
  static Convex HullOf(std::span<const Vec3> cloud);
  Convex Scaled(Vec3 scale) const;

  Piece At(const Pose& pose = {}) const { return {points, radius, pose}; }
  std::optional<Touch> Raycast(const Ray& ray, float reach) const;

  Kind kind = Kind::Rounded;
  std::vector<Vec3> points;
  std::vector<Plane> faces;
  float radius = 0;
  Bounds bounds;
};

std::array<Vec3, 8> CornersOf(const Bounds& box);

}  // namespace velkor::physics
