#pragma once

#include "engine/base/vector.h"

namespace velkor::bake {

/// A point of the ground plan (x, z) at a height.
constexpr Vec3 Lift(Vec2 point, float height) { return {point.x, height, point.y}; }

/// A quarter turn to the right on the ground plan.
constexpr Vec2 RightOf(Vec2 forward) { return {forward.y, -forward.x}; }

inline float HeadingOf(Vec2 direction) { return Atan2Deg(direction.x, direction.y); }

/// Where something stands on the ground plan and which way it faces.
struct Placement {
  Vec2 at;
  Vec2 forward{0, 1};

  static Placement Facing(Vec2 at, float heading) { return {at, {SinDeg(heading), CosDeg(heading)}}; }

  Vec2 ToWorld(Vec2 local) const { return at + RightOf(forward) * local.x + forward * local.y; }
  Vec2 ToLocal(Vec2 world) const { return {Dot(world - at, RightOf(forward)), Dot(world - at, forward)}; }
  Placement Moved(Vec2 local, float turn = 0) const { return Facing(ToWorld(local), HeadingOf(forward) + turn); }

  /// From a rectangle of this size centred here; negative inside it.
  float DistanceFromBox(Vec2 size, Vec2 world) const {
    const Vec2 local = ToLocal(world), beyond = Vec2{std::abs(local.x), std::abs(local.y)} - size / 2;
    return Max(beyond, Vec2{}).Length() + Min(Max(beyond.x, beyond.y), 0);
  }
};

}  // namespace velkor::bake
