/*
 * Checks the livery text format both ways: entries built in code are compared with the exact text
 * that Serialize writes, and handwritten texts are parsed and compared by field. Tank7 and STAMP
 * describe the same stamp, one as an object and one as its line, so the two must change together.
 * Broken texts go through ErrorOf, which turns the thrown error into a string to compare.
 */
#include "game/livery/livery_bundle.h"

#include "engine/base/text.h"

namespace velkor {
namespace {

/// One stamp line of fifteen fields after the three texts, as the format writes it.
constexpr std::string_view STAMP = "nl\t\t\t0.5\t1.25\t-2\t0\t0\t0\t1\t0.8\t0\t1\t0\t0";

LiveryEntry Tank7() {
  DecalStamp stamp;
  stamp.flag = "nl";
  stamp.localPos = {0.5f, 1.25f, -2};
  stamp.localRot = {0, 0, 0, 1};
  stamp.radius = 0.8f;
  VehicleDecalSet set;
  set.stamps = {stamp};
  set.modified = 86400;
  set.version = "1.2";
  set.country = "nl";
  return {"tank7", "", set};
}

// Gives "parsed" for a text that was accepted, so that such a case fails as a plain mismatch; an
// exception of another type is not caught here and fails the test.
std::string ErrorOf(std::string_view text) {
  try {
    LiveryBundle::Parse(text);
  } catch (const LiveryFormatError& error) {
    return error.what();
  }
  return "parsed";
}

// 0.00001 and 1234567 still have plain digits, while 1e-6 and 1e7 take an exponent. A third needs
// nine digits to read back as the same float.
TEST(LiveryBundle, WritesFloatsInTheirOneRoundTripForm) {
  const std::pair<float, std::string_view> cases[] = {
      {0.8f, "0.8"},
      {1.0f / 3, "0.333333343"},
      {1e-5f, "0.00001"},
      {1e-6f, "1E-06"},
      {1e7f, "1E+07"},
      {-2, "-2"},
      {0, "0"},
      {1.25f, "1.25"},
      {123456.7f, "123456.7"},
      {1234567, "1234567"},
      {3.4e38f, "3.4E+38"},
      {0.7071068f, "0.7071068"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(LiveryFloatText(value), text) << value;
}

// Sorted by vehicle and then by preset, so the unnamed tank7 comes before Desert. A tab inside a
// name is written as a space, since it would otherwise start a new field.
TEST(LiveryBundle, WritesEntriesSortedWithTheirStampLines) {
  LiveryBundle bundle;
  LiveryEntry preset = Tank7();
  preset.preset = "Desert";
  bundle.entries = {preset, Tank7(), {"a\tb", "", VehicleDecalSet{}}};
  EXPECT_EQ(bundle.Serialize(), fmt::format("LIV1\na b\t\t0\t0\t\t\t\ntank7\t\t86400\t1\t1.2\t\tnl\n{0}\n"
                                            "tank7\tDesert\t86400\t1\t1.2\t\tnl\n{0}\n",
                                            STAMP));
  EXPECT_EQ(bundle.entries[0].preset, "Desert");  // its own list keeps its order
  EXPECT_EQ(LiveryBundle{}.Serialize(), "LIV1\n");
  EXPECT_TRUE(LiveryBundle::Parse("LIV1\n").entries.empty());
}

TEST(LiveryBundle, CarriesFieldsThatItDoesNotKnow) {
  const std::string text = fmt::format("LIV1\ntank7\t\t86400\t1\t1.2\t\tnl\tpaint:7\tnext\n{}\tglow\t2\n", STAMP);
  const LiveryBundle bundle = LiveryBundle::Parse(text);
  EXPECT_EQ(bundle.entries[0].set->extra, "paint:7\tnext");
  EXPECT_EQ(bundle.entries[0].set->stamps[0].extra, "glow\t2");
  EXPECT_EQ(bundle.Serialize(), text);
}

// Each line end character becomes one space, so \r\n leaves two. Kept as it is, it would split the
// line in the middle of its fields.
TEST(LiveryBundle, ALineEndInAnUnknownFieldStaysOnItsLine) {
  LiveryBundle bundle{{Tank7()}};
  bundle.entries[0].set->extra = "pasted\nline\r";
  bundle.entries[0].set->stamps[0].extra = "x\r\ny";
  const LiveryBundle read = LiveryBundle::Parse(bundle.Serialize());
  ASSERT_EQ(read.entries.size(), 1);
  EXPECT_EQ(read.entries[0].set->extra, "pasted line ");
  EXPECT_EQ(read.entries[0].set->stamps[0].extra, "x  y");
}

TEST(LiveryBundle, ReadsFlagsAndNumbersAsTheFormatSays) {
  // The blank line is skipped, and the fields after the stamp count may be left out. The
  // replacement hits just the last two flags: mirror becomes "true" and flip "1".
  const std::string line =
      fmt::format("LIV1\n\ntank7\tp\t +86400 \t1\n{}\n", ReplaceAll(STAMP, "\t1\t0\t0", "\t1\ttrue\t1"));
  const LiveryBundle bundle = LiveryBundle::Parse(line);
  ASSERT_EQ(bundle.entries.size(), 1);
  const DecalStamp& stamp = bundle.entries[0].set->stamps[0];
  EXPECT_EQ(bundle.entries[0].set->modified, 86400);
  EXPECT_FALSE(stamp.mirror);  // only "1" is true
  EXPECT_TRUE(stamp.flip);
  EXPECT_FLOAT_EQ(stamp.localPos.z, -2);
}

TEST(LiveryBundle, RefusesABrokenTextAsAWhole) {
  // Promises two stamps. One stamp without a line end is cut short; with a line end, the empty
  // rest counts as the second stamp and is refused, hence nothing after the colon.
  const std::string entry = "tank7\tp\t1\t2\n";
  const std::pair<std::string, std::string> cases[] = {
      {"LIV1\r\n", "unknown livery bundle header: LIV1\r"},
      {"LIV2\n", "unknown livery bundle header: LIV2"},
      {"LIV1\ntank7\t\t1\n", "bad livery entry line: tank7\t\t1"},
      {"LIV1\n\t\t1\t0\n", "bad livery entry line: \t\t1\t0"},
      {"LIV1\ntank7\t\t1\t-1\n", "bad livery entry line: tank7\t\t1\t-1"},
      {"LIV1\ntank7\t\tsoon\t0\n", "bad livery entry line: tank7\t\tsoon\t0"},
      {fmt::format("LIV1\n{}{}", entry, STAMP), "livery entry tank7/p cut short"},
      {fmt::format("LIV1\n{}{}\n", entry, STAMP), "bad stamp in tank7/p: "},
      {fmt::format("LIV1\ntank7\tp\t1\t1\n{}\n", ReplaceAll(STAMP, "0.8", "0x1p3")),
       fmt::format("bad stamp in tank7/p: {}", ReplaceAll(STAMP, "0.8", "0x1p3"))},
      {"LIV1\ntank7\tp\t1\t1\nnl\t\t\t1\t2\n", "bad stamp in tank7/p: nl\t\t\t1\t2"},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(ErrorOf(text), message) << text;
}

}  // namespace
}  // namespace velkor
