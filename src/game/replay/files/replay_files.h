#pragma once

#include <array>
#include <filesystem>

#include "game/replay/files/replay_save_data.h"

/// The folder of saved replays. Each is three files: its frames, its records and their summary. It counts as saved once
/// the first exists. Names may come from anywhere: they are made safe here.
namespace velkor::ReplayFiles {

inline constexpr int MAX_SAVED_REPLAYS = 100;
inline constexpr std::array<std::string_view, 3> REPLAY_PARTS{".replay", ".json", ".info.json"};

/// The bytes of a replay's files, in the order of `REPLAY_PARTS`.
using Parts = std::array<std::optional<std::string>, REPLAY_PARTS.size()>;

std::filesystem::path ReplayDirectory();
std::string SanitizeFileName(std::string_view name);
std::filesystem::path PathOf(std::string_view name, std::string_view ending = REPLAY_PARTS[0]);

/// Removes what a kill while saving left behind: drafts, and the parts of a replay whose frames never came.
void RemoveLeftovers();

std::vector<std::string> ListSavedReplays();  ///< sorted
bool AtSavedReplayCap();

// None for what is missing or, with a warning, damaged.
std::optional<ReplaySaveData> ReadSaveData(std::string_view name);
std::optional<SavedReplayInfo> ReadSaveInfo(std::string_view name);  ///< a lost summary is made anew
std::optional<Recording> ReadFrames(std::string_view name);

/// Stamps the replay with the date, and returns the path of its frames. None, with a warning, if it fails.
std::optional<std::filesystem::path> Save(std::string_view name, Replay& replay);

/// Nothing is replaced until all are written and have been read back, and the frames go last. False with a warning.
bool WriteParts(std::string_view name, const Parts& parts);

/// True if there were any. Throws `std::filesystem::filesystem_error`.
bool RemoveParts(std::string_view name);

/// Also remembers the name, so that the cloud does not bring it back.
void DeleteSavedReplay(std::string_view name);

/// The player's calendar and clock.
std::string LocalTimeText(std::string_view format);

}  // namespace velkor::ReplayFiles
