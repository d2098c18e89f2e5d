#pragma once

#include <string>
#include <string_view>

/// The whole folder of replays as one string of bytes, for the cloud save. With it travel the names of the replays that
/// were deleted, which win over any copy.
namespace velkor::ReplayBundle {

inline constexpr std::string_view DELETED_PREF_KEY = "ReplayDeleted";
inline constexpr int MAX_REMEMBERED_DELETIONS = 300;

void RememberDeleted(std::string_view sanitizedName);

bool HasReplayCloudContent();

/// The same folder and deletions always give the same bytes.
std::string ExportReplayBundle();

/// True if anything changed. A bundle that cannot be read is logged and changes nothing, and no replay that is here is
/// overwritten. Throws when a file cannot be written or deleted.
bool MergeReplayBundle(std::string_view bytes);

}  // namespace velkor::ReplayBundle
