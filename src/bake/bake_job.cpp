/*
 * Records what one bake reads and writes, so that the cache can store it and later tell whether it
 * still holds. ReadRecipe goes through ReadExtended to ReadFile, so every base recipe becomes an
 * input as well. The mutex guards the three containers while they are filled; RefuseUnknownFields,
 * Inputs and Outputs take no lock and belong after the bake's threads are done.
 */
#include "bake/bake_job.h"

#include "engine/base/encoding.h"
#include "engine/base/files.h"

namespace velkor::bake {
namespace {

constexpr int MAX_EXTENDS_DEPTH = 16;

/// ".map.json" of "maps/Seoul/Seoul.map.json".
std::string SuffixOf(const std::filesystem::path& path) { return path.stem().extension().string() + ".json"; }

}  // namespace

BakeJob::BakeJob(std::filesystem::path content, std::string source, std::string_view suffix)
    : _content(std::move(content)),
      _source(std::move(source)),
      _name(_source.substr(0, _source.size() - suffix.size())) {}

std::string BakeJob::Stem() const { return _name.substr(Folder().size()); }

// Without a slash, npos + 1 wraps to 0 and the folder is empty.
std::string BakeJob::Folder() const { return _name.substr(0, _name.rfind('/') + 1); }

Recipe BakeJob::ReadRecipe(const std::string& path) {
  // Runs before the lock is taken, because ReadFile locks the same mutex, which is not recursive.
  Recipe recipe(path, ReadExtended(path, 0));
  const std::lock_guard lock(_mutex);
  return _recipes.emplace_back(std::move(recipe));
}

Json BakeJob::ReadExtended(const std::string& path, int depth) {
  Json own;
  try {
    own = Json::Parse(ReadFile(path));
  } catch (const JsonError& error) {
    throw BakeError(fmt::format("{}: {}", path, error.what()));
  }
  if (!own.Has("extends")) return own;

  const Recipe extends = Recipe(path, own)["extends"];
  // The recipe itself has depth 0, so a chain may have 16 links.
  extends.Require(depth < MAX_EXTENDS_DEPTH, "goes round in a circle");
  Json merged = Json::Object();
  for (const Recipe& base : extends.Raw().IsArray() ? extends.Items() : std::vector{extends}) {
    // "parts/jet" in a ".model.json" recipe becomes "parts/jet.model.json", looked up from the
    // content folder.
    const std::string file = base.String() + (base.String().ends_with(".json") ? "" : SuffixOf(path));
    base.Require(std::filesystem::exists(_content / file), "there is no " + file);
    merged.Merge(ReadExtended(file, depth + 1));
  }
  own.Erase("extends");
  // Its own fields go on last, over those of the bases in their listed order.
  merged.Merge(own);
  return merged;
}

std::string BakeJob::ReadFile(const std::string& path) {
  auto bytes = Files::Read(_content / path);
  if (!bytes) throw BakeError(fmt::format("{}: cannot read {}", _source, path));
  const std::lock_guard lock(_mutex);
  _inputs[path] = StableHash(*bytes);
  return std::move(*bytes);
}

void BakeJob::Write(const std::string& path, std::string bytes) {
  const std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
  // Checked once normal: "a/../../b" has become "../b" and is refused, while "a/../b" is stored as
  // "b".
  if (normal.empty() || normal.is_absolute() || *normal.begin() == "..") {
    throw BakeError(fmt::format("{}: \"{}\" lies outside the assets folder", _source, path));
  }
  const std::lock_guard lock(_mutex);
  _outputs[normal.string()] = std::move(bytes);
}

void BakeJob::RefuseUnknownFields() const {
  for (const Recipe& recipe : _recipes) recipe.RefuseUnknownFields();
}

}  // namespace velkor::bake
