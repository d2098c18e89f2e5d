/*
 * Pins down the exact results of the text, colour, JSON and encoding helpers, mostly at the edges
 * where another plausible implementation would differ. The tests share no state. In the parsers
 * that return an optional, refused input is an empty result; Json::Parse throws instead, with the
 * place in its message.
 */
#include "engine/base/text.h"

#include "engine/base/color.h"
#include "engine/base/encoding.h"
#include "engine/base/json.h"

namespace velkor {
namespace {

TEST(Text, FormatsNumbers) {
  // A half rounds away from zero, where printf would give 2 for 2.5. A negative value that rounds
  // to zero loses its minus, and a float prints with the digits it needs as a float, not as the
  // double 0.10000000149.
  const std::pair<std::string, std::string> cases[] = {{FormatFixed(2.5), "3"},
                                                       {FormatFixed(-0.04, 1), "0.0"},
                                                       {FormatThousands(-123456.7), "-123,457"},
                                                       {FormatThousands(999, 2), "999.00"},
                                                       {FormatSigned(0, 1), "+0.0"},
                                                       {FormatShortest(0.1f), "0.1"}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(text, expected);
}

TEST(Text, ParsesOnlyWholeFiniteNumbers) {
  EXPECT_EQ(ParseInt(" +12 "), 12);
  // The long row of nines is a valid number but does not fit an int.
  for (const char* text : {"", "12x", "1.5", "99999999999", "+-1"}) EXPECT_FALSE(ParseInt(text)) << text;
  for (const char* text : {"nan", "inf", "1,5"}) EXPECT_FALSE(ParseDouble(text)) << text;
}

TEST(Text, MatchesWildcards) {
  EXPECT_TRUE(MatchesWildcard("WheelL3", "Wheel*"));
  EXPECT_TRUE(MatchesWildcard("abcabd", "a*b*d"));
  // The pattern needs four letters, as the b before the star and the one after it cannot be the
  // same.
  EXPECT_FALSE(MatchesWildcard("aba", "ab*ba"));
}

TEST(Text, Utf8RoundTripsAndMendsBrokenSequences) {
  EXPECT_EQ(EncodeUtf8(DecodeUtf8("aЖ日😀")), "aЖ日😀");
  // C0 80 is an overlong form of zero and E6 97 is the start of a three-byte character; either
  // gives one replacement mark, and the z between them survives.
  EXPECT_EQ(DecodeUtf8("\xC0\x80z\xE6\x97"), U"\uFFFDz\uFFFD");
}

TEST(Color, ParsesHexAndNames) {
  // Each short digit is doubled, f80 becoming FF8800, and a missing alpha is opaque.
  EXPECT_EQ(Color::Parse("#f80")->ToHex(true), "FF8800FF");
  EXPECT_EQ(Color::Parse("Red"), Color::RED);
  for (const char* text : {"#12345", "#gg0000", "#", "reddish"}) EXPECT_FALSE(Color::Parse(text)) << text;
}

TEST(Json, KeepsOrderKindsAndDigits) {
  // The first number is 2^53 + 1, which a double cannot hold, so it must be kept as an integer. It
  // is also too large for AsInt, which throws instead of cutting it.
  const std::string text = R"({"z":9007199254740993,"a":[1.0,null,"é"],"f":0.1})";
  Json json = Json::Parse("// comment\n" + text);
  json.Set("f", 0.1f);
  EXPECT_EQ(json.Dump(), text);
  EXPECT_TRUE(json["missing"][3]["deeper"].IsNull());
  EXPECT_THROW(json["z"].AsInt(), JsonError);
}

// Objects merge at depth, arrays are replaced whole, and a null removes its key.
TEST(Json, MergesKeyByKey) {
  Json json = Json::Parse(R"({"a": {"x": 1, "y": 2}, "b": [1, 2], "c": 3})");
  json.Merge(Json::Parse(R"({"a": {"y": 5}, "b": [9], "c": null})"));
  EXPECT_EQ(json, Json::Parse(R"({"a": {"x": 1, "y": 5}, "b": [9]})"));
}

// Columns count from 1, so the stray byte after the key, colon and space is at 12. A repeated key
// is refused too. The deep nesting is balanced, so only a limit on depth can refuse it.
TEST(Json, RefusesBrokenAndBottomlessText) {
  EXPECT_THAT([] { Json::Parse("{\n\"a\": }"); }, testing::ThrowsMessage<JsonError>(testing::HasSubstr("line 2")));
  // The message names the place, and quotes none of the refused text's own bytes.
  EXPECT_THAT([] { Json::Parse("{\"secret\": \x01\xff}"); },
              testing::ThrowsMessage<JsonError>(
                  testing::AllOf(testing::HasSubstr("column 12"), testing::Not(testing::HasSubstr("secret")))));
  EXPECT_FALSE(Json::TryParse(R"({"a": {"b": 1}, "b": 2, "a": 3})"));
  EXPECT_FALSE(Json::TryParse(std::string(100000, '[') + std::string(100000, ']')));
}

TEST(Encoding, RoundTripsAndRefusesDamage) {
  EXPECT_EQ(EncodeBase64("Velk\xFF"), "VmVsa/8=");
  EXPECT_EQ(DecodeBase64("VmVsa/8="), "Velk\xFF");
  EXPECT_FALSE(DecodeBase64("Vm=sa/8="));

  const std::string bytes(100000, 'x');
  const std::string packed = Gzip(bytes);
  // The second argument is the largest size allowed: the exact size passes and one byte less is
  // refused.
  EXPECT_EQ(Gunzip(packed, bytes.size()), bytes);
  EXPECT_FALSE(Gunzip(packed, bytes.size() - 1));
  EXPECT_FALSE(Gunzip(packed.substr(0, packed.size() - 3), bytes.size()));
}

}  // namespace
}  // namespace velkor
