/*
 * Draws each stroke twice, first a wider dark one from EdgeOf and then the given pen over it, so
 * that the edge shows on both sides. Polygon computes its corners and leaves the strokes to
 * Polyline, while Project takes a scene point through the main camera into an object's own space.
 */
#include "game/hud/common/hud_paint.h"

#include <array>

#include "engine/render/camera.h"
#include "engine/ui/screen_space.h"

namespace velkor::HudPaint {
namespace {

constexpr float EDGE_WIDTH = 1.25f;  ///< units, on each side

Pen EdgeOf(Pen pen) {
  pen.color = EDGE.WithAlpha(EDGE.a * pen.color.a);
  pen.thickness += 2 * EDGE_WIDTH;
  return pen;
}

}  // namespace

std::optional<Vec2> Project(const SceneObject& object, Vec3 scenePoint) {
  const auto camera = Camera::Main();
  if (!camera) return {};
  const Vec3 point = camera->WorldToScreenPoint(scenePoint);
  // Written as a negation so that a depth that is not a number is refused too.
  if (!(point.z > 0)) return {};
  return ScreenSpace{}.ToLocal(object, point.XY());
}

void Line(Painter& painter, Vec2 from, Vec2 to, const Pen& pen) {
  painter.Line(from, to, EdgeOf(pen));
  painter.Line(from, to, pen);
}

void Polyline(Painter& painter, std::span<const Vec2> points, const Pen& pen, bool closed) {
  painter.Polyline(points, EdgeOf(pen), closed);
  painter.Polyline(points, pen, closed);
}

void Ring(Painter& painter, Vec2 center, float radius, const Pen& pen) {
  painter.Ring(center, radius, EdgeOf(pen));
  painter.Ring(center, radius, pen);
}

void Polygon(Painter& painter, Vec2 center, float radius, int sides, float angle, const Pen& pen) {
  std::array<Vec2, 16> corners;
  // The upper bound keeps the loop within the array; fewer than 3 sides become a triangle.
  sides = std::clamp<int>(sides, 3, corners.size());
  for (int i = 0; i < sides; ++i) {
    const float turn = angle + 360.0f * i / sides;
    corners[i] = center + Vec2{CosDeg(turn), SinDeg(turn)} * radius;
  }
  Polyline(painter, std::span(corners).first(sides), pen, true);
}

}  // namespace velkor::HudPaint
