#pragma once

#include <string>
#include <string_view>

namespace velkor {

class MissionContext;

/// What can be learnt from a mission script without running it, and where the player's own are kept.
namespace MissionText {

inline constexpr int FORMAT_VERSION = 1;  ///< a script of a higher one needs a newer game
inline constexpr std::string_view FORMAT_VERSION_PREFIX = "// MissionFormatVersion: ";
inline constexpr std::string_view DESCRIPTION_PREFIX = "// Description:";
inline constexpr std::string_view PREFS_KEY = "MissionJS";

int ParseFormatVersion(std::string_view script);  ///< -1 when it does not say
std::string ParseDescription(std::string_view script);

/// The summary, or else the script's description, then its map and its number of units.
std::string BuildMissionDetail(std::string_view script, std::string_view summary = "");

/// Fills in the settings that the script names in calls which did not run.
void ScanUnsetSettings(std::string_view script, MissionContext& context);

void SaveJS(std::string_view script, std::string_view key = PREFS_KEY);
std::string GetSavedJS(std::string_view key = PREFS_KEY);

}  // namespace MissionText
}  // namespace velkor
