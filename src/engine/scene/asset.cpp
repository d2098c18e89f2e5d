/*
 * Finds content files in an ordered list of root folders, and passes loading and freeing on to the
 * asset library. Loads by reference go through `LoadOrReport`, which turns a `ContentError` into a
 * log line and an empty id; `MakeTemplate` and `ValidateAll` call the library directly, to let the
 * error out or to collect it. Roots and reported errors belong to a world, importers to the whole
 * program.
 */
#include "engine/scene/asset.h"

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/scene/internal/asset_library.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;
using detail::AssetLibrary;

struct Roots {
  std::vector<fs::path> folders{Files::ProgramFolder() / "content", Files::ProgramFolder() / "assets"};
};

WorldLocal<Roots> roots;
WorldLocal<std::set<std::string>> reportedErrors;

std::map<std::string, ModelImporter>& Importers() {
  // Local to the function, so that it exists even if an importer is registered during static
  // initialization, before this file's own globals are made.
  static std::map<std::string, ModelImporter> importers;
  return importers;
}

bool StaysInside(const fs::path& path) {
  // Any `..` part is refused, even in `a/../b`, which would stay inside; a name such as `a..b`
  // passes. An embedded null would cut the path short in a system call.
  return !path.has_root_path() && std::ranges::count(path, fs::path("..")) == 0 &&
         path.native().find('\0') == std::string::npos;
}

template <class Load>
ObjectId LoadOrReport(const Load& load) {
  try {
    return load().Id();
  } catch (const ContentError& error) {
    // The whole message is the key, so an asset that fails again with the same text adds nothing
    // to the log. Other kinds of exception pass through.
    if (reportedErrors->insert(error.what()).second) Log::Error("[Content] {}", error.what());
    return {};
  }
}

}  // namespace

RegisterImporter::RegisterImporter(std::string_view suffix, ModelImporter importer) {
  // The first importer of a suffix stays: `emplace` ignores a later one.
  Importers().emplace(suffix, importer);
}

namespace detail {

ModelImporter FindImporter(std::string_view file) {
  for (const auto& [suffix, importer] : Importers()) {
    if (file.ends_with(suffix)) return importer;
  }
  return nullptr;
}

ObjectId LoadAsset(std::string_view path, const RefTarget& target) {
  // Without the written return type the lambda would return the object by value.
  return LoadOrReport([&]() -> Object& { return AssetLibrary::Get().Load(path, target); });
}

ObjectId CreateAsset(const TypeInfo& type, std::string_view name) {
  return AssetLibrary::Get().Create(type, name).Id();
}

}  // namespace detail

namespace Assets {

Ref<SceneObject> LoadTemplate(std::string_view path) {
  return Ref<SceneObject>(LoadOrReport([&]() -> Object& { return AssetLibrary::Get().LoadTemplate(path); }));
}

Ref<SceneObject> MakeTemplate(std::string_view name, const Json& json) {
  return AssetLibrary::Get().MakeTemplate(name, json);
}

void Publish(std::string_view path, Ref<Asset> asset) {
  if (asset) AssetLibrary::Get().Publish(path, *asset);
}

void Unload(Ref<Asset> asset) {
  if (asset) AssetLibrary::Get().Unload(*asset);
}

int FreeUnused(std::string_view folder) { return AssetLibrary::Get().FreeUnused(folder); }

void FreeUnusedAfterFrame(std::string_view folder) { AssetLibrary::Get().FreeUnusedAfterFrame(folder); }

std::vector<std::string> List(std::string_view folder, std::string_view suffix) {
  if (!StaysInside(folder)) return {};
  // Sorts the paths, and lists once a file that several roots have.
  std::set<std::string> paths;
  for (const fs::path& root : roots->folders) {
    std::error_code missing;
    // Where a root lacks the folder, the error code makes this an end iterator, and the loop is
    // passed over.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder, missing)) {
      // Relative to the root, not to `folder`, so that the result can be loaded as it is:
      // `ui/menu.template.json` is listed under `ui` as `ui/menu`.
      const std::string file = entry.path().lexically_relative(root).generic_string();
      if (file.ends_with(suffix) && entry.is_regular_file()) paths.insert(file.substr(0, file.size() - suffix.size()));
    }
  }
  return {paths.begin(), paths.end()};
}

std::optional<fs::path> FindFile(std::string_view file) {
  if (!StaysInside(file)) return std::nullopt;
  for (const fs::path& root : roots->folders) {
    std::error_code unreadable;
    // With an error code, a file that cannot be examined counts as absent, and the next root is
    // tried.
    if (fs::is_regular_file(root / file, unreadable)) return root / file;
  }
  return std::nullopt;
}

std::optional<std::string> ReadFile(std::string_view file, std::size_t most) {
  const std::optional<fs::path> found = FindFile(file);
  return found ? Files::Read(*found, most) : std::nullopt;
}

// The folder added last is searched first, and its files hide those of the same path in the
// others.
void AddRoot(fs::path folder) { roots->folders.insert(roots->folders.begin(), std::move(folder)); }

std::vector<std::string> ValidateAll() {
  AssetLibrary& library = AssetLibrary::Get();
  std::map<std::string, std::string> errors;
  const auto check = [&](std::string_view suffix, const std::function<void(const std::string&)>& load) {
    for (const std::string& path : List("", suffix)) {
      try {
        load(path);
      } catch (const ContentError& error) {
        errors.emplace(path + std::string(suffix), error.what());
      }
    }
  };
  check(detail::TEMPLATE_SUFFIX, [&](const std::string& path) { library.LoadTemplate(path); });
  check(detail::SCENE_SUFFIX, [&](const std::string& path) { library.LoadScene(path); });
  check(detail::ASSET_SUFFIX, [&](const std::string& path) { library.Load(path, detail::AssetTarget<Asset>()); });

  // A base need not stand alone: it may name nodes that only its heirs bring. Its real faults show in them.
  std::vector<std::string> lines;
  // Asked only after everything has been loaded, since a later file may extend an earlier one.
  for (const auto& [file, error] : errors) {
    if (!library.WasExtended(file)) lines.push_back(error);
  }
  return lines;
}

}  // namespace Assets
}  // namespace velkor
