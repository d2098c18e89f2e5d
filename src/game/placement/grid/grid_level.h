#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/color.h"
#include "engine/render/image.h"
#include "engine/render/properties.h"
#include "game/placement/grid/cell_position.h"
#include "game/placement/grid/grid_cell_data.h"
#include "game/placement/grid/grid_plane.h"

namespace velkor {

class Material;
class SceneObject;
class Sprite;
class Text;
class Texture;

/// A level as its grid system drives the object grid's textures, whichever plane it lies on.
class Grid {
 public:
  virtual ~Grid() = default;

  virtual void SetRuntimeObjectGridGeneratedTextureCellToDefault(Int2 cell) = 0;
  virtual void SetRuntimeObjectGridGeneratedTextureCellColor(Int2 cell, Color color) = 0;
  virtual void SetRuntimeObjectGridHeatMapActiveSelf(bool active) = 0;
  virtual void SetRuntimeObjectGridHeatMapActiveSelfToggle(bool& active) = 0;
  virtual void SetRuntimeObjectGridHeatMapTexture(Ref<Texture> texture, Color hdrColor) = 0;
};

/// The names of the object grid material's values, resolved once per level.
struct ObjectGridProperties {
  PropertyId CELL_TEXTURE{"_Cell_Texture"};
  PropertyId CELL_SIZE{"_Cell_Size"};
  PropertyId CELL_COLOR_OVERRIDE{"_Cell_Color_Override"};
  PropertyId HDR_OVERRIDE{"_HDR_Override"};
  PropertyId ALPHA_MASK_TEXTURE{"_Alpha_Mask_Texture"};
  PropertyId ALPHA_MASK_SIZE{"_Alpha_Mask_Size"};
  PropertyId ALPHA_MASK_OFFSET{"_Alpha_Mask_Offset"};
  PropertyId NOISE_TEXTURE{"_Noise_Texture"};
  PropertyId NOISE_TEXTURE_TILING{"_Texture_Tiling"};
  PropertyId NOISE_TEXTURE_SCROLLING{"_Texture_Scroll"};
  PropertyId GENERATED_TEXTURE{"_Generated_Texture"};
  PropertyId GENERATED_HEATMAP_TEXTURE{"_Generated_HeatMap_Texture"};
  PropertyId HEATMAP_HDR_OVERRIDE{"_HeatMap_HDR_Override"};
};

/// One level of a grid system: a rectangle of square cells on its plane. It converts between world points and cells,
/// guards every read and write of cell data with its bounds, announces each written cell, and owns the object grid's
/// two textures and the four visual grids that its grid system builds on it. It lives as long as its grid system.
class GridLevel : public Grid {
 public:
  // Material keywords of the object grid.
  static constexpr std::string_view USE_ALPHA_MASK = "_USE_ALPHA_MASK";
  static constexpr std::string_view USE_SCROLLING_NOISE = "_USE_SCROLLING_NOISE";
  static constexpr std::string_view ENABLE_HEATMAP = "_ENABLE_HEATMAP";
  static constexpr float PLANE_OBJECT_TRUE_SCALE = 10;  ///< side of the object grid template's surface at scale 1
  static constexpr int Text_Multiplier_Size = 4;        ///< font size of a cell label per unit of cell

  using OnGridCellValueChangedDelegate = void(int x, int y);
  GridEvent<OnGridCellValueChangedDelegate> OnGridCellValueChanged;

  GridLevel(GridPlane plane, int width, int length, float cellSize, Vec3 originPosition,
            Ref<SceneObject> gridObjectTransform, int verticalGridIndex, Ref<GridDataHandler> gridDataHandler);

  GridPlane Plane() const { return _plane; }

  /// No bounds check.
  Int2 GetCellPosition(Vec3 worldPosition) const;
  /// The cell's minimum corner. No bounds check.
  Vec3 GetCellWorldPosition(Int2 cell) const;
  bool IsWithinGridBounds(Int2 cell) const;
  /// The padding trims the far sides only.
  bool IsWithinGridBoundsWithOuterPadding(Int2 cell, Int2 padding) const;
  Int2 ClampToGridBounds(Int2 cell) const;

  /// Outside the bounds a fresh record, stored nowhere.
  GridCellData GetCellData(Int2 cell) const;
  GridCellData GetCellData(Vec3 worldPosition) const { return GetCellData(GetCellPosition(worldPosition)); }
  /// Outside the bounds nothing; inside, stores the record and raises `OnGridCellValueChanged`.
  void SetCellData(Int2 cell, const GridCellData& data);
  void SetCellData(Vec3 worldPosition, const GridCellData& data) { SetCellData(GetCellPosition(worldPosition), data); }
  void TriggerGridCellValueChanged(int x, int y) { OnGridCellValueChanged(x, y); }

  Vec3 GetOriginPosition() const { return _originPosition; }
  int GetWidth() const { return _gridWidth; }
  int GetLength() const { return _gridLength; }
  float GetCellSize() const { return _cellSize; }
  int GetVerticalGridIndex() const { return _verticalGridIndex; }
  Ref<SceneObject> GetGridObjectTransform() const { return _gridObjectTransform; }

  /// Moves nothing: the visual grids follow in their own update.
  void SetOriginPosition(Vec3 originPosition) { _originPosition = originPosition; }
  /// Keeps the records of cells that fall outside, unreachable until the level grows back.
  void SetGridSize(int width, int length);
  void ResizeGridArray() {}

  // The object grid's textures. The generated one has a texel per cell, mirrored in both directions: cell (x, y) is
  // texel (width - 1 - x, length - 1 - y). The heat map's is not mirrored.
  void SetRuntimeObjectGridGeneratedTextureCellToDefault(Int2 cell) final;
  void SetRuntimeObjectGridGeneratedTextureCellColor(Int2 cell, Color color) final;
  void SetRuntimeObjectGridHeatMapTexture(Ref<Texture> texture, Color hdrColor) final;
  /// Without uploading the texture: the heat-map painter does that once it has drawn every cell.
  void SetRuntimeObjectGridHeatMapTextureCellColor(Int2 cell, Color color);
  void SetRuntimeObjectGridHeatMapActiveSelf(bool active) final;
  void SetRuntimeObjectGridHeatMapActiveSelfToggle(bool& active) final;
  bool IsRuntimeObjectGridHeatMapActive() const;

  /// Makes the generated texture, a texel per cell, and wears it on the object grid's material copy.
  void InitializeRuntimeObjectGridGeneratedTexture();
  /// Every texel opaque white, uploaded.
  void UpdateGeneratedTexture();
  /// The texel of a cell, for as long as the texture has one.
  std::optional<Color> GeneratedTextureCellColor(Int2 cell) const;

  // The visual grids, absent until built.
  Ref<SceneObject> runtimeCanvasGrid;
  Ref<SceneObject> runtimeObjectGrid;
  Ref<SceneObject> runtimeTextGrid;
  Ref<SceneObject> runtimeProceduralGrid;
  Ref<Sprite> runtimeCanvasGridSharedCellImage;
  Ref<Material> runtimeObjectGridMaterial;        ///< the object grid template's, shared
  Ref<Material> runtimeObjectGridSharedMaterial;  ///< this level's own copy, which its object grid wears
  Ref<Texture> runtimeObjectGridGeneratedTexture;
  Ref<Texture> runtimeObjectGridGeneratedHeatMapTexture;                      ///< handed in by the grid system
  std::vector<std::vector<Ref<SceneObject>>> runtimeTextGridTextObjectArray;  ///< [x][y]
  std::vector<std::vector<Ref<Text>>> runtimeTextGridLabelArray;              ///< [x][y]
  std::vector<Ref<SceneObject>> nodesList;                                    ///< of the procedural grid
  const ObjectGridProperties properties;

 private:
  void SetGeneratedTexel(Int2 cell, Color color);
  /// After a resize: a texel per cell again, each cell keeping its colour.
  void ResizeGeneratedTexture();

  GridPlane _plane;
  int _gridWidth;
  int _gridLength;
  float _cellSize;
  Vec3 _originPosition;
  Ref<SceneObject> _gridObjectTransform;
  int _verticalGridIndex;
  Ref<GridDataHandler> _gridDataHandler;
  Image _generatedImage;  ///< what the generated texture holds
};

/// A level on the ground plane, whose cells are (x, z).
class GridXZ final : public GridLevel {
 public:
  GridXZ(int width, int length, float cellSize, Vec3 originPosition, Ref<SceneObject> gridObjectTransform,
         int verticalGridIndex, Ref<GridDataHandler> gridDataHandler)
      : GridLevel(GridPlane::XZ, width, length, cellSize, originPosition, gridObjectTransform, verticalGridIndex,
                  gridDataHandler) {}

  using GridLevel::ClampToGridBounds;
  using GridLevel::GetCellData;
  using GridLevel::GetCellWorldPosition;
  using GridLevel::IsWithinGridBounds;
  using GridLevel::SetCellData;

  CellPositionXZ GetCellPositionXZ(Vec3 worldPosition) const { return CellPositionXZ(GetCellPosition(worldPosition)); }
  CellPositionXZ GetCellPositionStruct(int x, int z) const { return {x, z}; }
  Vec3 GetCellWorldPosition(CellPositionXZ cell) const { return GetCellWorldPosition(cell.AsPair()); }
  bool IsWithinGridBounds(CellPositionXZ cell) const { return IsWithinGridBounds(cell.AsPair()); }
  CellPositionXZ ClampToGridBounds(CellPositionXZ cell) const {
    return CellPositionXZ(GridLevel::ClampToGridBounds(cell.AsPair()));
  }
  GridCellData GetCellData(CellPositionXZ cell) const { return GetCellData(cell.AsPair()); }
  void SetCellData(CellPositionXZ cell, const GridCellData& data) { SetCellData(cell.AsPair(), data); }
};

}  // namespace velkor
