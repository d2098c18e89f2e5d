/*
 * Turns a label's string into glyphs with positions, one paragraph at a time. `ShapeText` has the
 * markup taken out, splits at line breaks and gives each stretch to a `ParagraphShaper`, which
 * picks a face for every character and shapes runs of equal faces. Simple text goes straight to
 * HarfBuzz, other text through Raqm, and both end in `Add`, which scales font units to the
 * character's size. Glyphs come in screen order, and each keeps the index of its character in the
 * whole text, by which lines are broken later.
 */
#include "engine/ui/text/shaping.h"

#include <hb.h>
#include <raqm.h>

#include "engine/ui/localization.h"
#include "engine/ui/text/fonts.h"

namespace velkor {
namespace {

/// Latin, Greek, Cyrillic and common signs run from left to right and need no analysis of scripts.
bool IsSimple(char32_t c) { return c < 0x590 || (c >= 0x1E00 && c < 0x200E) || (c >= 0x2010 && c < 0x2028); }

bool IsRightToLeft(char32_t c) { return c >= 0x590 && c < 0x900; }
bool IsJoiner(char32_t c) { return c == 0x200C || c == 0x200D; }
bool SitsBetweenFigures(char32_t c) { return c == '.' || c == ',' || c == ':' || c == ';'; }

/// A monospaced face sets its point, comma and colon at the left of a full cell, so "0.9" would read as "0. 9" and
/// "00:10" as "00: 10". Moved to the middle of their cells, they sit evenly between the figures, in the same columns.
float CellCentring(const FontFace& face, std::uint32_t index, char32_t c, float advance) {
  hb_glyph_extents_t ink{};
  if (!SitsBetweenFigures(c) || !face.IsMonospaced() || advance <= 0 ||
      !hb_font_get_glyph_extents(face.ShapingFont(), index, &ink)) {
    return 0;
  }
  // With an advance of 600 and ink 100 wide that starts at 50, the shift is 200, so the ink runs
  // from 250 to 350. The advance is untouched.
  return (advance - static_cast<float>(ink.width)) / 2 - static_cast<float>(ink.x_bearing);
}

class ParagraphShaper {
 public:
  ParagraphShaper(const StyledText& text, const TextStyle& style, int first, int end)
      : _text(text),
        _style(style),
        _first(first),
        _characters(std::u32string_view(text.characters).substr(first, end - first)) {
    for (int i = 0; i < end - first; ++i) {
      // A joiner takes the face of the character before it. A face of its own would split the run,
      // and the letters around it would be shaped apart.
      const bool followsOn = i > 0 && IsJoiner(_characters[i]);
      _faces.push_back(followsOn ? _faces.back()
                                 : &FontFace::For(style.font, text.styles[first + i].weight, _characters[i]));
    }
  }

  std::vector<Glyph> Shape() && {
    // If one face could not be opened, the paragraph gets no glyphs, and no null font reaches
    // HarfBuzz or Raqm.
    if (!std::ranges::all_of(_faces, &FontFace::ShapingFont)) return {};
    // Raqm reads a font's tables anew for every run, which is too slow for figures that change in every frame.
    std::ranges::all_of(_characters, IsSimple) ? ShapeLeftToRight() : ShapeAnyScript();
    return std::move(_glyphs);
  }

 private:
  const std::uint32_t* Codes() const { return reinterpret_cast<const std::uint32_t*>(_characters.data()); }

  template <class Action>
  void ForEachRun(Action action) const {
    // Faces A, A, B give the runs (A, 0, 2) and (B, 2, 1), counted from the start of the
    // paragraph.
    for (std::size_t start = 0, end = 0; start < _faces.size(); start = end) {
      while (end < _faces.size() && _faces[end] == _faces[start]) ++end;
      action(*_faces[start], static_cast<int>(start), static_cast<int>(end - start));
    }
  }

  void ShapeLeftToRight() {
    const std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(), hb_buffer_destroy);
    ForEachRun([&](const FontFace& face, int start, int length) {
      hb_buffer_clear_contents(buffer.get());
      // The whole paragraph is passed with the run's range, so clusters count from the paragraph's
      // start, as `Add` expects, and HarfBuzz sees the neighbouring characters.
      hb_buffer_add_utf32(buffer.get(), Codes(), static_cast<int>(_characters.size()), start, length);
      // This reads the script and direction from the buffer's text, so it has to follow the
      // adding.
      hb_buffer_guess_segment_properties(buffer.get());
      hb_shape(face.ShapingFont(), buffer.get(), nullptr, 0);
      unsigned count = 0;
      const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer.get(), &count);
      const hb_glyph_position_t* places = hb_buffer_get_glyph_positions(buffer.get(), nullptr);
      for (unsigned i = 0; i < count; ++i) Add(glyphs[i].codepoint, glyphs[i].cluster, places[i]);
    });
  }

  void ShapeAnyScript() {
    const std::unique_ptr<raqm_t, decltype(&raqm_destroy)> raqm(raqm_create(), raqm_destroy);
    raqm_set_text(raqm.get(), Codes(), _characters.size());
    // Glyphs are scaled to other sizes afterwards, so hinting must not round their advances at the
    // shaping size.
    raqm_set_freetype_load_flags(raqm.get(), FT_LOAD_NO_HINTING);
    // A line of Arabic that opens with a key name or a figure still reads from the right.
    if (Localization::IsRightToLeft(Localization::Locale()) && std::ranges::any_of(_characters, IsRightToLeft)) {
      raqm_set_par_direction(raqm.get(), RAQM_DIRECTION_RTL);
    }
    ForEachRun([&](const FontFace& face, int start, int length) {
      raqm_set_freetype_face_range(raqm.get(), face.ShapingFace(), start, length);
    });
    if (!raqm_layout(raqm.get())) return;
    std::size_t count = 0;
    const raqm_glyph_t* glyphs = raqm_get_glyphs(raqm.get(), &count);
    for (std::size_t i = 0; i < count; ++i) Add(glyphs[i].index, glyphs[i].cluster, glyphs[i]);
  }

  void Add(std::uint32_t index, std::uint32_t cluster, const auto& place) {
    // A ligature's glyph carries the first of its characters.
    const int character = _first + static_cast<int>(cluster);
    const CharacterStyle& style = _text.styles[character];
    // At size 20, an advance of 8192 is half an em and becomes 10.
    const float scale = style.size / FontFace::EM;
    // Marks without an advance get no tracking either, or they would part from their letter.
    const bool spaced = place.x_advance != 0 && IsSimple(_characters[cluster]);  // tracking would tear joined letters
    _glyphs.push_back(
        {_faces[cluster],
         index,
         character,
         style,
         {(place.x_offset + CellCentring(*_faces[cluster], index, _characters[cluster], place.x_advance)) * scale,
          place.y_offset * scale},
         place.x_advance * scale + (spaced ? _style.tracking * style.size : 0),
         IsRightToLeft(_characters[cluster])});
  }

  const StyledText& _text;
  const TextStyle& _style;
  int _first;
  std::u32string_view _characters;
  std::vector<const FontFace*> _faces;
  std::vector<Glyph> _glyphs;
};

}  // namespace

ShapedText ShapeText(std::string_view text, const TextStyle& style) {
  const StyledText styled = ParseMarkup(text, style);
  const int length = static_cast<int>(styled.characters.size());
  ShapedText shaped{styled.characters, std::vector<float>(length)};
  // The test is `<=` so that empty text, or text after a last line break, still yields a
  // paragraph: "a\n" gives 0 to 1 and an empty one at 2.
  for (int first = 0, end = 0; first <= length; first = end + 1) {
    end = static_cast<int>(std::min<std::size_t>(styled.characters.find('\n', first), length));
    shaped.paragraphs.push_back({first, end, ParagraphShaper(styled, style, first, end).Shape()});
    // Several glyphs may share a character, such as a letter and its mark, so their advances are
    // summed.
    for (const Glyph& glyph : shaped.paragraphs.back().glyphs) shaped.advances[glyph.character] += glyph.advance;
  }
  return shaped;
}

}  // namespace velkor
