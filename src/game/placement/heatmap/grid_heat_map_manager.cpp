/*
 * Grid systems announce themselves through an event, and this code collects them and their heat
 * maps into two lists that the later input calls walk. One mode flag gates switching, painting,
 * reading and the ring's visibility, while the active grid decides which plane the pointer is read
 * on. Radii live here and are pushed to each heat map when it registers and again after a size
 * change, so the ring and the painted area share one size. Registration begins in Awake, but the
 * manager lookup and the making of the ring wait for the end of the first frame. Until then
 * pointed-cell reads fail and size input is ignored.
 */
#include "game/placement/heatmap/grid_heat_map_manager.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/clock.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world_local.h"
#include "game/placement/areas/grid_modifier_so.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/mouse_interaction_utilities.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/grid/tessarel_xz.h"
#include "game/placement/heatmap/grid_heat_map.h"

namespace velkor {
namespace {

// Both events sit at file scope behind static accessors, so a listener can connect without holding
// a manager.
WorldLocal<GridEvent<GridHeatMapManager::OnGridHeatMapReadAllValuesDelegate>> readAllValues;
WorldLocal<GridEvent<GridHeatMapManager::OnGridHeatMapReadValueDelegate>> readValue;

constexpr float SCALE_DONE = 0.01f;  ///< how close the ring's scale must come to its target to take it

// Straight down for a ground grid, along positive z for any other. The vector is scaled to the ray
// length, so it carries reach as well as direction. Cell reading and the ring both use it, which
// keeps them on the same plane.
Vec3 SecondRayDirection(const Ref<Tessarel>& tessarel) {
  return tessarel.As<TessarelXZ>() ? Vec3{0, -1, 0} * GridHeatMapManager::POINTER_RAY_LENGTH
                                   : Vec3{0, 0, 1} * GridHeatMapManager::POINTER_RAY_LENGTH;
}

/// Lying flat on a ground grid, upright against a wall.
Quat FlatOn(const Ref<Tessarel>& tessarel) {
  return tessarel.As<TessarelXZ>() ? Quat::Euler(90, 0, 0) : Quat::Euler(0, 0, 0);
}

// A null definition is logged as "None", so the name is never taken from an empty reference.
void LogValue(const Ref<GridModifierSO>& definition, float value) {
  Log::Info("<color=green><b>Custom Modifier:</b></color> {} ({}): <color=green><b>Value:</b></color> {}",
            definition ? definition->Name() : std::string("None"), "GridModifierSO", value);
}

}  // namespace

GridEvent<GridHeatMapManager::OnGridHeatMapReadAllValuesDelegate>& GridHeatMapManager::OnGridHeatMapReadAllValues() {
  return *readAllValues;
}
GridEvent<GridHeatMapManager::OnGridHeatMapReadValueDelegate>& GridHeatMapManager::OnGridHeatMapReadValue() {
  return *readValue;
}

void GridHeatMapManager::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, enableBrushPainting, brushPrefab, customSurfaceLayerMask, brushFaceSurfaceNormals,
                brushSmoothMoveSpeed, brushSmoothRotationSpeed, brushSmoothScaleSpeed, brushInnerCircleRadius,
                brushOuterCircleRadius, changeBrushRadiusWithInput, brushChangeSmoothness, brushMinimumChangeRadius,
                brushMaximumChangeRadius, enableHeatMapValueReading, heatMapValueReadMethod, specificGridModifierSO);
}

// Registration.

void GridHeatMapManager::Awake() {
  tessarelList.clear();
  gridHeatMapList.clear();
  // This is a quotient, despite the name: radii 1 and 1.5 give 1.5. An inner radius of zero or
  // less gives 0, which SetBrushSize takes to mean that there is no ratio to keep.
  brushInnerAndOuterRadiusDifference = brushInnerCircleRadius > 0 ? brushOuterCircleRadius / brushInnerCircleRadius : 0;
  _gridSystemCreated =
      Tessarel::OnGridSystemCreated().Connect([this](Ref<Tessarel> gridSystem) { OnGridSystemCreated(gridSystem); });
}

void GridHeatMapManager::OnGridSystemCreated(Ref<Tessarel> gridSystem) {
  if (!gridSystem) return;
  // A grid announced twice is kept once, so a toggle reaches it a single time and does not cancel
  // itself out.
  if (std::find(tessarelList.begin(), tessarelList.end(), gridSystem) == tessarelList.end()) {
    tessarelList.push_back(gridSystem);
  }
  const Ref<GridHeatMap> heatMap = gridSystem->GetComponent<GridHeatMap>();
  // A grid without a heat map stays in the first list and still follows the mode; it just receives
  // no painting or switching input.
  if (!heatMap || std::find(gridHeatMapList.begin(), gridHeatMapList.end(), heatMap) != gridHeatMapList.end()) return;
  gridHeatMapList.push_back(heatMap);
  // A new heat map takes the current radii, including any size change made before it registered.
  heatMap->SetPaintBrushInnerCircleRadius(brushInnerCircleRadius);
  heatMap->SetPaintBrushOuterCircleRadius(brushOuterCircleRadius);
}

void GridHeatMapManager::Start() { StartTask(LateStart()); }

Task<> GridHeatMapManager::LateStart() {
  co_await EndOfFrame();
  gridManager = GridManager::Instance;
  // Without a grid manager there is no active grid and no ring, so TryGetPointedCell keeps
  // returning false.
  if (!gridManager) co_return;
  _activeTessarelChanged = gridManager->OnActiveTessarelChanged.Connect(
      [this](Ref<Tessarel> gridSystem) { OnActiveTessarelChanged(gridSystem); });
  activeTessarel = gridManager->GetActiveTessarel();
  if (!enableBrushPainting || !brushPrefab) co_return;
  _brush = Instantiate(brushPrefab, Vec3{}, Quat(), Ref<SceneObject>(&Node()));
  if (!_brush) co_return;
  // Scale is a diameter: an outer radius of 1.5 gives a scale of 3 on each axis.
  _brush->SetLocalScale(Vec3{1, 1, 1} * (2 * brushOuterCircleRadius));
  if (activeTessarel.As<TessarelXZ>()) _brush->SetRotation(Quat::Euler(90, 0, 0));
  // The ring starts hidden; UpdateHeatMapBrush shows it once the mode is on.
  _brush->SetActive(false);
}

void GridHeatMapManager::OnDestroy() {
  // The connected lambdas capture this object, so both connections must end before it goes.
  _gridSystemCreated.Disconnect();
  _activeTessarelChanged.Disconnect();
}

void GridHeatMapManager::OnActiveTessarelChanged(Ref<Tessarel> gridSystem) { activeTessarel = gridSystem; }

// The mode.

void GridHeatMapManager::SetInputToggleHeatMapMode() {
  isHeatMapModeEnabled = !isHeatMapModeEnabled;
  for (const Ref<Tessarel>& tessarel : tessarelList) {
    if (tessarel) tessarel->SetInputToggleHeatMapMode();
  }
}

void GridHeatMapManager::SetInputEnableHeatMapMode() {
  isHeatMapModeEnabled = true;
  for (const Ref<Tessarel>& tessarel : tessarelList) {
    if (tessarel) tessarel->SetInputEnableHeatMapMode();
  }
}

void GridHeatMapManager::SetInputDisableHeatMapMode() {
  isHeatMapModeEnabled = false;
  for (const Ref<Tessarel>& tessarel : tessarelList) {
    if (tessarel) tessarel->SetInputDisableHeatMapMode();
  }
}

// Switching and painting, passed to every heat map.

void GridHeatMapManager::SetInputHeatMapSwitchScroll(Vec2 inputDirection) {
  if (!isHeatMapModeEnabled) return;
  for (const Ref<GridHeatMap>& heatMap : gridHeatMapList) {
    if (heatMap) heatMap->SetInputHeatMapSwitchScroll(inputDirection);
  }
}

void GridHeatMapManager::SetInputHeatMapSwitch(const std::string& heatMapID) {
  if (!isHeatMapModeEnabled) return;
  for (const Ref<GridHeatMap>& heatMap : gridHeatMapList) {
    if (heatMap) heatMap->SetInputHeatMapSwitch(heatMapID);
  }
}

// Stepping is a scroll of one unit along y, so the mode check in the scroll method covers it too.
void GridHeatMapManager::SetInputSwitchNextHeatMap() { SetInputHeatMapSwitchScroll({0, 1}); }

void GridHeatMapManager::SetInputSwitchPreviousHeatMap() { SetInputHeatMapSwitchScroll({0, -1}); }

void GridHeatMapManager::SetInputHeatMapPainting() {
  if (!isHeatMapModeEnabled || !enableBrushPainting) return;
  for (const Ref<GridHeatMap>& heatMap : gridHeatMapList) {
    if (heatMap) heatMap->SetInputHeatMapPainting();
  }
}

void GridHeatMapManager::SetInputHeatMapPaintCancelled() {
  // The mode is not checked here, so a held stroke can still be ended after the mode was switched
  // off mid-press.
  for (const Ref<GridHeatMap>& heatMap : gridHeatMapList) {
    if (heatMap) heatMap->SetInputHeatMapPaintCancelled();
  }
}

// Reading.

void GridHeatMapManager::SetInputReadHeatMapValue() {
  if (!isHeatMapModeEnabled || !enableHeatMapValueReading) return;
  using enum HeatMapValueReadMethod;
  // With Both, the full read comes first and raises its event before the single one. The single
  // read is skipped when no definition is set.
  if (heatMapValueReadMethod == ReadAllValues || heatMapValueReadMethod == Both) ReadAllHeatMapValues();
  if ((heatMapValueReadMethod == ReadSpecificValue || heatMapValueReadMethod == Both) && specificGridModifierSO) {
    ReadSpecificHeatMapValue(specificGridModifierSO);
  }
}

bool GridHeatMapManager::TryGetPointedCell(Int2& cell) const {
  if (!activeTessarel || !gridManager) return false;
  bool direct = false;
  bool found = false;
  Vec3 first;
  const Vec3 point = MouseInteractionUtilities::GetMouseWorldPositionWithCustomSurface(
      customSurfaceLayerMask, gridManager->GetGridSystemLayerMask(), SecondRayDirection(activeTessarel), direct, first,
      found, POINTER_RAY_LENGTH);
  // Off every grid the query hands back the last point it found, whose cell the pointer has left.
  if (!found) return false;
  // The cell is written before the bounds test, so callers may use it only when the result is
  // true.
  cell = activeTessarel->GetActiveGridCellPosition(point);
  return activeTessarel->IsWithinActiveGridBounds(cell);
}

void GridHeatMapManager::ReadAllHeatMapValues() {
  Int2 cell;
  if (!TryGetPointedCell(cell)) return;
  const std::map<Ref<GridModifierSO>, float> values = activeTessarel->GetActiveGridAllCustomModifierValue(cell);
  // Listeners get a reference to a local map, valid only during the call; they must copy what they
  // want to keep.
  OnGridHeatMapReadAllValues()(values);
  for (const auto& [definition, value] : values) LogValue(definition, value);
}

void GridHeatMapManager::ReadSpecificHeatMapValue(Ref<GridModifierSO> definition) {
  Int2 cell;
  if (!TryGetPointedCell(cell)) return;
  const float value = activeTessarel->GetActiveGridCustomModifierValue(cell, definition);
  OnGridHeatMapReadValue()(value);
  LogValue(definition, value);
}

// The brush.

bool GridHeatMapManager::AcceptsBrushSize() const {
  // Requiring the ring means that sizes stay as configured when brush painting is off or no prefab
  // is set.
  return isHeatMapModeEnabled && _brush && changeBrushRadiusWithInput;
}

void GridHeatMapManager::SetInputHeatMapBrushSizeScroll(Vec2 inputDirection) {
  if (!AcceptsBrushSize()) return;
  // The frame time makes a held input change the size at a steady rate: input 1 with smoothness 1
  // over a 0.02 s frame adds 0.02 metres.
  const float change = inputDirection.y * brushChangeSmoothness * Time::Delta();
  brushInnerCircleRadius += change;
  brushOuterCircleRadius += change;
  SetBrushSize();
}

void GridHeatMapManager::SetInputHeatMapBrushSizeIncrease(float amount) {
  if (!AcceptsBrushSize()) return;
  const float change = brushChangeSmoothness * amount * Time::Delta();
  brushInnerCircleRadius += change;
  brushOuterCircleRadius += change;
  SetBrushSize();
}

void GridHeatMapManager::SetInputHeatMapBrushSizeDecrease(float amount) {
  if (!AcceptsBrushSize()) return;
  const float change = brushChangeSmoothness * amount * Time::Delta();
  brushInnerCircleRadius -= change;
  brushOuterCircleRadius -= change;
  SetBrushSize();
}

void GridHeatMapManager::SetBrushSize() {
  const float minimum = brushMinimumChangeRadius;
  // std::clamp needs its lower bound not to exceed the upper one, so a maximum set below the
  // minimum is raised to it.
  const float maximum = std::max(brushMinimumChangeRadius, brushMaximumChangeRadius);
  // The inner radius is derived from the outer one, replacing the sum the caller made. From 1 and
  // 1.5, a change of 0.3 gives an outer radius of 1.8 and an inner one of 1.8 / 1.5 = 1.2, not
  // 1.3.
  const float inner =
      brushInnerAndOuterRadiusDifference > 0 ? brushOuterCircleRadius / brushInnerAndOuterRadiusDifference : 0;
  brushInnerCircleRadius = std::clamp(inner, minimum, maximum);
  brushOuterCircleRadius = std::clamp(brushOuterCircleRadius, minimum, maximum);
  // The running resize is stopped first, otherwise two tasks would pull the ring towards different
  // sizes.
  _scaling.Cancel();
  if (_brush) _scaling = StartTask(SmoothScaleBrush(Vec3{1, 1, 1} * (2 * brushOuterCircleRadius)));
  for (const Ref<GridHeatMap>& heatMap : gridHeatMapList) {
    if (!heatMap) continue;
    heatMap->SetPaintBrushInnerCircleRadius(brushInnerCircleRadius);
    heatMap->SetPaintBrushOuterCircleRadius(brushOuterCircleRadius);
  }
}

// Each frame covers a fraction of the remaining gap, so the steps shrink and the target would not
// be met exactly; within SCALE_DONE it is set outright. From 3 to 4 at speed 10 with 0.02 s
// frames, the scale goes to 3.2, then 3.36. The loop also ends if the ring disappears.
Task<> GridHeatMapManager::SmoothScaleBrush(Vec3 targetScale) {
  const float speed = brushSmoothScaleSpeed;
  while (_brush) {
    const Vec3 scale = _brush->LocalScale();
    if (Distance(scale, targetScale) < SCALE_DONE) {
      _brush->SetLocalScale(targetScale);
      co_return;
    }
    // Holding the fraction to 1 keeps a long frame from overshooting: 0.2 s at speed 10 would
    // otherwise step twice the gap.
    _brush->SetLocalScale(scale + (targetScale - scale) * std::clamp(Time::Delta() * speed, 0.0f, 1.0f));
    co_await NextFrame();
  }
}

void GridHeatMapManager::LateUpdate() { UpdateHeatMapBrush(); }

void GridHeatMapManager::UpdateHeatMapBrush() {
  if (!_brush) return;
  if (_brush->IsActiveSelf() != isHeatMapModeEnabled) _brush->SetActive(isHeatMapModeEnabled);
  if (!isHeatMapModeEnabled) return;
  // An empty custom mask falls back to the grid layers, provided the manager has been found.
  const LayerMask mask =
      customSurfaceLayerMask.bits != 0 || !gridManager ? customSurfaceLayerMask : gridManager->GetGridSystemLayerMask();
  Quat hitRotation;
  const Vec3 hit = MouseInteractionUtilities::GetMouseWorldPosition(mask, SecondRayDirection(activeTessarel),
                                                                    hitRotation, POINTER_RAY_LENGTH);
  const float dt = Time::Delta();
  const Vec3 position = _brush->Position();
  // At speed 35 a 0.02 s frame closes 70 percent of the distance; a frame longer than about 0.029
  // s lands on the hit point at once.
  _brush->SetPosition(position + (hit - position) * std::clamp(dt * brushSmoothMoveSpeed, 0.0f, 1.0f));
  if (!brushFaceSurfaceNormals) {
    _brush->SetRotation(FlatOn(activeTessarel));
    return;
  }
  // The quarter turn is multiplied on the right, so it applies in the hit's own frame; it is the
  // same turn FlatOn gives on a ground grid.
  const Quat target = hitRotation * Quat::Euler(90, 0, 0);
  _brush->SetRotation(Lerp(_brush->Rotation(), target, std::clamp(dt * brushSmoothRotationSpeed, 0.0f, 1.0f)));
}

}  // namespace velkor
