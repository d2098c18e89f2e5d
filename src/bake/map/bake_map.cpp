/*
 * Bakes a map recipe into its output files. BakeMap reads the recipe into a spec, LayOut turns
 * that into a site of shaped ground and the things standing on it, and PaintCovers derives the
 * surface of the ground from the site. From then on the site and its covers are constant, and the
 * writers only read them. The registration at the end ties this to recipes with the suffix
 * .map.json.
 */
#include "bake/map/airfield.h"
#include "bake/map/land_template.h"
#include "bake/map/picture.h"
#include "bake/map/planted_forest.h"
#include "bake/map/relief.h"
#include "bake/map/roads.h"
#include "bake/map/starts.h"
#include "bake/map/towns.h"
#include "bake/recipe_kind.h"

namespace velkor::bake {
namespace {

/// Earthworks first; then, on ground that no longer changes, what must have its place before what fills the rest.
Site LayOut(const MapSpec& spec, const Recipe& recipe) {
  Site site(spec, ShapeLand(spec));
  GradeRoads(site);
  if (spec.airfield) {
    recipe["airfield"].Require(AirfieldFits(site.land, *spec.airfield), "lies too far from the origin");
    LevelAirfield(site, *spec.airfield);
  }
  // Joining the rims and rounding change heights slightly, so whatever is placed below must read
  // the ground after this call.
  site.land.Finish();

  if (spec.airfield) BuildAirfield(site, *spec.airfield);
  PlaceStarts(site);
  BuildTowns(site);
  PaveRoads(site);
  FloodRivers(site);
  if (const auto fault = FindFaultInStarts(site)) recipe["starts"].Fail(*fault);
  return site;
}

void WriteTerrains(BakeJob& job, const Land& land, const Covers& covers) {
  // Each level writes to paths made from its own terrain's name, so the levels share no output.
  ParallelFor(Land::LEVELS, 1, [&](int begin, int end) {
    for (int level = begin; level < end; ++level) {
      const std::string path = TerrainPath(job, land.terrains[level]);
      job.Write(path + ".r16", land.terrains[level].EncodeHeights());
      job.Write(path + "-color.png", EncodePng(ColorMap(covers[level])));
      job.Write(path + "-layers.png", EncodePng(LayerMap(covers[level])));
    }
  });
}

void BakeMap(BakeJob& job) {
  const Recipe recipe = job.ReadRecipe();
  const MapSpec spec = ReadMapSpec(recipe);
  recipe.RefuseUnknownFields();  // now, and not after the long work

  const Site site = LayOut(spec, recipe);
  const Covers covers = PaintCovers(site);
  WriteTerrains(job, site.land, covers);
  WriteLandTemplate(job, site);
  job.Write(job.Name() + "-forest.pft", EncodePlantedForest(site, covers));
  job.Write(job.Name() + "-picture.png", EncodePng(RenderPicture(site, covers)));
}

const RegisterKind registered({.suffix = ".map.json",
                               .folders = {"map", "building", "model/gltf_writer"},
                               .bake = BakeMap});

}  // namespace
}  // namespace velkor::bake
