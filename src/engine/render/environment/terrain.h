#pragma once

#include <optional>
#include <vector>

#include "engine/render/environment/terrain_tree.h"
#include "engine/render/renderer.h"

namespace velkor {

class HeightMap;

/// A texture that tiles over the land and varies its colour from close by. It is mid-grey on average.
struct TerrainLayer {
  Ref<Texture> texture;
  float tileSize = 4;  ///< m

  void Describe(Fields& fields);
};

/// Draws a height map that reaches from its object along +x and +z, in two draws at most. Near the eye its triangles
/// are those of the collider. Terrains nest: a finer one fills the hole of a coarser one.
class Terrain final : public Renderer {
 public:
  static constexpr int MAX_LAYERS = 4;

  Ref<Texture> colorMap;  ///< row 0 is z = 0
  Ref<Texture> layerMap;  ///< a channel for the weight of each layer
  std::vector<TerrainLayer> layers;

  void Describe(Fields& fields);
  void Validate() const override;

  Ref<HeightMap> Heights() const { return _heights; }
  Vec3 Size() const { return _size; }
  void SetShape(Ref<HeightMap> heights, Vec3 size);

  /// The scene height under a scene position; none outside it or over its hole.
  std::optional<float> HeightAt(Vec3 position) const;

  void AppendSurface(const Bounds& region, std::vector<Vec3>& corners) const override;
  std::uint64_t SurfaceRevision() const override { return _revision; }
  void Submit(RenderView& view) override;

  /// The most cells to a side that a decal is laid on; a larger one lies on a coarser grid.
  static constexpr int MAX_DECAL_CELLS = 128;

 private:
  void OnDestroy() override;

  void Prepare();
  void Release();
  void SetProperties(float clearance);
  float ClearanceOf(Vec3 localEye) const;

  Ref<HeightMap> _heights;
  Vec3 _size{1000, 100, 1000};
  Rect _hole;                   ///< metres in x and z where a finer terrain takes over, on cell borders
  std::uint64_t _revision = 0;  ///< of its shape

  // Made when it is first drawn.
  std::optional<TerrainTree> _tree;
  Ref<Texture> _heightTexture, _normalTexture;
  Connection _heightsChanged;

  std::vector<TerrainTree::Patch> _patches;
  std::vector<Mat4> _instances;
};

}  // namespace velkor
