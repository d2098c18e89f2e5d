/*
 * Turns a ".tree.json" recipe into a texture and a model. ReadTree checks the recipe, GrowTree
 * builds the near mesh, and PaintTree then needs that mesh, because two quarters of the texture
 * are pictures of it. The far mesh uses the same texture.
 */
#include "bake/recipe_kind.h"
#include "bake/tree/tree.h"

namespace velkor::bake {
namespace {

TreeSpec ReadTree(const Recipe& recipe) {
  const TreeSpec tree{.form = recipe["form"].Enum<TreeForm>(),
                      .seed = static_cast<std::uint32_t>(recipe["seed"].Int(1)),
                      .height = recipe["height"].Float(),
                      .crownRadius = recipe["crownRadius"].Float(),
                      .crownBase = recipe["crownBase"].Float(),
                      .trunkRadius = recipe["trunkRadius"].Float(),
                      .sprays = recipe["sprays"].Int(),
                      .leaves = recipe["leaves"].Colour(),
                      .youngLeaves = recipe["youngLeaves"].Colour(),
                      .bark = recipe["bark"].Colour(),
                      .barkMarks = recipe["barkMarks"].Colour()};
  // The radius is a divisor in LeafCard and in FarTree.
  recipe["crownRadius"].Require(tree.crownRadius > 0, "must be above zero");
  // LeafCard also divides by half the crown's height, which must therefore be above zero. A height
  // of 14 and a base of 3 give 5.5.
  recipe["crownBase"].Require(tree.crownBase > 0 && tree.crownBase < tree.height, "must lie between 0 and the height");
  return tree;
}

/// Writes <name>.png, and <name>.glb with the meshes "Tree" and "Tree_LOD1".
void BakeTree(BakeJob& job) {
  const TreeSpec tree = ReadTree(job.ReadRecipe());
  const GltfPrimitive mesh = GrowTree(tree);
  job.Write(job.Name() + ".png", EncodePng(PaintTree(tree, mesh)));
  job.Write(job.Name() + ".glb", EncodeGlb({.meshes = {{"Tree", {mesh}}, {"Tree_LOD1", {FarTree(tree)}}},
                                            .nodes = {{.name = "Tree", .mesh = 0}}}));
}

const RegisterKind registered({.suffix = ".tree.json", .folders = {"tree", "model/gltf_writer"}, .bake = BakeTree});

}  // namespace
}  // namespace velkor::bake
