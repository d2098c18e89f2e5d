#pragma once

#include <string_view>

#include "engine/base/json.h"

namespace velkor {

/// Reads a model file, named by its content path with suffix. It publishes the file's meshes and materials as
/// "<path>:<name>" with `Assets::Publish`, and returns its tree of nodes in the form of a template, in which a
/// "rotation" may also be a quaternion [x, y, z, w]. Throws `ContentError`.
///
/// It runs once for a file: when a template first extends it, or something first asks for "<path>:<name>".
using ModelImporter = Json (*)(std::string_view path);

/// In an anonymous namespace: `const RegisterImporter registered(".glb", &ImportGlb);`
struct RegisterImporter {
  RegisterImporter(std::string_view suffix, ModelImporter importer);
};

}  // namespace velkor
