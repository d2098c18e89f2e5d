#pragma once

#include "bake/bake_job.h"
#include "bake/map/site.h"

namespace velkor::bake {

/// "maps/Seoul/Seoul-near", to which a terrain's files add their endings.
std::string TerrainPath(const BakeJob& job, const Terrain& terrain);

/// Writes <name>-land.template.json, which holds the whole site as scene objects, and the meshes that it uses.
void WriteLandTemplate(BakeJob& job, const Site& site);

}  // namespace velkor::bake
