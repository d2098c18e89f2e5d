/*
 * Paints a packed cover map for each terrain and turns the maps into images. PaintCovers first
 * fills a sheet from Countryside, then edits it in place with plots, roads, rivers and building
 * footprints, so later ones lie over earlier ones. An edit unpacks a texel, mixes into it and
 * packs it again. ColorMap and LayerMap afterwards read the colours and the four texture weights
 * out.
 */
#include "bake/map/cover.h"

#include "bake/map/countryside.h"

namespace velkor::bake {
namespace {

constexpr int RESOLUTION = 2048;
constexpr Color ASPHALT{0.3f, 0.3f, 0.3f};

template <class Change>
void Edit(PackedCover& packed, const Change& change) {
  Cover cover = packed.Unpack();
  change(cover);
  packed = PackedCover(cover);
}

void PaintPlot(Sheet<PackedCover>& sheet, const Plot& plot, const CoverSpec& colors) {
  const float edge = Max(sheet.Step() / 2, plot.softness);
  // A plot narrower than a texel is painted more faintly: 1 m across on 4 m texels gives a quarter
  // of the strength.
  const float thinness = Min(Min(plot.size.x, plot.size.y) / sheet.Step(), 1);
  sheet.ForEachInBox(plot.place, plot.size, edge, [&](PackedCover& packed, float distance) {
    // The distance is negative inside, so before thinning the share is a half on the outline.
    const float share = InverseLerp(edge, -edge, distance) * thinness;
    Edit(packed, [&](Cover& cover) {
      // Worked out before the mixes below, which overwrite the tree density, and put back at the
      // end.
      const float trees = Lerp(cover.trees, plot.trees, share);
      const float felled = Ramp(0.15f, 0.7f, cover.trees) * share;
      cover.Mix(felled, Lerp(colors.grass, colors.dryGrass, 0.3f), Cover::GRASS);
      cover.Mix(share * plot.color.a, plot.color, Cover::GRASS);
      cover.Mix(share * plot.color.a * plot.bareness, cover.color, Cover::SOIL);
      cover.trees = trees;
    });
  });
}

/// Calls `paint(cover, distance)` once for each texel within `reach` of a path.
template <class Paint>
void PaintAlong(Sheet<PackedCover>& sheet, const Path& path, float reach, const Paint& paint) {
  // Neighbouring segments reach the same texels near their joint. Keeping the smallest distance
  // first and painting afterwards stops the blend from being applied twice there.
  std::unordered_map<PackedCover*, float> distances;  // in any order: each texel is painted by itself
  for (std::size_t i = 1; i < path.size(); ++i) {
    sheet.ForEachAlong(path[i - 1], path[i], reach, [&](PackedCover& texel, float distance, float) {
      float& nearest = distances.try_emplace(&texel, distance).first->second;
      nearest = Min(nearest, distance);
    });
  }
  for (const auto& [texel, distance] : distances) Edit(*texel, [&](Cover& cover) { paint(cover, distance); });
}

void PaintRiver(Sheet<PackedCover>& sheet, const RiverSpec& river, const CoverSpec& colors) {
  PaintAlong(sheet, river.path, river.width / 2 + sheet.Step(), [&](Cover& cover, float distance) {
    cover.Mix(StripCoverage(distance, river.width, sheet.Step()), colors.water, Cover::SAND);
  });
}

void PaintRoad(Sheet<PackedCover>& sheet, const RoadSpec& road, const CoverSpec& colors) {
  const float verge = road.paving == Paving::Street ? road.width : road.width + 8;
  const Color dust = Lerp(colors.soil, colors.sand, 0.6f);
  PaintAlong(sheet, road.path, verge / 2 + sheet.Step(), [&](Cover& cover, float distance) {
    // The worn verge shows only in grass or among trees, so bare rock or sand beside a road stays
    // as it is.
    const float growth = Max(cover.layers[Cover::GRASS], cover.trees);
    cover.Mix(StripCoverage(distance, verge, sheet.Step()) * growth * 0.7f, colors.dryGrass, Cover::GRASS);
    cover.Mix(StripCoverage(distance, road.width * 0.8f, sheet.Step()), road.paving == Paving::Track ? dust : ASPHALT,
              Cover::SOIL);
  });
}

/// The shade at a building's foot grounds it from any distance.
Plot Footprint(const Building& building) {
  return {building.place, building.size.XZ() + Vec2{3, 3}, building.roof.Brightened(0.55f).WithAlpha(0.6f), 1};
}

}  // namespace

// Weights that add up to 1 still do afterwards: mixing a quarter of soil into pure grass gives
// 0.75 and 0.25. Trees fade towards otherTrees too, so leaving it out clears them.
void Cover::Mix(float share, Color otherColor, Layer layer, float otherTrees) {
  share = Clamp01(share);
  color = Lerp(color, otherColor.WithAlpha(1), share);
  for (float& weight : layers) weight *= 1 - share;
  layers[layer] += share;
  trees = Lerp(trees, otherTrees, share);
}

PackedCover::PackedCover(const Cover& cover) {
  const auto& [grass, soil, rock, sand] = cover.layers;
  // Adding a half rounds to the nearest step: 0.5 becomes 128, which unpacks as about 0.502. The
  // byte order must match Unpack.
  std::ranges::transform(std::array{cover.color.r, cover.color.g, cover.color.b, grass, soil, rock, sand, cover.trees},
                         _bytes.begin(), [](float value) { return static_cast<int>(Clamp01(value) * 255 + 0.5f); });
}

Cover PackedCover::Unpack() const {
  const auto at = [&](int i) { return _bytes[i] / 255.0f; };
  return {{at(0), at(1), at(2)}, {at(3), at(4), at(5), at(6)}, at(7)};
}

Covers PaintCovers(const Site& site) {
  Covers covers;
  for (int level = 0; level < Land::LEVELS; ++level) {
    const Terrain& terrain = site.land.terrains[level];
    // Texels measure 4, 16 and 128 m on the three terrains.
    Sheet<PackedCover>& sheet = covers[level] = {RESOLUTION, terrain.size / RESOLUTION};
    const Countryside countryside(site.spec, site.land, level, sheet.Step());
    sheet.Fill([&](int x, int z) { return PackedCover(countryside.At(sheet.PointOf(x, z))); });
    for (const Plot& plot : site.plots) PaintPlot(sheet, plot, site.spec.cover);
    for (const Road& road : site.roads) PaintRoad(sheet, road.spec, site.spec.cover);
    for (const RiverSpec& river : site.spec.rivers) PaintRiver(sheet, river, site.spec.cover);
    for (const Building& building : site.buildings) PaintPlot(sheet, Footprint(building), site.spec.cover);
  }
  return covers;
}

Image ColorMap(const Sheet<PackedCover>& cover) {
  Image image(cover.Width(), cover.Height());
  image.Fill([&](int x, int z) { return cover.At(x, z).Unpack().color; });
  return image;
}

Image LayerMap(const Sheet<PackedCover>& cover) {
  Image image(cover.Width() / 2, cover.Height() / 2);
  image.Fill([&](int x, int z) {
    std::array<float, 4> mean{};
    for (int i = 0; i < 4; ++i) {
      // Averages two by two texels, i % 2 stepping along x and i / 2 along z.
      const auto layers = cover.At(2 * x + i % 2, 2 * z + i / 2).Unpack().layers;
      for (int layer = 0; layer < 4; ++layer) mean[layer] += layers[layer] / 4;
    }
    return Color{mean[0], mean[1], mean[2], mean[3]};
  });
  return image;
}

}  // namespace velkor::bake
