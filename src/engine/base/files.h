#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velkor {

/// Whole files, as strings of bytes.
namespace Files {

/// At most `most` bytes from the start, or all of it.
std::optional<std::string> Read(const std::filesystem::path& file, std::size_t most = std::string::npos);

/// Writes beside the file, syncs and renames, so that a crash leaves the old file or the new one. Makes missing
/// folders. A failure is logged as a warning: the first of a run of failures of the file, or one of another cause.
[[nodiscard]] bool Write(const std::filesystem::path& file, std::string_view bytes);

/// Where this process stages a new copy of `file` before it renames it over the file: "<file>.<process id>.tmp".
std::filesystem::path DraftOf(const std::filesystem::path& file);

/// Removes the drafts of `file` that processes killed while writing it left behind. A draft is named after the process
/// that writes it, so one whose process still runs may be in use and stays. `Write` does it after each write.
void RemoveDeadDrafts(const std::filesystem::path& file);

/// Removes every draft in the folder whose process is gone, whatever file it was a draft of: what a kill left behind.
void RemoveDeadDraftsIn(const std::filesystem::path& folder);

/// Makes the renames inside the folder survive a power cut.
void SyncFolder(const std::filesystem::path& folder);

/// Renames a file that cannot be understood to a free "<name>.broken" name, and logs why.
void SetAside(const std::filesystem::path& file, std::string_view reason);

/// Text from outside made fit to be one file name: no separators, no leading dot, not empty, not too long.
std::string SafeName(std::string_view name);

/// The player's data folder: $XDG_DATA_HOME/velkor unless another was set.
const std::filesystem::path& DataFolder();
void SetDataFolder(std::filesystem::path folder);

/// Where the running program lies.
const std::filesystem::path& ProgramFolder();

}  // namespace Files

/// A fresh folder that is removed, with all it holds, at the end of its life.
class TemporaryFolder {
 public:
  TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
};

}  // namespace velkor
