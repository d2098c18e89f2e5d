/*
 * Places free objects on a planar grid, one at a time or as a row of copies along a spline. A
 * single placement either goes through a command run by ExecuteAndRecord or, while an object is
 * being moved, straight into the chain that turns the position into a cell, tests bounds and
 * areas, then sets the object up and lists it in its cell. Spline placement gathers knots in
 * members over several calls, and completion walks the finished curve, asks for one placement per
 * step and then clears those members. The active random prefab is shared state too: placements
 * fall back on it and also refresh it.
 */
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_command_invoker.h"
#include "game/placement/grid/grid_commands.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/planar_tessarel.h"
#include "game/placement/objects/buildable_object.h"

// Free objects, which stand anywhere and share their cells, placed singly, by paint, or strewn along a spline that
// the player draws knot by knot.

namespace velkor {
namespace {

/// Below this a tangent has no direction.
constexpr float MIN_TANGENT_SQUARED = 9.9999994e-11f;
/// Of the spline's parameter, past its end.
constexpr float END_TOLERANCE = 1e-4f;

/// Runs a free placement's command through the hub's history, recording it only when an object resulted.
Ref<BuildableFreeObject> ExecuteAndRecord(GridManager* gridManager,
                                          const std::shared_ptr<CommandPlaceBuildableFreeObject>& command) {
  // A null manager or a manager without an invoker still places the object; the command then runs
  // directly and nothing enters the history.
  GridCommandInvoker* invoker = gridManager ? gridManager->GetGridCommandInvoker() : nullptr;
  if (invoker) {
    invoker->ExecuteCommand(command);
  } else {
    command->Execute();
  }
  const Ref<BuildableFreeObject> placed = command->GetBuildableFreeObject();
  // The result is known only after the command has run, so recording comes last, and a refused
  // placement leaves no entry behind.
  if (placed && invoker) invoker->AddCommand(command);
  return placed;
}

}  // namespace

void PlanarTessarel::SetupBuildableFreeObjectPlacement(Ref<BuildableFreeObjectSO> buildableFreeObjectSO,
                                                       Vec3 worldPosition,
                                                       FourDirectionalRotation fourDirectionalRotation,
                                                       EightDirectionalRotation eightDirectionalRotation,
                                                       float freeRotation, Vec3 surfaceNormal, int verticalGridIndex,
                                                       bool byPassEventsAndMessages) {
  // A moved free object keeps the prefab it already has, which overrides the active random one.
  // When nothing is moving, or the moving object is of another kind, original stays empty and the
  // active prefab stands.
  std::optional<RandomPrefabs> randomPrefab = activeBuildableObjectSORandomPrefab;
  const Ref<BuildableFreeObject> original =
      isObjectMoving ? movingBuildableObject.As<BuildableFreeObject>() : Ref<BuildableFreeObject>();
  if (original) randomPrefab = original->GetBuildableObjectSORandomPrefab();
  ExecuteAndRecord(gridManager.Get(), std::make_shared<CommandPlaceBuildableFreeObject>(
                                          this, worldPosition, buildableFreeObjectSO, fourDirectionalRotation,
                                          eightDirectionalRotation, freeRotation, surfaceNormal, randomPrefab, false,
                                          verticalGridIndex, byPassEventsAndMessages, original));
}

// Returns whether an object resulted, and hands that object back through the reference parameter.
// A caller that passes no prefab gets one chosen here.
bool PlanarTessarel::TryInitializeBuildableFreeObjectSinglePlacement(
    Vec3 worldPosition, Ref<BuildableFreeObjectSO> buildableFreeObjectSO,
    FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
    float freeRotation, Vec3 surfaceNormal, bool ignoreCustomConditions, int verticalGridIndex,
    bool byPassEventsAndMessages, Ref<BuildableFreeObject>& spawnnedBuildableFreeObject,
    std::optional<RandomPrefabs> randomPrefab, Ref<BuildableFreeObject> originalBuildableFreeObject) {
  spawnnedBuildableFreeObject = {};
  if (!randomPrefab) {
    std::optional<RandomPrefabs> secondary;
    randomPrefab = GetUpdatedActiveBuildableObjectSORandomPrefab(buildableFreeObjectSO, secondary);
  }
  // The prefab for this placement is already held in the parameter, so refreshing the active one
  // here cannot change what is placed now.
  UpdateActiveBuildableObjectSORandomPrefab(buildableFreeObjectSO);
  // A move bypasses the command, so this function records nothing for it. It also passes true for
  // both ignoreBuildConditions and byPassEventsAndMessages, whatever the caller asked for.
  if (isObjectMoving) {
    InvokeTryPlaceBuildableFreeObjectSinglePlacement(buildableFreeObjectSO, worldPosition, fourDirectionalRotation,
                                                     eightDirectionalRotation, freeRotation, surfaceNormal, true,
                                                     verticalGridIndex, true, spawnnedBuildableFreeObject, randomPrefab,
                                                     originalBuildableFreeObject);
    return static_cast<bool>(spawnnedBuildableFreeObject);
  }
  spawnnedBuildableFreeObject =
      ExecuteAndRecord(gridManager.Get(),
                       std::make_shared<CommandPlaceBuildableFreeObject>(
                           this, worldPosition, buildableFreeObjectSO, fourDirectionalRotation,
                           eightDirectionalRotation, freeRotation, surfaceNormal, randomPrefab, ignoreCustomConditions,
                           verticalGridIndex, byPassEventsAndMessages, originalBuildableFreeObject));
  return static_cast<bool>(spawnnedBuildableFreeObject);
}

// Derives the cell from the world position, then reports the outcome: placement events on success,
// a logged refusal otherwise. The caller learns of a failure only from the empty reference.
void PlanarTessarel::InvokeTryPlaceBuildableFreeObjectSinglePlacement(
    Ref<BuildableFreeObjectSO> buildableFreeObjectSO, Vec3 worldPosition,
    FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
    float freeRotation, Vec3 surfaceNormal, bool ignoreBuildConditions, int verticalGridIndex,
    bool byPassEventsAndMessages, Ref<BuildableFreeObject>& buildableFreeObject,
    std::optional<RandomPrefabs> randomPrefab, Ref<BuildableFreeObject> originalBuildableFreeObject) {
  buildableFreeObject = {};
  const Int2 cell = GetCellPosition(worldPosition, verticalGridIndex);
  if (TryPlaceBuildableFreeObjectSinglePlacement(buildableFreeObjectSO, cell, worldPosition, fourDirectionalRotation,
                                                 eightDirectionalRotation, freeRotation, surfaceNormal,
                                                 ignoreBuildConditions, verticalGridIndex, byPassEventsAndMessages,
                                                 buildableFreeObject, randomPrefab, originalBuildableFreeObject)) {
    RaiseBuildableObjectPlacementEventsAndMessages(this, buildableFreeObject, byPassEventsAndMessages);
    return;
  }
  // Passing on whether the cell lies within the grid lets the log tell a position off the grid
  // from a refusal inside it.
  LogRefusedPlacement(IsWithinGridBounds(cell, verticalGridIndex));
}

// Makes the checks that can refuse a placement before any object is set up. Passing them is not
// enough for true: the setup step may still yield no object, so the result is read from the
// reference.
bool PlanarTessarel::TryPlaceBuildableFreeObjectSinglePlacement(
    Ref<BuildableFreeObjectSO> buildableFreeObjectSO, Int2 cell, Vec3 worldPosition,
    FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
    float freeRotation, Vec3 surfaceNormal, bool ignoreBuildConditions, int verticalGridIndex,
    bool byPassEventsAndMessages, Ref<BuildableFreeObject>& buildableFreeObject,
    std::optional<RandomPrefabs> randomPrefab, Ref<BuildableFreeObject> originalBuildableFreeObject) {
  buildableFreeObject = {};
  GridLevel* level = LevelAt(verticalGridIndex);
  // The order matters: the level must be known to exist before its bounds are asked for.
  if (!level || !buildableFreeObjectSO || !level->IsWithinGridBounds(cell)) return false;
  // No occupancy: free objects never refuse each other.
  const bool allowed = IsAllowedByAreas(
      *buildableFreeObjectSO,
      [&] { return IsFreeObjectEnabledByGridAreaEnablers(*level, buildableFreeObjectSO, cell); },
      [&] { return IsFreeObjectDisabledByGridAreaDisablers(*level, buildableFreeObjectSO, cell); });
  if (!allowed) return false;
  InitializeBuildableFreeObjectPlacement(buildableFreeObjectSO, cell, worldPosition, fourDirectionalRotation,
                                         eightDirectionalRotation, freeRotation, surfaceNormal, ignoreBuildConditions,
                                         verticalGridIndex, byPassEventsAndMessages, buildableFreeObject, randomPrefab,
                                         originalBuildableFreeObject);
  return static_cast<bool>(buildableFreeObject);
}

void PlanarTessarel::InitializeBuildableFreeObjectPlacement(
    Ref<BuildableFreeObjectSO> buildableFreeObjectSO, Int2 cell, Vec3 worldPosition,
    FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
    float freeRotation, Vec3 surfaceNormal, bool, int verticalGridIndex, bool byPassEventsAndMessages,
    Ref<BuildableFreeObject>& buildableFreeObject, std::optional<RandomPrefabs> randomPrefab,
    Ref<BuildableFreeObject> originalBuildableFreeObject) {
  buildableFreeObject = {};
  // The active prefab is the last resort; if that is unset as well, nothing is placed and the
  // reference stays empty.
  if (!randomPrefab) randomPrefab = activeBuildableObjectSORandomPrefab;
  if (!buildableFreeObjectSO || !randomPrefab) return;
  // The original is handed over with the prefab so that a move can put down the existing object
  // again.
  const Ref<BuildableFreeObject> object = ObjectToPlaceOfKind(originalBuildableFreeObject, *randomPrefab);
  if (!object) return;
  // Setup comes before the object is listed in the cell, so code reading the cell data never finds
  // it without its definition, position and rotation.
  object->SetupBuildableFreeObject(this, verticalGridIndex, cellSize, buildableFreeObjectSO, randomPrefab,
                                   worldPosition, cell, fourDirectionalRotation, eightDirectionalRotation, freeRotation,
                                   surfaceNormal);
  buildableFreeObject = object;
  // With no interval between placements, the next random prefab is drawn as soon as this object is
  // set up. A positive interval skips the refresh at this point.
  if (buildableFreeObjectSO->eachPlacementUseRandomPrefab && buildableFreeObjectSO->intervalBetweenEachPlacement <= 0) {
    UpdateActiveBuildableObjectSORandomPrefab(buildableFreeObjectSO);
  }
  // The cell data is held in a local, so the added object reaches the grid only through
  // SetCellData. Appending keeps earlier entries, which is how several free objects share one
  // cell.
  GridCellData data = GetCellData(cell, verticalGridIndex);
  data.GetBuildableFreeObjectData().push_back(object);
  SetCellData(cell, verticalGridIndex, data);
  // Raised after the cell has been written, so a handler that reads the cell already finds the new
  // object.
  if (!byPassEventsAndMessages) RaiseActiveBuildableSOChangeEventsAndMessages(this, cell);
}

// The spline.

void PlanarTessarel::HandleFreeObjectPlacementType(Vec3 worldPosition, FreeObjectPlacementType placementType) {
  activeBuildableFreeObjectSOPlacementType = placementType;
  if (placementType == FreeObjectPlacementType::SplinePlacement) {
    StartAndUpdateFreeObjectSplinePlacement(worldPosition, activeBuildableObjectSO.As<BuildableFreeObjectSO>(),
                                            placementType);
  }
}

// Adds one knot per call. The first call also creates the container object that marks a spline as
// being drawn.
void PlanarTessarel::StartAndUpdateFreeObjectSplinePlacement(Vec3 worldPosition,
                                                             Ref<BuildableFreeObjectSO> buildableFreeObjectSO,
                                                             FreeObjectPlacementType placementType) {
  // An active definition that is not a free one arrives here as null, and then no knot is added.
  if (!buildableFreeObjectSO) return;
  // Knots left without a container belong to no current drawing, so they are dropped before the
  // new one begins.
  if (!buildableFreeObjectSplineContainer) {
    buildableFreeObjectSplineContainer = SceneObject::Create("RuntimeSplineContainer", Ref<SceneObject>(Node()));
    buildableFreeObjectSpline.clear();
  }
  // The first two knots take the definition's base spacing. From the third on the member is left
  // alone, so a spacing changed while drawing survives further knots.
  if (buildableFreeObjectSpline.Knots().size() <= 1) {
    buildableFreeObjectSplineObjectSpacing = buildableFreeObjectSO->objectBaseSpacingAlongSpline;
  }
  buildableFreeObjectSpline.Add(worldPosition, buildableFreeObjectSO->splineTangetMode);
  if (buildableFreeObjectSO->closedSpline) buildableFreeObjectSpline.SetClosed(true);
  RaiseOnFreeObjectSplinePlacementStartedAndUpdatedEvent(this, worldPosition, placementType);
}

// Returns degrees from 0 up to but not including 360, or nothing when the tangent has no usable
// length within the plane, as when it points straight out of it.
std::optional<float> PlanarTessarel::SplineHeading(Vec3 tangent) const {
  // The angle within the plane through which a free object's own turn carries its north onto the tangent, which
  // tells (1, 1) from (-1, 1). On the ground that turn is about +y, clockwise from above; on a wall it is about +z,
  // which seen from in front is counter-clockwise, so east lies at 270 there.
  const Vec2 across = grid_plane::InPlane(Plane(), tangent);
  if (across.LengthSquared() < MIN_TANGENT_SQUARED) return std::nullopt;
  // On the ground a tangent due east gives atan2(1, 0), which is 90. On a wall the sign is
  // flipped, so the same tangent gives -90, and 270 after the wrap below.
  const float east = Plane() == GridPlane::XZ ? across.x : -across.x;
  float degrees = std::atan2(east, across.y) * 180 / std::numbers::pi_v<float>;
  // On the ground (1, 1) gives 45, while (-1, 1) gives -45 and becomes 315.
  if (degrees < 0) degrees += 360;
  // A tiny negative angle plus 360 can round to exactly 360 in a float, so that case is folded
  // back to 0.
  return degrees >= 360 ? 0 : degrees;
}

// Turns the drawn spline into placed copies and then resets the drawing state. It does nothing
// when no spline has been started.
void PlanarTessarel::SetInputBuildableFreeObjectSplinePlacementComplete() {
  if (!buildableFreeObjectSplineContainer && buildableFreeObjectSpline.empty()) return;
  // Only a free definition is laid along a spline.
  const auto free = activeBuildableObjectSO.As<BuildableFreeObjectSO>();
  if (!free) return;
  // The test below is written as a negated comparison so that NaN is refused along with zero and
  // negative values.
  const float spacing = buildableFreeObjectSplineObjectSpacing;
  // Without a forward step the walk along the spline would never end.
  if (!(spacing > 0)) {
    if (ConsoleMessagesOn(&ConsoleMessagesSettings::onBuildableObjectPlacement)) {
      Log::Warning("{}: <color=red><b>Cannot Build Here!</b></color> Spline spacing must be above 0!", LogPrefix());
    }
    // The knots and the container are kept, so completion can be tried again once the spacing is
    // valid.
    return;
  }
  const float length = buildableFreeObjectSpline.GetLength();
  // With a positive interval, handlers receive this event twice per completion: here before the
  // first copy, and again after the cleanup.
  if (free->intervalBetweenEachPlacement > 0) RaiseOnFreeObjectSplinePlacementCancelledEvent(this);
  // The curve is walked by value: a placement may reset the grid system's spline state under it.
  const FreeObjectSpline spline = buildableFreeObjectSpline;
  const bool rotateToSpline = free->objectRotateToSplineDirection;
  // A spacing that divides the length lays a copy on the end knot too, whatever the rounding of the sum of the steps.
  const float step = length > 0 ? spacing / length : 2;
  // A length of 10 with spacing 2.5 gives a step of 0.25 and five copies, at 0, 0.25, 0.5, 0.75
  // and 1. Spacing 3 gives four, the last at 0.9. A spline of no length gets step 2, hence a
  // single copy at its start.
  for (float t = 0; t <= 1 + END_TOLERANCE; t += step) {
    float heading = 0;
    // Where the tangent has no direction, as at coinciding knots, the copy keeps heading 0.
    if (rotateToSpline) heading = SplineHeading(spline.EvaluateTangent(t)).value_or(0);
    // Both stepped rotations stay at north, so the heading alone turns the copy. No result is
    // looked at: a refused copy leaves a gap and the walk goes on.
    SetInputBuildableObjectPlacement(false, true, {}, spline.EvaluatePosition(t), FourDirectionalRotation::North,
                                     EightDirectionalRotation::North, heading, false, -1, true, rotateToSpline);
  }
  // Tested again because a placement during the walk may already have reset the container.
  if (buildableFreeObjectSplineContainer) Destroy(buildableFreeObjectSplineContainer);
  buildableFreeObjectSplineContainer = nullptr;
  // With the container null and the knots gone, a second completion returns at once and the next
  // knot starts a fresh drawing.
  buildableFreeObjectSpline.clear();
  buildableFreeObjectSplineObjectSpacing = free->objectBaseSpacingAlongSpline;
  // Raised once the state is cleared, so handlers see no leftover spline.
  RaiseOnFreeObjectSplinePlacementCancelledEvent(this);
  if (free->enablePlaceAndDeselect) ResetBuildablesAndGridMode();
  // Set last, so single placement is the type in force whatever the reset above did; another
  // spline needs its type chosen again.
  activeBuildableFreeObjectSOPlacementType = FreeObjectPlacementType::SinglePlacement;
}

}  // namespace velkor
