/*
 * Holds the preferences as one JSON object in a single store, which the getters read and the
 * setters change in memory. Load fills it from the file, dropping any change not yet saved, and
 * Save writes it back only when the changed flag is set. A file that could not be read and is
 * still in place blocks saving until the next Load.
 */
#include "engine/base/preferences.h"

#include "engine/base/files.h"
#include "engine/base/json.h"
#include "engine/base/log.h"

namespace velkor::Preferences {
namespace {

struct Store {
  Json values = Json::Object();
  bool changed = false;
  bool fileInTheWay = false;  ///< an unreadable file is still in its place, and must not be written over
  bool toldInTheWay = false;  ///< it is saved on many a change: the log hears once that it cannot be
};

Store& TheStore() {
  static Store store;
  return store;
}

std::filesystem::path File() { return Files::DataFolder() / "preferences.json"; }

bool FileExists() {
  std::error_code ignored;
  return std::filesystem::exists(File(), ignored);
}

const Json& Get(std::string_view key) { return TheStore().values[key]; }

void Set(std::string_view key, Json value) {
  // The kind is compared too, so a value that differs in kind alone still counts as a change.
  // Setting what is already held leaves nothing to save.
  if (Get(key).GetKind() == value.GetKind() && Get(key) == value) return;
  TheStore().values.Set(key, std::move(value));
  TheStore().changed = true;
}

// Each failure comes out as a JsonError, so the one catch in Load deals with them all.
Json ReadFile() {
  const auto text = Files::Read(File());
  if (!text) throw JsonError("it cannot be opened");
  Json values = Json::Parse(*text);
  if (!values.IsObject()) throw JsonError("it holds no object");
  return values;
}

}  // namespace

int GetInt(std::string_view key, int fallback) { return Get(key).IsInteger() ? Get(key).IntOr(fallback) : fallback; }
// An integer is not converted: after SetInt of 3, GetFloat with fallback 0.5 gives 0.5.
float GetFloat(std::string_view key, float fallback) {
  return Get(key).IsInteger() ? fallback : Get(key).FloatOr(fallback);
}
std::string GetString(std::string_view key, std::string_view fallback) { return Get(key).StringOr(fallback); }
void SetInt(std::string_view key, int value) { Set(key, value); }
void SetFloat(std::string_view key, float value) { Set(key, value); }
void SetString(std::string_view key, std::string_view value) { Set(key, value); }
bool Has(std::string_view key) { return TheStore().values.Has(key); }
std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (const auto& member : TheStore().values.Members()) keys.push_back(member.key);
  return keys;
}

// Or-ed in, so that deleting a missing key does not clear a change that still waits to be saved.
void Delete(std::string_view key) { TheStore().changed |= TheStore().values.Erase(key); }

void DeleteAll() {
  TheStore().values = Json::Object();
  TheStore().changed = true;
}

void Load() {
  // Resets the flags along with the values; with no file the store simply stays empty.
  TheStore() = {};
  if (!FileExists()) return;
  try {
    TheStore().values = ReadFile();
  } catch (const JsonError& error) {
    Files::SetAside(File(), error.what());
    // Looks again after the move: if the file is still there, Save must refuse rather than
    // overwrite it.
    TheStore().fileInTheWay = FileExists();
  }
}

bool Save() {
  Store& store = TheStore();
  if (!store.changed) return true;
  if (store.fileInTheWay) {
    if (!std::exchange(store.toldInTheWay, true))
      Log::Warning("[Preferences] not saved: {} is in the way", File().string());
    return false;
  }
  // A failed write leaves the flag set, so the next Save tries again.
  store.changed = !Files::Write(File(), store.values.Dump(/*pretty=*/true));
  return !store.changed;
}

}  // namespace velkor::Preferences
