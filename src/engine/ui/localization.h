#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

/// The strings of content/strings/<locale>/*.json: each file an object of key and text, all of a locale one table.
namespace Localization {

inline constexpr std::string_view DEFAULT_LOCALE = "en";

/// The codes that have a folder, sorted.
const std::vector<std::string>& Locales();
const std::string& Locale();

/// Arabic and Hebrew, by their exact codes: their text lines run from the right.
bool IsRightToLeft(std::string_view code);

/// Remembered in the preferences. False, and no change, for a code that is not available.
bool SetLocale(std::string_view code);
Signal<>& LocaleChanged();

/// The text in the selected locale, else in the default one, else the key itself.
std::string Get(std::string_view key);
bool Has(std::string_view key);

/// Replaces {0}, {1}, ... in `pattern`; "{{" and "}}" are braces.
std::string Format(std::string_view pattern, std::span<const std::string> arguments);

}  // namespace Localization

/// Keeps the `Text` on its object in the player's language.
class LocalizedText final : public Component {
 public:
  void Describe(Fields& fields);

  const std::string& Key() const { return _key; }
  void SetKey(std::string_view key, std::vector<std::string> arguments = {});

 private:
  void Awake() override;
  void Apply();

  std::string _key;
  std::vector<std::string> _arguments;
};

}  // namespace velkor
