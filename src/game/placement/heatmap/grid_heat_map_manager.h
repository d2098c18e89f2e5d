#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/base/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/scene/layers.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class GridHeatMap;
class GridManager;
class GridModifierSO;
class Tessarel;

/// What the read input reads: every value of the pointed cell, the one chosen, or both.
enum class HeatMapValueReadMethod : std::int32_t { ReadAllValues = 0, ReadSpecificValue = 1, Both = 2 };

/// The heat-map mode of the scene: it switches it on and off in every grid system, hands the user's painting,
/// switching and brush input to every heat map, shows a brush ring that follows the pointer and reads the values of
/// the cell under it.
class GridHeatMapManager final : public Component {
 public:
  using OnGridHeatMapReadAllValuesDelegate = void(const std::map<Ref<GridModifierSO>, float>& values);
  using OnGridHeatMapReadValueDelegate = void(float value);
  static GridEvent<OnGridHeatMapReadAllValuesDelegate>& OnGridHeatMapReadAllValues();
  static GridEvent<OnGridHeatMapReadValueDelegate>& OnGridHeatMapReadValue();

  static constexpr float POINTER_RAY_LENGTH = 99999;  ///< metres

  bool enableBrushPainting = false;  ///< paint input is passed on, and the brush ring is made
  Ref<SceneObject> brushPrefab;
  LayerMask customSurfaceLayerMask;  ///< where the ring and reading may land; empty: the grids' layers for the ring
  bool brushFaceSurfaceNormals = false;
  float brushSmoothMoveSpeed = 35;      ///< per second
  float brushSmoothRotationSpeed = 25;  ///< per second
  float brushSmoothScaleSpeed = 10;     ///< per second
  float brushInnerCircleRadius = 1;     ///< metres, painted at full strength
  float brushOuterCircleRadius = 1.5f;  ///< metres; the ring is twice as wide
  bool changeBrushRadiusWithInput = true;
  float brushChangeSmoothness = 1;     ///< metres per second per unit of input
  float brushMinimumChangeRadius = 0;  ///< metres, both radii after a change
  float brushMaximumChangeRadius = 0;  ///< metres
  bool enableHeatMapValueReading = false;
  HeatMapValueReadMethod heatMapValueReadMethod = HeatMapValueReadMethod::ReadAllValues;
  Ref<GridModifierSO> specificGridModifierSO;

  void Describe(Fields& fields);

  void SetInputToggleHeatMapMode();
  void SetInputEnableHeatMapMode();
  void SetInputDisableHeatMapMode();
  void SetInputHeatMapSwitchScroll(Vec2 inputDirection);
  void SetInputHeatMapSwitch(const std::string& heatMapID);
  void SetInputSwitchNextHeatMap();
  void SetInputSwitchPreviousHeatMap();
  void SetInputHeatMapPainting();
  void SetInputHeatMapPaintCancelled();
  void SetInputReadHeatMapValue();
  void ReadAllHeatMapValues();
  void ReadSpecificHeatMapValue(Ref<GridModifierSO> specificGridModifierSO);
  void SetInputHeatMapBrushSizeScroll(Vec2 inputDirection);
  void SetInputHeatMapBrushSizeIncrease(float amount);
  void SetInputHeatMapBrushSizeDecrease(float amount);
  /// Holds both radii to the bounds, the inner one at its starting share of the outer, and resizes the ring.
  void SetBrushSize();

  const std::vector<Ref<GridHeatMap>>& GetGridHeatMapList() const { return gridHeatMapList; }
  bool GetIsHeatMapModeEnabled() const { return isHeatMapModeEnabled; }
  Ref<SceneObject> GetBrush() const { return _brush; }

  void OnGridSystemCreated(Ref<Tessarel> gridSystem);
  void OnActiveTessarelChanged(Ref<Tessarel> gridSystem);

 private:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  Task<> LateStart();
  Task<> SmoothScaleBrush(Vec3 targetScale);
  void UpdateHeatMapBrush();
  bool AcceptsBrushSize() const;
  /// The cell under the pointer on the active grid system, when there is one within its bounds.
  bool TryGetPointedCell(Int2& cell) const;

  // NOLINTBEGIN(readability-identifier-naming)
  /// The outer radius over the inner one, as set when the manager woke: the inner ring keeps that share of the outer
  /// one through every size change.
  float brushInnerAndOuterRadiusDifference = 1.5f;
  std::vector<Ref<Tessarel>> tessarelList;
  Ref<Tessarel> activeTessarel;
  Ref<GridManager> gridManager;
  std::vector<Ref<GridHeatMap>> gridHeatMapList;
  bool isHeatMapModeEnabled = false;
  // NOLINTEND(readability-identifier-naming)
  Ref<SceneObject> _brush;
  TaskHandle _scaling;
  Connection _gridSystemCreated;
  Connection _activeTessarelChanged;
};

}  // namespace velkor
