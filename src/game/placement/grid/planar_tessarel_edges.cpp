/*
 * Places edge and corner objects on a planar grid, one at a time or along a dragged shape. Setup
 * picks single or shape placement by the active placement type; both snap the start to the nearest
 * cell corner and wrap each object in a command, run and recorded through the hub's history. The
 * placement steps work out the cells an object touches, check bounds, occupants and area rules for
 * them all, then destroy what is replaced, set the object up and write it into the cell data.
 * Shapes run as tasks that may pause between steps. The random prefab choice passes by reference
 * through this chain, so one placement can hand the next its choice.
 */
#include <algorithm>
#include <memory>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_command_invoker.h"
#include "game/placement/grid/grid_commands.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/placement_shapes.h"
#include "game/placement/grid/planar_tessarel.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/objects/buildable_object.h"

// Edge and corner objects: the corner points that they start or stand at, the cells around them, and their placement
// singly and in shapes, each through a command of the undo history.

namespace velkor {
namespace {

using CornerDirection = CornerObjectCellDirection;

// Looks up the occupant of one category in a cell's edge or corner map. It uses find on a const
// map, so asking about a free slot does not insert an empty entry as operator[] would. A missing
// category and a stored empty reference both come back as an empty reference, which
// AdmitsReplacement takes as free.
template <class Map, class Category>
Ref<BuildableObject> OccupantOf(const Map& map, const Category& category) {
  const auto found = map.find(category);
  return found == map.end() ? Ref<BuildableObject>() : Ref<BuildableObject>(found->second);
}

/// Runs a placement's command through the hub's history, recording it only when an object resulted.
template <class Command, class Result>
void ExecuteAndRecord(GridManager* gridManager, const std::shared_ptr<Command>& command, Result result) {
  // Without a hub, or with a hub that has no invoker, the command still runs through its own
  // Execute. The object is then placed but leaves no history entry, so nothing after this line may
  // assume that an invoker exists.
  GridCommandInvoker* invoker = gridManager ? gridManager->GetGridCommandInvoker() : nullptr;
  if (invoker) {
    invoker->ExecuteCommand(command);
  } else {
    command->Execute();
  }
  // The result is asked for after the run, because the command holds its object only once it has
  // executed. A refused placement yields an empty reference and is not recorded, so the history
  // gets no entry that placed nothing. The argument result is a pointer to the command's getter,
  // which lets edge and corner commands share this helper.
  if (((*command).*result)() && invoker) invoker->AddCommand(command);
}

}  // namespace

// Shared by every kind that occupies cells.

bool PlanarTessarel::AdmitsReplacement(const Ref<BuildableObject>& occupant, bool ignoreReplacement,
                                       std::vector<Ref<BuildableObject>>& replaced) const {
  // A free slot needs no replacement, so it passes before ignoreReplacement is looked at. The
  // order matters: with that flag set, occupied slots are refused but free ones must still be
  // accepted.
  if (!occupant) return true;
  // Despite its name, the flag does not skip the occupancy test. When it is set, any occupant
  // blocks the placement, and nothing is added to the list of objects to destroy.
  if (ignoreReplacement) return false;
  Ref<BuildableObjectDestroyer> destroyer;
  // The destroyer is looked up while checking, not only when destroying, so that a placement is
  // refused up front if there is nothing to remove the occupant with. DestroyReplaced repeats the
  // lookup for itself.
  const bool hasDestroyer = gridManager && gridManager->TryGetBuildableObjectDestroyer(destroyer);
  const Ref<BuildableObjectSO> definition = occupant->GetBuildableObjectSO();
  // An occupant that would stay in the scene once overwritten is no more replaceable than a fixed one.
  if (!definition || !definition->isObjectReplacable || !definition->isObjectDestructable || !hasDestroyer) {
    return false;
  }
  // One object can occupy several of the cells being checked, and each of them reports it. Keeping
  // it once means DestroyReplaced asks for its destruction once: if two cells both name object A
  // and a third names B, the list ends as A, B and not A, A, B. Nothing is destroyed here, so the
  // caller can still drop the list when a later cell refuses.
  if (std::find(replaced.begin(), replaced.end(), occupant) == replaced.end()) replaced.push_back(occupant);
  return true;
}

// Call this only after every check of the placement has passed, since the occupants are gone from
// then on. It returns at once for an empty list, so a placement on free cells never looks up the
// destroyer.
void PlanarTessarel::DestroyReplaced(const std::vector<Ref<BuildableObject>>& replaced) {
  Ref<BuildableObjectDestroyer> destroyer;
  if (replaced.empty() || !gridManager || !gridManager->TryGetBuildableObjectDestroyer(destroyer)) return;
  for (const Ref<BuildableObject>& occupant : replaced) {
    if (occupant) destroyer->SetInputDestroyBuildableObject(occupant, true, false, false);
  }
}

void PlanarTessarel::AdvanceRandomPrefab(const Ref<BuildableObjectSO>& definition, float interval, bool advanceActive,
                                         std::optional<RandomPrefabs>& randomPrefab) {
  if (!definition || !definition->eachPlacementUseRandomPrefab) return;
  std::optional<RandomPrefabs> secondary;
  randomPrefab = GetUpdatedActiveBuildableObjectSORandomPrefab(definition, secondary);
  if (advanceActive && interval <= 0) UpdateActiveBuildableObjectSORandomPrefab(definition);
}

// Writes nothing unless the console setting for placements is on. The flag chooses between the two
// texts, and callers compute it by testing every cell that the object would touch. The colour and
// bold tags are part of the logged string.
void PlanarTessarel::LogRefusedPlacement(bool allCellsInside) const {
  if (!ConsoleMessagesOn(&ConsoleMessagesSettings::onBuildableObjectPlacement)) return;
  Log::Info("{}: <color=red><b>Cannot Build Here!</b></color> {}", LogPrefix(),
            allCellsInside ? "Grid Position Is Occupied!" : "Out of Grid Bounds!");
}

// Corner points.

Vec3 PlanarTessarel::GetClosestCorner(Vec3 worldPosition, Vec3 cellWorldPosition,
                                      CornerDirection& cornerDirection) const {
  // The four corners of the cell are offered in a fixed order, which decides ties in
  // GetNearestCorner: a point equally far from all four gets SouthWest. The list is never empty,
  // so cornerDirection is always written here, whatever value the caller put in it first.
  return GetNearestCorner(
      worldPosition,
      {{GetClosestCorner(cellWorldPosition, CornerDirection::SouthWest), CornerDirection::SouthWest},
       {GetClosestCorner(cellWorldPosition, CornerDirection::SouthEast), CornerDirection::SouthEast},
       {GetClosestCorner(cellWorldPosition, CornerDirection::NorthWest), CornerDirection::NorthWest},
       {GetClosestCorner(cellWorldPosition, CornerDirection::NorthEast), CornerDirection::NorthEast}},
      cornerDirection);
}

// Linear search for the candidate nearest to the point. With no candidates the point itself is
// returned and cornerDirection is left untouched, so callers that may pass an empty list must give
// it a value beforehand.
Vec3 PlanarTessarel::GetNearestCorner(Vec3 worldPosition,
                                      const std::vector<std::pair<Vec3, CornerDirection>>& candidates,
                                      CornerDirection& cornerDirection) {
  if (candidates.empty()) return worldPosition;
  auto best = candidates.begin();
  float bestDistance = Distance(worldPosition, best->first);
  for (auto candidate = candidates.begin() + 1; candidate != candidates.end(); ++candidate) {
    const float distance = Distance(worldPosition, candidate->first);
    // The strict comparison keeps the earlier candidate on a tie. Distances of 3, 1, 1 and 2
    // select the second entry, because the third is not smaller. Using <= would turn the tie order
    // around and change which corner a centred point snaps to.
    if (distance < bestDistance) best = candidate, bestDistance = distance;
  }
  cornerDirection = best->second;
  return best->first;
}

// Gives the world position of one named corner of the cell whose origin is passed in. The corner's
// offset counts whole cells along the two grid axes and is scaled by cellSize: an offset of (1, 0)
// with a cell size of 2 moves 2 units along the first axis and none along the second. The height
// part is 0, so the corner stays level with the cell's origin.
Vec3 PlanarTessarel::GetClosestCorner(Vec3 cellWorldPosition, CornerDirection cornerDirection) const {
  // The range test depends on the order of the enumerators, with NorthEast as the lowest and
  // NorthWest as the highest. A direction added outside that span would be rejected here until the
  // test is widened. A value outside it throws before its offset is looked up.
  if (cornerDirection < CornerDirection::NorthEast || cornerDirection > CornerDirection::NorthWest) {
    throw std::invalid_argument("Invalid CornerObjectCellDirection provided");
  }
  const Int2 offset = corner_cells::CornerOffset(cornerDirection);
  return cellWorldPosition +
         grid_plane::Along(Plane(), {cellSize * static_cast<float>(offset.x), cellSize * static_cast<float>(offset.y)},
                           0);
}

// Turns the corner nearest to the drag's start into an offset from the start cell's origin, so the
// same shift can be used for every other cell of the shape. If the cell starts at 10 along an axis
// and the chosen corner is at 12, the offset is 2, and a shape cell that starts at 16 has its
// point at 18. The chosen corner is also handed back, because the cell maps need it.
Vec3 PlanarTessarel::GetBuildableCornerObjectOffsetForBoxPlacementTypes(Int2 cell, Vec3 startPosition,
                                                                        CornerDirection& cornerDirection) {
  const Vec3 origin = GetActiveGridCellWorldPosition(cell);
  return GetClosestCorner(startPosition, origin, cornerDirection) - origin;
}

// Yields the cells that an edge object touches, each with the side of that cell on which it lies.
// Placement walks this map for its checks and again for writing, so both must be given the same
// map. The length counts cells and comes from the prefab, so two prefabs of one definition may
// cover different cells.
EdgeCellMap PlanarTessarel::GetEdgeObjectCellPositionDictionary(CellPositionXZ originCell,
                                                                CornerDirection cornerDirection,
                                                                FourDirectionalRotation rotation, int length) {
  return corner_cells::EdgeObjectCells(originCell.AsPair(), cornerDirection, rotation, length);
}

// Yields the cells that meet at the corner point, each with the corner of that cell which the
// point forms. Unlike the edge version it takes neither rotation nor length: turning a corner
// object does not change the cells it occupies.
CornerCellMap PlanarTessarel::GetCornerObjectCellPositionDictionary(CellPositionXZ originCell,
                                                                    CornerDirection cornerDirection) {
  return corner_cells::CornerObjectCells(originCell.AsPair(), cornerDirection);
}

// Edge objects: setting up by the active placement type.

void PlanarTessarel::SetupBuildableEdgeObjectPlacement(Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO,
                                                       Vec3 worldPosition, FourDirectionalRotation direction,
                                                       bool isFlipped, int verticalGridIndex,
                                                       bool byPassEventsAndMessages) {
  // An object being moved is placed under stricter and quieter terms: the flag goes on as
  // ignoreReplacement, so an occupied slot refuses it instead of being cleared, and as the bypass,
  // so events and messages are held back even if the caller did not ask for that.
  const bool ignore = isObjectMoving;
  const bool bypass = isObjectMoving || byPassEventsAndMessages;
  switch (activeBuildableEdgeObjectSOPlacementType) {
    case EdgeObjectPlacementType::WireBoxPlacement:
      return InitializeBuildableEdgeObjectWireBoxPlacement(worldPosition, buildableEdgeObjectSO, direction, isFlipped,
                                                           ignore, ignore, verticalGridIndex, bypass);
    case EdgeObjectPlacementType::FourDirectionWirePlacement:
      return InitializeBuildableEdgeObjectFourDirectionWirePlacement(
          worldPosition, buildableEdgeObjectSO, direction, isFlipped, ignore, ignore, verticalGridIndex, bypass);
    case EdgeObjectPlacementType::LShapedPlacement:
      return InitializeBuildableEdgeObjectLShapedPlacement(worldPosition, buildableEdgeObjectSO, direction, isFlipped,
                                                           ignore, ignore, verticalGridIndex, bypass);
    // Painting places one object per call, just like a single placement, so both leave the switch
    // for the call below. The shape cases return from inside it.
    case EdgeObjectPlacementType::SinglePlacement:
    case EdgeObjectPlacementType::PaintPlacement: break;
  }
  InitializeBuildableEdgeObjectSinglePlacement(worldPosition, buildableEdgeObjectSO, direction, isFlipped, ignore,
                                               ignore, verticalGridIndex, bypass);
}

// Snaps the position to the nearest corner of the cell under it and places one edge from there.
// The snapped point itself is passed as the position with a zero offset, whereas the shape path
// passes the cell's origin and a separate offset. The outcome is not reported; callers that need
// the object use TryInitializeBuildableEdgeObjectSinglePlacement.
void PlanarTessarel::InitializeBuildableEdgeObjectSinglePlacement(Vec3 worldPosition,
                                                                  Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO,
                                                                  FourDirectionalRotation direction, bool isFlipped,
                                                                  bool ignoreCustomConditions, bool ignoreReplacement,
                                                                  int verticalGridIndex, bool byPassEventsAndMessages) {
  std::optional<RandomPrefabs> randomPrefab = activeBuildableObjectSORandomPrefab;
  const Int2 originCell = GetCellPosition(worldPosition, verticalGridIndex);
  CornerDirection corner = CornerDirection::SouthWest;
  const Vec3 start = GetClosestCorner(worldPosition, GetActiveGridCellWorldPosition(originCell), corner);
  // While moving, the existing object is handed over so that it can be put down again instead of a
  // new one being made. The cast gives an empty reference when the moved object is not an edge,
  // and the placement then makes a new object.
  const Ref<BuildableEdgeObject> original =
      isObjectMoving ? movingBuildableObject.As<BuildableEdgeObject>() : Ref<BuildableEdgeObject>();
  // A moved object keeps the prefab it was made from. Its length, and with it the cells it covers,
  // is worked out from that prefab, so the currently active choice could claim the wrong cells.
  if (original) randomPrefab = original->GetBuildableObjectSORandomPrefab();
  ExecuteAndRecord(
      gridManager.Get(),
      std::make_shared<CommandPlaceBuildableEdgeObject>(
          this, originCell, start, Vec3{}, buildableEdgeObjectSO, direction, isFlipped, corner, randomPrefab,
          ignoreCustomConditions, ignoreReplacement, verticalGridIndex, byPassEventsAndMessages, original),
      &CommandPlaceBuildableEdgeObject::GetBuildableEdgeObject);
}

// Places one edge and reports both the object and the random prefab to use next. The return value
// is true exactly when the spawned reference is set. The moved object, if there is one, must be
// passed in by the caller; this method does not fetch movingBuildableObject itself.
bool PlanarTessarel::TryInitializeBuildableEdgeObjectSinglePlacement(
    Vec3 worldPosition, Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO, FourDirectionalRotation direction,
    bool isFlipped, bool ignoreCustomConditions, bool ignoreReplacement, int verticalGridIndex,
    bool byPassEventsAndMessages, Ref<BuildableEdgeObject>& spawnnedBuildableEdgeObject,
    std::optional<RandomPrefabs>& randomPrefab, Ref<BuildableEdgeObject> originalBuildableEdgeObject) {
  spawnnedBuildableEdgeObject = {};
  // An empty prefab is filled in first, because the placement step gives up without a message when
  // there is none. A prefab supplied by the caller is kept, so a chosen variant can be forced.
  if (!randomPrefab) {
    std::optional<RandomPrefabs> secondary;
    randomPrefab = GetUpdatedActiveBuildableObjectSORandomPrefab(buildableEdgeObjectSO, secondary);
  }
  const Int2 originCell = GetCellPosition(worldPosition, verticalGridIndex);
  CornerDirection corner = CornerDirection::SouthWest;
  const Vec3 start = GetClosestCorner(worldPosition, GetActiveGridCellWorldPosition(originCell), corner);
  // During a move the placement is called directly and not through a command, so no history entry
  // is made for it. The prefab reference is passed straight on here; in the command path below it
  // has to be read back from the command.
  if (isObjectMoving) {
    InvokeTryPlaceBuildableEdgeObjectSinglePlacement(originCell, buildableEdgeObjectSO, direction, isFlipped,
                                                     randomPrefab, start, corner, ignoreCustomConditions,
                                                     ignoreReplacement, verticalGridIndex, byPassEventsAndMessages,
                                                     spawnnedBuildableEdgeObject, Vec3{}, originalBuildableEdgeObject);
    return static_cast<bool>(spawnnedBuildableEdgeObject);
  }
  const auto command = std::make_shared<CommandPlaceBuildableEdgeObject>(
      this, originCell, start, Vec3{}, buildableEdgeObjectSO, direction, isFlipped, corner, randomPrefab,
      ignoreCustomConditions, ignoreReplacement, verticalGridIndex, byPassEventsAndMessages,
      originalBuildableEdgeObject);
  // The object and the prefab are read only after the command has run. Reading them earlier would
  // give the state before the placement, and the caller would report a failure for an object that
  // exists.
  ExecuteAndRecord(gridManager.Get(), command, &CommandPlaceBuildableEdgeObject::GetBuildableEdgeObject);
  spawnnedBuildableEdgeObject = command->GetBuildableEdgeObject();
  randomPrefab = command->GetBuildableObjectSORandomPrefab();
  return static_cast<bool>(spawnnedBuildableEdgeObject);
}

// Works out the touched cells, tries the placement, and then either raises the placement events or
// logs the refusal. There is no return value: an empty buildableEdgeObject means that nothing was
// placed. The reference is cleared first so that an object left from an earlier call cannot be
// taken for a success.
void PlanarTessarel::InvokeTryPlaceBuildableEdgeObjectSinglePlacement(
    Int2 originCellPosition, Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO, FourDirectionalRotation direction,
    bool isFlipped, std::optional<RandomPrefabs>& randomPrefab, Vec3 cellWorldPosition,
    CornerDirection cornerObjectCellDirection, bool, bool ignoreReplacement, int verticalGridIndex,
    bool byPassEventsAndMessages, Ref<BuildableEdgeObject>& buildableEdgeObject, Vec3 edgeOffset,
    Ref<BuildableEdgeObject> originalBuildableEdgeObject) {
  buildableEdgeObject = {};
  // Without a definition or a prefab the length cannot be worked out, so the method ends here.
  // This case logs nothing, unlike a refusal by the grid.
  if (!buildableEdgeObjectSO || !randomPrefab) return;
  const int length = buildableEdgeObjectSO->GetObjectLengthRelativeToCellSize(cellSize, *randomPrefab);
  const EdgeCellMap cells = GetEdgeObjectCellPositionDictionary(CellPositionXZ(originCellPosition),
                                                                cornerObjectCellDirection, direction, length);
  if (TryPlaceBuildableEdgeObjectSinglePlacement(cells, cellWorldPosition, edgeOffset, buildableEdgeObjectSO,
                                                 cornerObjectCellDirection, direction, isFlipped, randomPrefab, false,
                                                 ignoreReplacement, verticalGridIndex, byPassEventsAndMessages,
                                                 buildableEdgeObject, originalBuildableEdgeObject)) {
    // Raised once for the whole object, after all of its cells have been written. The notices per
    // cell come earlier, from InitializeBuildableEdgeObjectPlacement. The bypass flag is passed
    // along and not tested here.
    RaiseBuildableObjectPlacementEventsAndMessages(this, buildableEdgeObject, byPassEventsAndMessages);
    return;
  }
  LogRefusedPlacement(std::all_of(cells.begin(), cells.end(), [&](const auto& entry) {
    return IsWithinGridBounds(entry.first, verticalGridIndex);
  }));
}

// Checks everything first and changes the grid only afterwards: bounds, then occupants, then area
// rules, and only then destruction and placement. Keep this order when adding a check, since a
// refusal after DestroyReplaced would have cost the old objects without placing the new one.
bool PlanarTessarel::TryPlaceBuildableEdgeObjectSinglePlacement(
    const EdgeCellMap& cellMap, Vec3 modifiedCellWorldPosition, Vec3 edgeOffset,
    Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO, CornerDirection cornerObjectCellDirection,
    FourDirectionalRotation direction, bool isFlipped, std::optional<RandomPrefabs>& randomPrefab,
    bool ignoreBuildConditions, bool ignoreReplacement, int verticalGridIndex, bool byPassEventsAndMessages,
    Ref<BuildableEdgeObject>& buildableEdgeObject, Ref<BuildableEdgeObject> originalBuildableEdgeObject) {
  buildableEdgeObject = {};
  // The level is looked up by index and may be missing; that, a missing definition or an empty
  // cell map ends the attempt before anything is touched.
  GridLevel* level = LevelAt(verticalGridIndex);
  if (!level || !buildableEdgeObjectSO || cellMap.empty()) return false;

  // An edge on the level's border also belongs to a neighbour cell outside, so not every cell has
  // to be inside. The loops that read and write cell data therefore skip the outside ones.
  if (!corner_cells::EdgeLiesOnLevel(cellMap, [&](Int2 cell) { return level->IsWithinGridBounds(cell); })) return false;

  // Every edge first: only a placement that may go on whole replaces anything.
  const auto& category = buildableEdgeObjectSO->buildableEdgeObjectCategorySO;
  // Collects the occupants that would have to go. Occupancy is kept per category and per side, so
  // an object of another category on the same edge is neither found nor replaced. If any cell
  // refuses, the list is dropped with the function's return and its objects stay.
  std::vector<Ref<BuildableObject>> replaced;
  bool refused = false;
  for (const auto& [cell, side] : cellMap) {
    if (!level->IsWithinGridBounds(cell)) continue;
    GridCellData data = GetCellData(cell, verticalGridIndex);
    if (!AdmitsReplacement(OccupantOf(data.GetBuildableEdgeObjectData(side), category), ignoreReplacement, replaced))
      refused = true;
  }
  if (refused) return false;
  // The area rules are asked for every touched cell, including those outside the level that the
  // other loops skip. The two questions are passed as lambdas, which leaves it to IsAllowedByAreas
  // whether each is asked at all. One cell that is not allowed refuses the whole edge, and nothing
  // has been destroyed by then.
  for (const auto& [cell, side] : cellMap) {
    const bool allowed = IsAllowedByAreas(
        *buildableEdgeObjectSO,
        [&] { return IsEdgeObjectEnabledByGridAreaEnablers(*level, buildableEdgeObjectSO, cell, side); },
        [&] { return IsEdgeObjectDisabledByGridAreaDisablers(*level, buildableEdgeObjectSO, cell, side); });
    if (!allowed) return false;
  }
  // The old occupants are destroyed before the new object is written into the same category slots.
  // In the other order, a removal would still be running against slots that already hold the new
  // object.
  DestroyReplaced(replaced);
  InitializeBuildableEdgeObjectPlacement(cellMap, modifiedCellWorldPosition, edgeOffset, buildableEdgeObjectSO,
                                         cornerObjectCellDirection, direction, isFlipped, randomPrefab,
                                         ignoreBuildConditions, verticalGridIndex, byPassEventsAndMessages,
                                         buildableEdgeObject, originalBuildableEdgeObject);
  return static_cast<bool>(buildableEdgeObject);
}

// Supplies the object to set up: the moved original if it is still active in the scene, otherwise
// a fresh copy of the prefab. The copy is made at the zero position with a default rotation, since
// its real place is given by the setup call that follows. The result is empty when nothing could
// be made or when the copy carries no placed object.
Ref<BuildableObject> PlanarTessarel::ObjectToPlace(const Ref<BuildableObject>& original,
                                                   const RandomPrefabs& randomPrefab) {
  // An object taken off earlier in this frame still exists until the frame ends, but out of the scene: it is not put
  // back, a new one is made.
  if (original && original->Node().IsActive()) return original;
  const Ref<SceneObject> made = Instantiate(randomPrefab.objectPrefab, Vec3{}, Quat());
  if (!made) return {};
  const Ref<BuildableObject> object = made->GetComponent<BuildableObject>();
  // A copy without the expected component is of no use and would be left standing at the zero
  // position, so it is removed at once. The log line comes first because it needs the copy's name.
  // The empty reference then falls through to the return.
  if (!object) {
    Log::Error("{}: the template {} carries no placed object", LogPrefix(), made->Name());
    DestroyImmediate(made);
  }
  return object;
}

/// Of the kind wanted, or none, the made copy taken away again.
template <class Kind>
Ref<Kind> PlanarTessarel::ObjectToPlaceOfKind(const Ref<Kind>& original, const RandomPrefabs& randomPrefab) {
  // Only a fresh copy can fail the kind test below. An original that is passed in is already a
  // reference to Kind, so the branch that destroys the object never meets a moved one.
  const Ref<BuildableObject> object = ObjectToPlace(original, randomPrefab);
  if (!object || object.Is<Kind>()) return object.As<Kind>();
  Log::Error("{}: the template {} carries a placed object of another kind", LogPrefix(), object->Name());
  DestroyImmediate(Ref<SceneObject>(object->Node()));
  return {};
}

// The template's body is in a source file, so other source files can link only against the kinds
// instantiated explicitly here. The grid and free kinds are listed although the code below uses
// only edges and corners. A further kind needs its own line, or its use elsewhere fails at link
// time.
template Ref<BuildableGridObject> PlanarTessarel::ObjectToPlaceOfKind(const Ref<BuildableGridObject>&,
                                                                      const RandomPrefabs&);
template Ref<BuildableEdgeObject> PlanarTessarel::ObjectToPlaceOfKind(const Ref<BuildableEdgeObject>&,
                                                                      const RandomPrefabs&);
template Ref<BuildableCornerObject> PlanarTessarel::ObjectToPlaceOfKind(const Ref<BuildableCornerObject>&,
                                                                        const RandomPrefabs&);
template Ref<BuildableFreeObject> PlanarTessarel::ObjectToPlaceOfKind(const Ref<BuildableFreeObject>&,
                                                                      const RandomPrefabs&);

// Makes or takes over the object, sets it up and enters it in the cells. It does no checking of
// bounds, occupants or areas, and overwrites whatever the category slot holds, so it must come
// after the checks in TryPlaceBuildableEdgeObjectSinglePlacement. The out reference stays empty if
// no object could be had, and the cells are then left alone.
void PlanarTessarel::InitializeBuildableEdgeObjectPlacement(
    const EdgeCellMap& cellMap, Vec3 worldPosition, Vec3 edgeOffset, Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO,
    CornerDirection cornerObjectCellDirection, FourDirectionalRotation direction, bool isFlipped,
    std::optional<RandomPrefabs>& randomPrefab, bool, int verticalGridIndex, bool byPassEventsAndMessages,
    Ref<BuildableEdgeObject>& buildableEdgeObject, Ref<BuildableEdgeObject> originalBuildableEdgeObject) {
  buildableEdgeObject = {};
  if (!buildableEdgeObjectSO || !randomPrefab) return;
  const Ref<BuildableEdgeObject> object = ObjectToPlaceOfKind(originalBuildableEdgeObject, *randomPrefab);
  if (!object) return;
  // The object receives its complete footprint, including cells outside the level, as a list of
  // cells and a map from each cell to its side. Only the writing loop further down leaves the
  // outside cells out.
  std::vector<Int2> cells;
  std::map<Int2, EdgeObjectCellDirection> sides;
  for (const auto& [cell, side] : cellMap) cells.push_back(cell), sides[cell] = side;
  object->SetupBuildableEdgeObject(this, verticalGridIndex, cellSize, buildableEdgeObjectSO, randomPrefab,
                                   worldPosition, edgeOffset, cells, sides, cornerObjectCellDirection, direction,
                                   isFlipped);
  buildableEdgeObject = object;

  // This runs after the setup, so the object is given the prefab it was made from and the caller
  // gets the choice for the next placement. Done earlier, the object would record a prefab that is
  // not its own. For edges the stored active choice may move on too.
  AdvanceRandomPrefab(buildableEdgeObjectSO, buildableEdgeObjectSO->intervalBetweenEachPlacement, true, randomPrefab);
  GridLevel* level = LevelAt(verticalGridIndex);
  const auto& category = buildableEdgeObjectSO->buildableEdgeObjectCategorySO;
  for (const auto& [cell, side] : cellMap) {
    if (!level || !level->IsWithinGridBounds(cell)) continue;
    // The cell data is changed in a local variable and then handed back through SetCellData. The
    // notice for the cell follows the write, so whoever reacts to it finds the new object already
    // entered.
    GridCellData data = GetCellData(cell, verticalGridIndex);
    data.GetBuildableEdgeObjectData(side)[category] = object;
    SetCellData(cell, verticalGridIndex, data);
    if (!byPassEventsAndMessages) RaiseActiveBuildableSOChangeEventsAndMessages(this, cell);
  }
}

// Edge objects in shapes.

void PlanarTessarel::InitializeBuildableEdgeObjectShapePlacement(EdgeObjectPlacementType shape, Vec3 worldPosition,
                                                                 Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO,
                                                                 FourDirectionalRotation direction, bool isFlipped,
                                                                 bool ignoreCustomConditions, bool ignoreReplacement,
                                                                 int verticalGridIndex, bool byPassEventsAndMessages) {
  // The shape spans from the drag's start cell to its end cell. When both are the same cell, there
  // is no line to follow and one edge is placed in the given direction. This is the only use of
  // worldPosition and direction here: in a longer drag each segment brings its own rotation and
  // flip.
  Int2 start, end;
  BoxPlacementCells(verticalGridIndex, start, end);
  if (start == end) {
    return InitializeBuildableEdgeObjectSinglePlacement(worldPosition, buildableEdgeObjectSO, direction, isFlipped,
                                                        ignoreCustomConditions, ignoreReplacement, verticalGridIndex,
                                                        byPassEventsAndMessages);
  }
  StartTask(PlaceBuildableEdgeShapeObjects(shape, buildableEdgeObjectSO, isFlipped, ignoreCustomConditions,
                                           ignoreReplacement, verticalGridIndex, start, end, byPassEventsAndMessages));
}

// Coroutine that places the edges of a shape step by step. Its parameters are taken by value, so
// they live in the coroutine's frame and survive the pauses; a reference parameter could dangle
// once the starter has returned. The grid object itself is reached through this and is not kept
// alive by the frame.
Task<> PlanarTessarel::PlaceBuildableEdgeShapeObjects(EdgeObjectPlacementType shape,
                                                      Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO, bool isFlipped,
                                                      bool ignoreBuildConditions, bool ignoreReplacement,
                                                      int verticalGridIndex, Int2 startCell, Int2 endCell,
                                                      bool byPassEventsAndMessages) {
  // The prefab choice, the corner and the offset are taken once, before the first pause. A change
  // of the active prefab or of the drag's start position during a pause therefore does not bend
  // the rest of the shape.
  std::optional<RandomPrefabs> randomPrefab = activeBuildableObjectSORandomPrefab;
  CornerDirection corner = CornerDirection::SouthWest;
  const Vec3 offset = GetBuildableCornerObjectOffsetForBoxPlacementTypes(startCell, boxPlacementStartPosition, corner);
  for (const auto& step : placement_shapes::EdgeSteps(shape, startCell, endCell, isFlipped)) {
    // All segments of one step are placed without a pause between them; only whole steps are
    // spaced out. A segment that the grid refuses does not stop the shape, and the following ones
    // are still tried.
    for (const auto& segment : step) {
      PlaceIndividualBuildableEdgeObject(segment.cell, buildableEdgeObjectSO, segment.rotation, segment.flipped,
                                         randomPrefab, offset, corner, ignoreBuildConditions, ignoreReplacement,
                                         verticalGridIndex, byPassEventsAndMessages);
    }
    // The pause comes after every step, the last one included: three steps at an interval of 0.5
    // take 1.5 seconds until the task ends. With an interval of zero, or without a definition, the
    // loop never suspends and the shape is placed in one run.
    if (const float wait = buildableEdgeObjectSO ? buildableEdgeObjectSO->intervalBetweenEachPlacement : 0; wait > 0) {
      co_await Seconds(wait);
    }
  }
}

// Places one segment of a shape as its own command, so the history holds one entry for each edge
// that was placed and not one for the whole shape. The original passed to the command is empty, as
// shapes put down new objects only.
void PlanarTessarel::PlaceIndividualBuildableEdgeObject(Int2 cell, Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO,
                                                        FourDirectionalRotation direction, bool isFlipped,
                                                        std::optional<RandomPrefabs>& randomPrefab, Vec3 edgeOffset,
                                                        CornerDirection cornerObjectCellDirection,
                                                        bool ignoreCustomConditions, bool ignoreReplacement,
                                                        int verticalGridIndex, bool byPassEventsAndMessages) {
  const auto command = std::make_shared<CommandPlaceBuildableEdgeObject>(
      this, cell, GetActiveGridCellWorldPosition(cell), edgeOffset, buildableEdgeObjectSO, direction, isFlipped,
      cornerObjectCellDirection, randomPrefab, ignoreCustomConditions, ignoreReplacement, verticalGridIndex,
      byPassEventsAndMessages, Ref<BuildableEdgeObject>());
  ExecuteAndRecord(gridManager.Get(), command, &CommandPlaceBuildableEdgeObject::GetBuildableEdgeObject);
  // The command works on its own prefab value, so the choice for the next segment has to be
  // fetched back. Without this, every segment of a shape would start from the same prefab even
  // when the definition asks for a new one each time.
  randomPrefab = command->GetBuildableObjectSORandomPrefab();
}

// Corner objects: setting up by the active placement type.

void PlanarTessarel::SetupBuildableCornerObjectPlacement(
    Ref<BuildableCornerObjectSO> buildableCornerObjectSO, Vec3 worldPosition,
    FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
    float freeRotation, int verticalGridIndex, bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement) {
  // Both ignore flags and the bypass follow isObjectMoving, as they do for edges: a moved corner
  // object does not clear occupied slots, and its placement raises no events.
  const bool ignore = isObjectMoving;
  const bool bypass = isObjectMoving || byPassEventsAndMessages;
  switch (activeBuildableCornerObjectSOPlacementType) {
    // The four shapes share one call, because the placement type is passed on and turned into a
    // list of cells later. The shape path takes no world position; it works from the cells of the
    // drag, while the single placement below needs the position to find its corner.
    case CornerObjectPlacementType::BoxPlacement:
    case CornerObjectPlacementType::WireBoxPlacement:
    case CornerObjectPlacementType::FourDirectionWirePlacement:
    case CornerObjectPlacementType::LShapedPlacement:
      return InitializeBuildableCornerObjectShapePlacement(activeBuildableCornerObjectSOPlacementType,
                                                           buildableCornerObjectSO, fourDirectionalRotation,
                                                           eightDirectionalRotation, freeRotation, ignore, ignore,
                                                           verticalGridIndex, bypass, invokedAsSecondaryPlacement);
    case CornerObjectPlacementType::SinglePlacement:
    case CornerObjectPlacementType::PaintPlacement: break;
  }
  InitializeBuildableCornerObjectSinglePlacement(worldPosition, buildableCornerObjectSO, fourDirectionalRotation,
                                                 eightDirectionalRotation, freeRotation, ignore, ignore,
                                                 verticalGridIndex, bypass, invokedAsSecondaryPlacement);
}

// Places one corner object at the corner nearest to the position. The three rotations are all
// carried along to the object's setup, and none of them affects the cells. As with edges, no
// result is returned.
void PlanarTessarel::InitializeBuildableCornerObjectSinglePlacement(
    Vec3 worldPosition, Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
    FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
    float freeRotation, bool ignoreCustomConditions, bool ignoreReplacement, int verticalGridIndex,
    bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement) {
  // A secondary placement, one that goes along with another, draws on its own stored prefab.
  // Mixing the two up would build the secondary object from a prefab chosen for the primary one.
  std::optional<RandomPrefabs> randomPrefab =
      invokedAsSecondaryPlacement ? activeSecondaryBuildableObjectSORandomPrefab : activeBuildableObjectSORandomPrefab;
  const Int2 originCell = GetCellPosition(worldPosition, verticalGridIndex);
  CornerDirection corner = CornerDirection::SouthWest;
  const Vec3 point = GetClosestCorner(worldPosition, GetActiveGridCellWorldPosition(originCell), corner);
  const Ref<BuildableCornerObject> original =
      isObjectMoving ? movingBuildableObject.As<BuildableCornerObject>() : Ref<BuildableCornerObject>();
  // The moved object's own prefab takes precedence over both stored choices, including the one for
  // secondary placements, so a move does not swap the variant.
  if (original) randomPrefab = original->GetBuildableObjectSORandomPrefab();
  ExecuteAndRecord(
      gridManager.Get(),
      std::make_shared<CommandPlaceBuildableCornerObject>(
          this, originCell, point, Vec3{}, buildableCornerObjectSO, fourDirectionalRotation, eightDirectionalRotation,
          freeRotation, corner, randomPrefab, ignoreCustomConditions, ignoreReplacement, verticalGridIndex,
          byPassEventsAndMessages, invokedAsSecondaryPlacement, original),
      &CommandPlaceBuildableCornerObject::GetBuildableCornerObject);
}

// Reports the placed corner object and the next prefab through its reference parameters, and
// returns whether an object resulted. The spawned reference is cleared before anything else, so it
// is empty after every refusal. As in the edge version, the caller passes the object being moved.
bool PlanarTessarel::TryInitializeBuildableCornerObjectSinglePlacement(
    Vec3 worldPosition, Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
    FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
    float freeRotation, bool ignoreCustomConditions, bool ignoreReplacement, int verticalGridIndex,
    bool byPassEventsAndMessages, Ref<BuildableCornerObject>& spawnnedBuildableCornerObject,
    std::optional<RandomPrefabs>& randomPrefab, Ref<BuildableCornerObject> originalBuildableCornerObject) {
  spawnnedBuildableCornerObject = {};
  // Only a missing prefab is looked up; one that the caller supplies is used as given. The
  // secondary result is required by the call and not used further.
  if (!randomPrefab) {
    std::optional<RandomPrefabs> secondary;
    randomPrefab = GetUpdatedActiveBuildableObjectSORandomPrefab(buildableCornerObjectSO, secondary);
  }
  const Int2 originCell = GetCellPosition(worldPosition, verticalGridIndex);
  CornerDirection corner = CornerDirection::SouthWest;
  const Vec3 point = GetClosestCorner(worldPosition, GetActiveGridCellWorldPosition(originCell), corner);
  // A move skips the command and so leaves no entry in the history. The method returns here, so a
  // moved object can never also reach the recorded path and be placed twice.
  if (isObjectMoving) {
    InvokeTryPlaceBuildableCornerObjectSinglePlacement(
        originCell, buildableCornerObjectSO, fourDirectionalRotation, eightDirectionalRotation, freeRotation,
        randomPrefab, point, corner, ignoreCustomConditions, ignoreReplacement, verticalGridIndex,
        byPassEventsAndMessages, false, spawnnedBuildableCornerObject, Vec3{}, originalBuildableCornerObject);
    return static_cast<bool>(spawnnedBuildableCornerObject);
  }
  const auto command = std::make_shared<CommandPlaceBuildableCornerObject>(
      this, originCell, point, Vec3{}, buildableCornerObjectSO, fourDirectionalRotation, eightDirectionalRotation,
      freeRotation, corner, randomPrefab, ignoreCustomConditions, ignoreReplacement, verticalGridIndex,
      byPassEventsAndMessages, true, originalBuildableCornerObject);
  ExecuteAndRecord(gridManager.Get(), command, &CommandPlaceBuildableCornerObject::GetBuildableCornerObject);
  spawnnedBuildableCornerObject = command->GetBuildableCornerObject();
  randomPrefab = command->GetBuildableObjectSORandomPrefab();
  return static_cast<bool>(spawnnedBuildableCornerObject);
}

// Finds the cells around the corner point, attempts the placement and announces or logs the
// outcome. The prefab plays no part in choosing the cells, but it is still required, since the
// object is made from it. An empty buildableCornerObject afterwards means that nothing was placed.
void PlanarTessarel::InvokeTryPlaceBuildableCornerObjectSinglePlacement(
    Int2 originCellPosition, Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
    FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
    float freeRotation, std::optional<RandomPrefabs>& randomPrefab, Vec3 cellWorldPosition,
    CornerDirection cornerObjectCellDirection, bool, bool ignoreReplacement, int verticalGridIndex,
    bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement, Ref<BuildableCornerObject>& buildableCornerObject,
    Vec3 cornerOffset, Ref<BuildableCornerObject> originalBuildableCornerObject) {
  buildableCornerObject = {};
  if (!buildableCornerObjectSO || !randomPrefab) return;
  const CornerCellMap cells =
      GetCornerObjectCellPositionDictionary(CellPositionXZ(originCellPosition), cornerObjectCellDirection);
  if (TryPlaceBuildableCornerObjectSinglePlacement(
          cells, cellWorldPosition, cornerOffset, buildableCornerObjectSO, cornerObjectCellDirection,
          fourDirectionalRotation, eightDirectionalRotation, freeRotation, randomPrefab, false, ignoreReplacement,
          verticalGridIndex, byPassEventsAndMessages, invokedAsSecondaryPlacement, buildableCornerObject,
          originalBuildableCornerObject)) {
    RaiseBuildableObjectPlacementEventsAndMessages(this, buildableCornerObject, byPassEventsAndMessages);
    return;
  }
  // The bounds are tested again just to choose the wording of the message. A single cell outside
  // the level is enough for the out of bounds text.
  LogRefusedPlacement(std::all_of(cells.begin(), cells.end(), [&](const auto& entry) {
    return IsWithinGridBounds(entry.first, verticalGridIndex);
  }));
}

// Follows the same pattern as the edge version, with all checks before the first change, but with
// a looser bounds rule: one cell on the level is enough. The cells outside are then skipped
// wherever cell data is read or written.
bool PlanarTessarel::TryPlaceBuildableCornerObjectSinglePlacement(
    const CornerCellMap& cellMap, Vec3 modifiedCellWorldPosition, Vec3 cornerOffset,
    Ref<BuildableCornerObjectSO> buildableCornerObjectSO, CornerDirection cornerObjectCellDirection,
    FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
    float freeRotation, std::optional<RandomPrefabs>& randomPrefab, bool ignoreBuildConditions, bool ignoreReplacement,
    int verticalGridIndex, bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement,
    Ref<BuildableCornerObject>& buildableCornerObject, Ref<BuildableCornerObject> originalBuildableCornerObject) {
  buildableCornerObject = {};
  GridLevel* level = LevelAt(verticalGridIndex);
  if (!level || !buildableCornerObjectSO || cellMap.empty()) return false;
  // A point on the border or the outer corner of the level passes: one of its cells lies on it.
  if (std::none_of(cellMap.begin(), cellMap.end(),
                   [&](const auto& entry) { return level->IsWithinGridBounds(entry.first); })) {
    return false;
  }
  const auto& category = buildableCornerObjectSO->buildableCornerObjectCategorySO;
  // A corner object is entered in every cell inside the level that meets at its point, so the same
  // occupant usually turns up more than once here. AdmitsReplacement keeps it in the list a single
  // time. The list is acted on only if no cell refuses.
  std::vector<Ref<BuildableObject>> replaced;
  bool refused = false;
  for (const auto& [cell, corner] : cellMap) {
    if (!level->IsWithinGridBounds(cell)) continue;
    GridCellData data = GetCellData(cell, verticalGridIndex);
    if (!AdmitsReplacement(OccupantOf(data.GetBuildableCornerObjectData(corner), category), ignoreReplacement,
                           replaced)) {
      refused = true;
    }
  }
  if (refused) return false;
  // Each cell is asked about its own corner, since the same point is a different corner for each
  // cell around it. The first cell that is not allowed ends the attempt while the old occupants
  // are still in place.
  for (const auto& [cell, corner] : cellMap) {
    const bool allowed = IsAllowedByAreas(
        *buildableCornerObjectSO,
        [&] { return IsCornerObjectEnabledByGridAreaEnablers(*level, buildableCornerObjectSO, cell, corner); },
        [&] { return IsCornerObjectDisabledByGridAreaDisablers(*level, buildableCornerObjectSO, cell, corner); });
    if (!allowed) return false;
  }
  // From here on the grid changes. The occupants are removed first, and the call below then fills
  // the slots they held.
  DestroyReplaced(replaced);
  InitializeBuildableCornerObjectPlacement(cellMap, modifiedCellWorldPosition, cornerOffset, buildableCornerObjectSO,
                                           cornerObjectCellDirection, fourDirectionalRotation, eightDirectionalRotation,
                                           freeRotation, randomPrefab, ignoreBuildConditions, verticalGridIndex,
                                           byPassEventsAndMessages, invokedAsSecondaryPlacement, buildableCornerObject,
                                           originalBuildableCornerObject);
  return static_cast<bool>(buildableCornerObject);
}

// Makes or takes over the corner object, sets it up and writes it into the cells, relying on the
// caller for all checks. It may end without an object if the prefab yields none of the right kind,
// which is why the caller judges success by the reference and not by having reached this point.
void PlanarTessarel::InitializeBuildableCornerObjectPlacement(
    const CornerCellMap& cellMap, Vec3 worldPosition, Vec3 cornerOffset,
    Ref<BuildableCornerObjectSO> buildableCornerObjectSO, CornerDirection cornerObjectCellDirection,
    FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
    float freeRotation, std::optional<RandomPrefabs>& randomPrefab, bool, int verticalGridIndex,
    bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement, Ref<BuildableCornerObject>& buildableCornerObject,
    Ref<BuildableCornerObject> originalBuildableCornerObject) {
  buildableCornerObject = {};
  if (!buildableCornerObjectSO || !randomPrefab) return;
  const Ref<BuildableCornerObject> object = ObjectToPlaceOfKind(originalBuildableCornerObject, *randomPrefab);
  if (!object) return;
  std::vector<Int2> cells;
  std::map<Int2, CornerDirection> corners;
  for (const auto& [cell, corner] : cellMap) cells.push_back(cell), corners[cell] = corner;
  object->SetupBuildableCornerObject(this, verticalGridIndex, cellSize, buildableCornerObjectSO, randomPrefab,
                                     worldPosition, cornerOffset, cells, corners, cornerObjectCellDirection,
                                     fourDirectionalRotation, eightDirectionalRotation, freeRotation,
                                     invokedAsSecondaryPlacement);
  buildableCornerObject = object;
  // Corners pass false for advanceActive, so only the caller's prefab value is renewed and the
  // stored active choice is not updated here, whatever the interval is. Edges pass true at the
  // same point.
  AdvanceRandomPrefab(buildableCornerObjectSO, buildableCornerObjectSO->intervalBetweenEachPlacement, false,
                      randomPrefab);
  GridLevel* level = LevelAt(verticalGridIndex);
  const auto& category = buildableCornerObjectSO->buildableCornerObjectCategorySO;
  for (const auto& [cell, corner] : cellMap) {
    if (!level || !level->IsWithinGridBounds(cell)) continue;
    GridCellData data = GetCellData(cell, verticalGridIndex);
    // The slot is picked by the corner that the point forms in this particular cell, and within it
    // by category. The same object is thus stored in several cells under different corners, and
    // removing it has to cover them all.
    data.GetBuildableCornerObjectData(corner)[category] = object;
    SetCellData(cell, verticalGridIndex, data);
    if (!byPassEventsAndMessages) RaiseActiveBuildableSOChangeEventsAndMessages(this, cell);
  }
}

// Corner objects in shapes.

void PlanarTessarel::InitializeBuildableCornerObjectShapePlacement(
    CornerObjectPlacementType shape, Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
    FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
    float freeRotation, bool ignoreBuildConditions, bool ignoreReplacement, int verticalGridIndex,
    bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement) {
  // There is no special case for a drag within one cell, unlike for edges: a corner shape is made
  // of cells, not of lines between them, so the equal start and end go on to the list of steps as
  // they are.
  Int2 start, end;
  BoxPlacementCells(verticalGridIndex, start, end);
  StartTask(PlaceBuildableCornerShapeObjects(shape, buildableCornerObjectSO, fourDirectionalRotation,
                                             eightDirectionalRotation, freeRotation, ignoreBuildConditions,
                                             ignoreReplacement, verticalGridIndex, start, end, byPassEventsAndMessages,
                                             invokedAsSecondaryPlacement));
}

// Coroutine counterpart of the edge shapes for corner objects, again with parameters by value so
// that they outlast the pauses. The rotations are the same for every object of the shape, whereas
// edge segments each bring their own.
Task<> PlanarTessarel::PlaceBuildableCornerShapeObjects(
    CornerObjectPlacementType shape, Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
    FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
    float freeRotation, bool ignoreBuildConditions, bool ignoreReplacement, int verticalGridIndex, Int2 startCell,
    Int2 endCell, bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement) {
  std::optional<RandomPrefabs> randomPrefab =
      invokedAsSecondaryPlacement ? activeSecondaryBuildableObjectSORandomPrefab : activeBuildableObjectSORandomPrefab;
  CornerDirection corner = CornerDirection::SouthWest;
  // The corner is chosen once, for the start cell, and used for every cell of the shape. Choosing
  // it anew for each cell would pull the objects towards the start position and break the even
  // spacing.
  const Vec3 offset = GetBuildableCornerObjectOffsetForBoxPlacementTypes(startCell, boxPlacementStartPosition, corner);
  // The definition can ask for objects only at the shape's end points. The choice is passed into
  // the making of the steps, so the loop below places whatever cells it is given and needs no test
  // of its own.
  const bool endPointsOnly = buildableCornerObjectSO && buildableCornerObjectSO->spawnOnlyAtEndPoints;
  for (const auto& step :
       placement_shapes::CellSteps(placement_shapes::ShapeOf(shape), startCell, endCell, endPointsOnly)) {
    for (const Int2 cell : step) {
      PlaceIndividualBuildableCornerObject(cell, buildableCornerObjectSO, fourDirectionalRotation,
                                           eightDirectionalRotation, freeRotation, randomPrefab, offset, corner,
                                           ignoreBuildConditions, ignoreReplacement, verticalGridIndex,
                                           byPassEventsAndMessages, invokedAsSecondaryPlacement);
    }
    // The interval is read again at each step, so a changed value in the definition takes effect
    // for the steps that are still to come. A missing definition counts as no wait.
    if (const float wait = buildableCornerObjectSO ? buildableCornerObjectSO->intervalBetweenEachPlacement : 0;
        wait > 0) {
      co_await Seconds(wait);
    }
  }
}

// One command for each cell, with the cell's origin and the shared offset passed separately. A
// refused cell adds nothing to the history and does not affect its neighbours. The empty original
// makes the command put down a new object.
void PlanarTessarel::PlaceIndividualBuildableCornerObject(
    Int2 cell, Ref<BuildableCornerObjectSO> buildableCornerObjectSO, FourDirectionalRotation fourDirectionalRotation,
    EightDirectionalRotation eightDirectionalRotation, float freeRotation, std::optional<RandomPrefabs>& randomPrefab,
    Vec3 cornerOffset, CornerDirection cornerObjectCellDirection, bool ignoreCustomConditions, bool ignoreReplacement,
    int verticalGridIndex, bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement) {
  const auto command = std::make_shared<CommandPlaceBuildableCornerObject>(
      this, cell, GetActiveGridCellWorldPosition(cell), cornerOffset, buildableCornerObjectSO, fourDirectionalRotation,
      eightDirectionalRotation, freeRotation, cornerObjectCellDirection, randomPrefab, ignoreCustomConditions,
      ignoreReplacement, verticalGridIndex, byPassEventsAndMessages, invokedAsSecondaryPlacement,
      Ref<BuildableCornerObject>());
  ExecuteAndRecord(gridManager.Get(), command, &CommandPlaceBuildableCornerObject::GetBuildableCornerObject);
  // Takes the prefab choice back out of the command, so that the caller's loop passes it to the
  // next cell.
  randomPrefab = command->GetBuildableObjectSORandomPrefab();
}

// The shapes by name.

void PlanarTessarel::InitializeBuildableEdgeObjectWireBoxPlacement(Vec3 worldPosition,
                                                                   Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO,
                                                                   FourDirectionalRotation direction, bool isFlipped,
                                                                   bool ignoreCustomConditions, bool ignoreReplacement,
                                                                   int verticalGridIndex,
                                                                   bool byPassEventsAndMessages) {
  // The entry points by name only fix the shape and pass the rest through unchanged. Behaviour
  // common to all shapes belongs in the shape method, where a change reaches each of them.
  InitializeBuildableEdgeObjectShapePlacement(EdgeObjectPlacementType::WireBoxPlacement, worldPosition,
                                              buildableEdgeObjectSO, direction, isFlipped, ignoreCustomConditions,
                                              ignoreReplacement, verticalGridIndex, byPassEventsAndMessages);
}

// This is a plain function that returns the inner coroutine's task, not a coroutine itself. The
// task still has to be started or awaited by the caller. It takes explicit cells, so the single
// edge fallback for equal start and end cells does not apply on this way in.
Task<> PlanarTessarel::PlaceBuildableEdgeWireBoxPlacementObjects(Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO,
                                                                 bool isFlipped, bool ignoreBuildConditions,
                                                                 bool ignoreReplacement, int verticalGridIndex,
                                                                 Int2 startCell, Int2 endCell,
                                                                 bool byPassEventsAndMessages) {
  return PlaceBuildableEdgeShapeObjects(EdgeObjectPlacementType::WireBoxPlacement, buildableEdgeObjectSO, isFlipped,
                                        ignoreBuildConditions, ignoreReplacement, verticalGridIndex, startCell, endCell,
                                        byPassEventsAndMessages);
}

// As in the other named edge shapes, the direction counts only if the drag stays within one cell;
// otherwise the rotations come from the segments.
void PlanarTessarel::InitializeBuildableEdgeObjectFourDirectionWirePlacement(
    Vec3 worldPosition, Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO, FourDirectionalRotation direction,
    bool isFlipped, bool ignoreCustomConditions, bool ignoreReplacement, int verticalGridIndex,
    bool byPassEventsAndMessages) {
  InitializeBuildableEdgeObjectShapePlacement(EdgeObjectPlacementType::FourDirectionWirePlacement, worldPosition,
                                              buildableEdgeObjectSO, direction, isFlipped, ignoreCustomConditions,
                                              ignoreReplacement, verticalGridIndex, byPassEventsAndMessages);
}

Task<> PlanarTessarel::PlaceBuildableEdgeFourDirectionalWirePlacementObjects(
    Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO, bool isFlipped, bool ignoreBuildConditions,
    bool ignoreReplacement, int verticalGridIndex, Int2 startCell, Int2 endCell, bool byPassEventsAndMessages) {
  return PlaceBuildableEdgeShapeObjects(EdgeObjectPlacementType::FourDirectionWirePlacement, buildableEdgeObjectSO,
                                        isFlipped, ignoreBuildConditions, ignoreReplacement, verticalGridIndex,
                                        startCell, endCell, byPassEventsAndMessages);
}

// This is what the setup switch calls for L shapes, so the named method and the active placement
// type lead to the same steps.
void PlanarTessarel::InitializeBuildableEdgeObjectLShapedPlacement(Vec3 worldPosition,
                                                                   Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO,
                                                                   FourDirectionalRotation direction, bool isFlipped,
                                                                   bool ignoreCustomConditions, bool ignoreReplacement,
                                                                   int verticalGridIndex,
                                                                   bool byPassEventsAndMessages) {
  InitializeBuildableEdgeObjectShapePlacement(EdgeObjectPlacementType::LShapedPlacement, worldPosition,
                                              buildableEdgeObjectSO, direction, isFlipped, ignoreCustomConditions,
                                              ignoreReplacement, verticalGridIndex, byPassEventsAndMessages);
}

Task<> PlanarTessarel::PlaceBuildableEdgeLShapedPlacementObjects(Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO,
                                                                 bool isFlipped, bool ignoreBuildConditions,
                                                                 bool ignoreReplacement, int verticalGridIndex,
                                                                 Int2 startCell, Int2 endCell,
                                                                 bool byPassEventsAndMessages) {
  return PlaceBuildableEdgeShapeObjects(EdgeObjectPlacementType::LShapedPlacement, buildableEdgeObjectSO, isFlipped,
                                        ignoreBuildConditions, ignoreReplacement, verticalGridIndex, startCell, endCell,
                                        byPassEventsAndMessages);
}

// Box placement exists for corner objects but not for edges, whose setup knows wire boxes, four
// direction wires and L shapes only. The corner setup goes straight to the shape method, so this
// is a separate way in to the same code.
void PlanarTessarel::InitializeBuildableCornerObjectBoxPlacement(
    Ref<BuildableCornerObjectSO> buildableCornerObjectSO, FourDirectionalRotation fourDirectionalRotation,
    EightDirectionalRotation eightDirectionalRotation, float freeRotation, bool ignoreBuildConditions,
    bool ignoreReplacement, int verticalGridIndex, bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement) {
  InitializeBuildableCornerObjectShapePlacement(CornerObjectPlacementType::BoxPlacement, buildableCornerObjectSO,
                                                fourDirectionalRotation, eightDirectionalRotation, freeRotation,
                                                ignoreBuildConditions, ignoreReplacement, verticalGridIndex,
                                                byPassEventsAndMessages, invokedAsSecondaryPlacement);
}

// Takes the cells from the caller, but the offset within them is still derived from
// boxPlacementStartPosition. That member must therefore fit the start cell when this is called.
Task<> PlanarTessarel::PlaceBuildableCornerBoxPlacementObjects(
    Ref<BuildableCornerObjectSO> buildableCornerObjectSO, FourDirectionalRotation fourDirectionalRotation,
    EightDirectionalRotation eightDirectionalRotation, float freeRotation, bool ignoreBuildConditions,
    bool ignoreReplacement, int verticalGridIndex, Int2 startCell, Int2 endCell, bool byPassEventsAndMessages,
    bool invokedAsSecondaryPlacement) {
  return PlaceBuildableCornerShapeObjects(CornerObjectPlacementType::BoxPlacement, buildableCornerObjectSO,
                                          fourDirectionalRotation, eightDirectionalRotation, freeRotation,
                                          ignoreBuildConditions, ignoreReplacement, verticalGridIndex, startCell,
                                          endCell, byPassEventsAndMessages, invokedAsSecondaryPlacement);
}

void PlanarTessarel::InitializeBuildableCornerObjectWireBoxPlacement(
    Ref<BuildableCornerObjectSO> buildableCornerObjectSO, FourDirectionalRotation fourDirectionalRotation,
    EightDirectionalRotation eightDirectionalRotation, float freeRotation, bool ignoreBuildConditions,
    bool ignoreReplacement, int verticalGridIndex, bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement) {
  InitializeBuildableCornerObjectShapePlacement(CornerObjectPlacementType::WireBoxPlacement, buildableCornerObjectSO,
                                                fourDirectionalRotation, eightDirectionalRotation, freeRotation,
                                                ignoreBuildConditions, ignoreReplacement, verticalGridIndex,
                                                byPassEventsAndMessages, invokedAsSecondaryPlacement);
}

Task<> PlanarTessarel::PlaceBuildableCornerWireBoxPlacementObjects(
    Ref<BuildableCornerObjectSO> buildableCornerObjectSO, FourDirectionalRotation fourDirectionalRotation,
    EightDirectionalRotation eightDirectionalRotation, float freeRotation, bool ignoreBuildConditions,
    bool ignoreReplacement, int verticalGridIndex, Int2 startCell, Int2 endCell, bool byPassEventsAndMessages,
    bool invokedAsSecondaryPlacement) {
  return PlaceBuildableCornerShapeObjects(CornerObjectPlacementType::WireBoxPlacement, buildableCornerObjectSO,
                                          fourDirectionalRotation, eightDirectionalRotation, freeRotation,
                                          ignoreBuildConditions, ignoreReplacement, verticalGridIndex, startCell,
                                          endCell, byPassEventsAndMessages, invokedAsSecondaryPlacement);
}

void PlanarTessarel::InitializeBuildableCornerObjectFourDirectionWirePlacement(
    Ref<BuildableCornerObjectSO> buildableCornerObjectSO, FourDirectionalRotation fourDirectionalRotation,
    EightDirectionalRotation eightDirectionalRotation, float freeRotation, bool ignoreBuildConditions,
    bool ignoreReplacement, int verticalGridIndex, bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement) {
  InitializeBuildableCornerObjectShapePlacement(
      CornerObjectPlacementType::FourDirectionWirePlacement, buildableCornerObjectSO, fourDirectionalRotation,
      eightDirectionalRotation, freeRotation, ignoreBuildConditions, ignoreReplacement, verticalGridIndex,
      byPassEventsAndMessages, invokedAsSecondaryPlacement);
}

// The name leaves out the four directions, but the shape is the same one that
// InitializeBuildableCornerObjectFourDirectionWirePlacement uses.
Task<> PlanarTessarel::PlaceBuildableCornerWirePlacementObjects(
    Ref<BuildableCornerObjectSO> buildableCornerObjectSO, FourDirectionalRotation fourDirectionalRotation,
    EightDirectionalRotation eightDirectionalRotation, float freeRotation, bool ignoreBuildConditions,
    bool ignoreReplacement, int verticalGridIndex, Int2 startCell, Int2 endCell, bool byPassEventsAndMessages,
    bool invokedAsSecondaryPlacement) {
  return PlaceBuildableCornerShapeObjects(CornerObjectPlacementType::FourDirectionWirePlacement,
                                          buildableCornerObjectSO, fourDirectionalRotation, eightDirectionalRotation,
                                          freeRotation, ignoreBuildConditions, ignoreReplacement, verticalGridIndex,
                                          startCell, endCell, byPassEventsAndMessages, invokedAsSecondaryPlacement);
}

void PlanarTessarel::InitializeBuildableCornerObjectLShapedPlacement(
    Ref<BuildableCornerObjectSO> buildableCornerObjectSO, FourDirectionalRotation fourDirectionalRotation,
    EightDirectionalRotation eightDirectionalRotation, float freeRotation, bool ignoreBuildConditions,
    bool ignoreReplacement, int verticalGridIndex, bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement) {
  InitializeBuildableCornerObjectShapePlacement(CornerObjectPlacementType::LShapedPlacement, buildableCornerObjectSO,
                                                fourDirectionalRotation, eightDirectionalRotation, freeRotation,
                                                ignoreBuildConditions, ignoreReplacement, verticalGridIndex,
                                                byPassEventsAndMessages, invokedAsSecondaryPlacement);
}

// The flag for a secondary placement matters inside the task as well: it selects which stored
// prefab the first object of the shape starts from.
Task<> PlanarTessarel::PlaceBuildableCornerLShapedPlacementObjects(
    Ref<BuildableCornerObjectSO> buildableCornerObjectSO, FourDirectionalRotation fourDirectionalRotation,
    EightDirectionalRotation eightDirectionalRotation, float freeRotation, bool ignoreBuildConditions,
    bool ignoreReplacement, int verticalGridIndex, Int2 startCell, Int2 endCell, bool byPassEventsAndMessages,
    bool invokedAsSecondaryPlacement) {
  return PlaceBuildableCornerShapeObjects(CornerObjectPlacementType::LShapedPlacement, buildableCornerObjectSO,
                                          fourDirectionalRotation, eightDirectionalRotation, freeRotation,
                                          ignoreBuildConditions, ignoreReplacement, verticalGridIndex, startCell,
                                          endCell, byPassEventsAndMessages, invokedAsSecondaryPlacement);
}

// Notices.

void PlanarTessarel::RaiseOnEdgeObjectBoxPlacementStartedEvent(Ref<Tessarel> tessarel, Vec3 startPosition,
                                                               EdgeObjectPlacementType placementType) {
  // These notices are passed on to the hub, which raises the event. A grid without a hub drops
  // them silently, so code that waits for one must not count on it arriving.
  if (gridManager) gridManager->RaiseOnEdgeObjectBoxPlacementStarted(tessarel, startPosition, placementType);
}

void PlanarTessarel::RaiseOnEdgeObjectBoxPlacementUpdatedEvent(Ref<Tessarel> tessarel, Vec3 endPosition) {
  if (gridManager) gridManager->RaiseOnEdgeObjectBoxPlacementUpdated(tessarel, endPosition);
}

void PlanarTessarel::RaiseOnEdgeObjectBoxPlacementFinalizedEvent(Ref<Tessarel> tessarel) {
  if (gridManager) gridManager->RaiseOnEdgeObjectBoxPlacementFinalized(tessarel);
}

// Only announces the cancellation. It neither stops a shape task that is already running nor
// resets the cells of the drag.
void PlanarTessarel::RaiseOnEdgeObjectBoxPlacementCancelledEvent(Ref<Tessarel> tessarel) {
  if (gridManager) gridManager->RaiseOnEdgeObjectBoxPlacementCancelled(tessarel);
}

}  // namespace velkor
