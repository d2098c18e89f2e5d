#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/ui/text/markup.h"

namespace velkor {

class FontFace;

struct Glyph {
  const FontFace* face;
  std::uint32_t index;
  int character;  ///< the first of those that it stands for
  CharacterStyle style;
  Vec2 position;  ///< from the pen; once it is set in a line, from the start of that line
  float advance;
  bool rightToLeft;
};

/// Text turned into glyphs, not yet broken into lines.
struct ShapedText {
  struct Paragraph {
    int first, end;             ///< characters
    std::vector<Glyph> glyphs;  ///< from left to right
  };

  std::u32string characters;
  std::vector<float> advances;  ///< of each character; a cluster's width is with its first
  std::vector<Paragraph> paragraphs;
};

ShapedText ShapeText(std::string_view text, const TextStyle& style);

}  // namespace velkor
