#pragma once

#include <span>
#include <vector>

#include "engine/render/effects/ribbon.h"

namespace velkor {

/// A ribbon that its object leaves behind. It starts empty whenever it is enabled, and keeps its place when the world
/// is shifted. Its curves run over the age of its points.
class TrailRenderer final : public Ribbon {
 public:
  struct Point {
    Vec3 position;
    float birth;     ///< on the trail's clock
    float distance;  ///< m along the path
    bool joined;     ///< to the point before it; not so after a pause in emitting
  };

  float time = 1;               ///< s that a point lasts
  float minVertexDistance = 2;  ///< m
  bool emitting = true;         ///< when off, what is there fades where it lies

  void Describe(Fields& fields);
  void Validate() const override;

  void Clear();

  /// Oldest first.
  std::span<const Point> Points() const { return _points; }
  int PointCount() const { return static_cast<int>(_points.size()); }
  float AgeOf(const Point& point) const { return _clock - point.birth; }

 private:
  friend class EffectWorld;

  void OnEnable() override;
  void OnDisable() override;

  void Advance(float dt);
  void Extend(Vec3 position);
  void RemoveExpired();
  void Shift(Vec3 delta);

  std::vector<Point> _points;
  float _clock = 0;
  bool _attached = false;  ///< the last point rides on the object
};

}  // namespace velkor
