/*
 * Checks the translations against the English texts, and the content's text keys against the
 * English tables. `ReadFolder` loads a locale's files; `Fixed` and `MissingGlyphs` then reduce
 * each text to what can be compared across languages. `CollectKeys` gathers the keys that
 * templates and scenes name. A locale is made current before its texts are checked.
 */
#include <set>

#include "engine/base/json.h"
#include "engine/scene/asset.h"
#include "engine/ui/localization.h"
#include "engine/ui/text/fonts.h"
#include "engine/ui/text/markup.h"
#include "tests/game/menus/menu_game.h"

namespace velkor {
namespace {

using Strings = MenuGame;
using Table = std::map<std::string, std::string>;

/// The files of a locale's folder by name, each a table of key and text.
std::map<std::string, Table> ReadFolder(std::string_view locale) {
  std::map<std::string, Table> files;
  const std::string folder = fmt::format("strings/{}", locale);
  for (const std::string& path : Assets::List(folder, ".json")) {
    // `Assets::List` gives paths without the suffix, so "strings/en/menu" is stored under "menu",
    // and the suffix is put back to read the file. A file that cannot be read counts as empty.
    Table& table = files[path.substr(folder.size() + 1)];
    const Json strings = Json::Parse(Assets::ReadFile(path + ".json").value_or("{}"));
    for (const auto& [key, text] : strings.Members()) table[key] = text.AsString();
  }
  return files;
}

/// What a translation must keep as it stands: the placeholders it fills, its markup and its line breaks.
std::multiset<std::string> Fixed(std::string_view text) {
  // A multiset, because a translation may reorder its placeholders but not drop or double one:
  // "{0} of {1}" matches "{1}: {0}".
  std::multiset<std::string> kept;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char close = text[i] == '{' ? '}' : text[i] == '<' ? '>' : 0;
    if (text[i] == '\n') kept.emplace("\n");
    // In "<b>{0}</b>" this keeps "<b>", "{0}" and "</b>", moving on to each closing sign. An
    // opening sign that is never closed is passed over as plain text.
    if (const std::size_t end = close ? text.find(close, i) : text.npos; end != text.npos) {
      kept.emplace(text.substr(i, end - i + 1));
      i = end;
    }
  }
  return kept;
}

/// Zero-width spaces mark where Thai may break a line; they are not drawn.
bool IsDrawn(char32_t c) { return c >= ' ' && c != 0x200B; }

std::string MissingGlyphs(const std::string& text) {
  std::string missing;
  const StyledText styled = ParseMarkup(text, {});
  for (std::size_t i = 0; i < styled.characters.size(); ++i) {
    const char32_t c = styled.characters[i];
    // Glyph 0 is a font's sign for a character it lacks. The markup is parsed first, so tags are
    // not checked, and each character is looked up in the weight it is drawn in.
    if (IsDrawn(c) && FontFace::For(Font::Menu, styled.styles[i].weight, c).GlyphOf(c) == 0) {
      missing += fmt::format(" U+{:04X}", static_cast<std::uint32_t>(c));
    }
  }
  return missing;
}

/// The keys that content names for its texts: a control's "textKey" and a `LocalizedText`'s "key".
void CollectKeys(const Json& json, std::set<std::string>& keys) {
  if (json.IsArray()) {
    for (const Json& item : json.Items()) CollectKeys(item, keys);
  }
  if (!json.IsObject()) return;
  for (const auto& [name, value] : json.Members()) {
    if (name == "textKey" && value.IsString()) keys.insert(value.AsString());
    if (name == "LocalizedText" && value.IsObject() && value["key"].IsString()) keys.insert(value["key"].AsString());
    // Goes on into every value, matched or not, since controls nest. A plain "key" outside a
    // `LocalizedText` is not collected.
    CollectKeys(value, keys);
  }
}

TEST_F(Strings, EveryLocaleTranslatesEveryEnglishTextAndKeepsItsPlaceholders) {
  const auto english = ReadFolder("en");
  // With no English files found, the loops below would check nothing and still pass.
  ASSERT_GE(english.size(), 9u);
  EXPECT_EQ(Localization::Locales().size(), 26u);
  for (const std::string& locale : Localization::Locales()) {
    ASSERT_TRUE(Localization::SetLocale(locale));
    const auto translated = ReadFolder(locale);
    for (const auto& [file, table] : english) {
      const auto own = translated.find(file);
      ASSERT_NE(own, translated.end()) << locale << "/" << file;
      for (const auto& [key, text] : table) {
        const auto entry = own->second.find(key);
        if (entry == own->second.end()) {
          // Reports and goes on, so one run lists all the missing keys of a file.
          ADD_FAILURE() << locale << "/" << file << " lacks " << key;
          continue;
        }
        EXPECT_EQ(Fixed(entry->second), Fixed(text)) << locale << " " << key;
        EXPECT_EQ(MissingGlyphs(entry->second), "") << locale << " " << key;
      }
      for (const auto& [key, text] : own->second) EXPECT_TRUE(table.contains(key)) << locale << " " << key;
    }
    // Every English file was found above, so equal counts mean that the locale has no extra file.
    EXPECT_EQ(translated.size(), english.size()) << locale;
  }
}

TEST_F(Strings, EveryKeyThatATemplateOrSceneNamesHasAnEnglishText) {
  // The keys of all files are pooled, as content names a key without its file.
  std::set<std::string> english;
  for (const auto& [file, table] : ReadFolder("en")) {
    for (const auto& [key, text] : table) english.insert(key);
  }
  for (const std::string_view suffix : {".template.json", ".scene.json"}) {
    for (const std::string& path : Assets::List("", suffix)) {
      std::set<std::string> keys;
      CollectKeys(Json::Parse(Assets::ReadFile(path + std::string(suffix)).value_or("{}")), keys);
      for (const std::string& key : keys) EXPECT_TRUE(english.contains(key)) << path << " names " << key;
    }
  }
}

}  // namespace
}  // namespace velkor
