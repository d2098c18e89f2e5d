#pragma once

#include <map>
#include <span>
#include <vector>

#include "engine/base/vector.h"
#include "engine/scene/component.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {

class HeightMap;
class Terrain;
class Texture;

/// The square of samples that a round brush touches on one map of a terrain: its centre and radii in samples and the
/// sample range it spans, limited to the map.
struct BrushSquare {
  int cx = 0, cz = 0;  ///< the centre sample, which may lie outside the map
  int r = 0, ri = 0;   ///< outer radius, and the inner one that flattening and clearing use
  int x0 = 0, x1 = 0;  ///< columns [x0, x1)
  int z0 = 0, z1 = 0;  ///< rows [z0, z1)

  /// Over a map of `resolution` samples a side, spread over the terrain at `origin` of `size`.
  static BrushSquare Of(Vec3 position, Vec3 origin, Vec3 size, int resolution, float radius);

  bool IsEmpty() const { return x1 <= x0 || z1 <= z0; }
  int Width() const { return x1 - x0; }
  int Height() const { return z1 - z0; }
  std::size_t SampleCount() const {
    return IsEmpty() ? 0 : static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height());
  }
  /// In samples from the centre.
  float DistanceTo(int x, int z) const;
  /// How much of the change a sample at distance `d` takes in the ring between the radii: 1 inside, 0 outside. A ring
  /// of no width takes all of it up to the outer radius.
  float Blend(float d) const;
};

/// The three brushes with which placed objects shape the terrain under them. Each reads the square it touches, changes
/// it and writes it back in one piece; one that lies wholly outside the terrain, or whose radius comes to no sample,
/// changes nothing.
class TerrainInteractionUtilities {
 public:
  /// Heights within the radius go to the position's height, the outer half blended into what was there.
  static void FlattenTerrain(const Ref<Terrain>& terrain, Vec3 worldPosition, float radius);
  /// Detail counts zeroed in the inner half and thinned in the outer. The terrain of this engine keeps no detail
  /// layers, so on it this has nothing to work on; `ClearDetailSamples` is the brush.
  static void ClearTerrainDetails(const Ref<Terrain>& terrain, Vec3 worldPosition, float radius);
  /// One layer painted with a linear fall-off, the weights renormalised.
  static void PaintTerrainWithTexture(const Ref<Terrain>& terrain, Vec3 worldPosition, float radius, int textureIndex);
  /// The brush of placed objects: a hard one sets the layer alone, a soft one blends towards it by its fall-off.
  static void PaintTerrainWithTexture(const Ref<Terrain>& terrain, Vec3 worldPosition, float radius, int textureIndex,
                                      float opacity, BrushType brushType, float fallOffStrength);
  static float GetBrushFalloff(float distance, float radius, float fallOffStrength);
  /// What a placed object's definition asks of the terrain under it: flattening and clearing at one point, painting
  /// at another, in that order. Nothing without a terrain or without `enableTerrainInteractions`.
  static void WorkTerrain(const Ref<Terrain>& terrain, const BuildableObjectSO& definition, Vec3 flattenAt,
                          Vec3 paintAt);

  // The brushes on bare samples, row after row of `brush.Width()` samples.
  static void FlattenSamples(std::span<float> heights, const BrushSquare& brush, float target);
  static void ClearDetailSamples(std::span<int> counts, const BrushSquare& brush);
  /// Weights are `layers` to a sample.
  static void PaintSamples(std::span<float> weights, int layers, const BrushSquare& brush, int textureIndex);
  static void PaintSamples(std::span<float> weights, int layers, const BrushSquare& brush, int textureIndex,
                           float opacity, BrushType brushType, float fallOffStrength);
};

/// Keeps a copy of every terrain while it is enabled and puts it back when it is disabled, so that what placing did
/// to the ground is undone with it. The copies are shared by every manager: the first one disabled restores them.
class TerrainDataManager final : public Component {
 public:
  std::vector<Ref<Terrain>> terrainList;

  void Describe(Fields& fields);

  void FindAllTerrainsInScene();
  const std::vector<Ref<Terrain>>& GetTerrainList() const { return terrainList; }
  static void SaveAllTerrains();
  static void RestoreAllTerrains();

 private:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace velkor
