/*
 * Loads the JSON files of a folder into one object keyed by file name, merges the catalogue parts
 * into the main catalogue and runs each module's check before handing the content out. A failed
 * check throws, so a caller of Load gets checked content or none. Catalog and File then return
 * references into that object, which live as long as the content does.
 */
#include "server/content/server_content.h"

#include <set>

#include "engine/base/files.h"
#include "server/functions/battle_pass/battle_pass_content.h"
#include "server/functions/calendars/calendar_content.h"
#include "server/functions/events/event_schedule.h"
#include "server/functions/items/item_rules.h"
#include "server/functions/roulette/roulette_content.h"
#include "server/functions/store/store_content.h"
#include "server/functions/title_data/title_data.h"

namespace velkor::server {
namespace {

namespace fs = std::filesystem;

const Json& Null() {
  static const Json null;
  return null;
}

void CheckCatalog(const Json& catalog) {
  if (!catalog.IsObject()) throw ContentError("catalog.json: the catalogue is an object");
  const auto& versions = catalog["Versions"];
  if (!versions.IsObject()) throw ContentError("catalog.json: \"Versions\" is an object of item arrays");
  // The default must exist, since Catalog falls back to it for an empty version.
  if (!catalog["DefaultVersion"].IsString() || !versions.Has(catalog["DefaultVersion"].AsString())) {
    throw ContentError("catalog.json: \"DefaultVersion\" names one of the versions");
  }
  for (const auto& [version, items] : versions.Members()) {
    if (!items.IsArray()) throw ContentError(fmt::format("catalog.json: version {} is an array of items", version));
    // A new set for each version: two versions may share an id, but one version may not repeat it.
    std::set<std::string> ids;
    for (const auto& item : items.Items()) {
      const auto& id = item["ItemId"];
      if (!item.IsObject() || !id.IsString() || id.AsString().empty()) {
        throw ContentError(fmt::format("catalog.json: an item of version {} has no \"ItemId\"", version));
      }
      if (!ids.insert(id.AsString()).second) {
        throw ContentError(fmt::format("catalog.json: version {} lists {} twice", version, id.AsString()));
      }
    }
  }
}

/// Appends the items of each part of the catalogue (the files "catalog_*": {"Version": ..., "Items": [...]}) to the
/// version it names.
void GatherCatalog(const Json& files, Json& catalog) {
  for (const auto& [name, part] : files.Members()) {
    // The main file's key "catalog" lacks the underscore, so it isn't taken for a part of itself.
    if (!name.starts_with("catalog_")) continue;
    const auto& version = part["Version"];
    // "Versions" is tested here too, because CheckCatalog runs only after the parts are gathered.
    if (!version.IsString() || !part["Items"].IsArray() || !catalog["Versions"].IsObject()) {
      throw ContentError(fmt::format("{}.json: a \"Version\" text and an \"Items\" array", name));
    }
    auto items = catalog["Versions"][version.AsString()];
    // A part may name a version the main file lacks. If Main has 3 items and a part brings 2, Main
    // ends with 5; a new version would start from none and end with 2.
    if (!items.IsArray()) items = Json::Array();
    for (const auto& item : part["Items"].Items()) items.Push(item);
    auto versions = catalog["Versions"];
    versions.Set(version.AsString(), std::move(items));
    catalog.Set("Versions", std::move(versions));
  }
}

}  // namespace

ServerContent ServerContent::Load(const fs::path& folder) {
  // With the error code, a path that can't be examined ends in a ContentError and not in a
  // filesystem exception.
  std::error_code error;
  if (!fs::is_directory(folder, error)) throw ContentError(fmt::format("{} is not a folder", folder.string()));
  ServerContent content;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes the same broken file the first one reported on
  // each run.
  std::ranges::sort(files);
  for (const auto& file : files) {
    const auto text = Files::Read(file);
    if (!text) throw ContentError(fmt::format("{}: cannot be read", file.filename().string()));
    try {
      content._files.Set(file.stem().string(), Json::Parse(*text));
    } catch (const JsonError& failure) {
      throw ContentError(fmt::format("{}: {}", file.filename().string(), failure.what()));
    }
  }
  if (!content._files.Has("catalog")) throw ContentError("catalog.json is missing");
  // Merges into a copy, so the object GatherCatalog iterates over doesn't change under it.
  auto catalog = content._files["catalog"];
  GatherCatalog(content._files, catalog);
  content._files.Set("catalog", std::move(catalog));
  // Checked after the merge, so an id repeated between the main file and a part is caught.
  CheckCatalog(content._files["catalog"]);
  CheckTitleData(content.File("title_data"));
  // The checks that take the whole content may look across files, so they need the merged
  // catalogue in place.
  CheckItemRules(content);
  CheckStores(content);
  CheckEvents(content.File("events"));
  CheckRoulette(content);
  CheckBattlePasses(content);
  CheckCalendars(content);
  return content;
}

fs::path ServerContent::DefaultFolder() { return Files::ProgramFolder() / "content" / "server"; }

const Json& ServerContent::Catalog(std::string_view version) const {
  const auto& catalog = _files["catalog"];
  const auto& items =
      catalog["Versions"][version.empty() ? catalog["DefaultVersion"].StringOr() : std::string(version)];
  if (!items.IsArray()) {
    // Static, because the caller gets a reference that must outlive this call.
    static const Json empty = Json::Array();
    return empty;
  }
  return items;
}

const Json& ServerContent::File(std::string_view name) const {
  const auto* file = _files.Find(name);
  return file ? *file : Null();
}

}  // namespace velkor::server
