#pragma once

#include <span>
#include <string_view>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/scene/ref.h"
#include "engine/ui/text_style.h"

namespace velkor {

class PaintList;
class Sprite;
class Texture;
struct TextBlock;

/// How a line is drawn.
struct Pen {
  Color color;
  float thickness = 2;
  float dash = 0;  ///< length of a dash; 0 for a solid line
  float gap = 0;
};

/// A colour that changes evenly between two points.
struct Brush {
  Color color;
  Color endColor;
  Vec2 start, end;

  Brush(Color flat) : color(flat), endColor(flat) {}
  Brush(Color from, Color to, Vec2 fromPoint, Vec2 toPoint)
      : color(from), endColor(to), start(fromPoint), end(toPoint) {}
  Color At(Vec2 point) const;
};

/// Draws smooth-edged shapes, pictures and text for `Graphic::Paint`, in the graphic's space, under its masks and its
/// groups' alpha. Angles are degrees from +x toward +y.
class Painter {
 public:
  explicit Painter(PaintList& list) : _list(list) {}

  void Line(Vec2 from, Vec2 to, const Pen& pen);
  void Line3D(Vec3 from, Vec3 to, const Pen& pen, bool thicknessInPixels = false);
  void Polyline(std::span<const Vec2> points, const Pen& pen, bool closed = false);
  void Ring(Vec2 center, float radius, const Pen& pen) { Arc(center, radius, 0, 360, pen); }
  void Arc(Vec2 center, float radius, float startAngle, float endAngle, const Pen& pen);
  void Frame(const Rect& rect, const Pen& pen, float cornerRadius = 0);

  void Polygon(std::span<const Vec2> convexPoints, const Brush& brush);
  void Triangle(Vec2 a, Vec2 b, Vec2 c, const Brush& brush);
  void Disc(Vec2 center, float radius, const Brush& brush) { Pie(center, radius, 0, 360, brush); }
  void Pie(Vec2 center, float radius, float startAngle, float endAngle, const Brush& brush);
  void Box(const Rect& rect, const Brush& brush, float cornerRadius = 0);
  void Shadow(const Rect& rect, Color color, float cornerRadius, float reach);

  /// `part` is in 0..1 from the lower left. `wholeSize` is how large all of the sprite would be, if not as `part`
  /// implies.
  void Picture(Sprite& sprite, const Rect& rect, Color tint = {}, const Rect& part = {0, 0, 1, 1}, Vec2 wholeSize = {});
  void Picture(Ref<Texture> texture, const Rect& rect, Color tint = {}, const Rect& part = {0, 0, 1, 1});

  /// The point of the text that the style's `align` names lies at `position`. Recent labels are not shaped again.
  void Label(std::string_view text, Vec2 position, const TextStyle& style, Color color = {});
  void Block(const TextBlock& block, const Rect& rect, const TextStyle& style, Color color);

  /// Moves, turns and scales what is drawn until the matching `Pop`.
  void PushTransform(Vec2 offset, float angle = 0, float scale = 1);

  /// Cuts what is drawn until the matching `Pop`.
  void PushClip(const Rect& rect, bool round = false);
  void PushClip(std::span<const Vec2> counterClockwiseConvexPoints);
  void Pop();

  /// Units to a pixel of the screen.
  float PixelSize() const;

 private:
  void Stroke(std::span<const Vec2> points, const Pen& pen, bool closed);
  void Dashes(std::span<const Vec2> points, const Pen& pen, bool closed);

  PaintList& _list;
};

}  // namespace velkor
