/*
 * Paints a picture or a box, whole or partly filled. Paint settles the rectangle and, for a
 * partial fill, sets a clip around PaintWhole, which layers shadow, content and border. The
 * rectangle itself keeps its size while the fill changes, so picture, gradient and border stay put
 * and are merely uncovered.
 */
#include "engine/ui/ui_image.h"

#include "engine/render/texture.h"
#include "engine/scene/register.h"
#include "engine/ui/painter.h"

namespace velkor {
namespace {

const RegisterTypes<UiImage> registered;

constexpr Color SHADOW_COLOR{0, 0, 0, 0.3f};

// The largest centred rectangle with the proportions of `shape`: 50 x 50 in 200 x 100 scales by 2
// to 100 x 100. With no picture the shape is zero, and the rectangle stays as it is.
Rect FitAspect(const Rect& rect, Vec2 shape) {
  if (shape.x <= 0 || shape.y <= 0) return rect;
  const Vec2 half = shape * Min(rect.width / shape.x, rect.height / shape.y) / 2;
  return Rect::FromCorners(rect.Center() - half, rect.Center() + half);
}

void PaintSliced(Painter& painter, Sprite& sprite, const Rect& rect, const Insets& slice, Color tint) {
  const Vec2 size = sprite.Size();
  // Edges too big for the rectangle shrink together, so that opposite ones do not cross: 20 left
  // and 20 right in a width of 30 scale by 0.75 to 15 each. Max avoids dividing by a zero slice.
  const float scale = Min(1, Min(rect.width / Max(1, slice.Total().x), rect.height / Max(1, slice.Total().y)));
  const float xs[] = {rect.x, rect.x + slice.left * scale, rect.Max().x - slice.right * scale, rect.Max().x};
  const float ys[] = {rect.y, rect.y + slice.bottom * scale, rect.Max().y - slice.top * scale, rect.Max().y};
  const float us[] = {0, slice.left / size.x, 1 - slice.right / size.x, 1};
  const float vs[] = {0, slice.bottom / size.y, 1 - slice.top / size.y, 1};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      painter.Picture(sprite, Rect::FromCorners({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}), tint,
                      Rect::FromCorners({us[x], vs[y]}, {us[x + 1], vs[y + 1]}), size * scale);
    }
  }
}

Rect FilledPart(const Rect& rect, ImageFill fill, float amount) {
  const float width = rect.width * amount, height = rect.height * amount;
  switch (fill) {
    case ImageFill::FromLeft: return {rect.x, rect.y, width, rect.height};
    case ImageFill::FromRight: return {rect.Max().x - width, rect.y, width, rect.height};
    case ImageFill::FromBottom: return {rect.x, rect.y, rect.width, height};
    default: return {rect.x, rect.Max().y - height, rect.width, height};
  }
}

}  // namespace

void UiImage::Describe(Fields& fields) {
  Graphic::Describe(fields);
  VELKOR_FIELDS(fields, sprite, texture, uv, slice, preserveAspect, radius, gradient, gradientSideways, border,
                borderColor, shadow, fill, fillAmount, fillStart);
}

void UiImage::Paint(Painter& painter) {
  Rect rect = GetRect().LocalRect();
  if (preserveAspect) rect = FitAspect(rect, sprite ? sprite->Size() : texture ? texture->Size() : Vec2{});
  if (rect.width <= 0 || rect.height <= 0) return;
  if (fill == ImageFill::None || fillAmount >= 1) return PaintWhole(painter, rect);
  // Negated so that NaN, which fails both comparisons, paints nothing as well.
  if (!(fillAmount > 0)) return;
  if (fill == ImageFill::Clockwise || fill == ImageFill::CounterClockwise) return PaintRoundFill(painter, rect);
  painter.PushClip(FilledPart(rect, fill, fillAmount));
  PaintWhole(painter, rect);
  painter.Pop();
}

/// In wedges of a quarter turn at most, since only convex figures can clip.
void UiImage::PaintRoundFill(Painter& painter, const Rect& rect) const {
  const float sweep = 360 * fillAmount;
  // Angles grow counterclockwise, so a clockwise fill is swept up to its start: a quarter from 90
  // covers 0 to 90.
  const float start = fill == ImageFill::Clockwise ? fillStart - sweep : fillStart;
  const auto rim = [&](float angle) {
    // The whole diagonal is twice the way to a corner. Even the middle of a quarter wedge's outer
    // edge, at 0.71 of that radius, lies beyond the corners.
    return rect.Center() + Vec2{CosDeg(angle), SinDeg(angle)} * rect.Size().Length();
  };
  for (float done = 0; done < sweep; done += 90) {
    painter.PushClip(std::array{rect.Center(), rim(start + done), rim(start + Min(done + 90, sweep))});
    PaintWhole(painter, rect);
    painter.Pop();
  }
}

void UiImage::PaintWhole(Painter& painter, const Rect& rect) const {
  if (shadow > 0) painter.Shadow(rect, SHADOW_COLOR, radius, shadow);
  if (sprite && slice != Insets{}) {
    PaintSliced(painter, *sprite, rect, slice, color);
  } else if (sprite) {
    painter.Picture(*sprite, rect, color);
  } else if (texture) {
    painter.Picture(texture, rect, color, uv);
  } else {
    // The end point shares a side with this corner, so the gradient runs straight down or straight
    // across.
    const Vec2 topLeft{rect.x, rect.Max().y};
    painter.Box(rect, {color, gradient.value_or(color), topLeft, gradientSideways ? rect.Max() : rect.Min()}, radius);
  }
  if (border > 0) {
    // Rounds to whole pixels, but at least one: 1.4 units at 0.5 per pixel become 3 pixels, or 1.5
    // units. Shrinking by half the width keeps the line inside the edge.
    const float width = Max(1, Round(border / painter.PixelSize())) * painter.PixelSize(), half = width / 2;
    painter.Frame(Insets{half, half, half, half}.Shrink(rect), {borderColor, width}, radius - half);
  }
}

}  // namespace velkor
