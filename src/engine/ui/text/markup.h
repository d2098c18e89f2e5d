#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/text_style.h"

namespace velkor {

/// How one character is set.
struct CharacterStyle {
  float size;
  FontWeight weight;
  bool italic;
  std::optional<Color> color;  ///< in place of the label's
};

struct StyledText {
  std::u32string characters;
  std::vector<CharacterStyle> styles;
};

/// Takes the tags out of rich text. What is not a known tag stays as it is written.
StyledText ParseMarkup(std::string_view text, const TextStyle& style);

/// Text from outside (a name, a chat line) fit to go inside rich text: every "<" becomes the tag "<lt>", which shows
/// as the bracket itself, so nothing in it is read as a tag.
std::string EscapeMarkup(std::string_view text);

}  // namespace velkor
