#pragma once

#include "engine/base/vector.h"
#include "engine/scene/component.h"

namespace velkor {

/// Paints the heat maps of the grids in the scene. TODO(placement/heatmap): the painting, also of the cells whose
/// values `GridAreaModifierManager::OnGridAreaModifierManagerUpdated` announces; its inputs do nothing yet.
class GridHeatMapManager final : public Component {
 public:
  void Describe(Fields&) {}

  void SetInputToggleHeatMapMode() {}
  void SetInputEnableHeatMapMode() {}
  void SetInputDisableHeatMapMode() {}
  void SetInputHeatMapSwitchScroll(Vec2) {}
  void SetInputSwitchNextHeatMap() {}
  void SetInputSwitchPreviousHeatMap() {}
  void SetInputHeatMapBrushSizeScroll(Vec2) {}
  void SetInputHeatMapBrushSizeIncrease(float) {}
  void SetInputHeatMapBrushSizeDecrease(float) {}
  void SetInputHeatMapPainting() {}
  void SetInputHeatMapPaintCancelled() {}
  void SetInputReadHeatMapValue() {}
};

}  // namespace velkor
