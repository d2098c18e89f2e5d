#include "bake/icon/svg.h"
#include "bake/recipe_kind.h"

namespace velkor::bake {
namespace {

constexpr int BLEED_PIXELS = 4;

/// Any SVG file becomes a PNG of the same path and of the size it states.
void BakeIcon(BakeJob& job) {
  Image image = RenderSvg(job.ReadFile(job.Source()));
  BleedIntoTransparent(image, BLEED_PIXELS);
  job.Write(job.Name() + ".png", EncodePng(image));
}

/// Each two-letter country code of a folder of flags becomes <code>.png beside the recipe.
void BakeFlags(BakeJob& job) {
  const Recipe recipe = job.ReadRecipe();
  const std::filesystem::path folder = recipe["folder"].String();
  const int width = recipe["width"].Int();
  recipe["folder"].Require(folder.is_absolute() && std::filesystem::is_directory(folder), "is not installed");
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    const std::string code = file.path().stem().string();
    if (code.size() != 2 || file.path().extension() != ".svg") continue;
    job.Write(job.Folder() + code + ".png", EncodePng(RenderSvg(job.ReadFile(file.path().string()), width)));
  }
}

const RegisterKind icons({.suffix = ".svg", .folders = {"icon"}, .bake = BakeIcon});
const RegisterKind flags({.suffix = ".flags.json", .folders = {"icon"}, .bake = BakeFlags});

}  // namespace
}  // namespace velkor::bake
