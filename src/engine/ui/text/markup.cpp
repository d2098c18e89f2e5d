/*
 * Decodes a label's text into characters and gives each one its style, taking out the tags on the
 * way. `ParseMarkup` passes over the text once and hands each possible tag to `OpenTags`, which
 * holds what is open at that point. Characters and styles grow together, so one index serves both.
 */
#include "engine/ui/text/markup.h"

#include "engine/base/text.h"

namespace velkor {
namespace {

constexpr std::size_t MAX_TAG_LENGTH = 32;
constexpr float MAX_SIZE = 1000;

// Each letter maps to one letter, so a character such as "ß", whose capital may take two, stays as
// it is.
char32_t Capital(char32_t c) {
  const bool thirtyTwoApart =
      (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x430 && c <= 0x44F);
  if (thirtyTwoApart) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  if (c == 0x131) return 'I';
  // The accented letters come in pairs, the capital first.
  const bool oddIsSmall = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177) || (c >= 0x490 && c <= 0x4BF) ||
                          (c >= 0x1EA0 && c <= 0x1EFF) || c == 0x1A1;
  const bool evenIsSmall = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E) || c == 0x1B0;
  // For example 0x101 is odd and small, so it becomes 0x100, while 0x13A is even and small and
  // becomes 0x139.
  return (c % 2 == 1 ? oddIsSmall : evenIsSmall) ? c - 1 : c;
}

class OpenTags {
 public:
  explicit OpenTags(const TextStyle& style) : _style(style) {}

  CharacterStyle Current() const {
    return {_sizes.empty() ? _style.size : _sizes.back(), _bold > 0 ? FontWeight::Bold : _style.weight,
            _italic > 0 || _style.italic, _colors.empty() ? std::nullopt : std::optional(_colors.back())};
  }

  bool Apply(std::string_view tag) {
    if (tag == "b" || tag == "/b") {
      // A stray closing tag must not push the count below zero, or the next opening tag would have
      // no effect.
      _bold = std::max(0, _bold + (tag == "b" ? 1 : -1));
    } else if (tag == "i" || tag == "/i") {
      _italic = std::max(0, _italic + (tag == "i" ? 1 : -1));
    } else if (tag == "/color") {
      if (!_colors.empty()) _colors.pop_back();
    } else if (tag == "/size") {
      if (!_sizes.empty()) _sizes.pop_back();
    } else {
      return (tag.starts_with("color=") && OpenColor(tag.substr(6))) ||
             (tag.starts_with("size=") && OpenSize(tag.substr(5)));
    }
    return true;
  }

 private:
  bool OpenColor(std::string_view value) {
    const auto color = Color::Parse(ReplaceAll(value, "\"", ""));
    if (color) _colors.push_back(*color);
    return color.has_value();
  }

  bool OpenSize(std::string_view value) {
    const bool relative = value.ends_with('%');
    const auto number = ParseDouble(value.substr(0, value.size() - (relative ? 1 : 0)));
    // Written this way round, the test also turns away NaN.
    if (!number || !(*number > 0)) return false;
    // A percentage is of the label's size, not of the enclosing tag's: at size 20, "150%" gives 30
    // even inside "size=40".
    _sizes.push_back(Min(MAX_SIZE, static_cast<float>(*number) * (relative ? _style.size / 100 : 1)));
    return true;
  }

  const TextStyle& _style;
  int _bold = 0;
  int _italic = 0;
  std::vector<float> _sizes;
  std::vector<Color> _colors;
};

}  // namespace

StyledText ParseMarkup(std::string_view text, const TextStyle& style) {
  const std::u32string decoded = DecodeUtf8(text);
  const std::u32string_view source = decoded;
  StyledText result;
  OpenTags tags(style);
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (style.rich && source[i] == '<') {
      // The search is bounded, so a lone bracket does not scan the whole text; a tag may have up
      // to 31 characters.
      const std::size_t length = source.substr(i + 1, MAX_TAG_LENGTH).find('>');
      if (length == 2 && source.substr(i + 1, 2) == U"lt") {
        result.characters += U'<';  // an escaped bracket: text that must not be read as tags
        result.styles.push_back(tags.Current());
        i += length + 1;
        continue;
      }
      if (length != source.npos && tags.Apply(EncodeUtf8(source.substr(i + 1, length)))) {
        // This lands on the closing bracket, and the loop steps past it: for "<b>" at 0, `i`
        // becomes 2 and then 3.
        i += length + 1;
        continue;
      }
    }
    if (source[i] == '\r') continue;
    result.characters += source[i] == '\t' ? ' ' : style.uppercase ? Capital(source[i]) : source[i];
    result.styles.push_back(tags.Current());
  }
  return result;
}

std::string EscapeMarkup(std::string_view text) { return ReplaceAll(text, "<", "<lt>"); }

}  // namespace velkor
