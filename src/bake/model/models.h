#pragma once

#include <filesystem>

#include "bake/bake_job.h"

namespace velkor::bake {

inline constexpr std::string_view MODEL_SUFFIX = ".model.json";

/// Writes "<name>.glb", its textures and, unless it is a prop, "<name>-picture.png".
void BakeModel(BakeJob& job);

/// Draws the contact sheet of a model recipe into a PNG file and prints its figures. A model that breaks a rule is
/// still drawn, before the error is thrown.
void PreviewModel(const std::filesystem::path& content, const std::string& source, const std::filesystem::path& sheet);

}  // namespace velkor::bake
