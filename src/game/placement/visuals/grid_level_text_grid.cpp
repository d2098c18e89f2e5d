// The text grid of a level: a label at the middle of every cell, naming the cell.

#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "game/placement/grid/cell_position.h"
#include "game/placement/grid/grid_level.h"
#include "game/placement/visuals/visual_grid_rules.h"

namespace velkor {

// The holder carries the level's height, the arrays are sized next, and only then are labels made,
// because each one files its text in the label array as it is created.
void GridLevel::InitializeRuntimeTextGrid(const RuntimeTextGridSettings& settings, int verticalGridIndex,
                                          float verticalGridHeight, GridMode gridMode, const GridLevel* activeGrid) {
  ClearRuntimeTextGrid();
  if (verticalGridIndex != 0 && settings.onlySpawnFirstVerticalGrid) return;
  if (!settings.textPrefab || !_gridObjectTransform) return;
  runtimeTextGrid = SceneObject::Create("Text Grid", _gridObjectTransform);
  // Level 2 with a height of 3 puts the holder 6 away from the first level, along the axis across
  // the grid's plane.
  runtimeTextGrid->SetLocalPosition(
      grid_plane::Along(Plane(), {}, static_cast<float>(verticalGridIndex) * verticalGridHeight));

  // A negative size cast straight to an unsigned type would become an enormous allocation, so it
  // is held at 0 first.
  const auto width = static_cast<std::size_t>(std::max(_gridWidth, 0));
  const auto length = static_cast<std::size_t>(std::max(_gridLength, 0));
  runtimeTextGridTextObjectArray.assign(width, std::vector<Ref<SceneObject>>(length));
  runtimeTextGridLabelArray.assign(width, std::vector<Ref<Text>>(length));
  for (int x = 0; x < _gridWidth; ++x) {
    for (int y = 0; y < _gridLength; ++y) {
      runtimeTextGridTextObjectArray[x][y] = InstantiateTextObjectAtPosition(settings, x, y);
    }
  }
  // Connected after the labels exist, so that a reported cell finds its text in the array and only
  // that cell is rewritten.
  _textGridRefresher = OnGridCellValueChanged.Connect([this](int x, int y) { RefreshCellLabel(x, y); });
  UpdateRuntimeTextGrid(settings, verticalGridIndex, gridMode, activeGrid);
}

// The text component is looked for on the prefab's first child. A prefab without one still gives a
// placed label, with nothing filed for RefreshCellLabel to change.
Ref<SceneObject> GridLevel::InstantiateTextObjectAtPosition(const RuntimeTextGridSettings& settings, int x, int y) {
  const Ref<SceneObject> label = Instantiate(settings.textPrefab, Vec3{}, Quat{});
  const Ref<SceneObject> face = label->Child(0);
  if (const Ref<Text> text = face ? face->GetComponent<Text>() : Ref<Text>()) {
    // Writing past the arrays is avoided here, so the label is still made for a cell outside them.
    if (x >= 0 && y >= 0 && static_cast<std::size_t>(x) < runtimeTextGridLabelArray.size() &&
        static_cast<std::size_t>(y) < runtimeTextGridLabelArray[x].size()) {
      runtimeTextGridLabelArray[x][y] = text;
    }
    // The percentage is of the cell: a cell size of 2 at 50 gives 1, which the multiplier then
    // converts to a text size.
    text->style.size = _cellSize / 100 * settings.textSizePercentage * Text_Multiplier_Size;
    text->color = settings.textColorOverride;
    if (settings.displayCellPositionText) {
      const std::string cell = cell_math::PairText(x, y);
      const std::string& own = text->GetText();
      // Text the prefab already holds stays on the first line, with the cell's position beneath
      // it.
      text->SetText(own.empty() ? cell : own + "\n" + cell);
    }
  }
  // Half a cell along both axes of the plane leads from the cell's corner to its middle, so a cell
  // size of 2 adds 1 each way.
  const Vec3 middle = GetCellWorldPosition({x, y}) + grid_plane::Along(Plane(), {_cellSize / 2, _cellSize / 2}, 0);
  label->SetPosition(middle + settings.textGridCustomOffset);
  // On a wall the label, which lies face up, stands facing the level's depth.
  if (Plane() != GridPlane::XZ) label->SetRotation(Quat::Euler(-90, 0, 0));
  // The label already stands at its world position, so parenting keeps that pose; keeping the
  // local one would add the holder's offset again.
  if (runtimeTextGrid) label->SetParent(runtimeTextGrid, Keep::WorldPose);
  return label;
}

// Called through the connection to OnGridCellValueChanged, with the coordinates of the changed
// cell.
void GridLevel::RefreshCellLabel(int x, int y) {
  // The labels were made for the size the level had then: a level grown since has cells without one.
  if (x < 0 || y < 0 || static_cast<std::size_t>(x) >= runtimeTextGridLabelArray.size() ||
      static_cast<std::size_t>(y) >= runtimeTextGridLabelArray[x].size()) {
    return;
  }
  if (const Ref<Text> text = runtimeTextGridLabelArray[x][y]) text->SetText(cell_math::PairText(x, y));
}

void GridLevel::UpdateRuntimeTextGrid(const RuntimeTextGridSettings& settings, int verticalGridIndex, GridMode gridMode,
                                      const GridLevel* activeGrid) {
  if (!runtimeTextGrid) return;
  SetRuntimeTextGridActiveSelf(CanDisplayRuntimeTextGrid(settings, verticalGridIndex, gridMode, activeGrid));
}

bool GridLevel::CanDisplayRuntimeTextGrid(const RuntimeTextGridSettings& settings, int verticalGridIndex,
                                          GridMode gridMode, const GridLevel* activeGrid) const {
  return CanDisplayVisualGrid(settings, verticalGridIndex, gridMode, this, activeGrid);
}

void GridLevel::SetRuntimeTextGridActiveSelf(bool active) {
  // The labels are children of the holder, so switching it hides or shows them together, and an
  // unchanged state costs no call.
  if (runtimeTextGrid && runtimeTextGrid->IsActiveSelf() != active) runtimeTextGrid->SetActive(active);
}

void GridLevel::ClearRuntimeTextGrid() {
  if (runtimeTextGrid) Destroy(runtimeTextGrid);
  runtimeTextGrid = {};
}

// The output is overwritten even on failure, when it becomes null.
bool GridLevel::TryGetRuntimeTextGrid(Ref<SceneObject>& textGrid) const {
  textGrid = runtimeTextGrid;
  return static_cast<bool>(textGrid);
}

}  // namespace velkor
