#pragma once

// What the server serves from content/server/: the catalogue and, as later modules add them, stores, passes,
// calendars, tasks, clan roles, title data, events and queues. Data, not code: loaded once at start and checked, so
// that a broken file stops the server with one clear line instead of failing a player's call later.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/base/json.h"

namespace velkor::server {

struct ContentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ServerContent {
 public:
  /// Reads every file of the folder; the catalogue also gathers the items of each of its parts, the files "catalog_*"
  /// ({"Version": ..., "Items": [...]}), into the version a part names. Throws ContentError naming the file and what is
  /// wrong with it.
  static ServerContent Load(const std::filesystem::path& folder);

  /// content/server/ beside the program, or the checkout's when run from the build folder.
  static std::filesystem::path DefaultFolder();

  /// The catalogue of one version ("" is the default, "Main"): an array of items, empty when there is none.
  const Json& Catalog(std::string_view version) const;

  /// A whole file by its name without ".json" ("catalog", "title_data", ...): null when absent. Modules that own a
  /// file check it in their own tests and read it here.
  const Json& File(std::string_view name) const;

 private:
  Json _files = Json::Object();
};

}  // namespace velkor::server
