/*
 * Paints simple shapes from their public fields, each choosing between a fill in its colour and an
 * outline. Outlines get their pen from MakePen, and shapes given as corner points go through
 * PaintClosed.
 */
#include "engine/ui/shapes.h"

#include "engine/scene/register.h"
#include "engine/ui/ui_rect.h"

namespace velkor {
namespace {

const RegisterTypes<LineShape, PolylineShape, DiscShape, RectangleShape, PolygonShape> registered;

constexpr int MAX_SIDES = 64;

}  // namespace

void Shape::Describe(Fields& fields) {
  Graphic::Describe(fields);
  VELKOR_FIELDS(fields, thickness, thicknessInPixels, filled, dashed, dashLength, dashGap);
}

Pen Shape::MakePen(const Painter& painter) const {
  // If a pixel is 0.5 units, a thickness of 2 pixels becomes 1 unit; dashes and gaps scale alike.
  const float unit = thicknessInPixels ? painter.PixelSize() : 1;
  return {color, thickness * unit, dashed ? dashLength * unit : 0, dashGap * unit};
}

void Shape::PaintClosed(Painter& painter, std::span<const Vec2> points) const {
  filled ? painter.Polygon(points, color) : painter.Polyline(points, MakePen(painter), true);
}

void LineShape::Describe(Fields& fields) {
  Shape::Describe(fields);
  VELKOR_FIELDS(fields, start, end);
}

void LineShape::Paint(Painter& painter) {
  Pen pen = MakePen(painter);
  // Undoes MakePen's scaling, as Line3D is told the unit itself and the thickness would be
  // converted twice.
  pen.thickness = thickness;
  painter.Line3D(start, end, pen, thicknessInPixels);
}

void PolylineShape::Describe(Fields& fields) {
  Shape::Describe(fields);
  VELKOR_FIELDS(fields, points, closed);
}

void PolylineShape::Paint(Painter& painter) {
  // Filling closes the line whatever closed says, and the painter's Polygon expects convex points.
  closed || filled ? PaintClosed(painter, points) : painter.Polyline(points, MakePen(painter));
}

void DiscShape::Describe(Fields& fields) {
  Shape::Describe(fields);
  VELKOR_FIELDS(fields, radius, startAngle, endAngle);
}

void DiscShape::Paint(Painter& painter) {
  filled ? painter.Pie({}, radius, startAngle, endAngle, color)
         : painter.Arc({}, radius, startAngle, endAngle, MakePen(painter));
}

void RectangleShape::Describe(Fields& fields) {
  Shape::Describe(fields);
  VELKOR_FIELDS(fields, size, cornerRadius);
}

void RectangleShape::Paint(Painter& painter) {
  // A zero size means the object's own rectangle. Otherwise the shape is centred on the origin: 4
  // by 2 runs from (-2, -1) to (2, 1).
  const Rect rect = size == Vec2{} ? GetRect().LocalRect() : Rect::FromCorners(-size / 2, size / 2);
  filled ? painter.Box(rect, color, cornerRadius) : painter.Frame(rect, MakePen(painter), cornerRadius);
}

void PolygonShape::Describe(Fields& fields) {
  Shape::Describe(fields);
  VELKOR_FIELDS(fields, sides, radius, angle);
}

void PolygonShape::Paint(Painter& painter) {
  std::array<Vec2, MAX_SIDES> corners;
  // Fewer than three sides enclose nothing, and more than MAX_SIDES would overrun the array.
  const int count = std::clamp(sides, 3, MAX_SIDES);
  for (int i = 0; i < count; ++i) {
    const float turn = angle + 360.0f * i / count;
    corners[i] = Vec2{CosDeg(turn), SinDeg(turn)} * radius;
  }
  PaintClosed(painter, std::span(corners).first(count));
}

}  // namespace velkor
