/*
 * Turns one recipe into a single .glb with a mesh and a node for each building, and a template for
 * each that refers to its mesh as "file:name". The buildings keep the default place, so they stand
 * at the origin and face +z.
 */
#include "bake/building/building.h"
#include "bake/recipe_kind.h"

namespace velkor::bake {
namespace {

/// Makes each of a set of buildings a template beside the recipe, for missions and the editor to place.
void BakeBuildings(BakeJob& job) {
  const Recipe recipe = job.ReadRecipe();
  const std::string file = job.Name() + ".glb";
  GltfModel model;
  for (const auto& [name, entry] : recipe["buildings"].Members()) {
    const Building building{.shape = entry["shape"].Enum<BuildingShape>(),
                            .size = entry["size"].Vector3(),
                            .wall = entry["wall"].Colour(),
                            .roof = entry["roof"].Colour()};
    // The smaller of each component and 1 is 1 only if none is below it: {9, 0.5, 6} gives {1,
    // 0.5, 1} and is refused.
    entry["size"].Require(Min(building.size, Vec3::ONE) == Vec3::ONE, "must be a metre or more each way");
    // The size before the next line adds the mesh, hence that mesh's index.
    model.nodes.push_back({.name = name, .mesh = static_cast<int>(model.meshes.size())});
    building.AddTo(model.meshes.emplace_back(name).primitives.emplace_back());

    const Json renderer =
        Json::Object({{"mesh", file + ":" + name}, {"materials", Json::Array({recipe["material"].String()})}});
    const Json components = Json::Object({{"MeshRenderer", renderer}, {"BoxCollider", building.Collider()}});
    job.Write(job.Folder() + name + ".template.json",
              Json::Object({{"tag", "Ground"}, {"components", components}}).Dump(true));
  }
  job.Write(file, EncodeGlb(model));
}

// The folders go into the cache key, so code that this bake comes to use from another folder must
// be listed here; "common" is in every key.
const RegisterKind registered({.suffix = ".buildings.json",
                               .folders = {"building", "model/gltf_writer"},
                               .bake = BakeBuildings});

}  // namespace
}  // namespace velkor::bake
