/*
 * Packs glyphs and scaled sprites into one square texture and remembers where each lies, so that
 * repeated lookups cost only a map search. New images fill shelves from left to right; when no
 * shelf fits any more, a fresh page replaces the old one and everything is forgotten. A returned
 * entry is therefore good only until a later lookup begins a page. Colours are stored
 * premultiplied by alpha.
 */
#include "engine/ui/drawing/atlas.h"

#include <stb/stb_image_resize.h>

#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text/fonts.h"

namespace velkor {
namespace {

constexpr int PAGE_SIDE = 2048;
constexpr int CHANNELS = 4;
/// Clear texels between two entries. A glyph is drawn out to the edge of its gutter and a sprite's gutter repeats its
/// edge, so without them a glyph placed between pixels picks up a faint line of its neighbour.
constexpr int SPACING = 2;

std::uint8_t* PixelAt(Image& image, int x, int y) { return &image.pixels[(y * image.width + x) * CHANNELS]; }

Image WithGutter(const GlyphBitmap& glyph) {
  Image image = Image::Filled(glyph.width + 2, glyph.height + 2, Color::CLEAR);
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = 0; x < glyph.width; ++x) {
      // Coverage goes into all four channels, which makes premultiplied white: 128 becomes
      // half-clear white.
      std::fill_n(PixelAt(image, x + 1, y + 1), CHANNELS, glyph.coverage[y * glyph.width + x]);
    }
  }
  return image;
}

/// Its edges are repeated in the gutter.
Image Scaled(Image source, int width, int height) {
  Image image = Image::Filled(width + 2, height + 2, Color::CLEAR);
  if (source.channels != CHANNELS || source.pixels.empty()) return image;
  // Multiplied before scaling, so that the colour of clear texels does not bleed into the edges. A
  // channel of 200 at alpha 128 becomes 100.
  for (std::size_t i = 0; i < source.pixels.size(); i += CHANNELS) {
    for (const int channel : {0, 1, 2})
      source.pixels[i + channel] = source.pixels[i + channel] * source.pixels[i + 3] / 255;
  }
  stbir_resize_uint8_generic(source.pixels.data(), source.width, source.height, 0, PixelAt(image, 1, 1), width, height,
                             image.width * CHANNELS, CHANNELS, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
                             STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR, nullptr);
  // Columns first, then whole rows: the rows copy the finished side gutters too and so fill the
  // corners.
  for (int y = 1; y <= height; ++y) {
    std::copy_n(PixelAt(image, 1, y), CHANNELS, PixelAt(image, 0, y));
    std::copy_n(PixelAt(image, width, y), CHANNELS, PixelAt(image, width + 1, y));
  }
  std::copy_n(PixelAt(image, 0, 1), image.width * CHANNELS, PixelAt(image, 0, 0));
  std::copy_n(PixelAt(image, 0, height), image.width * CHANNELS, PixelAt(image, 0, height + 1));
  return image;
}

}  // namespace

Atlas::GlyphSet Atlas::Glyphs(const FontFace& face, float pixelsToEm, float outline) {
  // Sizes are rounded to quarter pixels, so 16 and 16.1 share a key. In it the glyph has the low
  // 32 bits, the face 8, the size 12 and the outline 12; they stay apart while the face's id is
  // below 256 and sizes are below 1024 pixels.
  const auto quarters = [](float pixels) { return static_cast<std::uint64_t>(RoundToInt(pixels * 4)); };
  return {&face, pixelsToEm, outline,
          quarters(outline) << 52 | quarters(pixelsToEm) << 40 | std::uint64_t(face.Id()) << 32};
}

const Atlas::Entry& Atlas::FindGlyph(const GlyphSet& set, std::uint32_t glyph) {
  const std::uint64_t key = set.key | glyph;
  if (const auto known = _glyphs.find(key); known != _glyphs.end()) return known->second;

  const GlyphBitmap bitmap = set.face->Rasterize(glyph, set.pixelsToEm, set.outline);
  // A glyph without ink, such as a space, is remembered as an empty entry and takes no room.
  if (bitmap.height == 0) return _glyphs[key];
  // Stored before the map is touched, because `Store` may clear both maps.
  const Rect inner = Store(WithGutter(bitmap));
  constexpr float TEXEL = 1.0f / PAGE_SIDE, COLUMN = 1.0f / FontFace::OVERSAMPLING;
  // `Store` leaves the gutter out; a glyph takes it back in to fade softly. The height is
  // negative, as image rows run downwards. Columns are finer than rows by the oversampling, hence
  // `COLUMN`.
  return _glyphs[key] = {{inner.x - TEXEL, inner.y + TEXEL, inner.width + 2 * TEXEL, inner.height - 2 * TEXEL},
                         {(bitmap.left - 1.5f) * COLUMN, bitmap.top - bitmap.height - 1.0f, (bitmap.width + 2) * COLUMN,
                          bitmap.height + 2.0f}};
}

const Atlas::Entry& Atlas::FindSprite(const Sprite& sprite, int width, int height) {
  const std::tuple key(sprite.Id(), width, height);
  if (const auto known = _sprites.find(key); known != _sprites.end()) return known->second;
  const Rect uv = Store(Scaled(sprite.GetTexture()->ReadPixels(), width, height));
  return _sprites[key] = {uv};
}

Rect Atlas::Store(const Image& image) {
  // An image 60 wide at x 2000 would end at 2060, beyond 2048, so it opens a new shelf above which
  // the tallest image of the last one fits. An image must itself fit on a page.
  if (_x + image.width > PAGE_SIDE) {
    _x = 0;
    _y += std::exchange(_shelfHeight, 0) + SPACING;
  }
  if (!_page || _y + image.height > PAGE_SIDE) BeginPage();
  _page->SetRegion(_x, _y, image);
  const Vec2 lowerLeft{_x + 1.0f, _y + image.height - 1.0f}, upperRight{_x + image.width - 1.0f, _y + 1.0f};
  _x += image.width + SPACING;
  _shelfHeight = std::max(_shelfHeight, image.height);
  return Rect::FromCorners(lowerLeft / PAGE_SIDE, upperRight / PAGE_SIDE);
}

void Atlas::BeginPage() {
  Destroy(_page);  // at the end of the frame, so what has been painted from it is still drawn
  _page = Texture::Create(Image::Filled(PAGE_SIDE, PAGE_SIDE, Color::CLEAR));
  _glyphs.clear();
  _sprites.clear();
  _x = _y = _shelfHeight = 0;
}

}  // namespace velkor
