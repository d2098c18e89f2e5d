#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/quat.h"
#include "engine/base/signal.h"
#include "engine/render/image.h"
#include "engine/render/properties.h"
#include "game/placement/grid/cell_position.h"
#include "game/placement/grid/grid_cell_data.h"
#include "game/placement/grid/grid_plane.h"
#include "game/placement/grid/grid_visual_settings.h"

namespace velkor {

class BuildableObjectSO;
class Material;
class SceneObject;
class Text;
class Texture;
class UiImage;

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
  // NOLINTNEXTLINE(readability-identifier-naming)
  static constexpr int Text_Multiplier_Size = 4;  ///< font size of a cell label per unit of cell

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

  // The four visual grids over the cells, which the grid system builds, updates every frame and clears. Each shows
  // itself by grid mode and level; the canvas and object grids fade towards their colours at a settable speed.
  // (visuals/grid_level_*.cpp)

  /// Which way the visual grids are turned on this plane: flat on the ground, upright on a wall.
  Quat PlaneRotation() const;

  void InitializeRuntimeCanvasGrid(const CanvasGridSettings& settings, int verticalGridIndex, float verticalGridHeight,
                                   GridMode gridMode, const GridLevel* activeGrid, GridOrigin originType);
  void UpdateRuntimeCanvasGridPosition(float verticalGridHeight, int verticalGridIndex, GridOrigin originType);
  void UpdateRuntimeCanvasGridScale();
  void UpdateRuntimeCanvasGrid(const CanvasGridSettings& settings, int verticalGridIndex, GridMode gridMode,
                               const GridLevel* activeGrid);
  bool CanDisplayRuntimeCanvasGrid(const CanvasGridSettings& settings, int verticalGridIndex, GridMode gridMode,
                                   const GridLevel* activeGrid) const;
  void SetRuntimeCanvasGridTransitionGridColor(Color target, float speed);
  void ClearRuntimeCanvasGrid();
  bool TryGetRuntimeCanvasGrid(Ref<SceneObject>& canvasGrid) const;
  void SetRuntimeCanvasGrid(Ref<SceneObject> canvasGrid) { runtimeCanvasGrid = canvasGrid; }

  void InitializeRuntimeObjectGrid(const ObjectGridSettings& settings, int verticalGridIndex, float verticalGridHeight,
                                   GridMode gridMode, const GridLevel* activeGrid,
                                   Ref<BuildableObjectSO> activeBuildableObjectSO, bool heatMapModeEnabled,
                                   GridOrigin originType);
  void UpdateRuntimeObjectGridPosition(float verticalGridHeight, int verticalGridIndex, GridOrigin originType);
  void UpdateRuntimeObjectGridScale();
  void UpdateRuntimeObjectGrid(const ObjectGridSettings& settings, int verticalGridIndex, GridMode gridMode,
                               const GridLevel* activeGrid, Ref<BuildableObjectSO> activeBuildableObjectSO,
                               bool heatMapModeEnabled);
  bool CanDisplayRuntimeObjectGrid(const ObjectGridSettings& settings, int verticalGridIndex, GridMode gridMode,
                                   const GridLevel* activeGrid) const;
  void SetRuntimeObjectGridTransitionGridColor(Color target, Color targetHDR, float speed);
  void UpdateRuntimeObjectGridScrollingNoise(const ObjectGridSettings& settings);
  void UpdateRuntimeObjectGridVisualsAlphaMask(const ObjectGridSettings& settings, GridMode gridMode,
                                               Ref<BuildableObjectSO> activeBuildableObjectSO);
  /// The mask's size over the surface's smaller scale, which comes out through `minimumScale`; widened by the
  /// preview's size where the settings ask for it.
  float CalculateAdjustedAlphaMaskSize(const ObjectGridSettings& settings, float baseSize,
                                       Ref<BuildableObjectSO> activeBuildableObjectSO, float& minimumScale) const;
  /// Where the mask lies on the surface: at the preview, the pointer or a fixed point, as the settings ask.
  Vec4 GetAlphaMaskOffset(const ObjectGridSettings& settings, float maskSize, float minimumScale,
                          Ref<BuildableObjectSO> activeBuildableObjectSO) const;
  void ClearRuntimeObjectGrid();
  bool TryGetRuntimeObjectGrid(Ref<SceneObject>& objectGrid) const;
  void SetRuntimeObjectGrid(Ref<SceneObject> objectGrid) { runtimeObjectGrid = objectGrid; }

  void InitializeRuntimeTextGrid(const RuntimeTextGridSettings& settings, int verticalGridIndex,
                                 float verticalGridHeight, GridMode gridMode, const GridLevel* activeGrid);
  /// A label at the middle of the cell, attached to the text grid.
  Ref<SceneObject> InstantiateTextObjectAtPosition(const RuntimeTextGridSettings& settings, int x, int y);
  void UpdateRuntimeTextGrid(const RuntimeTextGridSettings& settings, int verticalGridIndex, GridMode gridMode,
                             const GridLevel* activeGrid);
  bool CanDisplayRuntimeTextGrid(const RuntimeTextGridSettings& settings, int verticalGridIndex, GridMode gridMode,
                                 const GridLevel* activeGrid) const;
  void SetRuntimeTextGridActiveSelf(bool active);
  void ClearRuntimeTextGrid();
  bool TryGetRuntimeTextGrid(Ref<SceneObject>& textGrid) const;
  void SetRuntimeTextGrid(Ref<SceneObject> textGrid) { runtimeTextGrid = textGrid; }

  void InitializeRuntimeProceduralGrid(RuntimeProceduralGridSettings& settings, int verticalGridIndex,
                                       float verticalGridHeight, GridMode gridMode, const GridLevel* activeGrid);
  /// Makes the empty holder of the procedural grid's nodes, at the world origin under the grid system.
  void CreateRuntimeProceduralGridHolder();
  /// A node drawn by weight, and by noise where the settings ask, for a cell; none for an empty pick. The settings
  /// are written where a node kind rounds to nothing.
  void InstantiateNode(RuntimeProceduralGridSettings& settings, int x, int y, Vec2 randomOffset);
  void UpdateRuntimeProceduralGrid(const RuntimeProceduralGridSettings& settings, int verticalGridIndex,
                                   GridMode gridMode, const GridLevel* activeGrid);
  bool CanDisplayRuntimeProceduralGrid(const RuntimeProceduralGridSettings& settings, int verticalGridIndex,
                                       GridMode gridMode, const GridLevel* activeGrid) const;
  void SetRuntimeProceduralGridActiveSelf(bool active);
  void ClearRuntimeProceduralGrid();
  bool TryGetRuntimeProceduralGrid(Ref<SceneObject>& proceduralGrid) const;
  void SetRuntimeProceduralGrid(Ref<SceneObject> proceduralGrid) { runtimeProceduralGrid = proceduralGrid; }
  bool IsWithinBorders(const RuntimeProceduralGridSettings& settings, int x, int y) const;
  static float Map(float value, float fromMin, float fromMax, float toMin, float toMax);

  // The visual grids, absent until built.
  Ref<SceneObject> runtimeCanvasGrid;
  Ref<SceneObject> runtimeObjectGrid;
  Ref<SceneObject> runtimeTextGrid;
  Ref<SceneObject> runtimeProceduralGrid;
  Ref<UiImage> runtimeCanvasGridSharedCellImage;  ///< the canvas grid's tiled cells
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
  /// The label of a written cell shows the cell's text alone; a label gone, or beyond the labels made, is skipped.
  void RefreshCellLabel(int x, int y);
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
  Connection _textGridRefresher;
};

/// A level of one plane, which speaks of its cells in that plane's own cell type.
template <class CellPosition, GridPlane PLANE>
class PlaneGrid final : public GridLevel {
 public:
  PlaneGrid(int width, int length, float cellSize, Vec3 originPosition, Ref<SceneObject> gridObjectTransform,
            int verticalGridIndex, Ref<GridDataHandler> gridDataHandler)
      : GridLevel(PLANE, width, length, cellSize, originPosition, gridObjectTransform, verticalGridIndex,
                  gridDataHandler) {}

  using GridLevel::ClampToGridBounds;
  using GridLevel::GetCellData;
  using GridLevel::GetCellWorldPosition;
  using GridLevel::IsWithinGridBounds;
  using GridLevel::SetCellData;

  CellPosition GetCellPositionOnPlane(Vec3 worldPosition) const { return CellPosition(GetCellPosition(worldPosition)); }
  CellPosition GetCellPositionStruct(int x, int y) const { return {x, y}; }
  Vec3 GetCellWorldPosition(CellPosition cell) const { return GetCellWorldPosition(cell.AsPair()); }
  bool IsWithinGridBounds(CellPosition cell) const { return IsWithinGridBounds(cell.AsPair()); }
  CellPosition ClampToGridBounds(CellPosition cell) const {
    return CellPosition(GridLevel::ClampToGridBounds(cell.AsPair()));
  }
  GridCellData GetCellData(CellPosition cell) const { return GetCellData(cell.AsPair()); }
  void SetCellData(CellPosition cell, const GridCellData& data) { SetCellData(cell.AsPair(), data); }
};

/// A level on the ground, whose cells are (x, z).
using GridXZ = PlaneGrid<CellPositionXZ, GridPlane::XZ>;
/// A level on a wall, whose cells are (x, y).
using GridXY = PlaneGrid<CellPositionXY, GridPlane::XY>;

}  // namespace velkor
