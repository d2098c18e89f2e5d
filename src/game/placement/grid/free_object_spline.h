#pragma once

#include <vector>

#include "engine/base/vector.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {

/// The curve that a spline placement draws through its knots, walked by arc length: the point at parameter 0.5 lies
/// halfway along the curve, so that copies laid at equal steps of the parameter stand equally far apart. Each knot
/// keeps the tangent mode it was added with: an auto-smooth knot rounds the curve through it, a linear one makes a
/// corner. A closed curve runs on from its last knot back to its first.
class FreeObjectSpline {
 public:
  struct Knot {
    Vec3 position;
    SplineTangetMode tangentMode = SplineTangetMode::AutoSmooth;
  };

  void Add(Vec3 position, SplineTangetMode tangentMode);
  void SetClosed(bool closed);
  void clear();

  bool Closed() const { return _closed; }
  const std::vector<Knot>& Knots() const { return _knots; }
  bool empty() const { return _knots.empty(); }

  float GetLength() const;
  /// At a parameter in [0, 1], by arc length; the first knot for a curve of no length.
  Vec3 EvaluatePosition(float t) const;
  /// The direction of travel there, of no particular length; zero for a curve of no length.
  Vec3 EvaluateTangent(float t) const;

 private:
  static constexpr int SAMPLES_PER_SEGMENT = 32;

  int SegmentCount() const;
  /// On segment `i` at local parameter `u` in [0, 1].
  Vec3 SegmentPoint(int i, float u) const;
  const Knot& KnotAt(int i) const;
  /// The outgoing and incoming handles of a knot, as Hermite tangents.
  Vec3 TangentAt(int i) const;
  void Rebuild();
  /// The segment and local parameter at arc length `s`.
  void Locate(float s, int& segment, float& u) const;

  std::vector<Knot> _knots;
  bool _closed = false;
  std::vector<float> _arc;  ///< arc length at each sample, SAMPLES_PER_SEGMENT to a segment, from 0
};

}  // namespace velkor
