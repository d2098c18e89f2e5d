#pragma once

#include <vector>

#include "engine/physics/detail/shape.h"

namespace velkor::physics {

/// Shapes nearer than this have contact points, which hold nothing back until they do touch. Metres.
inline constexpr float CONTACT_MARGIN = 0.02f;

/// Finds the points at which a convex collider touches another collider.
class ContactFinder {
 public:
  /// At most four, in the axes of `convex`, and good until the next call.
  std::span<const Gap> Find(const Convex& convex, const Pose& pose, const Shape& other, const Pose& otherPose);

 private:
  void AgainstConvex(const Convex& convex, const Convex& other, const Pose& otherPose);
  void BetweenBoxes(const Convex& box, const Convex& other, const Pose& otherPose);
  bool OnFaceOfBox(const Convex& convex, const Convex& box, const Pose& boxPose);
  void AgainstSurface(const Convex& convex, const Pose& pose, const Surface& surface, const Pose& surfacePose);
  void AgainstTriangle(const Convex& convex, const Triangle& triangle, std::optional<Vec3> groundUp);
  bool IsBuried(const Gap& contact) const;
  void KeepWidestFour();

  static constexpr std::size_t MIN_INDEXED_TRIANGLES = 32;  ///< fewer are looked through one by one
  static constexpr std::uint32_t CELL_MASK = (1u << 21) - 1;
  void IndexTriangles();
  std::array<std::uint32_t, 3> CellCorner(Vec3 point) const;
  static std::uint64_t CellKey(std::array<std::uint32_t, 3> cell);
  std::uint64_t CellOf(Vec3 point) const;

  std::vector<Gap> _contacts;
  std::vector<Triangle> _triangles;
  std::vector<std::pair<std::uint64_t, int>> _cells;  ///< the cells that each triangle's reach touches, sorted
  Vec3 _gridOrigin;
  float _cellSize = 1;
};

}  // namespace velkor::physics
