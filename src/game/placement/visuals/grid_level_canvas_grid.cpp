// The canvas grid of a level: a flat canvas whose first child's picture repeats once per cell.

#include "engine/render/texture.h"
#include "engine/scene/clock.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "game/placement/grid/grid_level.h"
#include "game/placement/visuals/visual_grid_rules.h"

namespace velkor {
namespace {

/// The canvas grid's minimum corner, from the grid system's position: the cells' middle lies there for `Center`.
Vec2 CanvasCorner(GridOrigin originType, int width, int length, float cellSize) {
  if (originType != GridOrigin::Center) return {};
  return {-0.5f * static_cast<float>(width) * cellSize, -0.5f * static_cast<float>(length) * cellSize};
}

}  // namespace

Quat GridLevel::PlaneRotation() const {
  // A canvas or a label faces -z: on the ground it is laid face up, its own y to the north.
  return Plane() == GridPlane::XZ ? Quat::Euler(90, 0, 0) : Quat{};
}

void GridLevel::InitializeRuntimeCanvasGrid(const CanvasGridSettings& settings, int verticalGridIndex,
                                            float verticalGridHeight, GridMode gridMode, const GridLevel* activeGrid,
                                            GridOrigin originType) {
  ClearRuntimeCanvasGrid();
  if (!settings.canvasGridPrefab || !_gridObjectTransform) return;
  runtimeCanvasGrid = Instantiate(settings.canvasGridPrefab, Vec3{}, Quat{});
  runtimeCanvasGrid->SetParent(_gridObjectTransform, Keep::LocalPose);
  runtimeCanvasGrid->SetRotation(PlaneRotation());
  UpdateRuntimeCanvasGridPosition(verticalGridHeight, verticalGridIndex, originType);

  const Ref<SceneObject> cells = runtimeCanvasGrid->Child(0);
  runtimeCanvasGridSharedCellImage = cells ? cells->GetComponent<UiImage>() : Ref<UiImage>();
  UpdateRuntimeCanvasGridScale();
  UpdateRuntimeCanvasGrid(settings, verticalGridIndex, gridMode, activeGrid);
}

void GridLevel::UpdateRuntimeCanvasGridPosition(float verticalGridHeight, int verticalGridIndex,
                                                GridOrigin originType) {
  if (!runtimeCanvasGrid) return;
  const Vec2 corner = CanvasCorner(originType, _gridWidth, _gridLength, _cellSize);
  runtimeCanvasGrid->SetLocalPosition(
      grid_plane::Along(Plane(), corner, static_cast<float>(verticalGridIndex) * verticalGridHeight));
}

void GridLevel::UpdateRuntimeCanvasGridScale() {
  if (!runtimeCanvasGrid) return;
  const Vec2 size{static_cast<float>(_gridWidth) * _cellSize, static_cast<float>(_gridLength) * _cellSize};
  // The rectangle grows from its minimum corner, which is where the position puts it.
  UiRect& canvas = UiRect::Of(*runtimeCanvasGrid);
  canvas.SetPivot({0, 0});
  canvas.SetSize(size);
  if (const Ref<SceneObject> cells = runtimeCanvasGrid->Child(0)) UiRect::Of(*cells).SetSize(size);
  // One tile a cell: the picture repeats as many times across as there are cells.
  if (runtimeCanvasGridSharedCellImage) {
    runtimeCanvasGridSharedCellImage->uv = {0, 0, static_cast<float>(_gridWidth), static_cast<float>(_gridLength)};
  }
}

void GridLevel::UpdateRuntimeCanvasGrid(const CanvasGridSettings& settings, int verticalGridIndex, GridMode gridMode,
                                        const GridLevel* activeGrid) {
  if (!runtimeCanvasGrid || !runtimeCanvasGridSharedCellImage) return;
  UiImage& image = *runtimeCanvasGridSharedCellImage;
  const Ref<Texture> tile = settings.cellImageSprite ? settings.cellImageSprite->GetTexture() : Ref<Texture>();
  if (tile && image.texture != tile) {
    tile->wrap = TextureWrap::Repeat;
    image.texture = tile;
  }
  const bool shown = CanDisplayRuntimeCanvasGrid(settings, verticalGridIndex, gridMode, activeGrid);
  SetRuntimeCanvasGridTransitionGridColor(shown ? settings.gridShowColor : settings.gridHideColor,
                                          settings.colorTransitionSpeed);
}

bool GridLevel::CanDisplayRuntimeCanvasGrid(const CanvasGridSettings& settings, int verticalGridIndex,
                                            GridMode gridMode, const GridLevel* activeGrid) const {
  return CanDisplayVisualGrid(settings, verticalGridIndex, gridMode, this, activeGrid);
}

void GridLevel::SetRuntimeCanvasGridTransitionGridColor(Color target, float speed) {
  if (!runtimeCanvasGridSharedCellImage) return;
  UiImage& image = *runtimeCanvasGridSharedCellImage;
  image.color = FadedColor(image.color, target, Time::Delta(), speed);
}

void GridLevel::ClearRuntimeCanvasGrid() {
  if (runtimeCanvasGrid) Destroy(runtimeCanvasGrid);
  runtimeCanvasGrid = {};
  runtimeCanvasGridSharedCellImage = {};
}

bool GridLevel::TryGetRuntimeCanvasGrid(Ref<SceneObject>& canvasGrid) const {
  canvasGrid = runtimeCanvasGrid;
  return static_cast<bool>(canvasGrid);
}

}  // namespace velkor
