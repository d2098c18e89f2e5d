#pragma once

#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/painter.h"

namespace velkor {

/// A smooth-edged figure about its object's origin, in the object's xy plane. Angles are degrees from +x toward +y.
class Shape : public Graphic {
 public:
  float thickness = 2;
  bool thicknessInPixels = false;
  bool filled = false;  ///< for closed figures
  bool dashed = false;
  float dashLength = 8;
  float dashGap = 6;

  void Describe(Fields& fields);

 protected:
  Pen MakePen(const Painter& painter) const;
  void PaintClosed(Painter& painter, std::span<const Vec2> points) const;
};

/// In the world its ends may lie anywhere, and it turns its face to the camera.
class LineShape final : public Shape {
 public:
  Vec3 start;
  Vec3 end{100, 0, 0};

  void Describe(Fields& fields);
  void Paint(Painter& painter) override;
};

/// Also a triangle, or any other convex figure.
class PolylineShape final : public Shape {
 public:
  std::vector<Vec2> points;
  bool closed = false;

  void Describe(Fields& fields);
  void Paint(Painter& painter) override;
};

/// A ring or an arc; filled, a disc or a slice of one.
class DiscShape final : public Shape {
 public:
  float radius = 50;
  float startAngle = 0;
  float endAngle = 360;

  void Describe(Fields& fields);
  void Paint(Painter& painter) override;
};

class RectangleShape final : public Shape {
 public:
  Vec2 size;  ///< zero: the object's `UiRect`
  float cornerRadius = 0;

  void Describe(Fields& fields);
  void Paint(Painter& painter) override;
};

/// A regular polygon.
class PolygonShape final : public Shape {
 public:
  int sides = 3;
  float radius = 50;  ///< to the corners
  float angle = 90;   ///< of the first corner

  void Describe(Fields& fields);
  void Paint(Painter& painter) override;
};

}  // namespace velkor
