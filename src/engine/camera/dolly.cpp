/*
 * Lays a smooth curve through waypoints and moves a cart along it at a steady speed. A table of
 * running lengths, sampled at even steps of the curve's parameter, turns a distance into a place
 * on the curve. The table is rebuilt on demand when the waypoints or the number of steps change.
 */
#include "engine/camera/dolly.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<DollyPath, DollyCart> registered;

constexpr int STEPS_PER_WAYPOINT = 32;

}  // namespace

void DollyPath::Describe(Fields& fields) { VELKOR_FIELDS(fields, waypoints, looped); }

float DollyPath::Length() const { return Distances().back(); }

float DollyPath::Normalize(float distance) const {
  const float length = Length();
  return looped && length > 0 ? Repeat(distance, length) : Clamp(distance, 0, length);
}

Pose DollyPath::PoseAt(float distance) const {
  const std::vector<float>& distances = Distances();
  // With fewer than two waypoints the table has one entry, and there is no direction to look
  // along.
  if (distances.size() < 2) return {Node().TransformPoint(waypoints.empty() ? Vec3{} : waypoints[0]), Rotation()};

  distance = Normalize(distance);
  // The narrowed range means that next[-1] and next[0] both exist, even for distance 0 or the full
  // length.
  const auto next = std::lower_bound(distances.begin() + 1, distances.end() - 1, distance);
  const float step = static_cast<float>(next - distances.begin() - 1) + InverseLerp(next[-1], next[0], distance);
  const float t = step / STEPS_PER_WAYPOINT, nearby = 0.5f / STEPS_PER_WAYPOINT;
  // Half a step to either side gives the direction. At an open end one side is clamped, and the
  // other still differs.
  const Vec3 along = PointAt(t + nearby) - PointAt(t - nearby);
  return {Node().TransformPoint(PointAt(t)), Rotation() * Quat::LookRotation(along)};
}

// A Catmull-Rom spline.
Vec3 DollyPath::PointAt(float t) const {
  const int count = static_cast<int>(waypoints.size());
  if (!looped) t = Clamp(t, 0, static_cast<float>(count - 1));
  const int index = FloorToInt(t);
  // Past the ends, a loop wraps round and an open path repeats its end waypoint.
  const auto point = [&](int i) { return waypoints[looped ? Modulo(i, count) : std::clamp(i, 0, count - 1)]; };
  const Vec3 a = point(index - 1), b = point(index), c = point(index + 1), d = point(index + 2);
  const float u = t - static_cast<float>(index);
  // At u = 0 this is b and at u = 1 it is c, so the curve passes through the waypoints.
  return b + 0.5f * u * (c - a + u * (2 * a - 5 * b + 4 * c - d + u * (3 * (b - c) + d - a)));
}

const std::vector<float>& DollyPath::Distances() const {
  const int count = static_cast<int>(waypoints.size());
  // Three waypoints make 64 steps when open and 96 when looped, as a loop also joins the last to
  // the first.
  const int steps = count < 2 ? 0 : (looped ? count : count - 1) * STEPS_PER_WAYPOINT;
  // The size check catches a change of `looped`, and the first call, when the table is still
  // empty.
  if (_measured == waypoints && std::ssize(_distances) == steps + 1) return _distances;

  _measured = waypoints;
  _distances.assign(1, 0);
  const auto atStep = [this](int step) { return PointAt(static_cast<float>(step) / STEPS_PER_WAYPOINT); };
  for (int step = 0; step < steps; ++step)
    _distances.push_back(_distances.back() + Distance(atStep(step), atStep(step + 1)));
  return _distances;
}

void DollyCart::Describe(Fields& fields) { VELKOR_FIELDS(fields, path, position, speed); }

void DollyCart::Update() {
  if (!path) return;
  // Storing the normalised distance makes a cart wrap on a loop and stop at the end of an open
  // path.
  position = path->Normalize(position + speed * Time::Delta());
  Node().SetPose(path->PoseAt(position));
}

}  // namespace velkor
