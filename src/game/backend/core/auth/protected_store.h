#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velkor::backend {

/// Records that must never lie on disk in the clear, such as a saved password: each is a string of bytes under a name.
/// They are kept by the desktop's secret service where the session runs one. Elsewhere each is a file of the data
/// folder, "<name>.sealed", enciphered (AES-256-CBC, then HMAC-SHA-256 over what was enciphered) with a key of 64
/// random bytes in a file that only the user can read (mode 0600, in a folder of mode 0700). The key lies in the
/// user's configuration folder, not in the data folder, so a copy of the data folder holds no readable secret.
///
/// A record that cannot be read (another key, a damaged file) counts as none. Used on the main thread.
namespace ProtectedStore {

enum class Keeper { SecretService, SealedFile };

struct Settings {
  bool secretService = true;      ///< use the desktop's secret service when one answers
  std::filesystem::path keyFile;  ///< empty: $XDG_CONFIG_HOME/velkor/secret.key, or ~/.config/velkor/secret.key
};

/// Replaces the settings; the program sets them once at start, and tests point them at their own folders.
void Configure(Settings settings);

Keeper Where();
std::filesystem::path KeyFile();
std::filesystem::path SealedFileOf(std::string_view name);

std::optional<std::string> Read(std::string_view name);
[[nodiscard]] bool Write(std::string_view name, std::string_view bytes);
/// True when nothing of that name is left.
bool Erase(std::string_view name);

}  // namespace ProtectedStore
}  // namespace velkor::backend
