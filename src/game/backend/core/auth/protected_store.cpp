#include "game/backend/core/auth/protected_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/net/codecs.h"
#include "engine/platform/secret_service.h"

namespace velkor::backend::ProtectedStore {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view MAGIC = "VKS1";
constexpr std::size_t KEY_FILE_BYTES = AES256_KEY_BYTES + SHA256_BYTES;  ///< the cipher's key, then the seal's
constexpr std::size_t SHA256_BLOCK_BYTES = 64;
constexpr std::string_view SEALED_SUFFIX = ".sealed";

std::string LabelOf(std::string_view name) { return fmt::format("Velkor: {}", name); }

Settings& Current() {
  static Settings settings;
  return settings;
}

fs::path DefaultKeyFile() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
    return fs::path(config) / "velkor/secret.key";
  }
  const char* home = std::getenv("HOME");
  return fs::path(home ? home : ".") / ".config/velkor/secret.key";
}

std::string Hmac(std::string_view key, std::string_view message) {
  std::string block(SHA256_BLOCK_BYTES, '\0');
  const std::string shortKey = key.size() > SHA256_BLOCK_BYTES ? Sha256(key) : std::string(key);
  std::ranges::copy(shortKey, block.begin());
  std::string inner = block;
  std::string outer = block;
  for (char& c : inner) c = static_cast<char>(c ^ 0x36);
  for (char& c : outer) c = static_cast<char>(c ^ 0x5c);
  return Sha256(outer + Sha256(inner.append(message)));
}

/// Compares without stopping at the first difference, so the time taken tells nothing of where it lies.
bool SameBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno != EINTR) return false;
    if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool MakePrivateFolder(const fs::path& folder) {
  std::error_code error;
  if (fs::create_directories(folder, error)) chmod(folder.c_str(), S_IRWXU);
  return !error;
}

/// Writes a file that only its owner can read, beside it first and then renamed over it, so that a crash leaves the
/// old file or the new one. With `replace` false an existing file is kept and the write fails.
bool WritePrivately(const fs::path& file, std::string_view bytes, bool replace = true) {
  if (!MakePrivateFolder(file.parent_path())) return false;
  const fs::path draft = Files::DraftOf(file);
  const int descriptor = open(draft.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (descriptor < 0) return false;
  const bool written =
      fchmod(descriptor, S_IRUSR | S_IWUSR) == 0 && WriteAll(descriptor, bytes) && fsync(descriptor) == 0;
  const bool closed = close(descriptor) == 0;
  // link() refuses to replace, which settles a race between two programs that both make the first key.
  const bool placed = written && closed &&
                      (replace ? rename(draft.c_str(), file.c_str()) == 0 : link(draft.c_str(), file.c_str()) == 0);
  if (!placed) Log::Warning("[ProtectedStore] could not write {}: {}", file.string(), std::strerror(errno));
  std::error_code ignored;
  fs::remove(draft, ignored);
  return placed;
}

/// The key file's bytes, when it is a whole key that only its owner, this user, can read. One that others could read is
/// closed to them first: the secrets under it may have been read, but the next ones need not be.
std::optional<std::string> ReadKeyFile(const fs::path& file) {
  const int descriptor = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  struct stat status{};
  std::string key(KEY_FILE_BYTES + 1, '\0');
  ssize_t got = -1;
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid()) {
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
      Log::Warning("[ProtectedStore] {} could be read by others; it is now the user's alone", file.string());
      fchmod(descriptor, S_IRUSR | S_IWUSR);
    }
    got = read(descriptor, key.data(), key.size());
  }
  close(descriptor);
  if (got != static_cast<ssize_t>(KEY_FILE_BYTES)) return std::nullopt;
  key.resize(KEY_FILE_BYTES);
  return key;
}

/// The key of the sealed files, made on first need. A file there that is no key of ours is set aside: what was sealed
/// under it can no longer be read, and counts as none.
std::optional<std::string> Key(bool make) {
  const fs::path file = KeyFile();
  if (auto key = ReadKeyFile(file)) return key;
  std::error_code error;
  if (fs::exists(fs::symlink_status(file, error))) {
    Files::SetAside(file, "it is no key of this program's, or not the user's alone");
  }
  if (!make) return std::nullopt;
  // Another program may have made it meanwhile; then its key is the one.
  (void)WritePrivately(file, RandomBytes(KEY_FILE_BYTES), /*replace=*/false);
  return ReadKeyFile(file);
}

std::string Seal(std::string_view key, std::string_view plain) {
  const std::string iv = RandomBytes(AES_BLOCK_BYTES);
  std::string sealed = std::string(MAGIC) + iv + EncryptAes256Cbc(plain, key.substr(0, AES256_KEY_BYTES), iv);
  return sealed + Hmac(key.substr(AES256_KEY_BYTES), sealed);
}

std::optional<std::string> Unseal(std::string_view key, std::string_view sealed) {
  if (sealed.size() < MAGIC.size() + 2 * AES_BLOCK_BYTES + SHA256_BYTES || !sealed.starts_with(MAGIC)) {
    return std::nullopt;
  }
  const std::string_view body = sealed.substr(0, sealed.size() - SHA256_BYTES);
  if (!SameBytes(Hmac(key.substr(AES256_KEY_BYTES), body), sealed.substr(body.size()))) return std::nullopt;
  const std::string_view iv = body.substr(MAGIC.size(), AES_BLOCK_BYTES);
  return DecryptAes256Cbc(body.substr(MAGIC.size() + AES_BLOCK_BYTES), key.substr(0, AES256_KEY_BYTES), iv);
}

std::optional<std::string> ReadSealed(std::string_view name) {
  const fs::path file = SealedFileOf(name);
  const std::optional<std::string> sealed = Files::Read(file);
  if (!sealed) return std::nullopt;
  const std::optional<std::string> key = Key(/*make=*/false);
  std::optional<std::string> plain = key ? Unseal(*key, *sealed) : std::nullopt;
  if (!plain) Log::Warning("[ProtectedStore] {} cannot be opened with this user's key", file.string());
  return plain;
}

bool EraseSealed(std::string_view name) {
  std::error_code error;
  fs::remove(SealedFileOf(name), error);
  return !error;
}

/// A record sealed in a file while the session had no secret service goes to the service once there is one.
void MoveSealedIntoService(std::string_view name) {
  std::error_code error;
  if (!fs::exists(SealedFileOf(name), error)) return;
  const std::optional<std::string> plain = ReadSealed(name);
  if (plain && !SecretService::Lookup(name) && !SecretService::Store(name, LabelOf(name), *plain)) return;
  EraseSealed(name);
}

}  // namespace

void Configure(Settings settings) { Current() = std::move(settings); }

Keeper Where() {
  return Current().secretService && SecretService::Available() ? Keeper::SecretService : Keeper::SealedFile;
}

fs::path KeyFile() { return Current().keyFile.empty() ? DefaultKeyFile() : Current().keyFile; }

fs::path SealedFileOf(std::string_view name) {
  return Files::DataFolder() / (Files::SafeName(name) + std::string(SEALED_SUFFIX));
}

std::optional<std::string> Read(std::string_view name) {
  if (Where() == Keeper::SealedFile) return ReadSealed(name);
  MoveSealedIntoService(name);
  return SecretService::Lookup(name);
}

bool Write(std::string_view name, std::string_view bytes) {
  if (Where() == Keeper::SecretService) {
    if (!SecretService::Store(name, LabelOf(name), bytes)) return false;
    EraseSealed(name);
    return true;
  }
  const std::optional<std::string> key = Key(/*make=*/true);
  return key && WritePrivately(SealedFileOf(name), Seal(*key, bytes));
}

bool Erase(std::string_view name) {
  const bool erased = EraseSealed(name);
  return (Where() == Keeper::SecretService ? SecretService::Clear(name) : true) && erased;
}

}  // namespace velkor::backend::ProtectedStore
