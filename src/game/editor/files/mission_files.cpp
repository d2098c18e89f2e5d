/*
 * Keeps the saved missions in the preferences, each script under its own name beside one joined
 * list of those names, and judges whether a script may be opened. Saving stores the script and
 * then lists it, and deleting takes away both. The two have to change together, because
 * GetSavedFilenames knows a script only through the list.
 */
#include "game/editor/files/mission_files.h"

#include <algorithm>
#include <array>

#include "engine/base/preferences.h"
#include "engine/base/text.h"
#include "engine/ui/localization.h"
#include "game/mission/text/mission_text.h"

namespace velkor::MissionFiles {
namespace {

bool IsInvalid(char c) {
  // Without the cast, bytes above 127 are negative where char is signed and would count as control
  // characters, which would spoil accented letters.
  return static_cast<unsigned char>(c) < 32 || c == '.' || INVALID_FILENAME_CHARS.find(c) != std::string_view::npos;
}

void WriteNames(const std::vector<std::string>& names) {
  Preferences::SetString(SAVE_KEYS_PREFS, Join(names, ","));
  Preferences::Save();
}

}  // namespace

std::string SanitizeFilename(std::string_view name) {
  const size_t dot = name.rfind('.');
  const bool hasExtension = dot != std::string_view::npos && dot >= 1;
  std::string stem(hasExtension ? name.substr(0, dot) : name);
  const std::string_view extension = hasExtension ? name.substr(dot) : std::string_view{};
  std::ranges::replace_if(stem, IsInvalid, '_');
  const size_t first = stem.find_first_not_of('_');
  // For "__raid_" the first kept character is at 2 and the last at 5, so 5 - 2 + 1 = 4 characters
  // remain.
  stem = first == std::string::npos ? "" : stem.substr(first, stem.find_last_not_of('_') - first + 1);
  if (stem.empty()) stem = "unnamed";
  return stem.append(extension);
}

std::vector<std::string> GetSavedFilenames() {
  const std::string joined = Preferences::GetString(SAVE_KEYS_PREFS);
  // Nothing stored means no missions, not one mission with an empty name.
  if (joined.empty()) return {};
  const auto names = Split(joined, ',');
  return {names.begin(), names.end()};
}

void AddSavedFilename(const std::string& name) {
  std::vector<std::string> names = GetSavedFilenames();
  if (std::ranges::find(names, name) != names.end()) return;
  names.push_back(name);
  WriteNames(names);
}

void Save(const std::string& name, std::string_view script) {
  MissionText::SaveJS(script, name);
  AddSavedFilename(name);
}

void Delete(const std::string& name) {
  std::vector<std::string> names = GetSavedFilenames();
  if (const auto found = std::ranges::find(names, name); found != names.end()) names.erase(found);
  // Goes before WriteNames, whose Preferences::Save then commits this removal along with the
  // shorter list.
  Preferences::Delete(name);
  WriteNames(names);
}

std::string Read(const std::string& name) { return MissionText::GetSavedJS(name); }

// With the limit at 2, format 1 passes and format 2 is refused.
bool IsCompatible(std::string_view script) { return MissionText::ParseFormatVersion(script) < FIRST_UNKNOWN_FORMAT; }

std::string LoadLabel(std::string_view name, bool compatible) {
  std::string label(name);
  if (!compatible) label.append(Localization::Get(NEEDS_UPDATE_SUFFIX));
  return label;
}

std::string CommunityLabel(std::string_view name) {
  return Localization::Format(Localization::Get(COMMUNITY_PREFIX), std::array{std::string(name)});
}

// The tests run from the format to the map, and the first that fails gives the message; the map
// name is compared exactly, case included.
std::optional<std::string> OpenFailure(std::string_view script, std::string_view mapName,
                                       const std::vector<std::string>& knownMaps) {
  const std::string invalid = Localization::Get(INVALID_DATA) + "\n";
  if (!IsCompatible(script)) return invalid + Localization::Get("Editor-NeedsUpdate");
  if (mapName.empty()) return invalid + Localization::Get("Editor-NoMapInfo");
  if (std::ranges::find(knownMaps, mapName) == knownMaps.end())
    return invalid + Localization::Format(Localization::Get("Editor-MapNotFound"), std::array{std::string(mapName)});
  return std::nullopt;
}

}  // namespace velkor::MissionFiles
