#pragma once

#include <vector>

#include "engine/base/geometry.h"
#include "engine/ui/text/shaping.h"

namespace velkor {

/// Shaped text set in lines.
struct TextBlock {
  struct Line {
    int first, end;  ///< characters
    std::vector<Glyph> glyphs;
    float width = 0;
    float em = 0;   ///< of its largest glyph
    float top = 0;  ///< below the block's
    float height = 0;
  };

  std::vector<Line> lines;
  Vec2 size;

  /// Lines no wider than `width`, which may be infinite, with all sizes multiplied by `scale`.
  static TextBlock Set(const ShapedText& text, const TextStyle& style, float width, float scale = 1);

  bool Fits(Vec2 room) const;

  /// Drops what does not fit, and marks the cut with an ellipsis.
  void Truncate(Vec2 room, const TextStyle& style);

  /// The left end of a line's baseline, when the block is aligned in `rect`.
  Vec2 Origin(const Line& line, const Rect& rect, Align align) const;

  /// The place before a character: as high as its line, and of no width.
  Rect Caret(int character, const Rect& rect, Align align) const;
};

}  // namespace velkor
