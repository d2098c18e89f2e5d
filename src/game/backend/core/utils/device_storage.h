#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/backend/core/format/json_plugin.h"

namespace velkor {
class Texture;
template <class T>
class Ref;
}  // namespace velkor

namespace velkor::backend {

/// Files in the player's data folder, by paths relative to it. Failures of the file system are thrown as
/// `std::filesystem::filesystem_error`; nothing is retried.
namespace DeviceStorage {

/// The data folder's path followed by "/".
std::string LocalFolderAbsolutePath();

/// Replaces the file, if any, with the text.
void WriteText(std::string_view path, std::string_view text);
/// Empty when there is no file.
std::string ReadText(std::string_view path);
void WriteFile(std::string_view path, std::string_view bytes);
std::optional<std::string> ReadFile(std::string_view path);
/// Nothing happens when there is no file.
void Delete(std::string_view path);
bool FileExists(std::string_view path);
bool TextExists(std::string_view path);
/// Whether a file lies at an absolute path.
bool PathExists(std::string_view absolutePath);

template <class T>
void SaveJsonToDisk(const T& record, std::string_view path) {
  WriteText(path, JsonPlugin::ToJsonValue(record).Dump());
}
/// None when there is no file; throws `JsonError` for one that does not read as a T.
template <class T>
std::optional<T> GetJsonFromDisk(std::string_view path) {
  if (!FileExists(path)) return std::nullopt;
  T record{};
  JsonPlugin::FromJsonValue(Json::Parse(ReadText(path)), record);
  return record;
}

}  // namespace DeviceStorage

/// Pictures downloaded once and kept in the data folder, one file per address, named after its digest. A file never
/// expires; saving an address again replaces it.
namespace CacheUtils {

/// The MD5 of the text's bytes as 32 lower-case hexadecimal digits.
std::string GetMd5Hash(std::string_view text);
bool IsInCache(std::string_view url);
void Save(std::string_view url, std::string_view bytes);
std::optional<std::string> Get(std::string_view url);
/// The cached picture as a texture of its own size. None when nothing is cached or it is no picture; ask
/// `IsInCache` first.
Ref<Texture> GetTexture(std::string_view url);

}  // namespace CacheUtils
}  // namespace velkor::backend
