/*
 * Tests the characters of texts and renders custom data as rich text with colour and bold tags.
 * Both public renderers go through `Render`, which hands each member not shown as a list to an
 * extra step; the upgrade text uses that step to append the change. `TypeUtils` decides which
 * arrays are spread over lines and which values are compared as numbers.
 */
#include "game/backend/core/utils/text_utils.h"

#include <fmt/format.h>
#include <cstdint>
#include <limits>
#include <locale>

#include "engine/base/text.h"

namespace velkor::backend {
namespace {

/// Unicode's classes of characters, where the system has them; otherwise only ASCII's letters count as letters.
const std::ctype<wchar_t>* UnicodeClasses() {
  // The lookup runs once, on the first call, and its result is kept even when it is null, so a
  // missing locale is not tried again.
  static const std::ctype<wchar_t>* classes = [] {
    try {
      // The facet lives only as long as a locale that holds it; a plain local here would leave the
      // returned pointer dangling.
      static const std::locale unicode("C.UTF-8");
      return &std::use_facet<std::ctype<wchar_t>>(unicode);
    } catch (const std::runtime_error&) {
      return static_cast<const std::ctype<wchar_t>*>(nullptr);
    }
  }();
  return classes;
}

bool Is(std::ctype_base::mask mask, char32_t c) {
  if (const auto* classes = UnicodeClasses()) return classes->is(mask, static_cast<wchar_t>(c));
  // In this fallback "é" belongs to no class, so `ContainSpecialSymbols` reports it. The check
  // also keeps the cast to char within ASCII.
  if (c >= 0x80) return false;
  return std::use_facet<std::ctype<char>>(std::locale::classic()).is(mask, static_cast<char>(c));
}

// Leaves both tags open; `Render` closes them after each value.
std::string Opening(Color color) { return fmt::format("<color=#{0}><b>", color.ToHex()); }

std::string Title(Color color, std::string_view name) {
  return fmt::format("<color=#{0}><b>{1}</b></color>", color.ToHex(), name);
}

std::string Number(double value) {
  std::string text = fmt::format("{}", value);
  if (text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
}

/// The entries of a map, with an extra after each scalar.
template <class Extra>
std::string Render(const Json& map, Color title, Color value, Extra extra) {
  std::string text;
  const auto members = map.Members();
  const std::string opening = Opening(value);
  for (const Json::Member& member : members) {
    text += Title(title, member.key);
    // An empty array passes as a list and shows its name alone. Arrays of other or mixed values
    // take the other branch and appear as JSON on the name's line.
    if (TypeUtils::IsSupportedList(member.value)) {
      for (const Json& item : member.value.Items())
        text += "\n" + opening + " - " + TextUtils::ValueText(item) + "</b></color>";
    } else {
      text += opening + " - " + TextUtils::ValueText(member.value) + "</b></color>";
      extra(member, text);
    }
    // Line breaks stand between members, with none after the last. An empty object never gets here
    // and gives an empty text.
    if (member.key != members.back().key) text += "\n";
  }
  return text;
}

}  // namespace

namespace TextUtils {

bool ContainSpecialSymbols(std::string_view text) {
  // Decoding first makes a letter of several bytes count as one character.
  for (const char32_t c : DecodeUtf8(text)) {
    if (!Is(std::ctype_base::alnum, c)) return true;
  }
  return false;
}

bool ContainUpperCase(std::string_view text) {
  for (const char32_t c : DecodeUtf8(text)) {
    if (Is(std::ctype_base::upper, c)) return true;
  }
  return false;
}

std::string ValueText(const Json& value) {
  switch (value.GetKind()) {
    case Json::Kind::Null: return {};
    case Json::Kind::String: return value.AsString();
    case Json::Kind::Integer: return std::to_string(value.AsInt64());
    case Json::Kind::Real: return Number(value.AsDouble());
    default: return value.Dump();
  }
}

std::string ConvertCustomDataToReadableText(const Json& customData, Color title, Color value) {
  return Render(customData, title, value, [](const Json::Member&, std::string&) {});
}

std::string GetNextUpgradeCustomDataAsReadableText(const Json& current, const Json& next, Color title, Color value) {
  if (!next.IsObject()) return {};
  return Render(next, title, value, [&current](const Json::Member& member, std::string& text) {
    const Json* before = current.Find(member.key);
    // A member that `current` lacks shows no change, and neither does an integer outside 32 bits.
    if (!before || !(TypeUtils::IsFloat(member.value) || TypeUtils::IsInt(member.value))) return;
    // Compared as numbers read from their texts, whatever kind the current value is.
    double was = 0;
    // `std::stod` throws when the text does not start with a number, as for a null or "abc"; the
    // value is then shown without a change. "12 m" reads as 12.
    try {
      was = std::stod(ValueText(*before));
    } catch (const std::exception&) {
      return;
    }
    const double now = member.value.AsDouble();
    if (now == was) return;
    const bool grows = now > was;
    // The difference is taken so that it is positive and the sign is written apart: from 10 to 7
    // gives "-3".
    text += fmt::format(" <color=#{}><b>{}{}</b></color>", (grows ? Color::GREEN : Color::RED).ToHex(),
                        grows ? "+" : "-", Number(static_cast<float>(grows ? now - was : was - now)));
  });
}

std::string GetDiscountText(int discount) { return fmt::format("-{}%", discount); }

void Clear(std::string& builder) {
  builder.clear();
  builder.shrink_to_fit();
}

}  // namespace TextUtils

namespace TypeUtils {

bool IsSupportedList(const Json& value) {
  if (!value.IsArray()) return false;
  const auto items = value.Items();
  const auto all = [&](auto test) {
    for (const Json& item : items) {
      if (!test(item)) return false;
    }
    return true;
  };
  // One test must hold for the whole list, so ["a", 1] passes none of them.
  return all([](const Json& item) { return item.IsString(); }) || all(IsInt) ||
         all([](const Json& item) { return item.IsNumber(); });
}

bool IsFloat(const Json& value) { return value.GetKind() == Json::Kind::Real; }

bool IsInt(const Json& value) {
  // The kind is tested first, so `AsInt64` is asked only of integers. 2147483648 is one too large
  // to pass.
  return value.IsInteger() && value.AsInt64() >= std::numeric_limits<std::int32_t>::min() &&
         value.AsInt64() <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace TypeUtils
}  // namespace velkor::backend
