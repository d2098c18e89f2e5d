#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkor {

/// The missions that the editor keeps in the preferences. "MissionSaveKeys" lists their names joined with ",", in the
/// order in which each was first saved; each name ends in ".js" and is itself the key of its script.
namespace MissionFiles {

inline constexpr std::string_view SAVE_KEYS_PREFS = "MissionSaveKeys";
inline constexpr std::string_view DEFAULT_FILENAME = "mission";
inline constexpr std::string_view EXTENSION = ".js";
/// Never in a saved name: the comma would split the list of names.
inline constexpr std::string_view INVALID_FILENAME_CHARS = "<>:\"/\\|?*,";
/// Scripts of this format or a later one are written for a newer game.
inline constexpr int FIRST_UNKNOWN_FORMAT = 2;

// What the player is told, as keys of the string table.
inline constexpr std::string_view OVERWRITE_PROMPT = "Editor-Overwrite";
inline constexpr std::string_view NEEDS_UPDATE_SUFFIX = "Editor-NeedsUpdateSuffix";
inline constexpr std::string_view COMMUNITY_PREFIX = "Missions-FromCommunity";  ///< "[Community] {0}"
inline constexpr std::string_view INVALID_DATA = "Editor-InvalidData";
inline constexpr std::string_view CLIPBOARD_EMPTY = "Editor-ClipboardEmpty";

/// The stem's invalid characters, control characters and dots become "_", which is then trimmed from both ends; an
/// empty stem becomes "unnamed". The extension is what follows the last dot that is not the first character.
std::string SanitizeFilename(std::string_view name);

/// Empty pieces of the stored list are kept, so that a list damaged by hand still deletes what it names.
std::vector<std::string> GetSavedFilenames();
void AddSavedFilename(const std::string& name);  ///< once; existing names keep their place

/// Stores the script under the name and lists the name; both reach storage at once.
void Save(const std::string& name, std::string_view script);
/// Removes the script and the first listing of the name.
void Delete(const std::string& name);
std::string Read(const std::string& name);  ///< empty when missing

/// Whether this game can read the script: one without a format line is of the first format.
bool IsCompatible(std::string_view script);
/// A row's label in the open list: incompatible ones say that they need a newer game.
std::string LoadLabel(std::string_view name, bool compatible);
/// The label of a mission installed from the community: its name after "[Community] ".
std::string CommunityLabel(std::string_view name);

/// Why a script cannot be opened into the editor, as the alert says it; none when it can. `mapName` is what its
/// set-up loads, and `knownMaps` the maps the editor offers.
std::optional<std::string> OpenFailure(std::string_view script, std::string_view mapName,
                                       const std::vector<std::string>& knownMaps);

}  // namespace MissionFiles
}  // namespace velkor
