/*
 * Finds earlier bakes on disk and runs a recipe's bake only when none fits. Get derives a key
 * folder from what is known before baking, locks it, and tries each variant in it against the
 * files as they are now. If none is current, a BakeJob records what the bake reads and writes, and
 * Store turns that record into a new variant. Get also renews the key folder's time, which Prune
 * goes by.
 */
#include "bake/bake_cache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>

#include "bake/recipe_kind.h"
#include "engine/base/encoding.h"
#include "engine/base/files.h"

// The layout is <hash of code and recipe>/<hash of everything read>/{manifest.json, files/}. The manifest comes last.

namespace velkor::bake {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::days KEEP_UNUSED{14};

/// Holds a folder against other threads and processes. The system releases it if the process dies.
class FolderLock {
 public:
  // Each lock opens the folder anew, since flock belongs to the open file and so also holds
  // between threads of one process. O_CLOEXEC keeps a child process from inheriting the lock.
  explicit FolderLock(const fs::path& folder) : _file(open(folder.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (_file < 0) throw BakeError("cannot open " + folder.string());
    while (flock(_file, LOCK_EX) != 0 && errno == EINTR) continue;
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() { close(_file); }

 private:
  int _file;
};

std::string Hex(std::uint64_t hash) { return fmt::format("{:016x}", hash); }

std::string HashOfFile(const fs::path& file) {
  const auto bytes = Files::Read(file);
  // An unreadable file gives empty text, which never equals a recorded hash of 16 digits.
  return bytes ? Hex(StableHash(*bytes)) : "";
}

std::string KeyOf(const fs::path& content, const std::string& source, const RecipeKind& kind) {
  std::string key = fmt::format("{} {} {}", source, HashOfFile(content / source), SourceHash("common"));
  for (const std::string_view folder : kind.folders) key += SourceHash(folder);
  return Hex(StableHash(key));
}

std::optional<BakeCache::Entry> ReadIfCurrent(const fs::path& folder, const fs::path& content) {
  const auto manifest = Json::TryParse(Files::Read(folder / "manifest.json").value_or(""));
  if (!manifest) return std::nullopt;
  for (const auto& [path, hash] : (*manifest)["inputs"].Members()) {
    // An absolute input path replaces `content` here, so files of system packages are checked too.
    if (HashOfFile(content / path) != hash.StringOr()) return std::nullopt;
  }
  BakeCache::Entry entry{.folder = folder / "files"};
  for (const auto& [path, size] : (*manifest)["outputs"].Members()) {
    std::error_code missing;
    // For a missing file file_size gives the largest uintmax_t, which cmp_not_equal never takes
    // for a recorded size, not even -1.
    if (std::cmp_not_equal(fs::file_size(entry.folder / path, missing), size.Int64Or(0))) return std::nullopt;
    entry.outputs.push_back(path);
  }
  return entry;
}

/// Read-only, because the assets folders hold hard links to it.
void WriteReadOnly(const fs::path& file, std::string_view bytes) {
  fs::create_directories(file.parent_path());
  if (!(std::ofstream(file, std::ios::binary) << bytes << std::flush)) throw BakeError("cannot write " + file.string());
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

BakeCache::Entry Store(const fs::path& keyFolder, const BakeJob& job) {
  Json inputs = Json::Object();
  for (const auto& [path, hash] : job.Inputs()) inputs.Set(path, Hex(hash));
  const fs::path folder = keyFolder / Hex(StableHash(inputs.Dump()));
  // Clears what an interrupted or outdated bake left, as its read-only files could not be opened
  // for writing. Assets linked to them keep their bytes.
  fs::remove_all(folder);

  BakeCache::Entry entry{.folder = folder / "files", .isNew = true};
  Json outputs = Json::Object();
  for (const auto& [path, bytes] : job.Outputs()) {
    WriteReadOnly(entry.folder / path, bytes);
    outputs.Set(path, bytes.size());
    entry.outputs.push_back(path);
  }
  WriteReadOnly(folder / "manifest.json", Json::Object({{"inputs", inputs}, {"outputs", outputs}}).Dump(true));
  return entry;
}

}  // namespace

fs::path BakeCache::DefaultFolder() {
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache) return fs::path(cache) / "velkor/bake";
  const char* home = std::getenv("HOME");
  return fs::path(home ? home : ".") / ".cache/velkor/bake";
}

BakeCache::Entry BakeCache::Get(const fs::path& content, const std::string& source, const RecipeKind& kind) const {
  const fs::path keyFolder = _folder / KeyOf(content, source, kind);
  fs::create_directories(keyFolder);
  const FolderLock lock(keyFolder);
  fs::last_write_time(keyFolder, fs::file_time_type::clock::now());
  for (const auto& variant : fs::directory_iterator(keyFolder)) {
    if (auto entry = ReadIfCurrent(variant.path(), content)) return std::move(*entry);
  }
  BakeJob job(content, source, kind.suffix);
  // Makes the recipe an input even if the kind's bake never reads it.
  job.ReadFile(source);
  kind.bake(job);
  // Comes before Store, so that a recipe with unknown fields fails on every run instead of being
  // found in the cache.
  job.RefuseUnknownFields();
  return Store(keyFolder, job);
}

void BakeCache::Prune() const {
  const auto oldest = fs::file_time_type::clock::now() - KEEP_UNUSED;
  std::error_code ignored;  // another baker may be pruning too
  for (const auto& entry : fs::directory_iterator(_folder, ignored)) {
    // These are key folders, so all variants of a key go together.
    if (entry.last_write_time(ignored) < oldest) fs::remove_all(entry.path(), ignored);
  }
}

}  // namespace velkor::bake
