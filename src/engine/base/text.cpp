/*
 * Formats and parses numbers, edits and compares text, and converts between UTF-8 and UTF-32. Both
 * public parsers run through one template, which trims and then demands that the whole text is
 * used up, and the fixed, thousands and signed formats share one rounding. Search loops shorten a
 * view from the front instead of tracking an index. Trim and Split return views into the caller's
 * text, which must outlive them.
 */
#include "engine/base/text.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velkor {
namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// The gap left out, 0xD800 to 0xDFFF, holds the UTF-16 surrogates, which are not characters in
// themselves.
bool IsScalarValue(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

template <class Number>
std::optional<Number> ParseNumber(std::string_view text) {
  text = Trim(text);
  // from_chars takes no leading plus, so one is dropped here. "+-5" keeps its plus and therefore
  // fails, rather than being read as -5.
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Checking the end refuses "12px". Empty text and numbers out of range come back as an error.
  return error == std::errc{} && end == text.data() + text.size() ? std::optional(value) : std::nullopt;
}

/// Takes one character, or one broken sequence, off the front.
char32_t TakeCharacter(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text.front());
  text.remove_prefix(1);
  if (lead < 0x80) return lead;
  // A continuation byte with no lead, or a byte no sequence starts with, counts as one broken
  // character.
  if (lead < 0xC0 || lead >= 0xF8) return REPLACEMENT_CHARACTER;
  const int trailing = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  // The shift binds first, so the mask keeps the lead's payload: 0x1F, 0x0F or 0x07. For C3 A9,
  // 0xC3 gives 3, and 3 << 6 | 0x29 is 0xE9.
  char32_t character = lead & 0x3F >> trailing;
  for (int i = 0; i < trailing; ++i) {
    // The byte that breaks a sequence stays in the text and starts the next character: C3 41 gives
    // the replacement, then 'A'.
    if (text.empty() || (text.front() & 0xC0) != 0x80) return REPLACEMENT_CHARACTER;
    character = character << 6 | (text.front() & 0x3F);
    text.remove_prefix(1);
  }
  constexpr char32_t SMALLEST[] = {0, 0x80, 0x800, 0x10000};
  // An overlong form is refused too: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
  return character >= SMALLEST[trailing] && IsScalarValue(character) ? character : REPLACEMENT_CHARACTER;
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // Rounding comes before formatting because fmt alone would turn the exact tie 0.125 into "0.12";
  // here 12.5 becomes 13, then "0.13". Huge values, infinities and NaN skip the scaling.
  const double rounded = std::abs(value) < 1e15 ? std::round(value * scale) / scale : value;
  return fmt::format("{:.{}f}", rounded == 0 ? 0.0 : rounded, decimals);
}

std::string FormatThousands(double value, int decimals) {
  std::string text = FormatFixed(value, decimals);
  const int firstDigit = text.starts_with('-') ? 1 : 0;
  // Works leftward from the point, or from the end without one, so earlier inserts don't move
  // later places. "-100" stops at once, as its place 1 is the first digit.
  for (int at = static_cast<int>(std::min(text.find('.'), text.size())) - 3; at > firstDigit; at -= 3)
    text.insert(at, ",");
  return text;
}

std::string FormatSigned(double value, int decimals) {
  const std::string text = FormatFixed(value, decimals);
  // The sign is read from the rounded text, so -0.04 with one decimal gives "+0.0".
  return text.starts_with('-') ? text : "+" + text;
}

// A separate float overload matters: 0.1f widened to double would print as 0.10000000149011612.
std::string FormatShortest(float value) { return fmt::format("{}", value); }
std::string FormatShortest(double value) { return fmt::format("{}", value); }

std::optional<int> ParseInt(std::string_view text) { return ParseNumber<int>(text); }

std::optional<double> ParseDouble(std::string_view text) {
  const auto value = ParseNumber<double>(text);
  // from_chars also accepts "inf" and "nan", which are turned away here.
  return value && std::isfinite(*value) ? value : std::nullopt;
}

std::string_view Trim(std::string_view text) {
  constexpr std::string_view SPACE = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(SPACE);
  return first == text.npos ? text.substr(0, 0) : text.substr(first, text.find_last_not_of(SPACE) + 1 - first);
}

std::string ToLower(std::string_view text) {
  std::string result(text);
  // Bytes of multi-byte characters lie outside A to Z and pass unchanged, so the length stays the
  // same.
  std::ranges::transform(result, result.begin(), LowerChar);
  return result;
}

std::string ToUpper(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), UpperChar);
  return result;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, LowerChar, LowerChar);
}
bool ContainsIgnoreCase(std::string_view text, std::string_view part) { return Contains(ToLower(text), ToLower(part)); }

std::string ReplaceAll(std::string_view text, std::string_view part, std::string_view with) {
  std::string result;
  // Inserted text is not searched again, so replacing "a" with "aa" ends. An empty part would
  // match forever and leaves the text as it is.
  for (std::size_t at; !part.empty() && (at = text.find(part)) != text.npos; text.remove_prefix(at + part.size())) {
    result.append(text.substr(0, at)).append(with);
  }
  return result.append(text);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (std::size_t at; (at = text.find(separator)) != text.npos; text.remove_prefix(at + 1)) {
    pieces.push_back(text.substr(0, at));
  }
  // The rest is always added, so empty text yields one empty piece.
  pieces.push_back(text);
  return pieces;
}

std::string Join(std::span<const std::string> pieces, std::string_view separator) {
  return fmt::format("{}", fmt::join(pieces, separator));
}

bool MatchesWildcard(std::string_view text, std::string_view pattern) {
  std::size_t star = pattern.find('*');
  if (star == pattern.npos) return text == pattern;
  if (!text.starts_with(pattern.substr(0, star))) return false;
  text.remove_prefix(star);
  for (pattern.remove_prefix(star + 1); (star = pattern.find('*')) != pattern.npos; pattern.remove_prefix(star + 1)) {
    // Taking the earliest match leaves the most text for later pieces. Matched text is cut off, so
    // pieces can't overlap: "aba" does not fit "ab*ba".
    const std::size_t at = text.find(pattern.substr(0, star));
    if (at == text.npos) return false;
    text.remove_prefix(at + star);
  }
  return text.ends_with(pattern);
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string result;
  while (!text.empty()) result += TakeCharacter(text);
  return result;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string result;
  for (char32_t c : text) {
    if (!IsScalarValue(c)) c = REPLACEMENT_CHARACTER;
    const int trailing = c < 0x80 ? 0 : c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    constexpr unsigned LEADS[] = {0, 0xC0, 0xE0, 0xF0};
    // For 0x20AC there are two trailing bytes: 0xE0 | 2 gives E2, then the loop adds 82 and AC.
    result += static_cast<char>(LEADS[trailing] | c >> 6 * trailing);
    for (int i = trailing - 1; i >= 0; --i) result += static_cast<char>(0x80 | (c >> 6 * i & 0x3F));
  }
  return result;
}

std::string Quotable(std::string_view text, std::size_t most) {
  std::string shown;
  // The limit counts input bytes, and an escaped byte takes four characters of output. A cut
  // inside a UTF-8 character does no harm, since its bytes are escaped one by one.
  for (const char c : text.substr(0, most)) {
    const auto byte = static_cast<unsigned char>(c);
    shown += byte >= ' ' && byte < 0x7f ? std::string(1, c) : fmt::format("\\x{:02x}", byte);
  }
  return text.size() > most ? shown + "..." : shown;
}

}  // namespace velkor
