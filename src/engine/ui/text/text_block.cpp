/*
 * Breaks shaped text into lines, cuts them to a given room and places them in a rectangle.
 * `TextBlock::Set` finds each line's end from the advances in reading order, then gathers that
 * line's glyphs in screen order. Line tops count downward from the top of the block, and `Origin`
 * and `Caret` turn them into coordinates whose y points up.
 */
#include "engine/ui/text/text_block.h"

namespace velkor {
namespace {

constexpr float LINE_HEIGHT = 1.25f;  // ems
constexpr float CAP_HEIGHT = 0.72f;   // ems; capitals are centred in their line
constexpr float SLACK = 0.05f;        // units by which text may overrun and still fit

bool IsIdeographic(char32_t c) { return (c >= 0x2E80 && c < 0xA000) || (c >= 0xFF00 && c < 0xFFA0); }

bool CanBreakBetween(char32_t before, char32_t after) {
  constexpr std::u32string_view NEVER_FIRST = U" 、。，．！？：；）」』ー";
  // A space may not open a line either, so the break falls after the last space of a gap.
  if (NEVER_FIRST.find(after) != NEVER_FIRST.npos) return false;
  return before == ' ' || before == 0x200B || IsIdeographic(before) || IsIdeographic(after);
}

/// Where the line that starts at `first` ends. A word that is wider than the line is split.
int LineEnd(const ShapedText& text, int first, int end, float width) {
  int lastBreak = first;
  float used = 0;
  for (int i = first; i < end; ++i) {
    if (i > first && CanBreakBetween(text.characters[i - 1], text.characters[i])) lastBreak = i;
    used += text.advances[i];
    // Spaces may overrun, and a character without an advance stays with the one before it.
    // Requiring `i > first` leaves at least one character on each line, so the loop in `Set` moves
    // on. With advances of 10 and a width of 35, "ab cd" overruns at "c" and breaks before it.
    const bool overruns = used > width && i > first && text.advances[i] > 0 && text.characters[i] != ' ';
    if (overruns) return lastBreak > first ? lastBreak : i;
  }
  return end;
}

void Append(TextBlock::Line& line, Glyph glyph, float scale) {
  // The line's width so far is the pen. The glyph is a copy, so the same shaped text can be set
  // again at another scale.
  glyph.position = glyph.position * scale + Vec2{line.width, 0};
  glyph.advance *= scale;
  glyph.style.size *= scale;
  line.width += glyph.advance;
  line.em = Max(line.em, glyph.style.size);
  line.glyphs.push_back(glyph);
}

/// Picking a line's glyphs out of the paragraph's keeps them in their order on the screen, in either direction.
TextBlock::Line SetLine(const ShapedText& text, const ShapedText::Paragraph& paragraph, int first, int end,
                        float scale) {
  // The line keeps its full range of characters, while spaces at a wrap get no glyphs and no
  // width. Those at the end of the paragraph stay.
  TextBlock::Line line{first, end};
  while (line.end < paragraph.end && end > first && text.characters[end - 1] == ' ') --end;
  for (const Glyph& glyph : paragraph.glyphs) {
    if (glyph.character >= first && glyph.character < end) Append(line, glyph, scale);
  }
  return line;
}

void EndWithEllipsis(TextBlock::Line& line, float width, const TextStyle& style) {
  TextStyle markStyle = style;
  markStyle.size = line.em;
  const auto mark = ShapeText("…", markStyle).paragraphs.front().glyphs;
  if (mark.empty() || line.glyphs.empty()) return;

  float used = line.width + mark.front().advance;
  // In a line that reads from the right, the text ends at the left, so glyphs are taken from
  // there.
  const bool backward = line.glyphs.front().character > line.glyphs.back().character;
  while (used > width && !line.glyphs.empty()) {
    const auto last = backward ? line.glyphs.begin() : line.glyphs.end() - 1;
    used -= last->advance;
    line.glyphs.erase(last);
  }
  if (backward) {
    // With a line of 100, a mark of 10 and a room of 80, three glyphs of 10 go and `used` is 80.
    // The rest move by -20, so the one at 30 lands at 10, just after the mark.
    for (Glyph& glyph : line.glyphs) glyph.position.x += used - line.width;
  }
  line.glyphs.push_back(mark.front());
  line.glyphs.back().position.x = backward ? 0 : used - mark.front().advance;
  line.width = used;
}

}  // namespace

TextBlock TextBlock::Set(const ShapedText& text, const TextStyle& style, float width, float scale) {
  TextBlock block;
  for (const auto& paragraph : text.paragraphs) {
    int first = paragraph.first;
    do {
      // The advances are unscaled, so the width is divided instead: 100 at scale 0.5 allows about
      // 200.
      const int end = LineEnd(text, first, paragraph.end, (width + SLACK) / scale);
      Line& line = block.lines.emplace_back(SetLine(text, paragraph, first, end, scale));
      // An empty line has no glyph to measure and takes its height from the label's size.
      if (line.glyphs.empty()) line.em = style.size * scale;
      line.top = block.size.y;
      line.height = line.em * LINE_HEIGHT * style.lineSpacing;
      block.size = {Max(block.size.x, line.width), line.top + line.height};
      first = end;
    } while (first < paragraph.end);
  }
  return block;
}

bool TextBlock::Fits(Vec2 room) const { return size.x <= room.x + SLACK && size.y <= room.y + SLACK; }

void TextBlock::Truncate(Vec2 room, const TextStyle& style) {
  const std::size_t count = lines.size();
  while (lines.size() > 1 && lines.back().top + lines.back().height > room.y + SLACK) lines.pop_back();
  size = {};
  for (Line& line : lines) {
    // When lines were dropped, the last one left is marked even if it fits by itself.
    const bool moreFollowed = &line == &lines.back() && lines.size() < count;
    if (moreFollowed || line.width > room.x + SLACK) EndWithEllipsis(line, room.x, style);
    size = {Max(size.x, line.width), line.top + line.height};
  }
}

Vec2 TextBlock::Origin(const Line& line, const Rect& rect, Align align) const {
  const Vec2 point = AlignPoint(align);
  const float top = rect.y + (rect.height - size.y) * point.y + size.y;
  // With a height of 25 and an em of 20, capitals are 14.4 high and the baseline lies 19.7 below
  // the line's top, which leaves 5.3 above and below them.
  return {rect.x + (rect.width - line.width) * point.x, top - line.top - (line.height + line.em * CAP_HEIGHT) / 2};
}

Rect TextBlock::Caret(int character, const Rect& rect, Align align) const {
  const Line* line = &lines.front();
  for (const Line& candidate : lines) {
    // The last line that starts at or before the character wins, so at a wrap the caret stands on
    // the later line.
    if (candidate.first <= character) line = &candidate;
  }
  // It stands after the last character before it, which is on that one's left in a right-to-left run.
  const Glyph* before = nullptr;
  for (const Glyph& glyph : line->glyphs) {
    if (glyph.character < character && (!before || glyph.character >= before->character)) before = &glyph;
  }
  const float x = before ? before->position.x + (before->rightToLeft ? 0 : before->advance) : 0;
  const Vec2 origin = Origin(*line, rect, align);
  return {origin.x + x, origin.y - (line->height - line->em * CAP_HEIGHT) / 2, 0, line->height};
}

}  // namespace velkor
