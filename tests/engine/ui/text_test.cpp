/*
 * Checks text from shaping to the finished label: which glyphs are chosen and in what order, how
 * markup becomes characters with a style each, and how a label fits its box and follows the
 * locale. Shaped glyphs run from left to right as drawn, and each one's character tells its place
 * in the source text, which is how the tests see the direction of a line.
 */
#include "engine/ui/text.h"

#include "engine/ui/localization.h"
#include "engine/ui/text/fonts.h"
#include "engine/ui/text/text_block.h"
#include "tests/engine/ui/ui_fixture.h"

namespace velkor {
namespace {

using UiText = UiTest;

// Gives the first paragraph alone, shaped in the default style, as a copy that outlives the shaped
// text.
std::vector<Glyph> GlyphsOf(std::string_view text) { return ShapeText(text, {}).paragraphs.front().glyphs; }

TEST_F(UiText, EveryScriptFindsAFont) {
  for (const char* text :
       {"Sẵn sàng", "Готов", "جاهزة", "מוכן", "प्रक्षेपण", "প্রস্তুত", "พร้อม", "准备 します 이륙", "★→✓"}) {
    EXPECT_FALSE(GlyphsOf(text).empty());
    for (const Glyph& glyph : GlyphsOf(text)) EXPECT_NE(glyph.index, 0u) << text;
  }
}

TEST_F(UiText, ArabicIsJoinedAndWrapsFromTheRight) {
  const auto glyphs = GlyphsOf("عع 16");
  std::vector<int> order;
  order.reserve(glyphs.size());
  for (const Glyph& glyph : glyphs) order.push_back(glyph.character);
  // The source is two letters (0, 1), a space (2) and the digits (3, 4). Drawn from the left, the
  // number comes first with its digits in reading order, then the space and the letters reversed.
  ASSERT_EQ(order, (std::vector{3, 4, 2, 1, 0}));
  EXPECT_NE(glyphs[3].index, glyphs[4].index);
  // The same letter takes another form at the start of a word than at its end or alone.
  EXPECT_NE(glyphs[4].index, GlyphsOf("ع").front().index);

  const auto block = TextBlock::Set(ShapeText("عع 16", {}), {}, 40);
  ASSERT_EQ(block.lines.size(), 2u);
  // The first line holds the start of the text, whose first letter stands at the right end.
  EXPECT_EQ(block.lines[0].glyphs.back().character, 0);
}

TEST_F(UiText, InArabicOrHebrewALineThatOpensWithAKeyNameStillReadsFromTheRight) {
  world.WriteContent("strings/ar/test.json", R"({"Test-Only": "عربي"})");
  world.WriteContent("strings/he/test.json", R"({"Test-Only": "עברית"})");
  // Before either locale is set, the opening W decides the direction and stays at the left. Under
  // ar or he it moves to the right end, but only if the line has right-to-left letters: "W  16"
  // keeps it in front.
  EXPECT_EQ(GlyphsOf("W عع").front().character, 0);
  for (const char* locale : {"ar", "he"}) {
    ASSERT_TRUE(Localization::SetLocale(locale));
    EXPECT_EQ(GlyphsOf("W عع").back().character, 0) << locale;
    EXPECT_EQ(GlyphsOf("W  16").front().character, 0) << locale;
  }
  EXPECT_FALSE(Localization::IsRightToLeft("ar-SA"));
  EXPECT_FALSE(Localization::IsRightToLeft("fa"));
}

// Measured on the ink: the point, comma or colon of a figure lies as far from the figure before it as from the one
// after.
TEST_F(UiText, APointOrColonInMonospacedFiguresSitsEvenlyBetweenThemInItsOwnColumn) {
  constexpr float SIZE = 100;
  const TextStyle mono{.size = SIZE, .font = Font::Mono};
  for (const std::string_view text : {"0.9", "00:10", "1,5", "+7.8"}) {
    const auto glyphs = ShapeText(text, mono).paragraphs.front().glyphs;
    ASSERT_EQ(glyphs.size(), text.size());
    // Where each glyph's column starts: the sum of the advances before it.
    std::vector<float> pens{0};
    for (const Glyph& glyph : glyphs) pens.push_back(pens.back() + glyph.advance);
    // Bitmaps are larger than the text by OVERSAMPLING, so their offsets and widths are divided by
    // it to compare with the pens.
    const auto ink = [&](std::size_t i) {  // left and right, from the start of the line
      const GlyphBitmap bitmap = glyphs[i].face->Rasterize(glyphs[i].index, SIZE, 0);
      const float left = pens[i] + glyphs[i].position.x + static_cast<float>(bitmap.left) / FontFace::OVERSAMPLING;
      return std::pair{left, left + static_cast<float>(bitmap.width - 1) / FontFace::OVERSAMPLING};
    };
    const std::size_t mark = text.find_first_of(".,:");
    const float gapBefore = ink(mark).first - ink(mark - 1).second;
    const float gapAfter = ink(mark + 1).first - ink(mark).second;
    EXPECT_NEAR(gapBefore, gapAfter, 0.06f * SIZE) << text;
    // The mark is centred by its position alone; a changed advance would shift the figures after
    // it.
    EXPECT_FLOAT_EQ(glyphs[mark].advance, glyphs[0].advance) << text << ": the columns stay";
  }
}

TEST_F(UiText, TagsNestAndAnythingElseIsText) {
  // Closing tags need not mirror the opening ones: size and color end while b is still open, so c
  // is bold without a color. The size 50% of 40 gives 20. An unreadable tag stays as text, but the
  // unmatched closing i vanishes.
  const auto text = ParseMarkup("<color=#f00>a<size=50%><b>b</size></color>c</b><3 <size=x></i>", {.size = 40});
  EXPECT_EQ(text.characters, U"abc<3 <size=x>");
  EXPECT_EQ(text.styles[1].color, Color::RED);
  EXPECT_EQ(text.styles[1].size, 20);
  EXPECT_EQ(text.styles[2].weight, FontWeight::Bold);
  EXPECT_FALSE(text.styles[2].color);
  EXPECT_EQ(ParseMarkup("<b>", {.rich = false}).characters, U"<b>");
}

TEST_F(UiText, EscapedTextShowsItsTagsAsText) {
  const auto line = "<color=#9EA0A3>" + EscapeMarkup("<b>Ace</b><lt>") + ":</color> hi";
  const auto text = ParseMarkup(line, {.size = 40});
  EXPECT_EQ(text.characters, U"<b>Ace</b><lt>: hi");
  EXPECT_EQ(text.styles[0].weight, FontWeight::Regular) << "the name's tag styles nothing";
  EXPECT_EQ(text.styles[0].color, Color::Parse("#9EA0A3")) << "the tags around it still work";
}

TEST_F(UiText, ShrinksToFitAndThenIsCut) {
  Show(R"("Label": {"components": {"UiRect": {"size": [200, 60]},
                                   "Text": {"size": 40, "minSize": 20, "wrap": false, "ellipsis": true}}})");
  const auto label = Find<Text>("Label");
  label->SetText("Select loadout");
  // The label shrinks only until it fits the 200 wide box, and all 14 characters remain.
  EXPECT_NEAR(label->Block().size.x, 198, 2.1f);
  EXPECT_EQ(label->Block().lines[0].glyphs.size(), 14u);

  label->SetText("Select a loadout for the next mission");
  EXPECT_LE(label->Block().size.x, 200);
  // Even at minSize the line is too long, so it is cut and ends in the ellipsis.
  EXPECT_EQ(label->Block().lines[0].em, 20);
  EXPECT_EQ(label->Block().lines[0].glyphs.back().index, GlyphsOf("…").front().index);
}

TEST_F(UiText, FollowsTheLocaleAndFallsBackToEnglish) {
  world.WriteContent("strings/en/test.json", R"({"Test-Gold": "{0} gold", "Test-Only": "English"})");
  world.WriteContent("strings/de/test.json", R"({"Test-Gold": "{0} Gold {{{1}}}"})");
  Show(R"("Label": {"components": {"Text": {}, "LocalizedText": {"key": "Test-Gold", "arguments": ["5"]}}})");
  EXPECT_EQ(Find<Text>("Label")->GetText(), "5 gold");

  EXPECT_FALSE(Localization::SetLocale("xx"));
  EXPECT_TRUE(Localization::SetLocale("de"));
  // The label changes without a step of the world. Doubled braces become single ones, and {1}
  // stays as written because the label has just one argument.
  EXPECT_EQ(Find<Text>("Label")->GetText(), "5 Gold {{1}}");
  EXPECT_EQ(Localization::Get("Test-Only"), "English");
  EXPECT_EQ(Localization::Get("Test-Missing"), "Test-Missing");
}

}  // namespace
}  // namespace velkor
