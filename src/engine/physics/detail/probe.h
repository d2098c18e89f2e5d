#pragma once

#include "engine/base/geometry.h"

namespace velkor::physics {

/// A box that slides along a line: the one question put to every tree of bounds. A ray has no extents and an overlap no
/// reach. Whoever finds something shortens `reach`, and the rest of the search skips what lies beyond.
struct Probe {
  static constexpr float PADDING = 0.005f;  ///< metres; covers rounding far from the origin

  Probe(Vec3 from, Vec3 along, Vec3 halfSize, float length)
      : origin(from),
        direction(along),
        extents(halfSize + Vec3::ONE * PADDING),
        reach(length),
        _inverse{Reciprocal(along.x), Reciprocal(along.y), Reciprocal(along.z)} {}
  explicit Probe(const Bounds& box, Vec3 along = {}, float length = 0)
      : Probe(box.Center(), along, box.Extents(), length) {}

  bool Meets(const Bounds& box) const {
    const Vec3 low = Scale(box.min - origin - extents, _inverse);
    const Vec3 high = Scale(box.max - origin + extents, _inverse);
    const Vec3 enter = Min(low, high);
    const Vec3 leave = Max(low, high);
    return Max(Max(enter.x, enter.y), Max(enter.z, 0)) <= Min(Min(leave.x, leave.y), Min(leave.z, reach));
  }

  Bounds Swept() const {
    const Vec3 end = origin + direction * reach;
    return {Min(origin, end) - extents, Max(origin, end) + extents};
  }

  Vec3 origin;
  Vec3 direction;
  Vec3 extents;
  float reach;

 private:
  static float Reciprocal(float value) { return std::abs(value) > 1e-20f ? 1 / value : 1e20f; }

  Vec3 _inverse;
};

inline bool Overlap(const Bounds& a, const Bounds& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y && a.min.z <= b.max.z &&
         b.min.z <= a.max.z;
}

/// The upright box round a box that stands at `pose`.
inline Bounds Enclose(const Bounds& box, const Pose& pose) {
  const Vec3 half = box.Extents();
  const Quat::Axes spans = pose.rotation.AxisSpans();
  const Vec3 extents = spans.right * half.x + spans.up * half.y + spans.forward * half.z;
  const Vec3 center = pose * box.Center();
  return {center - extents, center + extents};
}

/// `pose` as seen from `frame`. Subtracting first keeps it exact far from the origin.
inline Pose RelativeTo(const Pose& frame, const Pose& pose) {
  const Quat back = frame.rotation.Inverse();
  return {back * (pose.position - frame.position), back * pose.rotation};
}

inline Vec3 RelativeTo(const Pose& frame, Vec3 point) { return frame.rotation.Inverse() * (point - frame.position); }

}  // namespace velkor::physics
