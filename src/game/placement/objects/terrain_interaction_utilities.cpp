/*
 * Changes the height and layer maps of terrains under placed objects, and keeps copies from which
 * the maps can be put back. WorkTerrain picks the brushes by the definition; the flatten and paint
 * brushes turn a world position into a square of samples, copy those into a flat buffer, change
 * the buffer and write it back. Reading, changing and writing must all walk that buffer with z
 * outside and x inside. TerrainDataManager copies the maps when enabled and writes them back when
 * disabled, so only changes made in between are undone.
 */
#include "game/placement/objects/terrain_interaction_utilities.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/render/environment/terrain.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/height_map.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {

const RegisterTypes<TerrainDataManager> registered;

/// To the nearest whole number, halves to the even one.
int RoundToEven(float value) { return static_cast<int>(std::nearbyint(value)); }

float Saturate(float value) { return std::clamp(value, 0.0f, 1.0f); }

/// The layer weights of a terrain: one channel of its layer map for each layer, row 0 at the terrain's z = 0.
struct LayerWeights {
  // Must match the channel count that Of demands, since it is both the stride through the pixels
  // and the bound for a texture index.
  static constexpr int LAYERS = 4;

  Ref<Texture> map;
  // A copy of the pixels taken when this was made. Write changes the texture and not this copy, so
  // a second Read would still return the old weights.
  Image image;

  static std::optional<LayerWeights> Of(const Terrain& terrain) {
    if (!terrain.layerMap) return std::nullopt;
    Image image = terrain.layerMap->ReadPixels();
    // The map must be square because its width serves as the resolution along both axes of the
    // brush square.
    if (image.width <= 0 || image.width != image.height || image.channels != 4) return std::nullopt;
    return LayerWeights{terrain.layerMap, std::move(image)};
  }

  // Returns LAYERS floats per sample. In a map 256 wide, x = 3 and z = 2 give texel 515, whose
  // weights start at byte 2060; a byte of 51 becomes 0.2.
  std::vector<float> Read(const BrushSquare& brush) const {
    std::vector<float> weights;
    weights.reserve(brush.SampleCount() * LAYERS);
    for (int z = brush.z0; z < brush.z1; ++z) {
      for (int x = brush.x0; x < brush.x1; ++x) {
        for (int c = 0; c < LAYERS; ++c) {
          const auto texel =
              static_cast<std::size_t>(z) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x);
          weights.push_back(image.pixels[texel * LAYERS + static_cast<std::size_t>(c)] / 255.0f);
        }
      }
    }
    return weights;
  }

  void Write(const BrushSquare& brush, std::span<const float> weights) {
    Image part{.width = brush.Width(), .height = brush.Height(), .channels = 4};
    part.pixels.reserve(weights.size());
    // The clamp comes before the narrowing cast, where a weight above 1 would otherwise wrap round
    // to a small byte. A weight of 0.5 is stored as 128.
    for (const float w : weights) part.pixels.push_back(static_cast<std::uint8_t>(std::lround(Saturate(w) * 255)));
    map->SetRegion(brush.x0, brush.z0, part);
  }
};

Vec3 OriginOf(const Terrain& terrain) { return terrain.Node().Position(); }

/// Every weight of a sample over their sum; a sample left with no weight at all goes wholly to the painted layer.
void Renormalise(std::span<float> sample, int textureIndex) {
  float sum = 0;
  for (const float w : sample) sum += w;
  // Guards the division below against a sum of zero.
  if (sum <= 0) {
    std::fill(sample.begin(), sample.end(), 0.0f);
    sample[static_cast<std::size_t>(textureIndex)] = 1;
    return;
  }
  // Example: weights 0.5, 0.5, 1, 0 sum to 2 and become 0.25, 0.25, 0.5, 0. A layer just painted
  // to 1 therefore ends at less than 1 while others still have weight.
  for (float& w : sample) w /= sum;
}

}  // namespace

// The brush square.

BrushSquare BrushSquare::Of(Vec3 position, Vec3 origin, Vec3 size, int resolution, float radius) {
  BrushSquare brush;
  // Written as a negated comparison so that a NaN size is turned away along with zero and negative
  // ones, before it is divided by.
  if (resolution <= 0 || !(size.x > 0) || !(size.z > 0)) return brush;
  const auto res = static_cast<float>(resolution);
  // World metres become sample indices. On a terrain of 100 m with 200 samples a side, a point 25
  // m from the origin and a radius of 5 m give the centre 50, the outer radius 10 and the inner
  // radius 5.
  brush.cx = RoundToEven((position.x - origin.x) / size.x * res);
  brush.cz = RoundToEven((position.z - origin.z) / size.z * res);
  brush.r = RoundToEven(radius / size.x * res);
  brush.ri = RoundToEven(radius * 0.5f / size.x * res);
  // A radius under half a sample rounds to 0 and leaves before any bounds are set. At 2 samples a
  // metre that happens for 0.2 m, which is 0.4 of a sample.
  if (brush.r <= 0) return brush;
  // Only the bounds are clamped. The centre may lie outside the map, so a brush that hangs over
  // the border is cut off there while its distances are still measured from the true centre.
  brush.x0 = std::clamp(brush.cx - brush.r, 0, resolution - 1);
  brush.x1 = std::clamp(brush.cx + brush.r, 0, resolution - 1);
  brush.z0 = std::clamp(brush.cz - brush.r, 0, resolution - 1);
  brush.z1 = std::clamp(brush.cz + brush.r, 0, resolution - 1);
  return brush;
}

// In samples, not metres, which is the unit of r and ri.
float BrushSquare::DistanceTo(int x, int z) const {
  return std::hypot(static_cast<float>(x - cx), static_cast<float>(z - cz));
}

float BrushSquare::Blend(float d) const {
  if (d < static_cast<float>(ri)) return 1;
  if (d > static_cast<float>(r)) return 0;
  // Avoids dividing zero by zero. The radii can round to the same number: 1.2 samples give r = 1,
  // and its half, 0.6, gives ri = 1.
  if (r == ri) return 1;
  // Falls in a straight line from 1 at the inner radius to 0 at the outer: with ri = 5 and r = 10,
  // a distance of 7 gives 0.6.
  return Saturate(1 - (d - static_cast<float>(ri)) / static_cast<float>(r - ri));
}

// The brushes on samples.

void TerrainInteractionUtilities::FlattenSamples(std::span<float> heights, const BrushSquare& brush, float target) {
  std::size_t i = 0;
  for (int z = brush.z0; z < brush.z1; ++z) {
    for (int x = brush.x0; x < brush.x1; ++x, ++i) {
      const float t = brush.Blend(brush.DistanceTo(x, z));
      // Moves each height the blended part of the way to the target: 0.2 with a target of 0.6 and
      // a blend of 0.5 becomes 0.4. Samples in the square's corners, beyond the outer radius, have
      // a blend of 0 and keep their height.
      heights[i] += t * (target - heights[i]);
    }
  }
}

void TerrainInteractionUtilities::ClearDetailSamples(std::span<int> counts, const BrushSquare& brush) {
  std::size_t i = 0;
  for (int z = brush.z0; z < brush.z1; ++z) {
    for (int x = brush.x0; x < brush.x1; ++x, ++i) {
      const float d = brush.DistanceTo(x, z);
      // The loop header still advances the buffer index after this skip, so the counts stay in
      // step with the samples.
      if (d > static_cast<float>(brush.r)) continue;
      // Keeps the part that the blend leaves: a count of 10 with a blend of 0.6 becomes 4, and
      // within the inner radius it becomes 0.
      counts[i] = RoundToEven(static_cast<float>(counts[i]) * (1 - brush.Blend(d)));
    }
  }
}

namespace {

/// Calls `paint` with each sample's weights within the brush's outer radius and its distance from the centre.
template <class Paint>
void ForEachSampleWithin(std::span<float> weights, int layers, const BrushSquare& brush, Paint paint) {
  std::size_t i = 0;
  for (int z = brush.z0; z < brush.z1; ++z) {
    for (int x = brush.x0; x < brush.x1; ++x, i += static_cast<std::size_t>(layers)) {
      const float d = brush.DistanceTo(x, z);
      // The span passed on points into the buffer itself, so what the callback writes is what
      // later goes back to the map.
      if (d <= static_cast<float>(brush.r)) paint(weights.subspan(i, static_cast<std::size_t>(layers)), d);
    }
  }
}

}  // namespace

void TerrainInteractionUtilities::PaintSamples(std::span<float> weights, int layers, const BrushSquare& brush,
                                               int textureIndex) {
  // An index without a layer paints nothing; past this check the sample can be indexed freely.
  if (textureIndex < 0 || textureIndex >= layers) return;
  ForEachSampleWithin(weights, layers, brush, [&](std::span<float> sample, float d) {
    // The painted layer's weight is replaced, not added to: at distance 5 of radius 10 it becomes
    // 0.5 whatever it was. If the other layers sum to 1, renormalising then leaves it a third of
    // the sample.
    sample[static_cast<std::size_t>(textureIndex)] = Saturate(1 - d / static_cast<float>(brush.r));
    Renormalise(sample, textureIndex);
  });
}

void TerrainInteractionUtilities::PaintSamples(std::span<float> weights, int layers, const BrushSquare& brush,
                                               int textureIndex, float opacity, BrushType brushType,
                                               float fallOffStrength) {
  if (textureIndex < 0 || textureIndex >= layers) return;
  const float o = Saturate(opacity);
  ForEachSampleWithin(weights, layers, brush, [&](std::span<float> sample, float d) {
    float& w = sample[static_cast<std::size_t>(textureIndex)];
    // A hard brush gives the whole sample to the layer right out to the outer radius. Opacity and
    // falloff have no say, and the weights already sum to 1, so no renormalising is needed.
    if (brushType == BrushType::Hard) {
      std::fill(sample.begin(), sample.end(), 0.0f);
      w = 1;
      return;
    }
    // With opacity 1 the old weight drops out and the layer takes the falloff value; with opacity
    // 0 it keeps its old weight. The change unbalances the sum, which the next call restores.
    w += o * (GetBrushFalloff(d, static_cast<float>(brush.r), fallOffStrength) * opacity - w);
    Renormalise(sample, textureIndex);
  });
}

float TerrainInteractionUtilities::GetBrushFalloff(float distance, float radius, float fallOffStrength) {
  const float reach = radius > 0 ? Saturate(distance / radius) : 1;
  // The loss grows with the square of the distance: at strength 1, halfway out gives 0.75 and the
  // rim 0. Strength 0 gives 1 all over the brush.
  return 1 - Saturate(fallOffStrength) * reach * reach;
}

// The brushes on a terrain.

void TerrainInteractionUtilities::WorkTerrain(const Ref<Terrain>& terrain, const BuildableObjectSO& definition,
                                              Vec3 flattenAt, Vec3 paintAt) {
  // The y of flattenAt is the height to flatten to, so it matters as much as its x and z. Painting
  // uses only the x and z of paintAt.
  if (!terrain || !definition.enableTerrainInteractions) return;
  if (definition.flattenTerrain) FlattenTerrain(terrain, flattenAt, definition.flattenerSize);
  if (definition.removeTerrainDetails) ClearTerrainDetails(terrain, flattenAt, definition.detailsRemoverSize);
  if (definition.paintTerrainTexture) {
    PaintTerrainWithTexture(terrain, paintAt, definition.painterBrushSize, definition.terrainTextureIndex,
                            definition.painterBrushOpacity, definition.painterBrushType,
                            definition.painterBrushFallOff);
  }
}

void TerrainInteractionUtilities::FlattenTerrain(const Ref<Terrain>& terrain, Vec3 worldPosition, float radius) {
  if (!terrain || !terrain->Heights()) return;
  HeightMap& map = *terrain->Heights();
  const Vec3 origin = OriginOf(*terrain), size = terrain->Size();
  const BrushSquare brush = BrushSquare::Of(worldPosition, origin, size, map.Resolution(), radius);
  // A terrain of no height can't express the target as a fraction, so it is left alone.
  if (brush.IsEmpty() || !(size.y > 0)) return;
  std::vector<float> heights;
  heights.reserve(brush.SampleCount());
  for (int z = brush.z0; z < brush.z1; ++z) {
    for (int x = brush.x0; x < brush.x1; ++x) heights.push_back(map.At(x, z));
  }
  // Samples are fractions of the terrain's height: a point at y = 35 on a terrain with its origin
  // at 10 and a height of 100 asks for 0.25.
  FlattenSamples(heights, brush, (worldPosition.y - origin.y) / size.y);
  map.Write(brush.x0, brush.z0, brush.Width(), heights);
}

void TerrainInteractionUtilities::ClearTerrainDetails(const Ref<Terrain>&, Vec3, float) {}

namespace {

/// Reads the layer weights under a brush, hands them to `paint` and writes them back.
template <class Paint>
void PaintLayers(const Ref<Terrain>& terrain, Vec3 worldPosition, float radius, Paint paint) {
  if (!terrain) return;
  auto layers = LayerWeights::Of(*terrain);
  // Terrains without a usable layer map are skipped without any message.
  if (!layers) return;
  const BrushSquare brush =
      BrushSquare::Of(worldPosition, OriginOf(*terrain), terrain->Size(), layers->image.width, radius);
  if (brush.IsEmpty()) return;
  std::vector<float> weights = layers->Read(brush);
  // The callback changes the buffer in place, so the write after it sends the painted weights.
  paint(std::span<float>(weights), brush);
  layers->Write(brush, weights);
}

}  // namespace

void TerrainInteractionUtilities::PaintTerrainWithTexture(const Ref<Terrain>& terrain, Vec3 worldPosition, float radius,
                                                          int textureIndex) {
  PaintLayers(terrain, worldPosition, radius, [&](std::span<float> weights, const BrushSquare& brush) {
    PaintSamples(weights, LayerWeights::LAYERS, brush, textureIndex);
  });
}

void TerrainInteractionUtilities::PaintTerrainWithTexture(const Ref<Terrain>& terrain, Vec3 worldPosition, float radius,
                                                          int textureIndex, float opacity, BrushType brushType,
                                                          float fallOffStrength) {
  // This is the overload that WorkTerrain calls, since it passes an opacity, a brush type and a
  // falloff strength.
  PaintLayers(terrain, worldPosition, radius, [&](std::span<float> weights, const BrushSquare& brush) {
    PaintSamples(weights, LayerWeights::LAYERS, brush, textureIndex, opacity, brushType, fallOffStrength);
  });
}

// The snapshot.

namespace {

/// The copies, by the terrain's height map and layer map, shared by every manager of a world.
struct TerrainSnapshots {
  // Keyed by the map and not by the terrain, so terrains that share a map share one copy of it.
  std::map<Ref<HeightMap>, std::vector<float>> savedHeights;
  std::map<Ref<Texture>, Image> savedAlphamaps;
};

WorldLocal<TerrainSnapshots> snapshots;

}  // namespace

void TerrainDataManager::Describe(Fields& fields) { VELKOR_FIELDS(fields, terrainList); }

void TerrainDataManager::OnEnable() { SaveAllTerrains(); }

void TerrainDataManager::OnDisable() { RestoreAllTerrains(); }

void TerrainDataManager::FindAllTerrainsInScene() {
  // Replaces the list as a whole. Saving looks the terrains up afresh and does not depend on this
  // list.
  terrainList = FindComponents<Terrain>();
  Log::Info("Found & Added: {}: terrains!", terrainList.size());
}

void TerrainDataManager::SaveAllTerrains() {
  TerrainSnapshots& store = *snapshots;
  for (const Ref<Terrain>& terrain : FindComponents<Terrain>()) {
    // The first copy wins. A manager enabled later, after brushes have already worked the map,
    // must not replace the untouched heights with changed ones.
    if (const Ref<HeightMap> heights = terrain->Heights(); heights && !store.savedHeights.contains(heights)) {
      // The samples are copied into a vector of their own, so later writes to the live map don't
      // reach them.
      store.savedHeights.emplace(heights, std::vector<float>(heights->Heights().begin(), heights->Heights().end()));
    }
    if (const Ref<Texture> layers = terrain->layerMap; layers && !store.savedAlphamaps.contains(layers)) {
      store.savedAlphamaps.emplace(layers, layers->ReadPixels());
    }
  }
}

void TerrainDataManager::RestoreAllTerrains() {
  TerrainSnapshots& store = *snapshots;
  for (const auto& [heights, samples] : store.savedHeights) {
    if (heights) heights->Write(0, 0, heights->Resolution(), samples);
  }
  for (const auto& [layers, image] : store.savedAlphamaps) {
    // An image without width holds no pixels to put back.
    if (layers && image.width > 0) layers->SetRegion(0, 0, image);
  }
  // Emptied so that the next save takes fresh copies. The store is shared, so this ends the
  // snapshot for the other managers of the world too.
  store.savedHeights.clear();
  store.savedAlphamaps.clear();
}

}  // namespace velkor
