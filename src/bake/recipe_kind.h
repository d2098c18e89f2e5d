#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "bake/bake_job.h"

namespace velkor::bake {

/// How the files with one suffix are baked. A kind registers itself from its own sub-folder:
///
///     const RegisterKind registered({.suffix = ".map.json", .folders = {"map"}, .bake = BakeMap});
///
/// Files whose name begins with '_' are not baked: they are there to be extended or read by others.
struct RecipeKind {
  std::string_view suffix;
  std::vector<std::string_view> folders;  ///< whose code shapes the result, besides common/: see `SourceHash`
  void (*bake)(BakeJob& job);             ///< must give the same bytes every time; may use ParallelFor
};

struct RegisterKind {
  explicit RegisterKind(RecipeKind kind);
};

/// The kind with the longest suffix that fits, or null.
const RecipeKind* KindOf(std::string_view path);

/// A hash, made by the build, of a sub-folder of src/bake ("map") or of a header with its source ("model/gltf_writer").
std::string_view SourceHash(std::string_view code);

}  // namespace velkor::bake
