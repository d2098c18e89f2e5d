/*
 * Turns a label's string into lines in two cached stages. Shaping depends on the text and its
 * style; setting the lines also depends on the rectangle and the fitting options. Painting runs
 * through both, while the preferred sizes start from the shaped text and do not read the
 * rectangle.
 */
#include "engine/ui/text.h"

#include "engine/scene/register.h"
#include "engine/ui/layout.h"
#include "engine/ui/painter.h"
#include "engine/ui/text/text_block.h"

namespace velkor {
namespace {

const RegisterTypes<Text> registered;

constexpr int FIT_STEPS = 6;

/// The space that lines are set for.
struct Room {
  Vec2 size;
  bool wrap;
  bool ellipsis;
  float minSize;

  bool operator==(const Room&) const = default;
};

TextBlock SetInRoom(const ShapedText& text, const TextStyle& style, const Room& room) {
  const auto set = [&](float scale) { return TextBlock::Set(text, style, room.wrap ? room.size.x : INF, scale); };
  TextBlock block = set(1);
  // With size 32 and `minSize` 16 the scale is sought between 0.5 and 1, and six halvings leave a
  // gap of about 0.008.
  if (room.minSize > 0 && room.minSize < style.size && !block.Fits(room.size)) {
    float fitting = room.minSize / style.size, tooLarge = 1;
    for (int step = 0; step < FIT_STEPS; ++step) {
      const float scale = (fitting + tooLarge) / 2;
      (set(scale).Fits(room.size) ? fitting : tooLarge) = scale;
    }
    // If no step fitted, this is still the lowest scale, and the ellipsis may cut the rest.
    block = set(fitting);
  }
  if (room.ellipsis && !block.Fits(room.size)) block.Truncate(room.size, style);
  return block;
}

}  // namespace

struct Text::Cache {
  TextStyle style;
  ShapedText shaped;
  Vec2 naturalSize;  ///< without wrapping
  std::optional<Room> room;
  TextBlock block;
};

Text::Text() = default;
Text::~Text() = default;

void Text::Describe(Fields& fields) {
  Graphic::Describe(fields);
  VELKOR_FIELDS(fields, _text, wrap, ellipsis, minSize);
  // The binding has to name each member of `TextStyle`, or it does not compile.
  auto& [size, font, weight, align, italic, rich, uppercase, tracking, lineSpacing, outline, outlineColor] = style;
  VELKOR_FIELDS(fields, size, font, weight, align, italic, rich, uppercase, tracking, lineSpacing, outline,
                outlineColor);
}

void Text::SetText(std::string_view text) {
  if (text == _text) return;
  _text = text;
  _cache.reset();
  Layout::MarkDirty(Node());
}

Text::Cache& Text::Shaped() {
  // `style` is public and has no setter, so a change to it is found by comparison.
  if (!_cache || _cache->style != style) {
    _cache = std::make_unique<Cache>(Cache{style, ShapeText(_text, style)});
    _cache->naturalSize = TextBlock::Set(_cache->shaped, style, INF).size;
  }
  return *_cache;
}

const TextBlock& Text::Block() {
  Cache& cache = Shaped();
  const Vec2 size = GetRect().Size();
  // A rectangle without width would otherwise put each character on its own line.
  const Room room{size, wrap && size.x > 0, ellipsis, minSize};
  if (cache.room != room) cache.block = SetInRoom(cache.shaped, style, room);
  cache.room = room;
  return cache.block;
}

void Text::Paint(Painter& painter) {
  if (!_text.empty()) painter.Block(Block(), GetRect().LocalRect(), style, color);
}

float Text::PreferredWidth() { return Shaped().naturalSize.x; }

float Text::PreferredHeight(float width) {
  const Cache& cache = Shaped();
  const bool wraps = wrap && width > 0 && width < cache.naturalSize.x;
  return wraps ? TextBlock::Set(cache.shaped, style, width).size.y : cache.naturalSize.y;
}

}  // namespace velkor
