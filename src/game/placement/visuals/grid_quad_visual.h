#pragma once

#include <string_view>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/vector.h"
#include "engine/render/properties.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/scene/layers.h"
#include "game/placement/areas/grid_area.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class Material;
class Texture;

/// A patch of flat quads, one a cell, laid out as a rectangle or a circle around the object, optionally bent onto the
/// surface below, all wearing one copy of a material that shows a cell picture, a colour, a glow and a drifting noise.
/// The area visual and the cell indicator are this with their own rules of when they show.
class GridQuadVisual : public Component {
 public:
  /// Every quad's name; previews and placed-object effects leave such objects their own look.
  static constexpr std::string_view QUAD_NAME = "GridAreaVisualGeneratorQuad";
  /// How far the object must move, squared, before its quads are bent again.
  static constexpr float MOVED_SQUARED = 9.99999944e-11f;

  bool warpAroundSurfaceBelow = false;
  LayerMask customWarpSurfaceLayerMask;        ///< besides the grid systems' layers
  float raycastAboveOffset = 10;               ///< metres above a corner where a bending ray starts
  float spaceBetweenVisualAndSurface = 0.25f;  ///< metres
  AreaShape areaShape = AreaShape::Rectangle;
  float cellSize = 0;  ///< metres, a quad's side and the spacing
  int width = 0;       ///< cells along the first axis
  int length = 0;      ///< cells along the second axis
  float radius = 0;    ///< metres; a circle takes the cells whose centre lies within it
  Ref<Material> visualMaterial;
  Ref<Texture> cellImageTexture;
  Color cellShowColor{1, 1, 1, 1};
  Color cellHideColor{1, 1, 1, 0};
  Color cellShowColorHDR{0, 0, 0, 1};
  Color cellHideColorHDR{0, 0, 0, 0};
  float colorTransitionSpeed = 20;  ///< per second
  bool useScrollingNoise = false;
  Ref<Texture> noiseTexture;
  Vec2 textureTiling{1, 1};
  Vec2 textureScrolling{0, 0.1f};

  void Describe(Fields& fields);

  const std::vector<Ref<SceneObject>>& GetQuads() const { return quads; }
  /// None until it has set up its material.
  Ref<Material> GetSharedMaterial() const { return visualSharedMaterial; }

  /// The centres of the quads, column by column, for a layout at `centre` on a plane.
  static std::vector<Vec3> CellCentres(GridAxis axis, Vec3 centre, AreaShape shape, float cellSize, int width,
                                       int length, float radius);

 protected:
  GridQuadVisual() = default;

  void GenerateQuads(GridAxis axis);
  void CreateQuad(Vec3 position, GridAxis axis);
  void SetupMaterials();
  void UpdateQuadVertices(SceneObject& quad, GridAxis axis);
  void UpdateAllQuadVertices(GridAxis axis);
  void ClearQuads();
  bool HasMoved() const;

  // NOLINTBEGIN(readability-identifier-naming)
  std::vector<Ref<SceneObject>> quads;
  Ref<Material> visualSharedMaterial;
  Vec3 previousTransformPosition;
  const PropertyId cellTextureID{"_Cell_Texture"};
  const PropertyId cellColorOverrideID{"_Cell_Color_Override"};
  const PropertyId hdrOverrideID{"_HDR_Override"};
  const PropertyId noiseTextureID{"_Noise_Texture"};
  const PropertyId textureTilingID{"_Texture_Tiling"};
  const PropertyId textureScrollID{"_Texture_Scroll"};
  // NOLINTEND(readability-identifier-naming)
};

}  // namespace velkor
