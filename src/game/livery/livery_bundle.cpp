/*
 * Writes liveries as lines of tab-parted fields and reads them back. `Serialize` sorts the entries
 * and gives each to `WriteEntry`, which puts the number of stamps into the entry's line; `Parse`
 * moves one cursor through the lines and lets that number decide how many of them go to
 * `ReadStamp`. Writer and reader agree only by field position, so a change to the order on one
 * side needs the same change on the other and in the field counts.
 */
#include "game/livery/livery_bundle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/text.h"

namespace velkor {
namespace {

constexpr char TAB = '\t';
// Fields of an entry line that have a meaning here; those from index 7 on go to `extra`.
constexpr int ENTRY_FIELDS = 7;
// Vehicle, preset, modified and stamp count must be there; version, source and country may be
// missing.
constexpr int MIN_ENTRY_FIELDS = 4;
// Three texts, ten numbers and two flags.
constexpr int STAMP_FIELDS = 15;

/// Tabs and line ends would split the line that carries the text.
std::string Cleaned(std::string_view text) {
  std::string cleaned(text);
  std::ranges::replace_if(cleaned, [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return cleaned;
}

/// Unknown fields keep their tabs, which part them, but a line end in one, as a pasted livery may bring, would cut
/// the bundle's line in two and leave it unreadable on every device.
std::string CleanedExtra(std::string_view extra) {
  std::string cleaned(extra);
  std::ranges::replace_if(cleaned, [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return cleaned;
}

/// The digits of `value` to `precision` places, with the decimal exponent of the first.
struct Digits {
  std::string digits;
  int exponent = 0;
};

// Scientific notation puts one digit before the point, so `precision - 1` places give `precision`
// digits. Trailing zeros are dropped: 1500 at precision 7 prints as "1.500000e+03" and becomes
// digits "15" with exponent 3.
Digits DigitsOf(float value, int precision) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
  const std::string_view all(text);
  const std::size_t e = all.find('e');
  Digits result;
  for (const char c : all.substr(0, e)) {
    if (c >= '0' && c <= '9') result.digits += c;
  }
  // `from_chars` takes a minus sign but no plus, so a plus is stepped over.
  std::from_chars(all.data() + e + (all[e + 1] == '+' ? 2 : 1), all.data() + all.size(), result.exponent);
  while (result.digits.size() > 1 && result.digits.back() == '0') result.digits.pop_back();
  return result;
}

// Whether that many digits identify the float exactly, tested by parsing the printed text again.
bool ReadsBackAs(float value, int precision) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
  return std::strtof(text, nullptr) == value;
}

// Lays the digits out by the exponent of the first one. `precision` also sets where exponent form
// begins: 1e7 at precision 7 gives "1E+07", while 16777216, which needs precision 9, is written
// out in full.
std::string GeneralForm(const Digits& number, int precision, bool negative) {
  std::string text = negative ? "-" : "";
  const std::string& digits = number.digits;
  const int exponent = number.exponent;
  if (exponent < -5 || exponent >= precision) {
    text += digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    const int size = std::abs(exponent);
    // The exponent has at least two digits, as in "1E-06".
    text += fmt::format("E{}{}{}", exponent < 0 ? '-' : '+', size < 10 ? "0" : "", size);
  } else if (exponent < 0) {
    // Digits "15" with exponent -3 give "0.0015": two zeros after the point, one fewer than the
    // exponent's size.
    text += "0." + std::string(-exponent - 1, '0') + digits;
  } else if (std::ssize(digits) <= exponent + 1) {
    // No digit falls behind the point, so zeros fill up to the units: "15" with exponent 3 gives
    // "1500".
    text += digits + std::string(exponent + 1 - digits.size(), '0');
  } else {
    // The point goes behind the digit of the units: "25" with exponent 0 gives "2.5".
    text += digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
  }
  return text;
}

// The whole text must be one number: "12x", an empty text and a value beyond 64 bits all give
// nothing. A leading plus is removed first because `from_chars` refuses it.
std::optional<std::int64_t> ParseInteger(std::string_view text) {
  text = Trim(text);
  if (text.starts_with('+')) text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Also takes the words that `LiveryFloatText` writes for values that are not finite, so reading a
// stamp does not prove its size drawable.
std::optional<float> ParseFloat(std::string_view text) {
  text = Trim(text);
  if (text == "NaN") return std::nanf("");
  if (text == "Infinity" || text == "+Infinity") return INFINITY;
  if (text == "-Infinity") return -INFINITY;
  // Digits, a point and an exponent only: no hexadecimal, no words that strtof would take.
  const bool plain = !text.empty() && std::ranges::all_of(text, [](char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
  });
  if (!plain) return std::nullopt;
  // `strtof` needs a terminated string, which a view into a line is not.
  const std::string copy(text);
  char* end = nullptr;
  const float value = std::strtof(copy.c_str(), &end);
  // Catches what the character test lets through: in "1-2" `strtof` stops at the minus.
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
}

// Puts back the tabs that `Split` took out, so unknown fields return as one text; empty when there
// are none from `first` on.
std::string JoinFrom(std::span<const std::string_view> fields, std::size_t first) {
  std::string joined;
  for (std::size_t i = first; i < fields.size(); ++i) {
    if (i > first) joined += TAB;
    joined += fields[i];
  }
  return joined;
}

// An entry without a set is written like one with an empty set, so it reads back with a set of no
// stamps.
void WriteEntry(std::string& out, const LiveryEntry& entry) {
  const VehicleDecalSet empty;
  const VehicleDecalSet& set = entry.set ? *entry.set : empty;
  // The stamp count must match the lines written below, or `Parse` takes the next entry for a
  // stamp or the reverse.
  out += fmt::format("{}\t{}\t{}\t{}\t{}\t{}\t{}", Cleaned(entry.vehicleID), Cleaned(entry.preset), set.modified,
                     set.stamps.size(), Cleaned(set.version), Cleaned(set.source), Cleaned(set.country));
  if (!set.extra.empty()) out += TAB + CleanedExtra(set.extra);
  out += '\n';
  for (const DecalStamp& stamp : set.stamps) {
    out += fmt::format("{}\t{}\t{}", Cleaned(stamp.flag), Cleaned(stamp.shape), Cleaned(stamp.color));
    // `ReadStamp` picks these ten up by index, so their order is part of the format.
    for (const float value : {stamp.localPos.x, stamp.localPos.y, stamp.localPos.z, stamp.localRot.x, stamp.localRot.y,
                              stamp.localRot.z, stamp.localRot.w, stamp.radius, stamp.angle, stamp.stretch}) {
      out += TAB + LiveryFloatText(value);
    }
    out += fmt::format("\t{}\t{}", stamp.mirror ? '1' : '0', stamp.flip ? '1' : '0');
    if (!stamp.extra.empty()) out += TAB + CleanedExtra(stamp.extra);
    out += '\n';
  }
}

// `entry` serves only to name the livery in the error.
DecalStamp ReadStamp(std::string_view line, const LiveryEntry& entry) {
  const auto refuse = [&] {
    return LiveryFormatError(fmt::format("bad stamp in {}/{}: {}", entry.vehicleID, entry.preset, line));
  };
  const std::vector<std::string_view> fields = Split(line, TAB);
  if (fields.size() < STAMP_FIELDS) throw refuse();
  float numbers[10];
  for (int i = 0; i < 10; ++i) {
    // The numbers follow the three texts, in fields 3 to 12.
    const auto value = ParseFloat(fields[3 + i]);
    if (!value) throw refuse();
    numbers[i] = *value;
  }
  DecalStamp stamp;
  stamp.flag = fields[0];
  stamp.shape = fields[1];
  stamp.color = fields[2];
  stamp.localPos = {numbers[0], numbers[1], numbers[2]};
  stamp.localRot = {numbers[3], numbers[4], numbers[5], numbers[6]};
  stamp.radius = numbers[7];
  stamp.angle = numbers[8];
  stamp.stretch = numbers[9];
  // Any text other than "1" reads as false.
  stamp.mirror = fields[13] == "1";
  stamp.flip = fields[14] == "1";
  stamp.extra = JoinFrom(fields, STAMP_FIELDS);
  return stamp;
}

}  // namespace

std::string LiveryFloatText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Zero keeps its sign, so that -0 comes back as -0.
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  // Nine significant digits are enough to tell any two floats apart, so the longer form needs no
  // test.
  const int precision = ReadsBackAs(value, 7) ? 7 : 9;
  return GeneralForm(DigitsOf(std::abs(value), precision), precision, value < 0);
}

std::string LiveryBundle::Serialize() const {
  std::vector<const LiveryEntry*> sorted;
  sorted.reserve(entries.size());
  for (const LiveryEntry& entry : entries) sorted.push_back(&entry);
  // Sorting pointers leaves `entries` untouched. The sort is stable, so entries of equal vehicle
  // and preset stay in list order.
  std::ranges::stable_sort(sorted, [](const LiveryEntry* a, const LiveryEntry* b) {
    return std::tie(a->vehicleID, a->preset) < std::tie(b->vehicleID, b->preset);
  });
  std::string out = std::string(HEADER) + '\n';
  for (const LiveryEntry* entry : sorted) WriteEntry(out, *entry);
  return out;
}

LiveryBundle LiveryBundle::Parse(std::string_view text) {
  LiveryBundle bundle;
  if (text.empty()) return bundle;
  const std::vector<std::string_view> lines = Split(text, '\n');
  if (lines[0] != HEADER) throw LiveryFormatError(fmt::format("unknown livery bundle header: {}", lines[0]));
  for (std::size_t at = 1; at < lines.size();) {
    const std::string_view line = lines[at++];
    // The line end after the last line leaves an empty piece at the end of the split.
    if (line.empty()) continue;
    const std::vector<std::string_view> fields = Split(line, TAB);
    const auto modified = fields.size() >= MIN_ENTRY_FIELDS ? ParseInteger(fields[2]) : std::nullopt;
    const auto count = fields.size() >= MIN_ENTRY_FIELDS ? ParseInteger(fields[3]) : std::nullopt;
    if (!modified || !count || fields[0].empty() || *count < 0 || *count > INT32_MAX) {
      throw LiveryFormatError(fmt::format("bad livery entry line: {}", line));
    }
    LiveryEntry& entry = bundle.entries.emplace_back();
    entry.vehicleID = fields[0];
    entry.preset = fields[1];
    VehicleDecalSet& set = entry.set.emplace();
    set.modified = *modified;
    const auto field = [&](std::size_t i) { return std::string(i < fields.size() ? fields[i] : ""); };
    set.version = field(4);
    set.source = field(5);
    set.country = field(6);
    set.extra = JoinFrom(fields, ENTRY_FIELDS);
    // Checked before any stamp is read, so the cursor below cannot run past the last line. With 3
    // lines, the cursor at 2 and a count of 2, only 1 line is left and the entry is refused.
    if (lines.size() - at < static_cast<std::size_t>(*count)) {
      throw LiveryFormatError(fmt::format("livery entry {}/{} cut short", entry.vehicleID, entry.preset));
    }
    for (std::int64_t i = 0; i < *count; ++i) set.stamps.push_back(ReadStamp(lines[at++], entry));
  }
  return bundle;
}

}  // namespace velkor
