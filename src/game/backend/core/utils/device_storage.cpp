/*
 * Reads and writes files under the game's data folder and builds a cache by URL on top of them.
 * CacheUtils names a file by the MD5 of its URL, so Save, IsInCache and Get find the same file
 * without an index. A failed write throws, while a failed read gives an empty result.
 */
#include "game/backend/core/utils/device_storage.h"

#include <filesystem>
#include <system_error>

#include "engine/base/files.h"
#include "engine/net/codecs.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace velkor::backend {
namespace {

std::filesystem::path Resolve(std::string_view path) { return Files::DataFolder() / std::filesystem::path(path); }

void Write(std::string_view path, std::string_view bytes) {
  const std::filesystem::path file = Resolve(path);
  std::error_code error;
  // The error code keeps a missing old file from throwing; whether the write succeeded is judged
  // below.
  std::filesystem::remove(file, error);
  if (!Files::Write(file, bytes)) {
    throw std::filesystem::filesystem_error("cannot write", file, std::make_error_code(std::errc::io_error));
  }
}

}  // namespace

namespace DeviceStorage {

std::string LocalFolderAbsolutePath() { return Files::DataFolder().string() + "/"; }

void WriteText(std::string_view path, std::string_view text) { Write(path, text); }

// A missing file and an empty one both give an empty string; ReadFile tells them apart.
std::string ReadText(std::string_view path) { return Files::Read(Resolve(path)).value_or(std::string()); }

void WriteFile(std::string_view path, std::string_view bytes) { Write(path, bytes); }

std::optional<std::string> ReadFile(std::string_view path) { return Files::Read(Resolve(path)); }

void Delete(std::string_view path) {
  const std::filesystem::path file = Resolve(path);
  // A missing path or a folder is left alone without an error.
  if (std::filesystem::is_regular_file(file)) std::filesystem::remove(file);
}

bool FileExists(std::string_view path) { return std::filesystem::is_regular_file(Resolve(path)); }

bool TextExists(std::string_view path) { return FileExists(path); }

// Unlike FileExists, this does not join the path to the data folder.
bool PathExists(std::string_view absolutePath) { return std::filesystem::is_regular_file(absolutePath); }

}  // namespace DeviceStorage

namespace CacheUtils {

std::string GetMd5Hash(std::string_view text) { return Md5Hex(text); }

bool IsInCache(std::string_view url) { return DeviceStorage::FileExists(GetMd5Hash(url)); }

void Save(std::string_view url, std::string_view bytes) { DeviceStorage::WriteFile(GetMd5Hash(url), bytes); }

std::optional<std::string> Get(std::string_view url) { return DeviceStorage::ReadFile(GetMd5Hash(url)); }

// Gives an empty reference both when nothing is cached and when the bytes do not decode as PNG;
// the cached file stays either way.
Ref<Texture> GetTexture(std::string_view url) {
  const auto bytes = Get(url);
  if (!bytes) return {};
  auto image = Image::DecodePng(*bytes);
  if (!image) return {};
  return Texture::Create(std::move(*image));
}

}  // namespace CacheUtils
}  // namespace velkor::backend
