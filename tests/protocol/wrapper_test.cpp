/*
 * Checks that text survives being wrapped and unwrapped, and that Unwrap yields nothing for
 * damaged input. The damaged cases start from one good wrapper and alter its length prefix or its
 * end.
 */
#include "protocol/wrapper.h"

#include <gtest/gtest.h>

#include "engine/base/encoding.h"

namespace velkor::protocol {
namespace {

TEST(Wrapper, CountsUtf8BytesAndRoundTrips) {
  // This is one character but two bytes in UTF-8, which tells a byte count from a character count.
  const auto wrapped = Wrap("\xc3\xa9");
  EXPECT_TRUE(wrapped.starts_with("AgAAAB+L")) << wrapped;
  EXPECT_EQ(Unwrap(wrapped), "\xc3\xa9");
  EXPECT_EQ(Unwrap(Wrap("")), "");
  const std::string json = R"({"Count": 3, "Name": "Ace"})";
  EXPECT_EQ(Unwrap(Wrap(json)), json);
}

TEST(Wrapper, RefusesWhatIsNotAWholeWrapper) {
  const auto good = *DecodeBase64(Wrap("a longer text that makes a stream of some bytes"));
  auto withPrefix = [&](std::int32_t length) {
    auto bytes = good;
    // Writes the length lowest byte first, so 1000 becomes E8 03 00 00. The unsigned cast keeps
    // the shifts well defined for -5.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((static_cast<std::uint32_t>(length) >> (8 * i)) & 0xff);
    return EncodeBase64(bytes);
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"not base64", "@@@@"},
      {"shorter than its prefix", EncodeBase64("ab")},
      {"negative length", withPrefix(-5)},
      {"longer than the bound", withPrefix(MAX_WRAPPED_BYTES + 1)},
      {"prefix past the stream", withPrefix(1000)},
      {"cut stream", EncodeBase64(good.substr(0, good.size() - 6))},
      {"plain JSON", "{}"},
  };
  for (const auto& [what, text] : cases) EXPECT_FALSE(Unwrap(text)) << what;
}

}  // namespace
}  // namespace velkor::protocol
