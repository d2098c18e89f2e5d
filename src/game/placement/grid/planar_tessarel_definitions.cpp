/*
 * Input calls here change two kinds of state. Rotations, flip, spline spacing and the chosen
 * templates are members of this object, while the placement type, closed-spline and end-point
 * settings are written into the active definition itself. Choosing a definition resets the box
 * placement types, stores the definition, settles its template and then raises the change events,
 * in that order. Directional rotations turn one step per input call; free rotation turns in
 * UpdateRotationKeyHolding, by elapsed time while a hold flag is set. The getters substitute a
 * frozen definition's values for the chosen ones.
 */
#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/clock.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/planar_tessarel.h"

// What the next placement will make and how: the active definition, chosen or stepped through the lists, the template
// drawn for it, its placement type, and the rotation and flip chosen for each kind.

namespace velkor {
namespace {

// Each count is the modulus used when stepping a placement type, and the result is cast straight
// to the matching enum. The enum values therefore have to run from 0 to count - 1 without gaps,
// and adding a type means raising its count here.
constexpr int GRID_PLACEMENT_TYPES = 6;
constexpr int EDGE_PLACEMENT_TYPES = 5;
constexpr int CORNER_PLACEMENT_TYPES = 6;
constexpr int FREE_PLACEMENT_TYPES = 3;

// Reduces an input vector to a single step by the sign of y: {0, 0.2} gives 1, {0, -3} gives -1
// and {5, 0} gives 0. The size of y and all of x are ignored.
int StepOf(Vec2 direction) { return direction.y > 0 ? 1 : direction.y < 0 ? -1 : 0; }

}  // namespace

// When the activation key is in use, build mode must already be on; otherwise this call switches
// it on. Nothing changes while an object is being moved. An empty definition is accepted: it skips
// the list check and clears the active definition.
void PlanarTessarel::SetInputActiveBuildableObjectSO(Ref<BuildableObjectSO> buildableObjectSO,
                                                     std::optional<RandomPrefabs> randomPrefab, bool onlyIfInTheLists) {
  if ((useBuildModeActivationKey && activeGridMode != GridMode::BuildMode) || isObjectMoving) return;
  // Each cast succeeds only for its own kind, so a definition is looked up just in the list of
  // that kind. An unlisted one returns before the mode or any other state has been touched.
  if (onlyIfInTheLists && buildableObjectSO) {
    const auto listed = [](const auto& list, const auto& definition) {
      return std::find(list.begin(), list.end(), definition) != list.end();
    };
    if (const auto grid = buildableObjectSO.As<BuildableGridObjectSO>();
        grid && !listed(buildableGridObjectSOList, grid))
      return;
    if (const auto edge = buildableObjectSO.As<BuildableEdgeObjectSO>();
        edge && !listed(buildableEdgeObjectSOList, edge))
      return;
    if (const auto corner = buildableObjectSO.As<BuildableCornerObjectSO>();
        corner && !listed(buildableCornerObjectSOList, corner))
      return;
    if (const auto free = buildableObjectSO.As<BuildableFreeObjectSO>();
        free && !listed(buildableFreeObjectSOList, free))
      return;
  }
  SetActiveGridMode(GridMode::BuildMode, false);
  // Box placement types are reset while the previous definition is still the active one; the new
  // definition is stored only afterwards.
  ResetBoxPlacementTypes();
  activeBuildableObjectSO = buildableObjectSO;
  // A template given by the caller is kept as it is, which lets a particular variant be placed.
  // Without one, a template is drawn at random.
  if (randomPrefab) {
    activeBuildableObjectSORandomPrefab = randomPrefab;
  } else {
    UpdateActiveBuildableObjectSORandomPrefab(activeBuildableObjectSO);
  }
  // Raised last, so listeners that read this object find the new definition and its template
  // already in place.
  RaiseActiveBuildableSOChangeEventsAndMessages(this, activeBuildableObjectSO);
}

// Moves through the four lists as one sequence and then follows the same reset, template and event
// order as a direct choice. A direction with y of 0 still runs all of it, so the same entry can
// get a freshly drawn template.
void PlanarTessarel::SetInputCycleThroughBuildableObjectsSOList(Vec2 direction) {
  if ((useBuildModeActivationKey && activeGridMode != GridMode::BuildMode) || isObjectMoving) return;
  // The mode is switched before the entries are counted, so a call with four empty lists still
  // enters build mode and then returns.
  SetActiveGridMode(GridMode::BuildMode, false);
  const int total = static_cast<int>(buildableGridObjectSOList.size() + buildableEdgeObjectSOList.size() +
                                     buildableCornerObjectSOList.size() + buildableFreeObjectSOList.size());
  if (total == 0) return;
  ResetBoxPlacementTypes();
  // The index must be updated first, because UpdateActiveBuildableObjectSO takes no argument and
  // looks the definition up from it.
  UpdateSelectedBuildableIndex(direction, total);
  UpdateActiveBuildableObjectSO();
  UpdateActiveBuildableObjectSORandomPrefab(activeBuildableObjectSO);
  RaiseActiveBuildableSOChangeEventsAndMessages(this, activeBuildableObjectSO);
}

void PlanarTessarel::SetInputCycleThroughBuildableObjectsSOListUp() {
  SetInputCycleThroughBuildableObjectsSOList({0, 1});
}

void PlanarTessarel::SetInputCycleThroughBuildableObjectsSOListDown() {
  SetInputCycleThroughBuildableObjectsSOList({0, -1});
}

// The index counts from 1, and it stops at the ends rather than wrapping: with 5 entries, stepping
// up from 5 stays at 5 and stepping down from 1 stays at 1. An index of 0 is brought to 1 by an
// upward step. The early return keeps std::clamp from getting an upper bound below its lower one.
void PlanarTessarel::UpdateSelectedBuildableIndex(Vec2 direction, int totalCount) {
  if (totalCount <= 0) return;
  selectedBuildableSOIndex = std::clamp(selectedBuildableSOIndex + StepOf(direction), 1, totalCount);
}

// Treats the lists as laid end to end in the order grid, edge, corner, free, and subtracts the
// sizes of the lists already passed. With 3 grid and 2 edge definitions, position 5 fails p <= 3,
// passes p <= 5 and reads edge entry 5 - 3 - 1 = 1, the second edge. The order of the branches
// must match that of the subtractions.
void PlanarTessarel::UpdateActiveBuildableObjectSO() {
  const int grids = static_cast<int>(buildableGridObjectSOList.size());
  const int edges = static_cast<int>(buildableEdgeObjectSOList.size());
  const int corners = static_cast<int>(buildableCornerObjectSOList.size());
  const int frees = static_cast<int>(buildableFreeObjectSOList.size());
  const int p = selectedBuildableSOIndex;
  // A position outside the joined lists leaves the active definition as it was, and keeps the
  // subscripts below in range.
  if (p < 1 || p > grids + edges + corners + frees) return;
  if (p <= grids) {
    activeBuildableObjectSO = buildableGridObjectSOList[p - 1];
  } else if (p <= grids + edges) {
    activeBuildableObjectSO = buildableEdgeObjectSOList[p - grids - 1];
  } else if (p <= grids + edges + corners) {
    activeBuildableObjectSO = buildableCornerObjectSOList[p - grids - edges - 1];
  } else {
    activeBuildableObjectSO = buildableFreeObjectSOList[p - grids - edges - corners - 1];
  }
}

// Templates.

float PlanarTessarel::CalculateTotalProbability(const BuildableObjectSO& buildableObjectSO) {
  // Weights are added as they stand, without normalizing; a definition with no templates gives 0.
  float total = 0;
  for (const RandomPrefabs& entry : buildableObjectSO.randomPrefabs) total += entry.probability;
  return total;
}

// The caller supplies the point, so no random number is drawn here, unlike in the two methods
// below.
std::optional<RandomPrefabs> PlanarTessarel::SelectPrefabByProbability(const BuildableObjectSO& buildableObjectSO,
                                                                       float point) {
  return RandomPrefabAt(buildableObjectSO.randomPrefabs, point);
}

// Draws templates for any definition and hands them back without changing this object's active
// ones. The secondary result is cleared first, so it holds a value only when an edge definition
// merges with a corner definition.
std::optional<RandomPrefabs> PlanarTessarel::GetUpdatedActiveBuildableObjectSORandomPrefab(
    Ref<BuildableObjectSO> buildableObjectSO, std::optional<RandomPrefabs>& secondaryRandomPrefab) {
  secondaryRandomPrefab.reset();
  if (!buildableObjectSO) return std::nullopt;
  if (const auto edge = buildableObjectSO.As<BuildableEdgeObjectSO>();
      edge && edge->mergeWithBuildableCornerObject && edge->buildableCornerObjectSO) {
    // The corner's template comes from its own list with its own random number, so the edge and
    // corner variants are chosen independently.
    secondaryRandomPrefab = ChooseRandomPrefab(edge->buildableCornerObjectSO->randomPrefabs, Random());
  }
  return ChooseRandomPrefab(buildableObjectSO->randomPrefabs, Random());
}

// The storing counterpart of the method above: results go into the active members. An empty
// definition clears the main template, so none is left over from an earlier choice.
void PlanarTessarel::UpdateActiveBuildableObjectSORandomPrefab(Ref<BuildableObjectSO> buildableObjectSO) {
  if (!buildableObjectSO) {
    activeBuildableObjectSORandomPrefab.reset();
    return;
  }
  activeBuildableObjectSORandomPrefab = ChooseRandomPrefab(buildableObjectSO->randomPrefabs, Random());
  if (const auto edge = buildableObjectSO.As<BuildableEdgeObjectSO>();
      edge && edge->mergeWithBuildableCornerObject && edge->buildableCornerObjectSO) {
    activeSecondaryBuildableObjectSORandomPrefab =
        ChooseRandomPrefab(edge->buildableCornerObjectSO->randomPrefabs, Random());
  }
}

// Placement types.

void PlanarTessarel::SetInputCycleThroughActiveBuildableObjectSOPlacementType(Vec2 direction) {
  // The type being stepped lives on the definition, so there must be an active one. The call is
  // also ignored outside build mode and while an object is being moved.
  if (!activeBuildableObjectSO || activeGridMode != GridMode::BuildMode || isObjectMoving) return;
  const int step = StepOf(direction);
  if (const auto grid = activeBuildableObjectSO.As<BuildableGridObjectSO>()) {
    // A box in progress is finalized before the type changes, so it ends under the type it was
    // started with. This happens even when the step is 0.
    if (IsActiveBuildableGridObjectSOPlacementTypeOneOfTheBoxPlacementTypes()) FinalizeGridObjectBoxPlacement();
    // The index is read from the definition and not from activeBuildableGridObjectSOPlacementType,
    // which finalizing may just have set to SinglePlacement. Stepping therefore continues from the
    // type last selected.
    int type = static_cast<int>(grid->placementType);
    if (step != 0) UpdateSelectedPlacementTypeIndex(direction, GRID_PLACEMENT_TYPES, type);
    // The setter takes a type for every kind but applies the one that matches the active
    // definition, so the three SinglePlacement arguments are fillers with no effect here.
    SetActiveBuildableObjectSOPlacementType(
        static_cast<GridObjectPlacementType>(type), EdgeObjectPlacementType::SinglePlacement,
        CornerObjectPlacementType::SinglePlacement, FreeObjectPlacementType::SinglePlacement);
  } else if (const auto edge = activeBuildableObjectSO.As<BuildableEdgeObjectSO>()) {
    if (IsActiveBuildableEdgeObjectSOPlacementTypeOneOfTheBoxPlacementTypes()) FinalizeEdgeObjectBoxPlacement();
    int type = static_cast<int>(edge->placementType);
    if (step != 0) UpdateSelectedPlacementTypeIndex(direction, EDGE_PLACEMENT_TYPES, type);
    SetActiveBuildableObjectSOPlacementType(
        GridObjectPlacementType::SinglePlacement, static_cast<EdgeObjectPlacementType>(type),
        CornerObjectPlacementType::SinglePlacement, FreeObjectPlacementType::SinglePlacement);
  } else if (const auto corner = activeBuildableObjectSO.As<BuildableCornerObjectSO>()) {
    if (IsActiveBuildableCornerObjectSOPlacementTypeOneOfTheBoxPlacementTypes()) FinalizeCornerObjectBoxPlacement();
    int type = static_cast<int>(corner->placementType);
    if (step != 0) UpdateSelectedPlacementTypeIndex(direction, CORNER_PLACEMENT_TYPES, type);
    SetActiveBuildableObjectSOPlacementType(
        GridObjectPlacementType::SinglePlacement, EdgeObjectPlacementType::SinglePlacement,
        static_cast<CornerObjectPlacementType>(type), FreeObjectPlacementType::SinglePlacement);
  } else if (const auto free = activeBuildableObjectSO.As<BuildableFreeObjectSO>()) {
    // A spline in progress is cancelled, whereas a box of the other kinds is finalized.
    if (activeBuildableFreeObjectSOPlacementType == FreeObjectPlacementType::SplinePlacement) {
      CancelFreeObjectSplinePlacement();
    }
    int type = static_cast<int>(free->placementType);
    if (step != 0) UpdateSelectedPlacementTypeIndex(direction, FREE_PLACEMENT_TYPES, type);
    SetActiveBuildableObjectSOPlacementType(
        GridObjectPlacementType::SinglePlacement, EdgeObjectPlacementType::SinglePlacement,
        CornerObjectPlacementType::SinglePlacement, static_cast<FreeObjectPlacementType>(type));
  }
}

void PlanarTessarel::SetInputCycleThroughActiveBuildableObjectSOPlacementTypeUp() {
  SetInputCycleThroughActiveBuildableObjectSOPlacementType({0, 1});
}

void PlanarTessarel::SetInputCycleThroughActiveBuildableObjectSOPlacementTypeDown() {
  SetInputCycleThroughActiveBuildableObjectSOPlacementType({0, -1});
}

// Wraps around, unlike the definition index. With count 6, index 5 stepped up gives (6 + 5 + 1) %
// 6 = 0, and index 0 stepped down gives (6 + 0 - 1) % 6 = 5. A step of 0 leaves the index
// untouched.
void PlanarTessarel::UpdateSelectedPlacementTypeIndex(Vec2 direction, int count, int& index) {
  if (count <= 0) return;
  const int step = StepOf(direction);
  if (step == 0) return;
  // In C++ the remainder of a negative number is not positive, so the second addition and modulus
  // bring even a far negative index into 0 to count - 1: with count 6, -8 stepped up gives -1,
  // then 5.
  index = ((count + index + step) % count + count) % count;
}

// Changes the definition only; the separate active placement type members keep their values.
void PlanarTessarel::SetActiveBuildableObjectSOPlacementType(GridObjectPlacementType gridObjectPlacementType,
                                                             EdgeObjectPlacementType edgeObjectPlacementType,
                                                             CornerObjectPlacementType cornerObjectPlacementType,
                                                             FreeObjectPlacementType freeObjectPlacementType) {
  if (!activeBuildableObjectSO) return;
  // The definition is shared: every grid system and preview sees the new type.
  if (const auto grid = activeBuildableObjectSO.As<BuildableGridObjectSO>())
    grid->placementType = gridObjectPlacementType;
  if (const auto edge = activeBuildableObjectSO.As<BuildableEdgeObjectSO>())
    edge->placementType = edgeObjectPlacementType;
  if (const auto corner = activeBuildableObjectSO.As<BuildableCornerObjectSO>()) {
    corner->placementType = cornerObjectPlacementType;
  }
  if (const auto free = activeBuildableObjectSO.As<BuildableFreeObjectSO>())
    free->placementType = freeObjectPlacementType;
}

// The type goes back to SinglePlacement before the event is raised, so a listener that reads it
// sees the box as over. The reset also happens when there is no grid manager to notify.
void PlanarTessarel::FinalizeGridObjectBoxPlacement() {
  activeBuildableGridObjectSOPlacementType = GridObjectPlacementType::SinglePlacement;
  if (gridManager) gridManager->RaiseOnGridObjectBoxPlacementFinalized(this);
}

void PlanarTessarel::FinalizeEdgeObjectBoxPlacement() {
  activeBuildableEdgeObjectSOPlacementType = EdgeObjectPlacementType::SinglePlacement;
  RaiseOnEdgeObjectBoxPlacementFinalizedEvent(this);
}

// Follows the same order as the grid version, with the null test on the grid manager made inside
// the event method.
void PlanarTessarel::FinalizeCornerObjectBoxPlacement() {
  activeBuildableCornerObjectSOPlacementType = CornerObjectPlacementType::SinglePlacement;
  RaiseOnCornerObjectBoxPlacementFinalizedEvent(this);
}

// Rotation.

void PlanarTessarel::SetInputBuildableObjectClockwiseRotation(bool invokedByPanelButton) {
  // The hold flag is what keeps free rotation turning in UpdateRotationKeyHolding, so a panel
  // button must not set it. It is set before the definition test, so a key already held takes
  // effect once a definition becomes active.
  if (!invokedByPanelButton) isClockwiseRotationKeyHolding = true;
  if (!activeBuildableObjectSO) return;
  if (activeBuildableObjectSO.Is<BuildableGridObjectSO>()) {
    activeBuildableGridObjectSORotation =
        BuildableGridObjectSO::GetNextDirectionClockwise(activeBuildableGridObjectSORotation);
  } else if (activeBuildableObjectSO.Is<BuildableEdgeObjectSO>()) {
    activeBuildableEdgeObjectSORotation =
        BuildableEdgeObjectSO::GetNextDirectionClockwise(activeBuildableEdgeObjectSORotation);
  } else if (const auto corner = activeBuildableObjectSO.As<BuildableCornerObjectSO>()) {
    // Four-way and eight-way rotations are stored separately, so turning one leaves the other
    // alone. FreeRotation matches neither branch, because it turns over time instead. A frozen
    // definition is not checked for: the stored value still turns, and the getters hide it.
    if (corner->rotationType == CornerObjectRotationType::FourDirectionalRotation) {
      activeBuildableCornerObjectSOFourDirectionalRotation =
          DirectionalRotations::GetNextFourDirectionalDirectionClockwise(
              activeBuildableCornerObjectSOFourDirectionalRotation);
    } else if (corner->rotationType == CornerObjectRotationType::EightDirectionalRotation) {
      activeBuildableCornerObjectSOEightDirectionalRotation =
          DirectionalRotations::GetNextEightDirectionalDirectionClockwise(
              activeBuildableCornerObjectSOEightDirectionalRotation);
    }
  } else if (const auto free = activeBuildableObjectSO.As<BuildableFreeObjectSO>()) {
    if (free->rotationType == FreeObjectRotationType::FourDirectionalRotation) {
      activeBuildableFreeObjectSOFourDirectionalRotation =
          DirectionalRotations::GetNextFourDirectionalDirectionClockwise(
              activeBuildableFreeObjectSOFourDirectionalRotation);
    } else if (free->rotationType == FreeObjectRotationType::EightDirectionalRotation) {
      activeBuildableFreeObjectSOEightDirectionalRotation =
          DirectionalRotations::GetNextEightDirectionalDirectionClockwise(
              activeBuildableFreeObjectSOEightDirectionalRotation);
    }
  }
}

// Mirrors the clockwise method with its own hold flag. Changes to the branches of one, such as a
// new rotation type, need to be made in the other too.
void PlanarTessarel::SetInputBuildableObjectCounterClockwiseRotation(bool invokedByPanelButton) {
  if (!invokedByPanelButton) isCounterClockwiseRotationKeyHolding = true;
  if (!activeBuildableObjectSO) return;
  if (activeBuildableObjectSO.Is<BuildableGridObjectSO>()) {
    activeBuildableGridObjectSORotation =
        BuildableGridObjectSO::GetNextDirectionCounterClockwise(activeBuildableGridObjectSORotation);
  } else if (activeBuildableObjectSO.Is<BuildableEdgeObjectSO>()) {
    activeBuildableEdgeObjectSORotation =
        BuildableEdgeObjectSO::GetNextDirectionCounterClockwise(activeBuildableEdgeObjectSORotation);
  } else if (const auto corner = activeBuildableObjectSO.As<BuildableCornerObjectSO>()) {
    if (corner->rotationType == CornerObjectRotationType::FourDirectionalRotation) {
      activeBuildableCornerObjectSOFourDirectionalRotation =
          DirectionalRotations::GetNextFourDirectionalDirectionCounterClockwise(
              activeBuildableCornerObjectSOFourDirectionalRotation);
    } else if (corner->rotationType == CornerObjectRotationType::EightDirectionalRotation) {
      activeBuildableCornerObjectSOEightDirectionalRotation =
          DirectionalRotations::GetNextEightDirectionalDirectionCounterClockwise(
              activeBuildableCornerObjectSOEightDirectionalRotation);
    }
  } else if (const auto free = activeBuildableObjectSO.As<BuildableFreeObjectSO>()) {
    if (free->rotationType == FreeObjectRotationType::FourDirectionalRotation) {
      activeBuildableFreeObjectSOFourDirectionalRotation =
          DirectionalRotations::GetNextFourDirectionalDirectionCounterClockwise(
              activeBuildableFreeObjectSOFourDirectionalRotation);
    } else if (free->rotationType == FreeObjectRotationType::EightDirectionalRotation) {
      activeBuildableFreeObjectSOEightDirectionalRotation =
          DirectionalRotations::GetNextEightDirectionalDirectionCounterClockwise(
              activeBuildableFreeObjectSOEightDirectionalRotation);
    }
  }
}

// Stops free rotation from turning further; the angle and any directional steps already taken are
// kept.
void PlanarTessarel::SetInputBuildableObjectClockwiseRotationComplete() { isClockwiseRotationKeyHolding = false; }

void PlanarTessarel::SetInputBuildableObjectCounterClockwiseRotationComplete() {
  isCounterClockwiseRotationKeyHolding = false;
}

// Only the sign of y counts, so a large scroll turns a directional object by one step per call.
// Passing false marks the scroll as held input, so free rotation goes on turning until the
// completion call below.
void PlanarTessarel::SetInputBuildableObjectRotationScroll(Vec2 direction) {
  if (direction.y > 0) {
    SetInputBuildableObjectClockwiseRotation(false);
  } else if (direction.y < 0) {
    SetInputBuildableObjectCounterClockwiseRotation(false);
  }
}

// Completion does not say which way the scroll went, so both flags are cleared.
void PlanarTessarel::SetInputBuildableObjectRotationScrollComplete() {
  isClockwiseRotationKeyHolding = false;
  isCounterClockwiseRotationKeyHolding = false;
}

float PlanarTessarel::RotateClockwise(float angle, float speed) {
  angle += speed * Time::Delta();
  if (angle >= 360) angle -= 360;
  return angle;
}

// The mirror case: 10 - 90 * 0.2 = -8, which becomes 352. Exactly 0 is kept, so 0 is in range and
// 360 is not.
float PlanarTessarel::RotateCounterClockwise(float angle, float speed) {
  angle -= speed * Time::Delta();
  if (angle < 0) angle += 360;
  return angle;
}

// Advances the angle by the elapsed time on each call, so it has to run once per frame for the
// speed to hold. Directional rotation types are left alone here, since they already turned when
// the input arrived.
void PlanarTessarel::UpdateRotationKeyHolding() {
  if (!(isClockwiseRotationKeyHolding || isCounterClockwiseRotationKeyHolding) || !activeBuildableObjectSO) return;
  // Clockwise wins when both flags are set.
  const bool clockwise = isClockwiseRotationKeyHolding;
  const auto turn = [clockwise](float angle, float speed) {
    return clockwise ? RotateClockwise(angle, speed) : RotateCounterClockwise(angle, speed);
  };
  if (const auto corner = activeBuildableObjectSO.As<BuildableCornerObjectSO>()) {
    if (corner->rotationType == CornerObjectRotationType::FreeRotation) {
      activeBuildableCornerObjectSOFreeRotation =
          turn(activeBuildableCornerObjectSOFreeRotation, corner->freeRotationSpeed);
    }
  } else if (const auto free = activeBuildableObjectSO.As<BuildableFreeObjectSO>()) {
    if (free->rotationType == FreeObjectRotationType::FreeRotation) {
      activeBuildableFreeObjectSOFreeRotation = turn(activeBuildableFreeObjectSOFreeRotation, free->freeRotationSpeed);
    }
  }
}

// Toggles whatever the active definition is, even a frozen one; the choice then shows again once
// an unfrozen edge definition is active.
void PlanarTessarel::SetInputBuildableEdgeObjectFlip() {
  activeBuildableEdgeObjectSOFlipped = !activeBuildableEdgeObjectSOFlipped;
}

// The rotation getters give a frozen definition's own values.

FourDirectionalRotation PlanarTessarel::GetActiveBuildableGridObjectRotation() {
  // The frozen value is returned without overwriting the member, so the player's chosen rotation
  // comes back when an unfrozen grid definition becomes active.
  if (const auto grid = activeBuildableObjectSO.As<BuildableGridObjectSO>(); grid && grid->freezeRotation) {
    return grid->fourDirectionalRotation;
  }
  return activeBuildableGridObjectSORotation;
}

FourDirectionalRotation PlanarTessarel::GetActiveBuildableEdgeObjectRotation() {
  if (const auto edge = activeBuildableObjectSO.As<BuildableEdgeObjectSO>(); edge && edge->freezeRotation) {
    return edge->fourDirectionalRotation;
  }
  return activeBuildableEdgeObjectSORotation;
}

// The flip has no freeze switch of its own: freezeRotation fixes it along with the edge's
// direction.
bool PlanarTessarel::GetActiveBuildableEdgeObjectFlipped() {
  if (const auto edge = activeBuildableObjectSO.As<BuildableEdgeObjectSO>(); edge && edge->freezeRotation) {
    return edge->isObjectFlipped;
  }
  return activeBuildableEdgeObjectSOFlipped;
}

// The corner and free kinds have one getter per rotation type. None of them checks rotationType,
// so the caller must ask for the one that matches the definition.
FourDirectionalRotation PlanarTessarel::GetActiveBuildableCornerObjectFourDirectionalRotation() {
  if (const auto corner = activeBuildableObjectSO.As<BuildableCornerObjectSO>(); corner && corner->freezeRotation) {
    return corner->fourDirectionalRotation;
  }
  return activeBuildableCornerObjectSOFourDirectionalRotation;
}

EightDirectionalRotation PlanarTessarel::GetActiveBuildableCornerObjectEightDirectionalRotation() {
  if (const auto corner = activeBuildableObjectSO.As<BuildableCornerObjectSO>(); corner && corner->freezeRotation) {
    return corner->eightDirectionalRotation;
  }
  return activeBuildableCornerObjectSOEightDirectionalRotation;
}

// A frozen angle is returned exactly as the definition holds it, without being wrapped into 0 to
// 360.
float PlanarTessarel::GetActiveBuildableCornerObjectFreeRotation() {
  if (const auto corner = activeBuildableObjectSO.As<BuildableCornerObjectSO>(); corner && corner->freezeRotation) {
    return corner->freeRotation;
  }
  return activeBuildableCornerObjectSOFreeRotation;
}

// Free objects keep rotations apart from those of corners, so turning one kind does not change the
// other.
FourDirectionalRotation PlanarTessarel::GetActiveBuildableFreeObjectFourDirectionalRotation() {
  if (const auto free = activeBuildableObjectSO.As<BuildableFreeObjectSO>(); free && free->freezeRotation) {
    return free->fourDirectionalRotation;
  }
  return activeBuildableFreeObjectSOFourDirectionalRotation;
}

EightDirectionalRotation PlanarTessarel::GetActiveBuildableFreeObjectEightDirectionalRotation() {
  if (const auto free = activeBuildableObjectSO.As<BuildableFreeObjectSO>(); free && free->freezeRotation) {
    return free->eightDirectionalRotation;
  }
  return activeBuildableFreeObjectSOEightDirectionalRotation;
}

float PlanarTessarel::GetActiveBuildableFreeObjectFreeRotation() {
  if (const auto free = activeBuildableObjectSO.As<BuildableFreeObjectSO>(); free && free->freezeRotation) {
    return free->freeRotation;
  }
  return activeBuildableFreeObjectSOFreeRotation;
}

// Spline placement and the end-points switch.

void PlanarTessarel::SetInputCycleThroughBuildableFreeObjectSplineSpacing(Vec2 direction) {
  // Works only while a spline is the active placement type of this grid system; having it selected
  // on the definition is not enough.
  const auto free = activeBuildableObjectSO.As<BuildableFreeObjectSO>();
  if (!free || activeBuildableFreeObjectSOPlacementType != FreeObjectPlacementType::SplinePlacement) return;
  // Here the size of y matters, not just its sign. With a delta of 0.02 and a smoothness of 10, t
  // is 0.2, so a y of 1 takes a spacing of 2 to 2.2. Capping t at 1 keeps a long frame from adding
  // more than y itself.
  const float t = std::clamp(Time::Delta() * free->spacingChangeSmoothness, 0.0f, 1.0f);
  // std::clamp needs its lower bound not to exceed the upper one. Taking the larger of the two
  // limits ensures that: a minimum of 2 with a maximum of 1 pins the spacing at 2.
  buildableFreeObjectSplineObjectSpacing =
      std::clamp(buildableFreeObjectSplineObjectSpacing + direction.y * t, free->objectMinSpacingAlongSpline,
                 std::max(free->objectMinSpacingAlongSpline, free->objectMaxSpacingAlongSpline));
}

// The amount is scaled by t before it is added, so 5 with t at 0.2 widens the spacing by 1, not 5.
void PlanarTessarel::SetInputIncreaseBuildableFreeObjectSplineSpacing(float amount) {
  SetInputCycleThroughBuildableFreeObjectSplineSpacing({0, amount});
}

void PlanarTessarel::SetInputDecreaseBuildableFreeObjectSplineSpacing(float amount) {
  SetInputCycleThroughBuildableFreeObjectSplineSpacing({0, -amount});
}

// Goes by the placement type on the definition, not the active member, so it can be set before a
// spline has been started. The setting stays on the definition afterwards.
void PlanarTessarel::SetActiveBuildableFreeObjectSplineConnectionMode(bool closedSpline) {
  if (const auto free = activeBuildableObjectSO.As<BuildableFreeObjectSO>();
      free && free->placementType == FreeObjectPlacementType::SplinePlacement) {
    free->closedSpline = closedSpline;
  }
}

void PlanarTessarel::SetActiveBuildableFreeObjectSplineConnectionModeSwap() {
  if (const auto free = activeBuildableObjectSO.As<BuildableFreeObjectSO>();
      free && free->placementType == FreeObjectPlacementType::SplinePlacement) {
    free->closedSpline = !free->closedSpline;
  }
}

// Applies to grid and corner definitions, whatever their placement type; with an edge or free
// definition active, nothing happens.
void PlanarTessarel::SetActiveBuildableObjectOnlySpawnAtEndPoints(bool onlySpawnAtEndPoints) {
  if (const auto grid = activeBuildableObjectSO.As<BuildableGridObjectSO>())
    grid->spawnOnlyAtEndPoints = onlySpawnAtEndPoints;
  if (const auto corner = activeBuildableObjectSO.As<BuildableCornerObjectSO>()) {
    corner->spawnOnlyAtEndPoints = onlySpawnAtEndPoints;
  }
}

// Flips the value held by the definition, so the result depends on whatever last wrote to it, not
// on a state kept here.
void PlanarTessarel::SetActiveBuildableObjectOnlySpawnAtEndPointsModeSwap() {
  if (const auto grid = activeBuildableObjectSO.As<BuildableGridObjectSO>())
    grid->spawnOnlyAtEndPoints = !grid->spawnOnlyAtEndPoints;
  if (const auto corner = activeBuildableObjectSO.As<BuildableCornerObjectSO>()) {
    corner->spawnOnlyAtEndPoints = !corner->spawnOnlyAtEndPoints;
  }
}

// The event methods from here on only forward to the grid manager and change nothing in this
// object; with no manager the event is dropped.
void PlanarTessarel::RaiseOnCornerObjectBoxPlacementStartedEvent(Ref<Tessarel> tessarel, Vec3 startPosition,
                                                                 CornerObjectPlacementType placementType) {
  if (gridManager) gridManager->RaiseOnCornerObjectBoxPlacementStarted(tessarel, startPosition, placementType);
}

void PlanarTessarel::RaiseOnCornerObjectBoxPlacementUpdatedEvent(Ref<Tessarel> tessarel, Vec3 endPosition) {
  if (gridManager) gridManager->RaiseOnCornerObjectBoxPlacementUpdated(tessarel, endPosition);
}

// FinalizeCornerObjectBoxPlacement calls this after resetting the type, an order that other
// callers should keep.
void PlanarTessarel::RaiseOnCornerObjectBoxPlacementFinalizedEvent(Ref<Tessarel> tessarel) {
  if (gridManager) gridManager->RaiseOnCornerObjectBoxPlacementFinalized(tessarel);
}

void PlanarTessarel::RaiseOnCornerObjectBoxPlacementCancelledEvent(Ref<Tessarel> tessarel) {
  if (gridManager) gridManager->RaiseOnCornerObjectBoxPlacementCancelled(tessarel);
}

// Splines use one event for both the start and each update, whereas corner boxes have two, so the
// placement type is sent every time.
void PlanarTessarel::RaiseOnFreeObjectSplinePlacementStartedAndUpdatedEvent(Ref<Tessarel> tessarel, Vec3 worldPosition,
                                                                            FreeObjectPlacementType placementType) {
  if (gridManager)
    gridManager->RaiseOnFreeObjectSplinePlacementStartedAndUpdated(tessarel, worldPosition, placementType);
}

void PlanarTessarel::RaiseOnFreeObjectSplinePlacementFinalizedEvent(Ref<Tessarel> tessarel) {
  if (gridManager) gridManager->RaiseOnFreeObjectSplinePlacementFinalized(tessarel);
}

void PlanarTessarel::RaiseOnFreeObjectSplinePlacementCancelledEvent(Ref<Tessarel> tessarel) {
  if (gridManager) gridManager->RaiseOnFreeObjectSplinePlacementCancelled(tessarel);
}

}  // namespace velkor
