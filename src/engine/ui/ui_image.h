#pragma once

#include <optional>

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_rect.h"

namespace velkor {

enum class ImageFill { None, FromLeft, FromRight, FromBottom, FromTop, Clockwise, CounterClockwise };

/// A picture or, without one, a plain or rounded box, tinted by `color`.
class UiImage final : public Graphic {
 public:
  Ref<Sprite> sprite;
  Ref<Texture> texture;  ///< in place of a sprite: a camera's target, or a strip that repeats
  Rect uv{0, 0, 1, 1};   ///< the part of `texture` that is shown
  Insets slice;          ///< pixels of the sprite's edges that do not stretch
  bool preserveAspect = false;

  float radius = 0;               ///< of the corners; half the size or more makes a disc or a pill
  std::optional<Color> gradient;  ///< the colour at the bottom, `color` being that at the top
  bool gradientSideways = false;  ///< from left to right instead
  float border = 0;               ///< width of a line along the inside of the edge
  Color borderColor;
  float shadow = 0;  ///< reach of a soft shadow around the box

  ImageFill fill = ImageFill::None;
  float fillAmount = 1;
  float fillStart = 90;  ///< where a round fill begins, in degrees from +x toward +y

  UiImage() { raycastTarget = true; }
  void Describe(Fields& fields);
  void Paint(Painter& painter) override;

 private:
  void PaintRoundFill(Painter& painter, const Rect& rect) const;
  void PaintWhole(Painter& painter, const Rect& rect) const;
};

}  // namespace velkor
