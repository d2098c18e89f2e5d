#pragma once

#include <memory>

#include "engine/physics/detail/convex.h"
#include "engine/physics/detail/surface.h"

namespace velkor::physics {

/// A collider's geometry, convex or of triangles, and the questions that can be put to either. Everything is in the
/// axes of its object, directions have unit length, and any thread may ask.
struct Shape {
  const Bounds& GetBounds() const { return surface ? surface->bounds : convex.bounds; }
  bool IsEmpty() const { return GetBounds().IsEmpty(); }

  std::optional<Touch> Raycast(const Ray& ray, float reach) const;
  std::optional<Touch> Sweep(const Piece& piece, Vec3 direction, float reach) const;

  /// As `Sweep`, but passes over what the piece already touches, and over faces that all of `reach` would take it less
  /// than `depth` into: sliding along the ground is no impact.
  std::optional<Touch> FindImpact(const Piece& piece, Vec3 direction, float reach, float depth) const;

  bool Overlaps(const Piece& piece) const;
  Vec3 ClosestPoint(Vec3 point) const;

  Convex convex;
  std::unique_ptr<Surface> surface;  ///< when set, `convex` is empty
};

}  // namespace velkor::physics
