#pragma once

#include <optional>

#include "engine/ui/graphic.h"
#include "engine/ui/painter.h"

namespace velkor {

/// `HudPaint` for an instrument that is drawn with one pen, in its graphic's colour.
class HudInk {
 public:
  HudInk(Painter& painter, const Graphic& graphic) : HudInk(painter, graphic, graphic.color) {}
  HudInk(Painter& painter, const Graphic& graphic, Color color) : _painter(painter), _graphic(graphic), _color(color) {}

  // None behind the main camera.
  std::optional<Vec2> Project(Vec3 scenePoint) const;
  std::optional<Vec2> ProjectDirection(Vec3 direction) const;

  void Line(Vec2 from, Vec2 to, bool dashed = false) const;
  void Outline(std::initializer_list<Vec2> points, bool closed = false) const;
  void Ring(Vec2 center, float radius, bool dashed = false) const;

  /// Four arms, from `gap` to `reach` away from the centre.
  void Cross(Vec2 center, float gap, float reach, float angle = 0) const;
  void Label(std::string_view text, Vec2 position, Align align = Align::Center) const;

 private:
  Pen GetPen(bool dashed) const;

  Painter& _painter;
  const Graphic& _graphic;
  Color _color;
};

}  // namespace velkor
