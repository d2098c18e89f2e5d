/*
 * Lays out waypoints from a position, heading and speed, or from an orbit's centre and radius.
 * Apart from the orbit, whose size the caller gives, figures scale with the radius of a steeply
 * banked turn, so a faster aircraft gets a larger one. No state is kept between calls; an orbit is
 * generated first and can then be reordered for the aircraft that is to join it.
 */
#include "game/ai/flight/maneuver_path.h"

#include "game/ai/flight/attitude.h"
#include "game/ai/flight/dubins_path.h"

namespace velkor::ManeuverPathGenerator {
namespace {

constexpr float TURN_ACCELERATION = 2.1445069f * 9.81f;  // m/s², at 65 degrees of bank
constexpr float MIN_SPEED = 55;                          // m/s
constexpr int SPIRAL_POINTS = 8;
constexpr float SPIRAL_PITCH = 6;  // degrees
constexpr float JINK_ANGLE = 45;   // degrees
constexpr float JINK_RISE = 10;    // metres

}  // namespace

// Speed squared over sideways acceleration: 100 m/s gives 10000 / 21.04, about 475 m. Slower than
// 55 m/s counts as 55, so the radius never falls below about 144 m.
float TurnRadiusFromSpeed(float speed) { return Square(Max(speed, MIN_SPEED)) / TURN_ACCELERATION; }

ManeuverPath GenerateOrbit(Vec3 center, float radius, float altitude, bool clockwise, int points, float desiredSpeed) {
  points = std::max(points, 3);
  const float step = (clockwise ? 360.0f : -360.0f) / static_cast<float>(points);
  ManeuverPath orbit{{}, desiredSpeed, true};
  for (int i = 0; i < points; ++i)
    orbit.waypoints.push_back(
        (center + TurnedAboutUp(Vec3::RIGHT * radius, step * static_cast<float>(i))).WithY(altitude));
  return orbit;
}

ManeuverPath ReorderOrbitForOptimalEntry(ManeuverPath orbit, Vec3 start, Vec3 forward, float turnRadius) {
  auto& points = orbit.waypoints;
  auto entry = points.begin();
  float shortest = INF;
  for (auto point = points.begin(); point != points.end(); ++point) {
    const Vec2 leg = (point + 1 == points.end() ? points.front() : point[1]).XZ() - point->XZ();
    // Waypoints that coincide give no heading to arrive on, so the first of such a pair cannot be
    // the entry.
    if (leg.LengthSquared() < 0.001f) continue;
    const auto path = DubinsPath2D::ComputePath({start.XZ(), HeadingOf(forward) * DEG_TO_RAD},
                                                {point->XZ(), HeadingOf(leg) * DEG_TO_RAD}, turnRadius, turnRadius);
    if (path && path->totalLength < shortest) {
      shortest = path->totalLength;
      entry = point;
    }
  }
  // Rotation keeps the order round the ring. If no path was found, the entry is still the first
  // waypoint and nothing moves.
  std::ranges::rotate(points, entry);
  return orbit;
}

ManeuverPath GenerateSpiral(Vec3 start, Vec3 forward, float speed, bool climb, bool clockwise) {
  const float radius = 2 * TurnRadiusFromSpeed(speed);
  const float sense = clockwise ? 1 : -1;
  const Vec3 toCenter = Cross(Vec3::UP, LevelDirection(forward)) * (sense * radius);
  const Vec3 rise = Vec3::UP * (TanDeg(climb ? SPIRAL_PITCH : -SPIRAL_PITCH) * 2 * PI * radius);
  ManeuverPath spiral{{}, Max(speed, MIN_SPEED), true};
  for (int i = 1; i <= SPIRAL_POINTS; ++i) {
    const float share = static_cast<float>(i) / SPIRAL_POINTS;
    // At 100 m/s the circle's radius is 951 m and its circumference 5973 m, so a climb gains about
    // 628 m. The eighth point has turned the full 360 degrees and lies straight above or below the
    // start.
    spiral.waypoints.push_back(start + toCenter - TurnedAboutUp(toCenter, sense * 360 * share) + rise * share);
  }
  return spiral;
}

ManeuverPath GenerateBreakTurn(Vec3 start, Vec3 forward, float speed, bool goRight) {
  const Vec3 ahead = LevelDirection(forward);
  const Vec3 side = Cross(Vec3::UP, ahead) * (goRight ? 1 : -1);
  // The single waypoint lies equally far behind and to the side, 135 degrees off the nose.
  return {{start + (side - ahead) * (2 * TurnRadiusFromSpeed(speed))}, Max(speed, MIN_SPEED), false};
}

Vec3 GetJinkTarget(Vec3 position, Vec3 forward, float speed, bool goRight) {
  const Vec3 direction = TurnedAboutUp(LevelDirection(forward), goRight ? JINK_ANGLE : -JINK_ANGLE);
  return position + direction * (3 * TurnRadiusFromSpeed(speed)) + Vec3::UP * JINK_RISE;
}

}  // namespace velkor::ManeuverPathGenerator
