/*
 * Reads and replaces whole files, and keeps the data folder tidy after crashes. `Write` fills a
 * draft beside the target, syncs it, renames it over the target and then syncs the folder; the
 * order is what keeps a half-written file from ever taking the real name. Drafts carry the id of
 * their process, which lets a later run tell abandoned ones from those in use. The chosen data
 * folder and the list of failing writes are shared by the whole process, but only the list is
 * guarded by a lock.
 */
#include "engine/base/files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include "engine/base/log.h"
#include "engine/base/text.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

fs::path DefaultDataFolder() {
  // A variable that is set but empty counts as unset.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return fs::path(data) / "velkor";
  const char* home = std::getenv("HOME");
  return fs::path(home ? home : ".") / ".local/share/velkor";
}

fs::path& ChosenDataFolder() {
  static fs::path folder = DefaultDataFolder();
  return folder;
}

bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor, bytes.data(), bytes.size());
    // An interrupted call is tried again, and a short write just leaves the rest for the next
    // round.
    if (written < 0 && errno != EINTR) return false;
    if (written > 0) bytes.remove_prefix(written);
  }
  return true;
}

bool WriteSynced(const fs::path& file, std::string_view bytes) {
  const int descriptor = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) return false;
  const bool written = WriteAll(descriptor, bytes) && fsync(descriptor) == 0;
  // `close` stands first so that it runs even after a failed write; its own failure also counts.
  return close(descriptor) == 0 && written;
}

/// The files whose last write failed, with its errno. A file saved on every change, in a read-only folder, would
/// otherwise fill the log with one warning a change: a failure is logged when it begins and when its cause changes, and
/// the first write that works again says so.
class FailingWrites {
 public:
  void Failed(const fs::path& file, int cause) {
    {
      const std::lock_guard lock(_mutex);
      const auto [failing, began] = _causes.try_emplace(file, cause);
      // An entry already there with the same errno stays silent. A full disk met twice warns once;
      // a permission error after it warns again, as the stored cause has changed.
      if (!began && std::exchange(failing->second, cause) == cause) return;
    }
    Log::Warning("[Files] could not write {}: {}", file.string(), std::strerror(cause));
  }

  void Succeeded(const fs::path& file) {
    {
      const std::lock_guard lock(_mutex);
      // The usual case, with nothing failing, ends here without comparing paths.
      if (_causes.empty() || _causes.erase(file) == 0) return;
    }
    Log::Info("[Files] wrote {} again", file.string());
  }

 private:
  std::mutex _mutex;
  std::map<fs::path, int> _causes;
};

FailingWrites& Failing() {
  static FailingWrites failing;
  return failing;
}

}  // namespace

std::optional<std::string> Files::Read(const fs::path& file, std::size_t most) {
  std::error_code error;
  const auto size = std::min<std::uintmax_t>(fs::file_size(file, error), most);
  // Must come before `size` is used: on failure `file_size` returns the largest value, and `size`
  // would then be all of `most`.
  if (error) return std::nullopt;
  std::string bytes(size, '\0');
  // Reading fewer bytes than asked for sets the fail bit, so a file that shrank since its size was
  // taken gives nothing instead of a tail of zeros.
  if (!std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(size)))
    return std::nullopt;
  return bytes;
}

fs::path Files::DraftOf(const fs::path& file) { return fs::path(file) += fmt::format(".{}.tmp", getpid()); }

namespace {

/// The process that wrote a draft named "<file>.<id>.tmp", or "<file>.<id>.tmp.<id>.tmp" for what its writer left of
/// a draft written with `Write`; none for another name.
std::optional<pid_t> WriterOf(std::string_view name, std::string_view prefix) {
  // The length check keeps prefix and ending from sharing a dot: "a.tmp" with the prefix "a." has
  // 5 characters, not the 6 needed.
  if (!name.starts_with(prefix) || !name.ends_with(".tmp") || name.size() < prefix.size() + 4) return {};
  std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  // For "save.12.tmp.12.tmp" the middle is "12.tmp.12"; as both ids agree, it shrinks to "12".
  if (const auto inner = digits.find(".tmp.");
      inner != digits.npos && digits.substr(inner + 5) == digits.substr(0, inner))
    digits = digits.substr(0, inner);
  // Nine digits always fit an `int`, so `stoi` below cannot throw.
  if (digits.empty() || digits.size() > 9 || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
    return {};
  return std::stoi(std::string(digits));
}

// Signal 0 delivers nothing and only asks whether the process exists. Any error but `ESRCH`, such
// as a lack of permission, means that it does, and its draft stays.
bool IsGone(pid_t writer) { return writer != getpid() && kill(writer, 0) != 0 && errno == ESRCH; }

}  // namespace

void Files::RemoveDeadDrafts(const fs::path& file) {
  std::error_code error;
  const std::string prefix = file.filename().string() + ".";
  for (const auto& entry : fs::directory_iterator(file.parent_path().empty() ? "." : file.parent_path(), error)) {
    const auto writer = WriterOf(entry.path().filename().string(), prefix);
    if (writer && IsGone(*writer)) fs::remove(entry.path(), error);
  }
}

void Files::RemoveDeadDraftsIn(const fs::path& folder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string();
    // The draft's own name ends in ".<id>.tmp", perhaps twice: its file is what stands before the first of them.
    if (!name.ends_with(".tmp")) continue;
    std::size_t end = name.size() - 4;
    // In "save.12.tmp" this finds the dot before "12". The bare name ".tmp" makes `end` 0, so the
    // search covers the whole name, finds dot 0 and is skipped.
    const std::size_t dot = name.rfind('.', end - 1);
    if (dot == std::string::npos || dot == 0) continue;
    std::string_view file = std::string_view(name).substr(0, dot);
    if (file.ends_with(".tmp")) {
      const std::size_t inner = file.rfind('.', file.size() - 5);
      if (inner != std::string_view::npos && inner > 0) file = file.substr(0, inner);
    }
    // The guess at the file's name is only trusted if the whole draft name matches it, so other
    // files ending in ".tmp" are left alone.
    const auto writer = WriterOf(name, std::string(file) + ".");
    if (writer && IsGone(*writer)) fs::remove(entry.path(), error);
  }
}

void Files::SyncFolder(const fs::path& folder) {
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

bool Files::Write(const fs::path& file, std::string_view bytes) {
  std::error_code ignored;
  // Made absolute because a bare file name has no parent path to create or sync.
  const fs::path folder = fs::absolute(file, ignored).parent_path();
  fs::create_directories(folder, ignored);
  const fs::path draft = DraftOf(file);
  if (!WriteSynced(draft, bytes) || std::rename(draft.c_str(), file.c_str()) != 0) {
    // Comes before the removal of the draft, which could change `errno`.
    Failing().Failed(file, errno);
    fs::remove(draft, ignored);
    return false;
  }
  Files::SyncFolder(folder);
  RemoveDeadDrafts(file);
  Failing().Succeeded(file);
  return true;
}

void Files::SetAside(const fs::path& file, std::string_view reason) {
  std::error_code error;
  fs::path aside = fs::path(file) += ".broken";
  // Tries ".broken", then ".broken2", ".broken3" and so on, since a rename would replace a file
  // that already has the name.
  for (int attempt = 2; fs::exists(aside, error); ++attempt)
    aside = fs::path(file) += fmt::format(".broken{}", attempt);
  fs::rename(file, aside, error);
  // A second error code, so that the sync leaves the outcome of the rename intact for the log
  // line.
  std::error_code ignored;
  if (!error) SyncFolder(fs::absolute(file, ignored).parent_path());
  Log::Warning("[Files] {} cannot be read ({}); {}", file.string(), reason,
               error ? "it could not be set aside" : "kept as " + aside.filename().string());
}

std::string Files::SafeName(std::string_view name) {
  constexpr std::size_t MAX_CHARACTERS = 60;  // at most 240 bytes
  std::u32string characters = DecodeUtf8(Trim(name)).substr(0, MAX_CHARACTERS);
  for (char32_t& c : characters) {
    if (c < ' ' || std::u32string_view(U"/\\:*?\"<>|\x7f").find(c) != std::u32string_view::npos) c = '_';
  }
  // Runs after the replacements, so "" becomes "_" and ".." becomes "_..".
  if (characters.empty() || characters.front() == '.') characters.insert(0, U"_");
  return EncodeUtf8(characters);
}

const fs::path& Files::DataFolder() { return ChosenDataFolder(); }
void Files::SetDataFolder(fs::path folder) { ChosenDataFolder() = std::move(folder); }

const fs::path& Files::ProgramFolder() {
  // Resolved through Linux's /proc on the first call and then kept; a failure throws.
  static const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path();
  return folder;
}

TemporaryFolder::TemporaryFolder() {
  std::string pattern = fs::temp_directory_path() / "velkor-XXXXXX";
  // `mkdtemp` writes the name it chose over the X's in place, so `pattern` then holds the real
  // path.
  if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "cannot make " + pattern);
  _path = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  fs::remove_all(_path, ignored);
}

}  // namespace velkor
