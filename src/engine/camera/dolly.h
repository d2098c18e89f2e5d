#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

/// A smooth track through points in its object's space.
class DollyPath final : public Component {
 public:
  std::vector<Vec3> waypoints;
  bool looped = false;

  void Describe(Fields& fields);

  float Length() const;

  /// Brings a distance onto the track: round it when looped, else to its nearer end.
  float Normalize(float distance) const;

  /// In the world, facing along the track.
  Pose PoseAt(float distance) const;

 private:
  /// `t` counts waypoints.
  Vec3 PointAt(float t) const;
  const std::vector<float>& Distances() const;

  mutable std::vector<float> _distances;  ///< along the track, at even steps of t
  mutable std::vector<Vec3> _measured;    ///< the waypoints that they are for
};

/// Carries its object along a path.
class DollyCart final : public Component {
 public:
  Ref<DollyPath> path;
  float position = 0;  ///< metres along the path
  float speed = 0;     ///< metres per second

  void Describe(Fields& fields);

 private:
  void Update() override;
};

}  // namespace velkor
