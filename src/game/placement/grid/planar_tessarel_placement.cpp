/*
 * Turns a placement input into placed objects. A call passes the pointer gate, settles its
 * definition and level, works out position and rotation, then branches by kind of object to the
 * matching Setup method. Single and paint types place at once. Box-family types take three steps:
 * the press stores a start, holding moves the end, and the release enters the same method again
 * with the finalized flag set, which lets it through to the placing. The steps share the active
 * placement types, the box start and end positions and the active level, so the active types must
 * stay set until the release has placed.
 */
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/mouse_interaction_utilities.h"
#include "game/placement/grid/planar_tessarel.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/objects/buildable_object.h"

// The one road of every placement on a grid system: its gates, the position and rotation it takes, the press, hold and
// release of paint and box-family placement and the notices of a placement. The area rule and the reach are in
// planar_tessarel_areas.cpp; the placement of grid objects, singly and in shapes, in planar_tessarel_grid_objects.cpp.
//
// A wall runs all of it as the ground does, on its own plane: its cells across x and y and its depth along -z, its
// second pointer ray along +z and "Tessarel XY: " before its notices. Its one rule of its own is that the pointer's
// position keeps the first surface's depth: only the ground lifts a grid object onto the highest surface under its
// footprint's corners.

namespace velkor {
namespace {

constexpr float SECOND_RAY_LENGTH = 9999;    // metres
// Also serves as the length of the second ray for free objects, whereas the other kinds use the
// shorter one above.
constexpr float POINTER_RAY_LENGTH = 99999;  // metres
constexpr float PROBE_HEIGHT = 1000;         // metres above the first surface that the footprint's probes start from

// Fills the last slot of the edge warning, right after the object's name, which is why it opens in
// the middle of a sentence.
constexpr std::string_view LENGTH_WARNING =
    "<color=orange><b>exceeds the size of the grid cell!</b></color> Using objects larger than the cell size with one "
    "of the Box Placement type may result in unexpected behavior. To resolve this issue, consider one of the "
    "following:\n<color=orange><b>- Increase the grid cell size.</b></color>\n<color=orange><b>- Use a 3D model with a "
    "length that is equal to or smaller than the cell size.</b></color>\n<color=orange><b>- Adjust the Object True "
    "Scale properties in the Buildable Edge Object.</b></color>\n<color=orange><b>- Limit this object placement type "
    "to Single or Paint placement types.</b></color>";

// These three overloads rest on the order of the enumerators: single and paint must come before
// the first box type, and whatever is declared after that type counts as box family. The edge
// family starts at WireBoxPlacement, the other two at BoxPlacement. An enumerator added in the
// wrong place would make a press place at once, or wait for a release.
bool IsBoxFamily(GridObjectPlacementType type) { return type >= GridObjectPlacementType::BoxPlacement; }
bool IsBoxFamily(EdgeObjectPlacementType type) { return type >= EdgeObjectPlacementType::WireBoxPlacement; }
bool IsBoxFamily(CornerObjectPlacementType type) { return type >= CornerObjectPlacementType::BoxPlacement; }

/// An edge's placement type carried over to its merged corner, by name.
CornerObjectPlacementType CornerTypeOf(EdgeObjectPlacementType type) {
  // Mapped name by name instead of by a cast, so the two enums need not share their numbers. The
  // return below the switch catches a value that is no enumerator and treats it as single.
  switch (type) {
    case EdgeObjectPlacementType::SinglePlacement: return CornerObjectPlacementType::SinglePlacement;
    case EdgeObjectPlacementType::PaintPlacement: return CornerObjectPlacementType::PaintPlacement;
    case EdgeObjectPlacementType::WireBoxPlacement: return CornerObjectPlacementType::WireBoxPlacement;
    case EdgeObjectPlacementType::FourDirectionWirePlacement:
      return CornerObjectPlacementType::FourDirectionWirePlacement;
    case EdgeObjectPlacementType::LShapedPlacement: return CornerObjectPlacementType::LShapedPlacement;
  }
  return CornerObjectPlacementType::SinglePlacement;
}

// East and West are quarter turns, which exchange a footprint's width and length: 2 by 3 cells
// become 3 by 2. North and South leave the size as it is.
bool Turned(FourDirectionalRotation rotation) {
  return rotation == FourDirectionalRotation::East || rotation == FourDirectionalRotation::West;
}

/// Puts the active level back as a placement call found it, on every way out of the call.
class VerticalGridRestore {
 public:
  // Must be built before the call switches levels, because the starting index it is given is the
  // one it goes back to.
  VerticalGridRestore(PlanarTessarel& tessarel, int startingIndex, bool isSceneObject)
      : _tessarel(tessarel), _startingIndex(startingIndex), _isSceneObject(isSceneObject) {}
  // A copy would run the destructor's restore a second time, at a moment nobody chose, so copying
  // is ruled out.
  VerticalGridRestore(const VerticalGridRestore&) = delete;
  VerticalGridRestore& operator=(const VerticalGridRestore&) = delete;
  // If the level has moved, it goes back: starting at 1 and placing on 2 ends on 1. If it has not
  // moved, a scene object that used a level other than 0 leaves the grid on level 0: starting at 2
  // and placing on 2 ends on 0. An ordinary placement in that second case leaves the level alone.
  ~VerticalGridRestore() {
    if (_tessarel.GetActiveVerticalGridIndex() != _startingIndex) {
      _tessarel.SetActiveVerticalGrid(_startingIndex);
    } else if (_usedIndex != 0 && _isSceneObject) {
      _tessarel.SetActiveVerticalGrid(0);
    }
  }
  // Records the level the placement really works on, after the -1 default is resolved. The
  // destructor needs it to tell a scene object on level 0 from one higher up.
  void Use(int verticalGridIndex) { _usedIndex = verticalGridIndex; }

 private:
  // Held by reference, so the guard must not outlive the grid; as a local of one of the grid's own
  // methods it does not.
  PlanarTessarel& _tessarel;
  int _startingIndex;
  bool _isSceneObject;
  int _usedIndex = 0;
};

}  // namespace

// The entry.

bool PlanarTessarel::PointerLetsThisGridAct() {
  // Every grid system hears the input; the one under the pointer acts, in build mode when a key must choose it.
  if (!gridManager || !gridManager->GetIsMousePointerOnGrid()) return false;
  if (gridManager->GetActiveTessarel() != Ref<Tessarel>(this)) return false;
  // Without an activation key the mode is not looked at, so a press may come from another mode and
  // switch to build mode by itself.
  return !useBuildModeActivationKey || activeGridMode == GridMode::BuildMode;
}

void PlanarTessarel::SetInputBuildableObjectPlacement(bool isSceneObject, bool invokedInternally,
                                                      Ref<BuildableObjectSO> buildableObjectSO, Vec3 worldPosition,
                                                      FourDirectionalRotation fourDirectionalRotation,
                                                      EightDirectionalRotation eightDirectionalRotation,
                                                      float freeRotation, bool edgeObjectFlipped, int verticalGridIndex,
                                                      bool invokedByFinalizedBoxPlacement,
                                                      bool forceFreeObjectRotation) {
  // The copies of a finished spline stand where the spline put them: neither the pointer's place nor an interface
  // under it has a say, so that a button can finish a spline as a key does.
  const bool alongSpline =
      invokedInternally && invokedByFinalizedBoxPlacement &&
      (buildableObjectSO ? buildableObjectSO : activeBuildableObjectSO).Is<BuildableFreeObjectSO>();
  // The gate reads the grid mode, so it has to run before the next line sets build mode; the other
  // way round, the activation key would no longer decide anything. Scene objects do not depend on
  // the pointer and skip it.
  if (!isSceneObject && !alongSpline && !PointerLetsThisGridAct()) return;
  SetActiveGridMode(GridMode::BuildMode, false);
  isPlacementKeyHolding = true;

  Ref<BuildableObjectSO> definition = buildableObjectSO;
  if (!definition) {
    definition = activeBuildableObjectSO;
    if (!definition) return;
  } else {
    // Makes the given definition the active one before anything is measured, since the position
    // and Setup steps below read the active prefab, rotation and placement type instead of this
    // argument.
    SetInputActiveBuildableObjectSO(definition, std::nullopt, false);
  }

  // Declared ahead of the level switch so that it holds the old level, and as a local so that the
  // many early returns below all restore it.
  VerticalGridRestore restore(*this, activeVerticalGridIndex, isSceneObject);
  const int level = verticalGridIndex == -1 ? activeVerticalGridIndex : verticalGridIndex;
  // The switch comes before the position is worked out, because the lift by vertical grids
  // multiplies by the active level.
  if (level != activeVerticalGridIndex) SetInputVerticalGrid(level);
  restore.Use(level);

  const auto grid = definition.As<BuildableGridObjectSO>();
  const auto edge = definition.As<BuildableEdgeObjectSO>();
  const auto corner = definition.As<BuildableCornerObjectSO>();
  const auto free = definition.As<BuildableFreeObjectSO>();

  // Keeps its default value unless the free object branch below fills it, so copies along a spline
  // and calls from outside pass on a default normal.
  Vec3 surfaceNormal;
  if (invokedInternally) {
    if (!free) {
      worldPosition = AdjustWorldPositionBasedOnCollision(definition);
    } else if (!invokedByFinalizedBoxPlacement) {
      worldPosition = AdjustWorldPositionBasedOnCollisionForFreeObject(free, surfaceNormal);
    }
    TakeRotation(definition, forceFreeObjectRotation, fourDirectionalRotation, eightDirectionalRotation, freeRotation,
                 edgeObjectFlipped);
  }

  // Scene objects leave here, before the distance and interface checks and before the Handle
  // methods, so they never start a box.
  if (isSceneObject) {
    return PlaceSceneObject(definition, worldPosition, fourDirectionalRotation, eightDirectionalRotation, freeRotation,
                            edgeObjectFlipped, surfaceNormal, level);
  }
  // In this method the distance is tested for free objects alone. A spline press is let past, as
  // it adds to a spline and places nothing yet.
  if (free && free->placementType != FreeObjectPlacementType::SplinePlacement &&
      !CheckPlacementDistance(worldPosition)) {
    return;
  }
  if (!alongSpline && MouseInteractionUtilities::IsMousePointerOverUI()) return;

  if (grid) {
    // A call from outside can place single types only: paint and box types need the hold and
    // release steps, which come in as internal calls.
    if (!invokedInternally && grid->placementType != GridObjectPlacementType::SinglePlacement) return;
    HandleGridObjectPlacementType(worldPosition, grid->placementType);
    // A box press ends here after its start is stored. On release the same line is reached with
    // the finalized flag set; the type has not changed, so the Handle call above kept the start,
    // and the placing goes ahead.
    if (IsBoxFamily(activeBuildableGridObjectSOPlacementType) && !invokedByFinalizedBoxPlacement) return;
    SetupBuildableGridObjectPlacement(grid, worldPosition, fourDirectionalRotation, level, false);
  } else if (edge) {
    if (!invokedInternally && edge->placementType != EdgeObjectPlacementType::SinglePlacement) return;
    const bool merged = edge->mergeWithBuildableCornerObject && edge->buildableCornerObjectSO;
    HandleEdgeObjectPlacementType(worldPosition, edge->placementType);
    // The merged corner gets its own active type and its own started notice, yet stores the same
    // start position as the edge. Since its type is derived from the edge's, testing the edge's
    // type on the next line is enough for both.
    if (merged) HandleCornerObjectPlacementType(worldPosition, CornerTypeOf(edge->placementType));
    if (IsBoxFamily(activeBuildableEdgeObjectSOPlacementType) && !invokedByFinalizedBoxPlacement) return;
    SetupBuildableEdgeObjectPlacement(edge, worldPosition, fourDirectionalRotation, edgeObjectFlipped, level, false);
    // With onlyUsedWithGhostObject the corner still follows the press and the drag, but none is
    // placed.
    if (merged && !edge->onlyUsedWithGhostObject) {
      SetupBuildableCornerObjectPlacement(edge->buildableCornerObjectSO, worldPosition, fourDirectionalRotation,
                                          eightDirectionalRotation, freeRotation, level, false, true);
    }
  } else if (corner) {
    if (!invokedInternally && corner->placementType != CornerObjectPlacementType::SinglePlacement) return;
    HandleCornerObjectPlacementType(worldPosition, corner->placementType);
    if (IsBoxFamily(activeBuildableCornerObjectSOPlacementType) && !invokedByFinalizedBoxPlacement) return;
    SetupBuildableCornerObjectPlacement(corner, worldPosition, fourDirectionalRotation, eightDirectionalRotation,
                                        freeRotation, level, false, false);
  } else if (free) {
    if (!invokedInternally && free->placementType != FreeObjectPlacementType::SinglePlacement) return;
    // Finalized calls are the copies of a finished spline. Running the Handle step for them would
    // meet the spline type again and return before anything was placed.
    if (!invokedByFinalizedBoxPlacement) {
      HandleFreeObjectPlacementType(worldPosition, free->placementType);
      if (activeBuildableFreeObjectSOPlacementType == FreeObjectPlacementType::SplinePlacement) return;
    }
    SetupBuildableFreeObjectPlacement(free, worldPosition, fourDirectionalRotation, eightDirectionalRotation,
                                      freeRotation, surfaceNormal, level, false);
  }
}

// Places by kind as the main path does, but without the Handle step and with notices bypassed for
// the object itself. An edge is set up before its merged corner.
void PlanarTessarel::PlaceSceneObject(const Ref<BuildableObjectSO>& definition, Vec3 worldPosition,
                                      FourDirectionalRotation fourDirectionalRotation,
                                      EightDirectionalRotation eightDirectionalRotation, float freeRotation,
                                      bool edgeObjectFlipped, Vec3 surfaceNormal, int level) {
  const auto grid = definition.As<BuildableGridObjectSO>();
  const auto edge = definition.As<BuildableEdgeObjectSO>();
  const auto corner = definition.As<BuildableCornerObjectSO>();
  const auto free = definition.As<BuildableFreeObjectSO>();
  if (grid) {
    SetupBuildableGridObjectPlacement(grid, worldPosition, fourDirectionalRotation, level, true);
  } else if (edge) {
    SetupBuildableEdgeObjectPlacement(edge, worldPosition, fourDirectionalRotation, edgeObjectFlipped, level, true);
    if (edge->mergeWithBuildableCornerObject && edge->buildableCornerObjectSO && !edge->onlyUsedWithGhostObject) {
      SetupBuildableCornerObjectPlacement(edge->buildableCornerObjectSO, worldPosition, fourDirectionalRotation,
                                          eightDirectionalRotation, freeRotation, level, false, true);
    }
  } else if (corner) {
    SetupBuildableCornerObjectPlacement(corner, worldPosition, fourDirectionalRotation, eightDirectionalRotation,
                                        freeRotation, level, true, false);
  } else if (free) {
    SetupBuildableFreeObjectPlacement(free, worldPosition, fourDirectionalRotation, eightDirectionalRotation,
                                      freeRotation, surfaceNormal, level, true);
  }
  // The entry made this definition the active one, so the selection is dropped again here. It has
  // to come last, as the Setup calls still read the active state.
  ResetBuildablesAndGridMode();
}

// The four rotation arguments are both input and output. Those that a kind does not use keep what
// the caller passed: a grid object changes the four-way rotation alone, an edge that and its flip.
// This matters for a merged corner, which receives the eight-way and free values untouched.
void PlanarTessarel::TakeRotation(const Ref<BuildableObjectSO>& definition, bool forceFreeObjectRotation,
                                  FourDirectionalRotation& fourDirectionalRotation,
                                  EightDirectionalRotation& eightDirectionalRotation, float& freeRotation,
                                  bool& edgeObjectFlipped) const {
  const auto grid = definition.As<BuildableGridObjectSO>();
  const auto edge = definition.As<BuildableEdgeObjectSO>();
  const auto corner = definition.As<BuildableCornerObjectSO>();
  const auto free = definition.As<BuildableFreeObjectSO>();
  if (grid) {
    fourDirectionalRotation =
        grid->freezeRotation ? grid->fourDirectionalRotation : activeBuildableGridObjectSORotation;
  } else if (edge) {
    fourDirectionalRotation =
        edge->freezeRotation ? edge->fourDirectionalRotation : activeBuildableEdgeObjectSORotation;
    edgeObjectFlipped = edge->freezeRotation ? edge->isObjectFlipped : activeBuildableEdgeObjectSOFlipped;
  } else if (corner) {
    // Read before freeRotation is written below. A frozen definition wins over a forced value:
    // frozen at 90 with 45 forced gives 90, while unfrozen it gives 45.
    const float chosenFree = forceFreeObjectRotation ? freeRotation : activeBuildableCornerObjectSOFreeRotation;
    fourDirectionalRotation =
        corner->freezeRotation ? corner->fourDirectionalRotation : activeBuildableCornerObjectSOFourDirectionalRotation;
    eightDirectionalRotation = corner->freezeRotation ? corner->eightDirectionalRotation
                                                      : activeBuildableCornerObjectSOEightDirectionalRotation;
    freeRotation = corner->freezeRotation ? corner->freeRotation : chosenFree;
  } else if (free) {
    const float chosenFree = forceFreeObjectRotation ? freeRotation : activeBuildableFreeObjectSOFreeRotation;
    fourDirectionalRotation =
        free->freezeRotation ? free->fourDirectionalRotation : activeBuildableFreeObjectSOFourDirectionalRotation;
    eightDirectionalRotation =
        free->freezeRotation ? free->eightDirectionalRotation : activeBuildableFreeObjectSOEightDirectionalRotation;
    freeRotation = free->freezeRotation ? free->freeRotation : chosenFree;
  }
}

// Press, hold and release.

void PlanarTessarel::UpdatePlacementKeyHodling() {
  if (!isPlacementKeyHolding || !activeBuildableObjectSO) return;
  const auto grid = activeBuildableObjectSO.As<BuildableGridObjectSO>();
  const auto edge = activeBuildableObjectSO.As<BuildableEdgeObjectSO>();
  const auto corner = activeBuildableObjectSO.As<BuildableCornerObjectSO>();
  const auto free = activeBuildableObjectSO.As<BuildableFreeObjectSO>();
  // Both the definition's type and the active type must say paint. The active one is set by the
  // Handle step, which a press reaches only after the gates.
  const bool paint = (grid && grid->placementType == GridObjectPlacementType::PaintPlacement &&
                      activeBuildableGridObjectSOPlacementType == GridObjectPlacementType::PaintPlacement) ||
                     (edge && edge->placementType == EdgeObjectPlacementType::PaintPlacement &&
                      activeBuildableEdgeObjectSOPlacementType == EdgeObjectPlacementType::PaintPlacement) ||
                     (corner && corner->placementType == CornerObjectPlacementType::PaintPlacement &&
                      activeBuildableCornerObjectSOPlacementType == CornerObjectPlacementType::PaintPlacement) ||
                     (free && free->placementType == FreeObjectPlacementType::PaintPlacement &&
                      activeBuildableFreeObjectSOPlacementType == FreeObjectPlacementType::PaintPlacement);
  if (paint) {
    // Each pass while the key is held is a complete internal placement: the empty position and the
    // North rotations are replaced inside, and the null definition and -1 pick the active object
    // and level.
    SetInputBuildableObjectPlacement(false, true, {}, {}, FourDirectionalRotation::North,
                                     EightDirectionalRotation::North, 0, false, -1, false, false);
  }
  if (grid && IsBoxFamily(activeBuildableGridObjectSOPlacementType)) UpdateGridObjectBoxPlacement();
  if (edge && IsBoxFamily(activeBuildableEdgeObjectSOPlacementType)) {
    UpdateEdgeObjectBoxPlacement();
    // Both updates work from the active definition, here the edge, so the corner's update stores
    // the same end position again and adds its own notice.
    if (edge->mergeWithBuildableCornerObject && edge->buildableCornerObjectSO) UpdateCornerObjectBoxPlacement();
  }
  if (corner && IsBoxFamily(activeBuildableCornerObjectSOPlacementType)) UpdateCornerObjectBoxPlacement();
}

void PlanarTessarel::SetInputBuildableObjectPlacementComplete(bool placeMovingObjectOnInputRelease) {
  isPlacementKeyHolding = false;
  const auto internalPlacement = [this](bool finalizing) {
    SetInputBuildableObjectPlacement(false, true, {}, {}, FourDirectionalRotation::North,
                                     EightDirectionalRotation::North, 0, false, -1, finalizing, false);
  };
  // A moved object with a box type needs two calls: this one merely starts a box under the
  // pointer, and the finalizing call below places it there. With a single type this call already
  // places it.
  if (placeMovingObjectOnInputRelease && isObjectMoving) internalPlacement(false);
  if (activeBuildableObjectSO) {
    const auto edge = activeBuildableObjectSO.As<BuildableEdgeObjectSO>();
    if (activeBuildableObjectSO.Is<BuildableGridObjectSO>() && IsBoxFamily(activeBuildableGridObjectSOPlacementType)) {
      // Placing comes before finalizing and before the types are reset, since Setup picks its
      // method by the active type. If the pointer has left the grid or is over the interface, this
      // call places nothing, but the box is still finalized and the types are reset.
      internalPlacement(true);
      FinalizeGridObjectBoxPlacement();
    } else if (edge && IsBoxFamily(activeBuildableEdgeObjectSOPlacementType)) {
      internalPlacement(true);
      FinalizeEdgeObjectBoxPlacement();
      if (edge->mergeWithBuildableCornerObject && edge->buildableCornerObjectSO) FinalizeCornerObjectBoxPlacement();
    } else if (activeBuildableObjectSO.Is<BuildableCornerObjectSO>() &&
               IsBoxFamily(activeBuildableCornerObjectSOPlacementType)) {
      internalPlacement(true);
      FinalizeCornerObjectBoxPlacement();
    }
  }
  // Deselecting waits for the release, so that a paint stroke or a box can finish with its object
  // still selected.
  if (activeBuildableObjectSO && activeBuildableObjectSO->enablePlaceAndDeselect) ResetBuildablesAndGridMode();
  // The Handle methods start a box only when the type changes. If BoxPlacement stayed here, the
  // next press would look like the same drag and keep the old start position.
  activeBuildableGridObjectSOPlacementType = GridObjectPlacementType::SinglePlacement;
  activeBuildableEdgeObjectSOPlacementType = EdgeObjectPlacementType::SinglePlacement;
  activeBuildableCornerObjectSOPlacementType = CornerObjectPlacementType::SinglePlacement;
}

// Called on the press and again on the release of a box. With BoxPlacement, the press finds
// SinglePlacement active, records the new type and stores the start; the release finds the types
// equal and leaves the start alone. The type is recorded first, so listeners to the started notice
// already see it. Other types are simply recorded.
void PlanarTessarel::HandleGridObjectPlacementType(Vec3 worldPosition, GridObjectPlacementType placementType) {
  if (IsBoxFamily(placementType)) {
    if (placementType != activeBuildableGridObjectSOPlacementType) {
      activeBuildableGridObjectSOPlacementType = placementType;
      StartGridObjectBoxPlacement(worldPosition, placementType);
    }
    return;
  }
  activeBuildableGridObjectSOPlacementType = placementType;
}

void PlanarTessarel::HandleEdgeObjectPlacementType(Vec3 worldPosition, EdgeObjectPlacementType placementType) {
  if (IsBoxFamily(placementType)) {
    if (placementType != activeBuildableEdgeObjectSOPlacementType) {
      activeBuildableEdgeObjectSOPlacementType = placementType;
      StartEdgeObjectBoxPlacement(worldPosition, placementType);
    }
    return;
  }
  activeBuildableEdgeObjectSOPlacementType = placementType;
}

// Also runs for the corner merged with an edge, with the type from CornerTypeOf. The corner's
// active type is a separate field, so its start is detected independently of the edge's.
void PlanarTessarel::HandleCornerObjectPlacementType(Vec3 worldPosition, CornerObjectPlacementType placementType) {
  if (IsBoxFamily(placementType)) {
    if (placementType != activeBuildableCornerObjectSOPlacementType) {
      activeBuildableCornerObjectSOPlacementType = placementType;
      StartCornerObjectBoxPlacement(worldPosition, placementType);
    }
    return;
  }
  activeBuildableCornerObjectSOPlacementType = placementType;
}

// A press stores the end beside the start: a press and release in one pass covers the pressed cell alone, not a
// stretch up to wherever the last drag ended.

void PlanarTessarel::StartGridObjectBoxPlacement(Vec3 worldPosition, GridObjectPlacementType placementType) {
  // One pair of positions serves grid, edge and corner boxes alike, so only one drag can be under
  // way on a grid. Both are stored before the notice goes out, so a listener that reads them finds
  // the new values.
  boxPlacementStartPosition = worldPosition;
  boxPlacementEndPosition = worldPosition;
  RaiseOnGridObjectBoxPlacementStartedEvent(this, worldPosition, placementType);
}

void PlanarTessarel::StartEdgeObjectBoxPlacement(Vec3 worldPosition, EdgeObjectPlacementType placementType) {
  boxPlacementStartPosition = worldPosition;
  boxPlacementEndPosition = worldPosition;
  RaiseOnEdgeObjectBoxPlacementStartedEvent(this, worldPosition, placementType);
}

// For a merged corner this writes the same position that the edge's start has just written, so the
// order of the two does not matter.
void PlanarTessarel::StartCornerObjectBoxPlacement(Vec3 worldPosition, CornerObjectPlacementType placementType) {
  boxPlacementStartPosition = worldPosition;
  boxPlacementEndPosition = worldPosition;
  RaiseOnCornerObjectBoxPlacementStartedEvent(this, worldPosition, placementType);
}

namespace {

/// The pointer's point on the grid with the height of the first surface that it met.
Vec3 PointerOnSurface(LayerMask customSurfaces, LayerMask grids, Vec3 secondRayDirection, Vec3& firstHit) {
  bool direct = false;
  // Two points come back and are meant for different uses: callers take the place across the cells
  // from the returned point and the depth from firstHit. The direct flag is required by the call
  // but not used.
  const Vec3 p = MouseInteractionUtilities::GetMouseWorldPositionWithCustomSurface(
      customSurfaces, grids, secondRayDirection, direct, firstHit, POINTER_RAY_LENGTH);
  return p;
}

}  // namespace

// Joins the pointer's place on the plane with the depth of the first surface. On the ground, a
// returned point of (3.2, 0, 7.5) and a first hit of (3.0, 1.5, 7.2) give an end of (3.2, 1.5,
// 7.5). Without a definition or a manager the last end stays.
void PlanarTessarel::UpdateGridObjectBoxPlacement() {
  if (!activeBuildableObjectSO || !gridManager) return;
  Vec3 f;
  const Vec3 p = PointerOnSurface(activeBuildableObjectSO->customSurfaceLayerMask, gridManager->gridSystemLayerMask,
                                  grid_plane::TowardsFirstLevel(Plane(), SECOND_RAY_LENGTH), f);
  boxPlacementEndPosition = grid_plane::Along(Plane(), grid_plane::InPlane(Plane(), p), grid_plane::Depth(Plane(), f));
  RaiseOnGridObjectBoxPlacementUpdatedEvent(this, boxPlacementEndPosition);
}

void PlanarTessarel::UpdateEdgeObjectBoxPlacement() {
  if (!activeBuildableObjectSO || !gridManager) return;
  Vec3 f;
  const Vec3 p = PointerOnSurface(activeBuildableObjectSO->customSurfaceLayerMask, gridManager->gridSystemLayerMask,
                                  grid_plane::TowardsFirstLevel(Plane(), SECOND_RAY_LENGTH), f);
  boxPlacementEndPosition = grid_plane::Along(Plane(), grid_plane::InPlane(Plane(), p), grid_plane::Depth(Plane(), f));
  RaiseOnEdgeObjectBoxPlacementUpdatedEvent(this, boxPlacementEndPosition);
}

// Reads the surface mask of the active definition, which is the edge's when the corner is merged,
// so both boxes end at the same point.
void PlanarTessarel::UpdateCornerObjectBoxPlacement() {
  if (!activeBuildableObjectSO || !gridManager) return;
  Vec3 f;
  const Vec3 p = PointerOnSurface(activeBuildableObjectSO->customSurfaceLayerMask, gridManager->gridSystemLayerMask,
                                  grid_plane::TowardsFirstLevel(Plane(), SECOND_RAY_LENGTH), f);
  boxPlacementEndPosition = grid_plane::Along(Plane(), grid_plane::InPlane(Plane(), p), grid_plane::Depth(Plane(), f));
  RaiseOnCornerObjectBoxPlacementUpdatedEvent(this, boxPlacementEndPosition);
}

// This and the three methods below pass the notice on to the manager. Without one the notice is
// dropped silently, while the stored box positions remain valid.
void PlanarTessarel::RaiseOnGridObjectBoxPlacementStartedEvent(Ref<Tessarel> tessarel, Vec3 startPosition,
                                                               GridObjectPlacementType placementType) {
  if (gridManager) gridManager->RaiseOnGridObjectBoxPlacementStarted(tessarel, startPosition, placementType);
}

void PlanarTessarel::RaiseOnGridObjectBoxPlacementUpdatedEvent(Ref<Tessarel> tessarel, Vec3 endPosition) {
  if (gridManager) gridManager->RaiseOnGridObjectBoxPlacementUpdated(tessarel, endPosition);
}

void PlanarTessarel::RaiseOnGridObjectBoxPlacementFinalizedEvent(Ref<Tessarel> tessarel) {
  if (gridManager) gridManager->RaiseOnGridObjectBoxPlacementFinalized(tessarel);
}

void PlanarTessarel::RaiseOnGridObjectBoxPlacementCancelledEvent(Ref<Tessarel> tessarel) {
  if (gridManager) gridManager->RaiseOnGridObjectBoxPlacementCancelled(tessarel);
}

// Position, distance and areas.

Vec3 PlanarTessarel::AdjustWorldPositionBasedOnCollision(Ref<BuildableObjectSO> buildableObjectSO) {
  // The default position returned here cannot be told from a real point, so a caller has to make
  // sure beforehand that both are present.
  if (!buildableObjectSO || !gridManager) return {};
  const GridPlane plane = Plane();
  Vec3 f;
  const Vec3 p = PointerOnSurface(buildableObjectSO->customSurfaceLayerMask, gridManager->gridSystemLayerMask,
                                  grid_plane::TowardsFirstLevel(plane, SECOND_RAY_LENGTH), f);
  const Vec2 across = grid_plane::InPlane(plane, p);
  const auto grid = buildableObjectSO.As<BuildableGridObjectSO>();
  if (!grid) return grid_plane::Along(plane, across, grid_plane::Depth(plane, f));

  // On the ground, the highest of the custom surfaces under the footprint's four corners. A wall takes the depth of
  // the first surface as it is: what stands in front of it is found by the placed object itself.
  float depth = grid_plane::Depth(plane, f);
  // The footprint cannot be measured without the grid and a chosen prefab; lacking either, the
  // depth of the first surface stands.
  if (plane == GridPlane::XZ && activeGrid && activeBuildableObjectSORandomPrefab) {
    // The probes start from the pointed cell's own position, not from the pointer, so moving
    // within one cell does not change the height found.
    const Vec3 c = activeGrid->GetCellWorldPosition(activeGrid->GetCellPosition(p));
    Int2 size = grid->GetObjectSizeRelativeToCellSize(cellSize, *activeBuildableObjectSORandomPrefab, this);
    // With a cell size of 2, an object of 2 by 3 cells facing East becomes 3 by 2, so w is 6 and l
    // is 4, and the probes stand at offsets (0, 0), (6, 0), (0, 4) and (6, 4).
    if (Turned(activeBuildableGridObjectSORotation)) std::swap(size.x, size.y);
    const Vec2 corner = grid_plane::InPlane(plane, c);
    const float w = cellSize * static_cast<float>(size.x);
    const float l = cellSize * static_cast<float>(size.y);
    const Vec2 corners[] = {corner, corner + Vec2{w, 0}, corner + Vec2{0, l}, corner + Vec2{w, l}};
    // Starting well above the first surface lets a probe find custom surfaces that are higher than
    // the one under the pointer, up to PROBE_HEIGHT more.
    const float startDepth = grid_plane::Depth(plane, f) + PROBE_HEIGHT;
    const Vec3 down = grid_plane::TowardsFirstLevel(plane, 1);
    // Optional, so that finding nothing differs from a surface at height 0, and surfaces below 0
    // can win too.
    std::optional<float> highest;
    for (const Vec2 point : corners) {
      const auto hit = Physics::Raycast({grid_plane::Along(plane, point, startDepth), down}, INF,
                                        {.layers = grid->customSurfaceLayerMask});
      // A corner hanging over nothing is left out: hits at 0, 0.5 and 0.2 with one miss give 0.5.
      if (!hit) continue;
      const float hitDepth = grid_plane::Depth(plane, hit->point);
      if (!highest || hitDepth > *highest) highest = hitDepth;
    }
    if (highest) {
      depth = *highest;
      // Applied only when a probe has hit. A surface at 0.5 with a grid height of 3 on level 2
      // gives 6.5.
      if (grid->raiseObjectWithVerticalGrids) depth += verticalGridHeight * static_cast<float>(activeVerticalGridIndex);
    }
  }
  // Only the depth has been adjusted. The place across the plane is still the pointer's exact
  // point, not snapped to a cell.
  return grid_plane::Along(plane, across, depth);
}

Vec3 PlanarTessarel::AdjustWorldPositionBasedOnCollisionForFreeObject(Ref<BuildableFreeObjectSO> buildableFreeObjectSO,
                                                                      Vec3& surfaceNormal) {
  // Cleared first, so that the early return cannot leave the caller with a normal from somewhere
  // else.
  surfaceNormal = {};
  if (!buildableFreeObjectSO) return {};
  // Free objects may stand on custom surfaces and on grids, so the masks are joined. Without a
  // manager the custom surfaces alone remain.
  const LayerMask grids = gridManager ? gridManager->gridSystemLayerMask : LayerMask{};
  return MouseInteractionUtilities::GetMouseWorldPositionForBuildableFreeObject(
      buildableFreeObjectSO->customSurfaceLayerMask | grids, buildableFreeObjectSO,
      grid_plane::TowardsFirstLevel(Plane(), POINTER_RAY_LENGTH), surfaceNormal, POINTER_RAY_LENGTH);
}

// Notices.

void PlanarTessarel::RaiseBuildableObjectPlacementEventsAndMessages(Ref<Tessarel> tessarel,
                                                                    Ref<BuildableObject> buildableObject,
                                                                    bool byPassEventsAndMessages) {
  // The bypass silences the console only. The manager's notices below go out in either case, so
  // listeners also hear of scene objects and moved objects.
  if (!byPassEventsAndMessages) {
    // The warning does not stop the placement, and it is repeated for each edge placed. It
    // concerns box-family edges whose length is not exactly one cell, such as one spanning 2.
    if (const auto edge = activeBuildableObjectSO.As<BuildableEdgeObjectSO>();
        edge && edge->placementType >= EdgeObjectPlacementType::WireBoxPlacement &&
        activeBuildableObjectSORandomPrefab &&
        edge->GetObjectLengthRelativeToCellSize(cellSize, *activeBuildableObjectSORandomPrefab) != 1) {
      Log::Warning(
          "{}: Placement Type: {}: <color=orange><b>Warning: The length of the Active Buildable Edge "
          "Object</b></color> {} {}",
          LogPrefix(), EnumName(edge->placementType), edge->Name(), LENGTH_WARNING);
    }
    // The object is checked because its name is printed. The notices below are raised with
    // whatever was passed in, null included.
    if (ConsoleMessagesOn(&ConsoleMessagesSettings::onBuildableObjectPlacement) && buildableObject) {
      Log::Info("{}: <color=green><b>Buildable Object Placed!</b></color> {}", LogPrefix(), buildableObject->Name());
    }
  }
  if (!gridManager) return;
  if (gridManager->enableBindableEvents) gridManager->OnBuildableObjectPlacedBindable(tessarel, buildableObject);
  gridManager->RaiseOnBuildableObjectPlaced(tessarel, buildableObject);
}

// Has no bypass argument: the message depends on its console setting alone, and the manager's
// notices follow whenever there is a manager.
void PlanarTessarel::RaiseActiveBuildableSOChangeEventsAndMessages(Ref<Tessarel> tessarel, Int2 cellPosition) {
  if (ConsoleMessagesOn(&ConsoleMessagesSettings::onCellObjectValueChange)) {
    Log::Info("{}: <color=green><b>Cell Object Value Changed!</b></color> Cell Position: ({}, {})", LogPrefix(),
              cellPosition.x, cellPosition.y);
  }
  if (!gridManager) return;
  if (gridManager->enableBindableEvents) gridManager->OnCellObjectValueChangedBindable(tessarel, cellPosition);
  gridManager->RaiseOnCellObjectValueChanged(tessarel, cellPosition);
}

// Setting up a placement by the active placement type.

void PlanarTessarel::SetupBuildableGridObjectPlacement(Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                                       Vec3 worldPosition, FourDirectionalRotation direction,
                                                       int verticalGridIndex, bool byPassEventsAndMessages) {
  // Moving an object sets both ignore arguments and the bypass. A new scene object sets the bypass
  // alone, so it is placed quietly but under the ordinary checks.
  const bool ignore = isObjectMoving;
  const bool bypass = isObjectMoving || byPassEventsAndMessages;
  // Chooses by the active type, not the definition's. The box methods receive no world position;
  // that goes to the single placement alone.
  switch (activeBuildableGridObjectSOPlacementType) {
    case GridObjectPlacementType::BoxPlacement:
      return InitializeBuildableGridObjectBoxPlacement(buildableGridObjectSO, direction, ignore, ignore,
                                                       verticalGridIndex, bypass);
    case GridObjectPlacementType::WireBoxPlacement:
      return InitializeBuildableGridObjectWireBoxPlacement(buildableGridObjectSO, direction, ignore, ignore,
                                                           verticalGridIndex, bypass);
    case GridObjectPlacementType::FourDirectionWirePlacement:
      return InitializeBuildableGridObjectFourDirectionWirePlacement(buildableGridObjectSO, direction, ignore, ignore,
                                                                     verticalGridIndex, bypass);
    case GridObjectPlacementType::LShapedPlacement:
      return InitializeBuildableGridObjectLShapedPlacement(buildableGridObjectSO, direction, ignore, ignore,
                                                           verticalGridIndex, bypass);
    // Painting is a single placement repeated on every pass of the held key, so both share the
    // call below. Leaving out a default lets the compiler warn about an enumerator that has no
    // case.
    case GridObjectPlacementType::SinglePlacement:
    case GridObjectPlacementType::PaintPlacement: break;
  }
  InitializeBuildableGridObjectSinglePlacement(worldPosition, buildableGridObjectSO, direction, ignore, ignore,
                                               verticalGridIndex, bypass);
}

}  // namespace velkor
