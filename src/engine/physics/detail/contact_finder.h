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

  std::vector<Gap> _contacts;
  std::vector<Triangle> _triangles;
};

}  // namespace velkor::physics
