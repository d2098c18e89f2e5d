/*
 * Bakes a model recipe into its asset files, or previews it as a contact sheet with a line of
 * figures. Both ways paint the model first and end in WriteAssets, which checks the rules before
 * it hands any file to the job.
 */
#include "bake/model/models.h"

#include "bake/model/exporter.h"
#include "bake/model/model_rules.h"
#include "bake/model/picture.h"
#include "bake/recipe_kind.h"
#include "engine/base/files.h"

namespace velkor::bake {
namespace {

// Built during static initialisation, so this kind needs no call from the code below.
const RegisterKind registered({.suffix = MODEL_SUFFIX, .folders = {"model", "icon"}, .bake = BakeModel});

void WriteAssets(BakeJob& job, const Recipe& recipe, const PaintedModel& model) {
  CheckModelRules(model.blueprint, recipe, job.Stem());
  job.Write(job.Name() + ".glb", EncodeGlb(ExportModel(model, job.Name())));
  for (const auto& [finish, texture] : model.textures) job.Write(TextureFile(job.Name(), finish), EncodePng(texture));
  // The recipe's field overrides the default both ways: a prop can ask for a picture and a vehicle
  // can decline one.
  if (recipe["picture"].Bool(recipe["family"].Enum(Family::Prop) != Family::Prop)) {
    job.Write(job.Name() + "-picture.png", EncodePng(DrawMenuPicture(model)));
  }
}

void PrintFigures(const PaintedModel& model, const BakeJob& job) {
  const GltfModel gltf = ExportModel(model, job.Name());
  std::set<int> meshes;
  std::size_t draws = 0, lowerTriangles = 0;
  for (const GltfNode& node : gltf.nodes) {
    // A node without the "draw" extra counts as drawn.
    if (node.mesh < 0 || !node.extras["draw"].BoolOr(true)) continue;
    // A shared mesh adds its draws once but its triangles for every node that shows it: four
    // wheels on one mesh of one primitive make 1 draw.
    if (meshes.insert(node.mesh).second) draws += gltf.meshes[node.mesh].primitives.size();
    // The lower level of a mesh is read from the index right after it, so the exporter must keep
    // such pairs together.
    for (const GltfPrimitive& lower : gltf.meshes[node.mesh + 1].primitives) lowerTriangles += lower.indices.size() / 3;
  }
  const Vec3 size = MeasuredSize(model.blueprint);
  fmt::print("{}: {:.2f} x {:.2f} x {:.2f} m, {} triangles ({} in the lower level), {} draws\n", job.Stem(), size.x,
             size.y, size.z, TriangleCount(model.blueprint), lowerTriangles, draws);
}

}  // namespace

void BakeModel(BakeJob& job) {
  const Recipe recipe = job.ReadRecipe();
  WriteAssets(job, recipe, PaintModel(job, recipe));
}

void PreviewModel(const std::filesystem::path& content, const std::string& source, const std::filesystem::path& sheet) {
  if (!source.ends_with(MODEL_SUFFIX)) throw BakeError(source + " is not a model recipe");
  BakeJob job(content, source, MODEL_SUFFIX);
  const Recipe recipe = job.ReadRecipe();
  const PaintedModel model = PaintModel(job, recipe);
  // Written ahead of the rule checks, which may throw.
  if (!Files::Write(sheet, EncodePng(DrawContactSheet(model)))) throw BakeError("cannot write " + sheet.string());
  PrintFigures(model, job);
  WriteAssets(job, recipe, model);  // into the job only, to meet every error that a bake would
  job.RefuseUnknownFields();
}

}  // namespace velkor::bake
