#pragma once

#include "bake/model/painted_model.h"

namespace velkor::bake {

/// "<name>.png" for the atlas, "<name>-track.png" and the like for the others.
std::string TextureFile(std::string_view name, Finish finish);

/// The model as nodes and meshes, each with its lower level, and its colliders and armour. `name` is its path without
/// ".glb", by which the colliders refer to their meshes.
GltfModel ExportModel(const PaintedModel& model, const std::string& name);

}  // namespace velkor::bake
