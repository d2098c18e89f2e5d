#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/text_style.h"

struct FT_FaceRec_;
struct hb_font_t;

namespace velkor {

/// The coverage of one glyph, from the top row down.
struct GlyphBitmap {
  int width = 0, height = 0;
  int left = 0, top = 0;  ///< of its upper left corner from the pen, y up
  std::vector<std::uint8_t> coverage;
};

/// One font file. It is opened on first use, with the other weights of its font, and stays open.
class FontFace {
 public:
  /// Shaping gives positions in these units to the em.
  static constexpr float EM = 64 * 256;

  /// Glyphs are drawn this many times wider than they are shown, so that they stay sharp between two pixels.
  static constexpr int OVERSAMPLING = 2;

  FontFace(const char* file, int index, int id);
  FontFace(const FontFace&) = delete;
  ~FontFace();

  /// The font's own face, or the first fallback that has the character.
  static FontFace& For(Font font, FontWeight weight, char32_t character);

  int Id() const { return _id; }
  std::uint32_t GlyphOf(char32_t character) const;
  bool IsMonospaced() const;
  FT_FaceRec_* ShapingFace() const { return _shaping; }
  hb_font_t* ShapingFont() const { return _font; }

  /// Grown on every side by `outline` pixels.
  GlyphBitmap Rasterize(std::uint32_t glyph, float pixelsToEm, float outline) const;

 private:
  FT_FaceRec_* _shaping = nullptr;
  FT_FaceRec_* _drawing = nullptr;  ///< apart, because its size keeps changing
  hb_font_t* _font = nullptr;
  int _id;
};

}  // namespace velkor
