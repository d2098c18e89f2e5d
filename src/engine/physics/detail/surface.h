#pragma once

#include <functional>

#include "engine/physics/detail/probe.h"

namespace velkor::physics {

struct Triangle {
  /// Out of the front; zero for a triangle without area.
  Vec3 Normal() const {
    const Vec3 area = Cross(corners[1] - corners[0], corners[2] - corners[0]);
    return area.LengthSquared() > 0 ? area / area.Length() : Vec3{};
  }

  std::array<Vec3, 3> corners;
  int index = -1;
};

/// A collider made of triangles, in its object's axes with the scale already applied.
class Surface {
 public:
  using Visitor = std::function<void(const Triangle&)>;

  virtual ~Surface() = default;

  /// Offers every triangle that the probe may meet, roughly nearest first. The visitor may shorten the probe.
  template <class Visit>
  void ForEachTriangle(const Probe& probe, Visit visit) const {
    Search(probe, std::ref(visit));
  }

  /// True when no search within the area can find a triangle. It costs far less than a search.
  virtual bool IsBareWithin(const Bounds& /*area*/) const { return false; }

  /// Visits boxes that together hold every triangle that a search within the area may offer, none wider than twice
  /// `span` where the surface can tell so cheaply; by default, its bounds.
  virtual void ForEachBlock(const Bounds& /*area*/, float /*span*/,
                            const std::function<void(const Bounds&)>& visit) const {
    visit(bounds);
  }

  Bounds bounds;
  bool doubleSided = false;
  bool hasGaps = false;  ///< whether `IsBareWithin` can be true anywhere within the bounds
  float solidDepth = 0;  ///< metres below the triangles from which a body is still pushed back up

 private:
  virtual void Search(const Probe& probe, const Visitor& visit) const = 0;
};

}  // namespace velkor::physics
