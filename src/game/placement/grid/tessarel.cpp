/*
 * Drives a grid system through its life: Start builds it in four ordered steps and Update
 * refreshes it in eight. It also lists the fields that make up its settings, holds the event that
 * announces a new system, and offers placement calls per object kind that all funnel into one
 * general call.
 */
#include "game/placement/grid/tessarel.h"

#include <limits>

#include "engine/base/random.h"
#include "engine/scene/world_local.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {
namespace {

WorldLocal<GridEvent<Tessarel::OnGridSystemCreatedDelegate>> gridSystemCreated;

}  // namespace

// A new setting must be added to this list by hand, or it will not be among the fields handed
// over.
void Tessarel::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, gridUniqueID, updateInEditor, buildableGridObjectSOList, buildableEdgeObjectSOList,
                buildableCornerObjectSOList, buildableFreeObjectSOList, gridWidth, gridLength, cellSize,
                updateGridPositionRuntime, gridOriginType, updateGridWidthAndLengthRuntime, activeGridMode,
                activeCameraMode, verticalGridsCount, verticalGridHeight, switchVerticalGridWithInput,
                autoDetectVerticalGrid, customSurfaceLayerMask, autoDetectionLayerMask, colliderSizeMultiplier,
                lockColliderAtBottomGrid, displayCanvasGrid, canvasGridSettings, displayObjectGrid, objectGridSettings,
                displayRuntimeTextGrid, runtimeTextGridSettings, displayRuntimeProceduralGrid,
                runtimeProceduralGridSettings);
}

GridEvent<Tessarel::OnGridSystemCreatedDelegate>& Tessarel::OnGridSystemCreated() { return *gridSystemCreated; }

void Tessarel::RaiseOnGridSystemCreated(Ref<Tessarel> tessarel) {
  // Peek may give null, in which case there is nothing to call and the raise has no effect.
  if (const auto* event = gridSystemCreated.Peek()) (*event)(tessarel);
}

void Tessarel::Start() {
  // Comes first because it can turn off display switches that SetupGridVisuals reads. The visuals
  // come last because they are built by walking the levels, and a level not yet in the list would
  // get none.
  RunVisualGridsSafetyChecks();
  SetupVerticalGrids();
  SetupGridCollider();
  SetupGridVisuals();
}

void Tessarel::Update() {
  UpdateGridOrigin();
  UpdateGriCollider();
  UpdateGridOriginType();
  UpdateGridWidthAndLength();
  // Runs after the origin and size steps, so the visuals follow this frame's values. A level
  // change made by the detection step after it shows in the visuals on the next frame.
  UpdateGridVisuals();
  UpdateAutoDetectAndSetVerticalGrid();
  UpdatePlacementKeyHodling();
  UpdateRotationKeyHolding();
}

void Tessarel::SetInputBuildableObjectPlacement(Ref<BuildableObjectSO> buildableObjectSO, Vec3 worldPosition,
                                                FourDirectionalRotation fourDirectionalRotation,
                                                EightDirectionalRotation eightDirectionalRotation, float freeRotation,
                                                bool edgeObjectFlipped, int verticalGridIndex) {
  // Forwards to the longer overload with its first two and last two flags fixed to false.
  SetInputBuildableObjectPlacement(false, false, buildableObjectSO, worldPosition, fourDirectionalRotation,
                                   eightDirectionalRotation, freeRotation, edgeObjectFlipped, verticalGridIndex, false,
                                   false);
}

void Tessarel::SetInputBuildableGridObjectPlacement(Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                                    Vec3 worldPosition, FourDirectionalRotation rotation,
                                                    int verticalGridIndex) {
  // Only the four-way rotation applies to this kind, so North, 0 and false fill the places of the
  // eight-way rotation, free rotation and flip.
  SetInputBuildableObjectPlacement(buildableGridObjectSO, worldPosition, rotation, EightDirectionalRotation::North, 0,
                                   false, verticalGridIndex);
}

void Tessarel::SetInputBuildableEdgeObjectPlacement(Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO,
                                                    Vec3 worldPosition, FourDirectionalRotation rotation, bool flipped,
                                                    int verticalGridIndex) {
  SetInputBuildableObjectPlacement(buildableEdgeObjectSO, worldPosition, rotation, EightDirectionalRotation::North, 0,
                                   flipped, verticalGridIndex);
}

void Tessarel::SetInputBuildableCornerObjectPlacement(Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
                                                      Vec3 worldPosition,
                                                      FourDirectionalRotation fourDirectionalRotation,
                                                      EightDirectionalRotation eightDirectionalRotation,
                                                      float freeRotation, int verticalGridIndex) {
  // Passes all three rotations on and leaves the choice between them to the receiver; only the
  // flip is fixed.
  SetInputBuildableObjectPlacement(buildableCornerObjectSO, worldPosition, fourDirectionalRotation,
                                   eightDirectionalRotation, freeRotation, false, verticalGridIndex);
}

void Tessarel::GenerateRandomSeed() {
  // The whole signed range but its largest value.
  std::int32_t seed = 0;
  do {
    // The cast reinterprets the bits as signed, so negative seeds are normal. A draw of 2147483647
    // is thrown away and repeated, while -2147483648 is kept.
    seed = static_cast<std::int32_t>(Random().NextBits());
  } while (seed == std::numeric_limits<std::int32_t>::max());
  // Only stores the seed. Nodes already built stay as they are until the procedural grid is built
  // again.
  runtimeProceduralGridSettings.seed = seed;
}

}  // namespace velkor
