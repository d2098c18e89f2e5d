#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/base/geometry.h"
#include "engine/scene/ref.h"

namespace velkor {

class FontFace;
class Sprite;
class Texture;
struct Image;

/// The one texture that glyphs and small sprites are copied into, each at the size at which it is shown, with
/// premultiplied alpha. When it is full a new one is begun, and what is still in use finds its way there.
class Atlas {
 public:
  static constexpr int MAX_SPRITE_SIDE = 384;

  struct Entry {
    Rect uv;      ///< from the lower left corner to the upper right
    Rect pixels;  ///< of a glyph, from its pen
  };

  /// The glyphs of one face at one size and outline.
  struct GlyphSet {
    const FontFace* face;
    float pixelsToEm, outline;
    std::uint64_t key;  ///< what their keys have in common
  };
  static GlyphSet Glyphs(const FontFace& face, float pixelsToEm, float outline);

  /// Valid until the next call.
  const Entry& FindGlyph(const GlyphSet& set, std::uint32_t glyph);
  const Entry& FindSprite(const Sprite& sprite, int width, int height);

  /// The texture that the last entry lies in.
  Ref<Texture> Page() const { return _page; }

 private:
  /// The image's outermost pixels are a gutter.
  Rect Store(const Image& image);
  void BeginPage();

  Ref<Texture> _page;
  std::unordered_map<std::uint64_t, Entry> _glyphs;
  std::map<std::tuple<ObjectId, int, int>, Entry> _sprites;
  int _x = 0, _y = 0, _shelfHeight = 0;
};

}  // namespace velkor
