/*
 * Looks texts up by key and puts them together; the calls that take several keys turn them all
 * into texts first and then fill a format or join them.
 */
#include "game/menus/widgets/ui_strings.h"

#include "engine/base/text.h"
#include "engine/ui/localization.h"

namespace velkor {
namespace {

std::vector<std::string> Translated(std::vector<std::string> keys) {
  // The vector is this function's own copy, so each key can be overwritten by its text.
  for (std::string& key : keys) key = Localization::Get(key);
  return keys;
}

}  // namespace

std::string UIStrings::Get(std::string_view key) { return Localization::Get(key); }

std::string UIStrings::Format(std::string_view formatKey, std::vector<std::string> argumentKeys) {
  return FormatValues(formatKey, Translated(std::move(argumentKeys)));
}

std::string UIStrings::FormatValues(std::string_view formatKey, const std::vector<std::string>& values) {
  return Localization::Format(Get(formatKey), values);
}

std::string UIStrings::Join(std::string_view separator, std::vector<std::string> keys) {
  return velkor::Join(Translated(std::move(keys)), separator);
}

}  // namespace velkor
