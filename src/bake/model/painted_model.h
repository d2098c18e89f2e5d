#pragma once

#include <map>

#include "bake/bake_job.h"
#include "bake/common/image.h"
#include "bake/model/blueprint.h"
#include "bake/model/gltf_writer.h"

namespace velkor::bake {

/// A blueprint whose corners have their texture places and colours, with the textures: ready to be written or drawn.
struct PaintedModel {
  Blueprint blueprint;
  std::map<Finish, Image> textures;
};

PaintedModel PaintModel(BakeJob& job, const Recipe& recipe);

/// How a finish takes the light. The texture is left for the caller to name.
GltfMaterial MaterialOf(Finish finish);

}  // namespace velkor::bake
