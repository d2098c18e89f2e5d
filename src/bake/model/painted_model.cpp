/*
 * Turns a recipe into a blueprint with finished corners and one texture per finish. Unwrapping
 * comes before any painting, because the atlas is painted through the texture places it gives and
 * at the density it returns. Painted solids then get their look from the atlas, and the others
 * from corner colours and small tiles.
 */
#include "bake/model/painted_model.h"

#include "bake/icon/svg.h"
#include "bake/model/blueprint_reader.h"
#include "bake/model/painter.h"
#include "bake/model/raster.h"
#include "bake/model/unwrap.h"

namespace velkor::bake {
namespace {

constexpr const char* INSTRUMENTS_FILE = "models/_instruments.svg";

/// A track's texture runs along it, the instruments fill their solid as seen from behind, and any other repeats.
Vec2 TexturePlace(Finish finish, const Corner& corner, const Bounds& solid) {
  const Vec3 p = corner.position;
  if (finish == Finish::Track) return corner.panel;
  // Adding z to both coordinates keeps the pattern from smearing on walls along any axis. It
  // repeats every 0.25 m: (0.5, 1, 0.25) lands on (3, 5).
  if (finish != Finish::Instruments) return Vec2{p.x + p.z, p.y + p.z} * 4;
  // The limits of y are swapped, so the top of the solid is at 0, the first row of the image.
  return {InverseLerp(solid.min.x, solid.max.x, p.x), InverseLerp(solid.max.y, solid.min.y, p.y)};
}

/// Wheels take no occlusion, so that those alike can share a mesh and the shade does not turn with them.
void ColorCorners(Solid& solid, const PaintScheme& paint, const Occlusion& occlusion) {
  const Bounds bounds = BoundsOf(solid.surface);
  for (Face& face : solid.surface) {
    for (Corner& corner : face.corners) {
      const Vec3 p = corner.position;
      corner.color = BaseColor(paint, solid, face);
      // Tracks, glass and cockpits keep their base colour too.
      if (solid.finish == Finish::Plain) corner.color = Occluded(corner.color, occlusion.Openness(p, corner.normal));
      // Replaces whatever place the corner had, so this must not run on a painted solid, whose
      // place comes from Unwrap.
      corner.uv = TexturePlace(solid.finish, corner, bounds);
    }
  }
}

}  // namespace

PaintedModel PaintModel(BakeJob& job, const Recipe& recipe) {
  PaintedModel model{ReadBlueprint(job, recipe)};
  Blueprint& blueprint = model.blueprint;
  const int atlasSize = recipe["atlas"].Int(1024);
  // The range is tested first, so a negative number never reaches the unsigned bit test. 128
  // passes, 96 does not.
  recipe["atlas"].Require(atlasSize >= 64 && atlasSize <= 2048 && std::has_single_bit<unsigned>(atlasSize),
                          "must be a power of two from 64 to 2048");
  const std::optional<float> density = Unwrap(blueprint, atlasSize);
  recipe["atlas"].Require(density.has_value(), "is too small for so many parts; give small ones the plain finish");

  const Occlusion occlusion(blueprint);
  for (Solid& solid : blueprint.solids) {
    const bool painted = solid.finish == Finish::Paint;
    if (!painted) ColorCorners(solid, blueprint.paint, occlusion);
    // Colouring stands above this line because every unpainted solid needs it, while a texture is
    // made once per finish. The first painted solid has the atlas painted for all of them.
    if (model.textures.contains(solid.finish)) continue;
    Image texture = painted                               ? PaintAtlas(blueprint, occlusion, atlasSize, *density)
                    : solid.finish == Finish::Instruments ? RenderSvg(job.ReadFile(INSTRUMENTS_FILE))
                                                          : PaintTile(solid.finish);
    // A finish without a tile gets no entry, and is then shown in its corner colours alone.
    if (texture.Width() > 0) model.textures[solid.finish] = std::move(texture);
  }
  return model;
}

GltfMaterial MaterialOf(Finish finish) {
  switch (finish) {
    case Finish::Paint: return {.name = "paint", .roughness = 0.58f};
    case Finish::Wheel: return {.name = "wheel", .roughness = 0.85f};
    case Finish::Track: return {.name = "track", .metallic = 0.2f};
    case Finish::Glass: return {.name = "canopy-glass", .color = Color::WHITE.WithAlpha(0.5f), .roughness = 0.08f};
    case Finish::Cockpit: return {.name = "cockpit"};
    case Finish::Instruments: return {.name = "cockpit-instruments", .emission = Color::WHITE.Brightened(0.75f)};
    default: return {.name = "plain"};
  }
}

}  // namespace velkor::bake
