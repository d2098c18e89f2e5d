#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Text is UTF-8. Numbers always have a point, whatever the locale. Case folding covers ASCII.

namespace velkor {

/// "3.50". Halves round away from zero, and zero has no sign.
std::string FormatFixed(double value, int decimals = 0);

/// "12,500".
std::string FormatThousands(double value, int decimals = 0);

/// "+3.5", "-3.5", "+0.0".
std::string FormatSigned(double value, int decimals = 0);

/// The shortest text that reads back as the same number.
std::string FormatShortest(float value);
std::string FormatShortest(double value);

/// The whole text, but for surrounding space, must be the number.
std::optional<int> ParseInt(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

std::string_view Trim(std::string_view text);
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool ContainsIgnoreCase(std::string_view text, std::string_view part);
inline bool Contains(std::string_view text, std::string_view part) { return text.find(part) != text.npos; }
std::string ReplaceAll(std::string_view text, std::string_view part, std::string_view with);

/// Empty pieces are kept.
std::vector<std::string_view> Split(std::string_view text, char separator);
std::string Join(std::span<const std::string> pieces, std::string_view separator);

/// Text from outside, fit to be quoted in a message: at most `most` bytes of it, each byte that is not printable ASCII
/// as "\xNN", so that a message never carries the raw bytes of what it refuses.
std::string Quotable(std::string_view text, std::size_t most = 60);

/// Whether `text` fits a pattern in which '*' stands for any run of characters.
bool MatchesWildcard(std::string_view text, std::string_view pattern);

/// Broken sequences become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace velkor
