/*
 * Finds a face that has a given character, opens font files and draws glyphs into coverage
 * bitmaps. Opened faces live in one table for the whole process, and `FontFace::For` searches the
 * label's own font before the fallbacks. Each file is opened as two FreeType faces, so that
 * drawing at many sizes leaves the fixed size used for shaping alone. A file that fails to open
 * still takes its place in the table, with a null `_font` that makes its lookups and bitmaps come
 * back empty.
 */
#include "engine/ui/text/fonts.h"

#include <array>

#include <freetype/freetype.h>
#include <freetype/ftstroke.h>
#include <hb-ft.h>

#include "engine/base/log.h"
#include "engine/ui/localization.h"

namespace velkor {
namespace {

constexpr std::string_view FONT_FOLDER = "/usr/share/fonts/";

/// By `Font`, then by `FontWeight`.
constexpr std::string_view FONT_FILES[3][3] = {
    {"opentype/inter/Inter-Regular.otf", "opentype/inter/Inter-Medium.otf", "opentype/inter/Inter-Bold.otf"},
    {"opentype/b612/B612-Regular.otf", "opentype/b612/B612-Regular.otf", "opentype/b612/B612-Bold.otf"},
    {"opentype/b612/B612Mono-Regular.otf", "opentype/b612/B612Mono-Regular.otf", "opentype/b612/B612Mono-Bold.otf"},
};

struct Fallback {
  std::string_view regular, bold;
};

// The order is the priority, as the first face that has the character wins.
constexpr Fallback FALLBACKS[] = {
    {"opentype/inter/Inter-Regular.otf", "opentype/inter/Inter-Bold.otf"},
    {"truetype/noto/NotoSansArabic-Regular.ttf", "truetype/noto/NotoSansArabic-Bold.ttf"},
    {"truetype/noto/NotoSansHebrew-Regular.ttf", "truetype/noto/NotoSansHebrew-Bold.ttf"},
    {"truetype/noto/NotoSansDevanagari-Regular.ttf", "truetype/noto/NotoSansDevanagari-Bold.ttf"},
    {"truetype/noto/NotoSansBengali-Regular.ttf", "truetype/noto/NotoSansBengali-Bold.ttf"},
    {"truetype/noto/NotoSansThai-Regular.ttf", "truetype/noto/NotoSansThai-Bold.ttf"},
    {"truetype/noto/NotoSans-Regular.ttf", "truetype/noto/NotoSans-Bold.ttf"},
    {"opentype/noto/NotoSansCJK-Regular.ttc", "opentype/noto/NotoSansCJK-Bold.ttc"},
    {"truetype/noto/NotoSansSymbols-Regular.ttf", "truetype/noto/NotoSansSymbols-Bold.ttf"},
    {"truetype/noto/NotoSansSymbols2-Regular.ttf", "truetype/noto/NotoSansSymbols2-Regular.ttf"},
};

/// Han characters are drawn differently in each language; the collection has a face for each.
int HanFaceIndex() {
  const std::string& locale = Localization::Locale();
  return locale == "ja" ? 0 : locale == "ko" ? 1 : locale == "zh-Hant" ? 3 : 2;
}

struct Library {
  Library() { FT_Init_FreeType(&freeType); }
  ~Library() {
    // The faces must go before the library does, since their destructors call FreeType; left to
    // the member's own destruction, they would go after it.
    faces.clear();
    FT_Done_FreeType(freeType);
  }

  FT_Library freeType = nullptr;
  // A map's entries do not move when others are added, so references and pointers to a face stay
  // valid.
  std::map<std::pair<std::string_view, int>, FontFace> faces;
};

Library& Fonts() {
  static Library library;
  return library;
}

FontFace& Open(std::string_view file) {
  auto& faces = Fonts().faces;
  // The face index is part of the key, so after a change of locale a collection is opened again at
  // another face, beside the earlier one.
  const std::pair key(file, file.ends_with(".ttc") ? HanFaceIndex() : 0);
  if (const auto open = faces.find(key); open != faces.end()) return open->second;
  const std::string path = fmt::format("{}{}", FONT_FOLDER, file);
  // The size is read before the insertion, so ids count up from 0 in the order of opening.
  return faces.try_emplace(key, path.c_str(), key.second, static_cast<int>(faces.size())).first->second;
}

/// A font's weights are opened together, with its first text. One that a later screen asked for first would be opened
/// in the middle of a match, and its blocks would then stay among the freed ones of that match for good.
void OpenWeightsOf(Font font) {
  static std::array<bool, std::size(FONT_FILES)> opened{};
  if (std::exchange(opened[static_cast<int>(font)], true)) return;
  for (const std::string_view file : FONT_FILES[static_cast<int>(font)]) Open(file);
}

void Grow(FT_Glyph& glyph, float pixels) {
  FT_Stroker stroker = nullptr;
  FT_Stroker_New(Fonts().freeType, &stroker);
  // FreeType takes the radius in 64ths of a pixel: 1.5 pixels become 96.
  FT_Stroker_Set(stroker, RoundToInt(pixels * 64), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
  // Only the outer border is kept, which when filled gives a fatter glyph and not a ring. The last
  // argument frees the glyph that it replaces.
  FT_Glyph_StrokeBorder(&glyph, stroker, false, true);
  FT_Stroker_Done(stroker);
}

}  // namespace

FontFace::FontFace(const char* file, int index, int id) : _id(id) {
  if (FT_New_Face(Fonts().freeType, file, index, &_shaping) || FT_New_Face(Fonts().freeType, file, index, &_drawing)) {
    Log::Error("The font {} cannot be opened", file);
    return;
  }
  // 16384 in 64ths is 256 points, and at 72 dpi a point is a pixel. The size has to be set before
  // the HarfBuzz font is made, which takes its scale from the face.
  FT_Set_Char_Size(_shaping, 0, static_cast<FT_F26Dot6>(EM), 72, 72);
  _font = hb_ft_font_create_referenced(_shaping);
}

FontFace::~FontFace() {
  hb_font_destroy(_font);
  FT_Done_Face(_shaping);
  FT_Done_Face(_drawing);
}

FontFace& FontFace::For(Font font, FontWeight weight, char32_t character) {
  OpenWeightsOf(font);
  FontFace& own = Open(FONT_FILES[static_cast<int>(font)][static_cast<int>(weight)]);
  // Control characters such as a line break are not looked up, and glyph 0 means that the face
  // lacks the character.
  if (character < ' ' || own.GlyphOf(character) != 0) return own;
  for (const Fallback& fallback : FALLBACKS) {
    FontFace& face = Open(weight == FontWeight::Bold ? fallback.bold : fallback.regular);
    if (face.GlyphOf(character) != 0) return face;
  }
  // No face has it, so the font's own glyph 0 stands in.
  return own;
}

std::uint32_t FontFace::GlyphOf(char32_t character) const { return _font ? FT_Get_Char_Index(_shaping, character) : 0; }

bool FontFace::IsMonospaced() const { return _font && FT_IS_FIXED_WIDTH(_shaping); }

GlyphBitmap FontFace::Rasterize(std::uint32_t index, float pixelsToEm, float outline) const {
  FT_Glyph glyph = nullptr;
  if (!_font || FT_Set_Char_Size(_drawing, 0, RoundToInt(pixelsToEm * 64), 72, 72) ||
      FT_Load_Glyph(_drawing, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) ||
      FT_Get_Glyph(_drawing->glyph, &glyph)) {
    return {};
  }
  if (outline > 0) Grow(glyph, outline);
  // The outline is grown before the widening, so it is stretched with the glyph and looks equally
  // thick both ways once shown.
  FT_Matrix widen{OVERSAMPLING << 16, 0, 0, 1 << 16};
  FT_Glyph_Transform(glyph, &widen, nullptr);

  GlyphBitmap result;
  if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, true) == 0) {
    const auto& drawn = *reinterpret_cast<FT_BitmapGlyph>(glyph);
    const int width = static_cast<int>(drawn.bitmap.width);
    // Averaging neighbours needs one more column than was drawn: a row of 200, 100 becomes 100,
    // 150, 50.
    result = {width + 1, static_cast<int>(drawn.bitmap.rows), drawn.left, drawn.top};
    result.coverage.resize(result.width * result.height);
    // Averaging pairs of columns gives each texel the coverage of a whole pixel, wherever the glyph lands.
    for (int y = 0; y < result.height; ++y) {
      const std::uint8_t* row = drawn.bitmap.buffer + y * drawn.bitmap.pitch;
      for (int x = 0; x <= width; ++x) {
        result.coverage[y * result.width + x] = ((x > 0 ? row[x - 1] : 0) + (x < width ? row[x] : 0)) / 2;
      }
    }
  }
  // After a success this frees the bitmap that replaced the outline, after a failure the outline
  // itself.
  FT_Done_Glyph(glyph);
  return result;
}

}  // namespace velkor
