/*
 * Draws sprites, textures and text as textured quads in the paint list. Constant sprites that are
 * small on the screen are looked up in the atlas, while others bind their own texture. Text goes
 * from `Label`, which remembers its layout, to `Block`, which places the lines, and on to
 * `AddGlyphs`, which gathers a line's quads in the list's shared figure and adds them together for
 * as long as the atlas page stays the same.
 */
#include "engine/render/texture.h"
#include "engine/scene/world_local.h"
#include "engine/ui/drawing/paint_list.h"
#include "engine/ui/painter.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text/text_block.h"

namespace velkor {
namespace {

constexpr float ITALIC_SLANT = 0.2f;
constexpr float MIN_GLYPH_PIXELS = 4;
constexpr float MAX_GLYPH_PIXELS = 256;
constexpr float MAX_OUTLINE_PIXELS = 32;
constexpr std::size_t REMEMBERED_LABELS = 1024;

struct RememberedLabel {
  TextStyle style;
  TextBlock block;
};
// One text may stand here several times, once for each style. The transparent comparison lets a
// `string_view` be looked up without building a string.
WorldLocal<std::multimap<std::string, RememberedLabel, std::less<>>> labels;

const TextBlock& FindLabel(std::string_view text, const TextStyle& style) {
  for (auto [label, end] = labels->equal_range(text); label != end; ++label) {
    if (label->second.style == style) return label->second.block;
  }
  // The whole store is emptied when it is full, before the new label goes in. A reference given
  // out earlier dies then, so callers use it at once and don't keep it.
  if (labels->size() >= REMEMBERED_LABELS) labels->clear();
  return labels->emplace(text, RememberedLabel{style, TextBlock::Set(ShapeText(text, style), style, INF)})
      ->second.block;
}

// The corners run counter-clockwise from the lower left. `lean.x` shifts the lower two sideways
// and `lean.y` the upper two.
std::array<Vertex, 4> QuadCorners(const Rect& rect, const Rect& uv, Color color, Vec2 lean = {}) {
  const Vec2 min = rect.Min(), max = rect.Max();
  return {{{{min.x + lean.x, min.y, 0}, uv.Min(), color},
           {{max.x + lean.x, min.y, 0}, {uv.Max().x, uv.y}, color},
           {{max.x + lean.y, max.y, 0}, uv.Max(), color},
           {{min.x + lean.y, max.y, 0}, {uv.x, uv.Max().y}, color}}};
}

void AddQuad(PaintList& list, const Rect& rect, const Rect& uv, Color color, PaintSource source,
             Ref<Texture> texture = {}) {
  auto corners = QuadCorners(rect, uv, color);
  static constexpr std::uint32_t INDICES[] = {0, 1, 2, 0, 2, 3};
  list.Add(corners, INDICES, source, texture);
}

Rect PartOf(const Rect& whole, const Rect& part) {
  return Rect::FromCorners(whole.Min() + Scale(whole.Size(), part.Min()),
                           whole.Min() + Scale(whole.Size(), part.Max()));
}

/// Sizes are rounded, coarsely where they are large or keep changing, so that the atlas is not flooded with them.
float GlyphPixels(float pixels, bool inWorld) {
  pixels = Clamp(pixels, MIN_GLYPH_PIXELS, MAX_GLYPH_PIXELS);
  // Steps of a quarter of an octave: 20 pixels in the world become 2^4.5, rounded to 23, and 100
  // on the screen become 108. Below, 13.3 becomes 13.25.
  if (inWorld || pixels > 64) return Round(std::exp2(std::ceil(std::log2(pixels) * 4) / 4));
  return Round(pixels * 4) / 4;
}

/// Draws the glyphs of a line, each in the colour that `colorOf` gives it.
template <class ColorOf>
void AddGlyphs(PaintList& list, std::span<const Glyph> glyphs, Vec2 origin, float outline, const ColorOf& colorOf) {
  const float pixel = list.Current().pixelSize;
  const bool inWorld = list.View() != nullptr;
  // Glyphs of one face and size, which most lines are, are looked up in one set.
  float size = 0, unit = 0;
  std::optional<Atlas::GlyphSet> set;
  Ref<Texture> page = list.atlas.Page();
  list.figureVertices.clear();
  for (const Glyph& glyph : glyphs) {
    if (!set || glyph.style.size != size || glyph.face != set->face) {
      size = glyph.style.size;
      const float shown = size / pixel;
      const float pixels = GlyphPixels(shown, inWorld);
      // `unit` is the local size of one atlas pixel. Rounding to quarters is off by at most 0.125,
      // and then the glyph is shown pixel for pixel, not resampled. At 100 pixels drawn from 108,
      // it is about 0.93 of a pixel.
      unit = std::abs(pixels - shown) < 0.13f ? pixel : size / pixels;
      const float outlinePixels = outline > 0 ? Clamp(Round(outline / unit * 4) / 4, 0.5f, MAX_OUTLINE_PIXELS) : 0;
      set = Atlas::Glyphs(*glyph.face, pixels, outlinePixels);
    }
    const auto& [uv, box] = list.atlas.FindGlyph(*set, glyph.index);
    if (box.width == 0) continue;
    if (list.atlas.Page() != page) {  // the atlas was full: those before this one lie in the page before
      list.AddQuads(list.figureVertices, PaintSource::Atlas, page);
      list.figureVertices.clear();
      page = list.atlas.Page();
    }
    const Vec2 pen = origin + glyph.position;
    // The shift grows with the height above the pen: a box from -5 to 20 at a unit of 1 leans by
    // -1 below and 4 above.
    const Vec2 lean = glyph.style.italic ? Vec2{box.y, box.Max().y} * (unit * ITALIC_SLANT) : Vec2{};
    const auto corners =
        QuadCorners(Rect::FromCorners(pen + box.Min() * unit, pen + box.Max() * unit), uv, colorOf(glyph), lean);
    for (const Vertex& corner : corners) list.figureVertices.push_back(corner);
  }
  list.AddQuads(list.figureVertices, PaintSource::Atlas, page);
}

}  // namespace

void Painter::Picture(Sprite& sprite, const Rect& rect, Color tint, const Rect& part, Vec2 wholeSize) {
  if (!sprite.GetTexture() || rect.width <= 0 || rect.height <= 0 || _list.IsCutAway(rect)) return;
  const Rect snapped = Rect::FromCorners(_list.Snap(rect.Min()), _list.Snap(rect.Max()));
  // When a part half as wide as the sprite fills 100 units, the whole would take 200, and the
  // atlas copy is made for that size.
  if (wholeSize == Vec2{}) wholeSize = {snapped.width / part.width, snapped.height / part.height};
  const Vec2 pixels = Max(Vec2{1, 1}, Min(wholeSize / PixelSize(), sprite.Size()));
  if (!sprite.IsConstant() || _list.View() || Max(pixels.x, pixels.y) > Atlas::MAX_SPRITE_SIDE) {
    return Picture(sprite.GetTexture(), snapped, tint, part);
  }
  const Rect uv = _list.atlas.FindSprite(sprite, RoundToInt(pixels.x), RoundToInt(pixels.y)).uv;
  AddQuad(_list, snapped, PartOf(uv, part), tint, PaintSource::Atlas);
}

void Painter::Picture(Ref<Texture> texture, const Rect& rect, Color tint, const Rect& part) {
  if (!texture) return;
  // A texture stored from the top down is read with v running from 1 to 0.
  const Rect whole = texture->IsBottomUp() ? Rect{0, 0, 1, 1} : Rect{0, 1, 1, -1};
  AddQuad(_list, rect, PartOf(whole, part), tint, PaintSource::Texture, texture);
}

void Painter::Label(std::string_view text, Vec2 position, const TextStyle& style, Color color) {
  if (!text.empty()) Block(FindLabel(text, style), {position.x, position.y, 0, 0}, style, color);
}

void Painter::Block(const TextBlock& block, const Rect& rect, const TextStyle& style, Color color) {
  for (const TextBlock::Line& line : block.lines) {
    const Vec2 origin = _list.Snap(block.Origin(line, rect, style.align));
    // An em of room is left on either side, and three in height, so that glyphs reaching past the
    // line's box don't vanish early.
    if (_list.IsCutAway({origin.x - line.em, origin.y - line.em, line.width + 2 * line.em, 3 * line.em})) continue;
    // The outline goes in first, so that the letters lie over it.
    if (style.outline > 0) {
      const Color outlineColor = style.outlineColor.WithAlpha(style.outlineColor.a * color.a);
      AddGlyphs(_list, line.glyphs, origin, style.outline, [&](const Glyph&) { return outlineColor; });
    }
    AddGlyphs(_list, line.glyphs, origin, 0, [&](const Glyph& glyph) {
      // A glyph with its own colour keeps it and takes just the alpha from the label.
      return glyph.style.color ? *glyph.style.color * Color::WHITE.WithAlpha(color.a) : color;
    });
  }
}

}  // namespace velkor
