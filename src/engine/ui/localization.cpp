/*
 * Looks up strings by key and keeps labels in step with the selected locale. Tables are read from
 * the assets when a lookup first needs them and then kept, so later changes to the files do not
 * show. A lookup tries the selected locale, then the default one. SetLocale fires the changed
 * signal, on which each awake LocalizedText fetches and formats its string again.
 */
#include "engine/ui/localization.h"

#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/base/text.h"
#include "engine/scene/asset.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "engine/ui/text.h"

namespace velkor {
namespace {

const RegisterTypes<LocalizedText> registered;

constexpr std::string_view LOCALE_PREFERENCE = "selected-locale";

using Table = std::map<std::string, std::string, std::less<>>;

Table ReadTable(const std::string& locale) {
  Table table;
  for (const auto& path : Assets::List("strings/" + locale, ".json")) {
    try {
      const Json strings = Json::Parse(Assets::ReadFile(path + ".json").value_or(""));
      // When two files of a locale share a key, the one listed later wins. The try is inside the
      // loop, so a broken file does not keep the others from loading.
      for (const auto& [key, text] : strings.Members()) table[key] = text.AsString();
    } catch (const JsonError& error) {
      Log::Error("{}.json: {}", path, error.what());
    }
  }
  return table;
}

struct Strings {
  Strings() {
    // The locale member already holds the default here, so the default is listed even without a
    // folder. The set sorts the codes and drops duplicates.
    std::set<std::string> codes{locale};
    for (const auto& path : Assets::List("strings", ".json")) {
      // A path such as strings/en/menu has three parts; a file directly in strings has two and
      // names no locale.
      if (const auto parts = Split(path, '/'); parts.size() > 2) codes.emplace(parts[1]);
    }
    locales.assign(codes.begin(), codes.end());
    if (const auto saved = Preferences::GetString(LOCALE_PREFERENCE); codes.contains(saved)) locale = saved;
  }

  const std::string* Find(std::string_view key) {
    for (const std::string& code : {locale, std::string(Localization::DEFAULT_LOCALE)}) {
      const auto [table, isNew] = tables.try_emplace(code);
      if (isNew) table->second = ReadTable(code);
      // The pointer stays valid when further tables are read, because map entries do not move and
      // none are erased.
      if (const auto entry = table->second.find(key); entry != table->second.end()) return &entry->second;
    }
    return nullptr;
  }

  std::string locale{Localization::DEFAULT_LOCALE};
  std::vector<std::string> locales;
  std::map<std::string, Table> tables;
  Signal<> changed;
};
WorldLocal<Strings> strings;

}  // namespace

const std::vector<std::string>& Localization::Locales() { return strings->locales; }
const std::string& Localization::Locale() { return strings->locale; }
Signal<>& Localization::LocaleChanged() { return strings->changed; }
bool Localization::IsRightToLeft(std::string_view code) { return code == "ar" || code == "he"; }
bool Localization::Has(std::string_view key) { return strings->Find(key) != nullptr; }

bool Localization::SetLocale(std::string_view code) {
  if (std::ranges::find(strings->locales, code) == strings->locales.end()) return false;
  if (code == strings->locale) return true;
  strings->locale = code;
  Preferences::SetString(LOCALE_PREFERENCE, code);
  // Comes last, so that listeners who call Get already read the new locale.
  strings->changed();
  return true;
}

std::string Localization::Get(std::string_view key) {
  const std::string* text = strings->Find(key);
  return text ? *text : std::string(key);
}

std::string Localization::Format(std::string_view pattern, std::span<const std::string> arguments) {
  std::string result;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern.substr(i, 2) == "{{" || pattern.substr(i, 2) == "}}") {
      // Adds one brace and steps over the second, so "{{0}}" comes out as "{0}".
      result += pattern[i++];
      continue;
    }
    const std::size_t end = pattern[i] == '{' ? pattern.find('}', i) : pattern.npos;
    const int index = end == pattern.npos ? -1 : ParseInt(pattern.substr(i + 1, end - i - 1)).value_or(-1);
    // "{0} of {1}" with 3 and 10 gives "3 of 10". An index without an argument stays in the text
    // as written, and inserted arguments are not searched for placeholders.
    if (index >= 0 && index < std::ssize(arguments)) {
      result += arguments[index];
      i = end;
    } else {
      result += pattern[i];
    }
  }
  return result;
}

void LocalizedText::Describe(Fields& fields) { VELKOR_FIELDS(fields, _key, _arguments); }

void LocalizedText::SetKey(std::string_view key, std::vector<std::string> arguments) {
  _key = key;
  _arguments = std::move(arguments);
  Apply();
}

void LocalizedText::Awake() {
  Listen(Localization::LocaleChanged(), &LocalizedText::Apply);
  Apply();
}

void LocalizedText::Apply() {
  const auto text = GetComponent<Text>();
  // An empty key leaves the text as it is.
  if (text && !_key.empty()) text->SetText(Localization::Format(Localization::Get(_key), _arguments));
}

}  // namespace velkor
