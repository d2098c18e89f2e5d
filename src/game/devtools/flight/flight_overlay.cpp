/*
 * Gives the flight scenes their text and line drawings. Text goes to DevOverlay in pixels, while
 * shapes become straight DebugLines segments in world space.
 */
#include "game/devtools/flight/flight_overlay.h"

#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/effects/debug_lines.h"
#include "engine/ui/dev_overlay.h"
#include "game/ai/flight/smart_nav_steering.h"

namespace velkor {
namespace {

constexpr int CIRCLE_STEP = 30;        // degrees
constexpr float WAYPOINT_RADIUS = 10;  // metres
constexpr float PATH_STEP = 30;        // metres

}  // namespace

void FlightOverlay::Write(Vec2 position, std::string_view text, Color color, float scale) {
  // The shadow is written first, one pixel right and down, so that the text lies over it.
  DevOverlay::LabelAt(position + Vec2{1, 1}, text, Color::BLACK, scale);
  DevOverlay::LabelAt(position, text, color, scale);
}

void FlightOverlay::WriteAtRight(float y, std::string_view text, Color color) {
  // The width is measured without a scale, which fits because Write is called at its default of 1.
  Write({Screen::Size().x - MARGIN - DevOverlay::LabelSize(text).x, y}, text, color);
}

std::optional<Vec2> FlightOverlay::ScreenPlace(Vec3 point) {
  const auto camera = Camera::Main();
  if (!camera) return {};
  const Vec3 place = camera->WorldToScreenPoint(point);
  // Here z is the depth in front of the camera.
  if (place.z <= 0) return {};
  // The camera counts y from the bottom and the overlay from the top: on a screen 1080 high, 1000
  // becomes 80.
  return Vec2{place.x, Screen::Size().y - place.y};
}

void FlightOverlay::DrawSphere(Vec3 center, float radius, Color color) {
  // Three circles at right angles suggest the sphere, each made of twelve chords.
  for (const auto& [axis, start] :
       {std::pair{Vec3::UP, Vec3::RIGHT}, {Vec3::RIGHT, Vec3::UP}, {Vec3::FORWARD, Vec3::UP}}) {
    const Quat step = Quat::AngleAxis(CIRCLE_STEP, axis);
    Vec3 spoke = start * radius;
    for (int angle = 0; angle < 360; angle += CIRCLE_STEP, spoke = step * spoke) {
      DebugLines::Draw(center + spoke, center + step * spoke, color);
    }
  }
}

void FlightOverlay::DrawWaypoints(std::span<const Vec3> points, Color color) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    DrawSphere(points[i], WAYPOINT_RADIUS, color);
    // The remainder joins the last point back to the first, closing the route.
    DebugLines::Draw(points[i], points[(i + 1) % points.size()], color.WithAlpha(0.3f));
  }
}

void FlightOverlay::DrawDubinsPath(const SmartNavSteering& steering, float height, Color color) {
  const auto& path = steering.CurrentPath();
  if (!path || path->totalLength < 1 || steering.PathTurnRadius() < 1) return;
  const auto at = [&](float distance) {
    // Capping the distance ends the last piece at the path's end: 100 m gives pieces to 30, 60, 90
    // and 100.
    const Vec2 point = path->SampleAtDistance(Min(distance, path->totalLength)).position;
    return Vec3{point.x, height, point.y};
  };
  for (float distance = 0; distance < path->totalLength; distance += PATH_STEP) {
    DebugLines::Draw(at(distance), at(distance + PATH_STEP), color);
  }
}

}  // namespace velkor
