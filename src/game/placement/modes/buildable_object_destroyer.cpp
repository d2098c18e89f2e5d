/*
 * Takes placed objects out of the cell data of their own grid system and out of the scene, or only
 * out of the cells when detaching. A request passes the mode and type gates unless it bypasses
 * them, then is wrapped in a command for the object's kind, and the take-off methods that the
 * commands call back into clear the cells. Each take-off ends in the same closing step, which
 * deactivates the object, schedules its destruction and raises the events. Lookups by id feed the
 * same take-offs. The component also follows the hub's active grid system once its delayed start
 * has run, and drops any hover or rectangle when a grid mode changes.
 */
#include "game/placement/modes/buildable_object_destroyer.h"

#include <algorithm>
#include <memory>

#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_built_objects_manager.h"
#include "game/placement/grid/grid_command_invoker.h"
#include "game/placement/grid/grid_commands.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/objects/buildable_object.h"

namespace velkor {
namespace {

// Walks the active components of one kind and returns the first whose id matches, so inactive
// objects are never found and a duplicate id yields whichever comes first. Every call searches
// anew; nothing is cached between calls.
template <class Object>
Ref<Object> FindByID(const std::string& uniqueID) {
  for (const Ref<Object>& object : FindComponents<Object>(Search::ActiveOnly)) {
    if (object && object->GetUniqueID() == uniqueID) return object;
  }
  return {};
}

}  // namespace

void BuildableObjectDestroyer::Describe(Fields& fields) {
  // Only the setup values are listed; activeTessarel and gridManager are filled in while running.
  VELKOR_FIELDS(fields, destroyMode, areaDestructionPadding, destructableObjectType, destructableObjectsLayerMask,
                screenSpaceSelector, selectorColor, blockDestructionInGridModeDefault, blockDestructionInGridModeBuild,
                blockDestructionInGridModeDestroy, blockDestructionInSGridModeSelect, blockDestructionInGridModeMove);
}

void BuildableObjectDestroyer::Start() {
  // The overlay is needed only by the mode that drags rectangles, so it is prepared here just for
  // that one.
  if (destroyMode == DestroyMode::IndividualAndArea) InitializeScreenSpaceSelector();
  StartTask(LateStart());
}

// Both handlers capture this, so they must be cut off before the component goes, or a later event
// would call into a dead object.
void BuildableObjectDestroyer::OnDestroy() {
  _activeTessarelChanged.Disconnect();
  _activeGridModeChanged.Disconnect();
}

Task<> BuildableObjectDestroyer::LateStart() {
  // Nothing below runs before the end of the first frame, so until then gridManager is not set
  // from here. The destroy methods read GridManager::Instance themselves and do not wait for this
  // task.
  co_await EndOfFrame();
  gridManager = GridManager::Instance;
  if (!gridManager) co_return;
  _activeTessarelChanged =
      gridManager->OnActiveTessarelChanged.Connect([this](Ref<Tessarel> tessarel) { activeTessarel = tessarel; });
  // The arguments are ignored: a mode change reported for any grid system ends both the rectangle
  // and the hover, whichever grid they belonged to.
  _activeGridModeChanged = gridManager->OnActiveGridModeChanged.Connect([this](Ref<Tessarel>, GridMode) {
    ResetAreaDestruction();
    ResetIndividualDestruction();
  });
  // The event reports only later changes, so the grid that is active already has to be fetched
  // once by hand.
  activeTessarel = gridManager->GetActiveTessarel();
}

// True means refused. With the default flags only DestroyMode gives false; None, BuildMode,
// SelectMode and MoveMode all give true.
bool BuildableObjectDestroyer::IsDestructionBlockedByActiveGridMode(GridMode gridMode) const {
  switch (gridMode) {
    case GridMode::None: return blockDestructionInGridModeDefault;
    case GridMode::BuildMode: return blockDestructionInGridModeBuild;
    case GridMode::DestroyMode: return blockDestructionInGridModeDestroy;
    case GridMode::SelectMode: return blockDestructionInSGridModeSelect;
    case GridMode::MoveMode: return blockDestructionInGridModeMove;
  }
  return true;
}

// True means refused, hence the negated kind tests. With the filter set to BuildableEdgeObject, an
// edge object gives false and a corner object gives true. An empty reference is refused even when
// the filter is All.
bool BuildableObjectDestroyer::IsDestructionBlockedByDestructableObjectType(
    const Ref<BuildableObject>& buildableObject) const {
  if (!buildableObject) return true;
  switch (destructableObjectType) {
    case DestructableBuildableObjectType::All: return false;
    case DestructableBuildableObjectType::BuildableGridObject: return !buildableObject.Is<BuildableGridObject>();
    case DestructableBuildableObjectType::BuildableEdgeObject: return !buildableObject.Is<BuildableEdgeObject>();
    case DestructableBuildableObjectType::BuildableCornerObject: return !buildableObject.Is<BuildableCornerObject>();
    case DestructableBuildableObjectType::BuildableFreeObject: return !buildableObject.Is<BuildableFreeObject>();
  }
  return true;
}

// Two conditions must both hold. A grid that uses the destroy activation input must be in
// DestroyMode whatever the flags say; a grid that does not use it is judged by the flag of its
// current mode alone. For example, in mode None with blockDestructionInGridModeDefault off, the
// first grid still refuses and the second one passes.
bool BuildableObjectDestroyer::PassesModeGate(const Ref<Tessarel>& tessarel) const {
  if (!tessarel) return false;
  const GridMode mode = tessarel->GetActiveGridMode();
  if (tessarel->GetUseDestroyModeActivationInput() && mode != GridMode::DestroyMode) return false;
  return !IsDestructionBlockedByActiveGridMode(mode);
}

void BuildableObjectDestroyer::SetInputDestroyBuildableObject(Ref<BuildableObject> buildableObject,
                                                              bool byPassBuildableDestroyerConditions,
                                                              bool byPassEventsAndMessages, bool detachInstead) {
  if (!buildableObject) return;
  if (!byPassBuildableDestroyerConditions) {
    // The gate is judged on the object's own grid, not on the one active before. activeTessarel
    // keeps this value even when the request is then refused, and stays untouched when the
    // conditions are bypassed. An object without a grid fails the gate.
    activeTessarel = buildableObject->GetOccupiedGridSystem();
    if (!PassesModeGate(activeTessarel) || IsDestructionBlockedByDestructableObjectType(buildableObject)) return;
  }
  DestroyBuildableObject(buildableObject, byPassEventsAndMessages, detachInstead);
}

void BuildableObjectDestroyer::SetInputDestroyAllBuildableObjectInScene(bool byPassBuildableDestroyerConditions,
                                                                        bool byPassEventsAndMessages,
                                                                        bool detachInstead) {
  Ref<GridBuiltObjectsManager> built;
  if (!GridManager::Instance || !GridManager::Instance->TryGetGridBuiltObjectsManager(built)) return;
  // Each destruction takes its entry out of this same list, hence the walk from the end.
  const std::vector<Ref<BuildableObject>>& list = built->GetBuiltObjectsList();
  for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
    // One destruction may shrink the list by more than one entry, for instance through a listener.
    // If five entries drop to two while i is 4, the indices 3 and 2 are skipped here and the walk
    // resumes at 1.
    if (i >= static_cast<int>(list.size())) continue;
    SetInputDestroyBuildableObject(list[i], byPassBuildableDestroyerConditions, byPassEventsAndMessages, detachInstead);
  }
}

void BuildableObjectDestroyer::DestroyBuildableObject(Ref<BuildableObject> buildableObject,
                                                      bool byPassEventsAndMessages, bool detachInstead) {
  if (!buildableObject) return;
  GridCommandInvoker* invoker = GridManager::Instance ? GridManager::Instance->GetGridCommandInvoker() : nullptr;
  // The lambda is generic because each kind has its own command class. Without an invoker the
  // command still executes, but nothing is recorded.
  const auto run = [&](auto command) {
    if (invoker) {
      invoker->ExecuteCommand(command);
    } else {
      command->Execute();
    }
    // Success is known only after execution, so recording has to come second. A refused
    // destruction therefore leaves no entry in the history.
    if (!detachInstead && command->GetIsDestructionSuccessful() && invoker) invoker->AddCommand(command);
  };
  // The kinds are tried in turn and the first match runs; an object of none of these four kinds is
  // left alone.
  if (const auto grid = buildableObject.As<BuildableGridObject>()) {
    run(std::make_shared<CommandDestroyBuildableGridObject>(grid, byPassEventsAndMessages, detachInstead));
  } else if (const auto edge = buildableObject.As<BuildableEdgeObject>()) {
    run(std::make_shared<CommandDestroyBuildableEdgeObject>(edge, byPassEventsAndMessages, detachInstead));
  } else if (const auto corner = buildableObject.As<BuildableCornerObject>()) {
    run(std::make_shared<CommandDestroyBuildableCornerObject>(corner, byPassEventsAndMessages, detachInstead));
  } else if (const auto free = buildableObject.As<BuildableFreeObject>()) {
    run(std::make_shared<CommandDestroyBuildableFreeObject>(free, byPassEventsAndMessages, detachInstead));
  }
}

// Take-offs. The cells are those of the object's own grid system and level, whichever grid is active now; a
// detachment is allowed even for an object that may not be destroyed, since the object stays.

bool BuildableObjectDestroyer::FinishTakeOff(const Ref<Tessarel>& tessarel, const Ref<BuildableObject>& object,
                                             bool byPassEventsAndMessages, bool detachInstead) {
  if (!detachInstead) {
    // Out of sight and out of every search at once, so that a command later in this frame that looks for the id finds
    // only what replaced it; the object itself goes at the end of the frame.
    object->Node().SetActive(false);
    Destroy(Ref<SceneObject>(object->Node()));
  }
  // By now the cells are cleared, and the object is inactive but not yet gone, so listeners can
  // still read it. The bypass silences only this event; the internal one below is raised in every
  // case, also with an empty grid reference.
  if (!byPassEventsAndMessages) OnBuildableObjectDestroyed(tessarel, object);
  OnBuildableObjectDestroyedInternal(tessarel, object);
  // False does not always mean failure: a detachment that went through returns it as well.
  return !detachInstead;
}

bool BuildableObjectDestroyer::TryDestroyBuildableGridObject(Ref<BuildableGridObject> object,
                                                             bool byPassEventsAndMessages, bool detachInstead) {
  if (!object) return false;
  const Ref<BuildableGridObjectSO> definition = object->GetBuildableObjectSO().As<BuildableGridObjectSO>();
  if (!detachInstead && definition && !definition->isObjectDestructable) return false;
  const Ref<Tessarel> tessarel = object->GetOccupiedGridSystem();
  // Without a grid or a matching definition there are no cells to clear, yet the take-off still
  // finishes and the object goes.
  if (tessarel && definition) {
    const int level = object->GetOccupiedVerticalGridIndex();
    for (const Int2 cell : object->GetObjectCellPositionList()) {
      // The cell data is edited in a local variable, so the change reaches the grid only through
      // SetCellData. An object on four cells takes four such rounds, each erasing the entry under
      // its category and leaving other categories in that cell alone.
      GridCellData data = tessarel->GetCellData(cell, level);
      data.GetBuildableGridObjectData().erase(definition->buildableGridObjectCategorySO);
      tessarel->SetCellData(cell, level, data);
    }
  }
  return FinishTakeOff(tessarel, object, byPassEventsAndMessages, detachInstead);
}

bool BuildableObjectDestroyer::TryDestroyBuildableEdgeObject(Ref<BuildableEdgeObject> object,
                                                             bool byPassEventsAndMessages, bool detachInstead) {
  if (!object) return false;
  const Ref<BuildableEdgeObjectSO> definition = object->GetBuildableObjectSO().As<BuildableEdgeObjectSO>();
  if (!detachInstead && definition && !definition->isObjectDestructable) return false;
  const Ref<Tessarel> tessarel = object->GetOccupiedGridSystem();
  if (tessarel && definition) {
    const int level = object->GetOccupiedVerticalGridIndex();
    // Each cell is paired with the side the object occupies there, and only that side is cleared.
    // With (2,3) paired with North and (2,4) with South, the first cell loses its north entry and
    // the second its south entry, while their other sides keep theirs.
    for (const auto& [cell, side] : object->objectCellPositionDictionary) {
      GridCellData data = tessarel->GetCellData(cell, level);
      switch (side) {
        case EdgeObjectCellDirection::North:
          data.GetBuildableEdgeObjectNorthData().erase(definition->buildableEdgeObjectCategorySO);
          break;
        case EdgeObjectCellDirection::East:
          data.GetBuildableEdgeObjectEastData().erase(definition->buildableEdgeObjectCategorySO);
          break;
        case EdgeObjectCellDirection::South:
          data.GetBuildableEdgeObjectSouthData().erase(definition->buildableEdgeObjectCategorySO);
          break;
        case EdgeObjectCellDirection::West:
          data.GetBuildableEdgeObjectWestData().erase(definition->buildableEdgeObjectCategorySO);
          break;
      }
      tessarel->SetCellData(cell, level, data);
    }
  }
  return FinishTakeOff(tessarel, object, byPassEventsAndMessages, detachInstead);
}

bool BuildableObjectDestroyer::TryDestroyBuildableCornerObject(Ref<BuildableCornerObject> object,
                                                               bool byPassEventsAndMessages, bool detachInstead) {
  if (!object) return false;
  const Ref<BuildableCornerObjectSO> definition = object->GetBuildableObjectSO().As<BuildableCornerObjectSO>();
  if (!detachInstead && definition && !definition->isObjectDestructable) return false;
  const Ref<Tessarel> tessarel = object->GetOccupiedGridSystem();
  if (tessarel && definition) {
    const int level = object->GetOccupiedVerticalGridIndex();
    const auto& category = definition->buildableCornerObjectCategorySO;
    // Works as for edges, with a corner in place of the side: an object of the same category in
    // another corner of the cell stays.
    for (const auto& [cell, corner] : object->objectCellPositionsDictionary) {
      GridCellData data = tessarel->GetCellData(cell, level);
      switch (corner) {
        case CornerObjectCellDirection::NorthEast: data.GetBuildableCornerObjectNorthEastData().erase(category); break;
        case CornerObjectCellDirection::SouthEast: data.GetBuildableCornerObjectSouthEastData().erase(category); break;
        case CornerObjectCellDirection::SouthWest: data.GetBuildableCornerObjectSouthWestData().erase(category); break;
        case CornerObjectCellDirection::NorthWest: data.GetBuildableCornerObjectNorthWestData().erase(category); break;
      }
      tessarel->SetCellData(cell, level, data);
    }
  }
  return FinishTakeOff(tessarel, object, byPassEventsAndMessages, detachInstead);
}

bool BuildableObjectDestroyer::TryDestroyBuildableFreeObject(Ref<BuildableFreeObject> object,
                                                             bool byPassEventsAndMessages, bool detachInstead) {
  if (!object) return false;
  const Ref<BuildableObjectSO> definition = object->GetBuildableObjectSO();
  if (!detachInstead && definition && !definition->isObjectDestructable) return false;
  const Ref<Tessarel> tessarel = object->GetOccupiedGridSystem();
  // Free objects are cleared from the first cell of their list only, and are found there by
  // reference instead of by category, since a cell keeps them in a list. That is why the
  // definition serves only the destructible check here and a missing one does not prevent the
  // clearing.
  const std::vector<Int2> cells = object->GetObjectCellPositionList();
  if (tessarel && !cells.empty()) {
    const int level = object->GetOccupiedVerticalGridIndex();
    GridCellData data = tessarel->GetCellData(cells.front(), level);
    auto& list = data.GetBuildableFreeObjectData();
    // If the object is not in the list, the data is written back unchanged. The reference points
    // into the local data, so the erase must come before SetCellData.
    if (const auto found = std::find(list.begin(), list.end(), object); found != list.end()) list.erase(found);
    tessarel->SetCellData(cells.front(), level, data);
  }
  return FinishTakeOff(tessarel, object, byPassEventsAndMessages, detachInstead);
}

// The result is false when no active object has the id, when its definition forbids destruction,
// and after a detachment; callers cannot tell these apart. The three variants below behave alike.
bool BuildableObjectDestroyer::TryDestroyBuildableGridObjectByUniqueID(const std::string& uniqueID,
                                                                       bool byPassEventsAndMessages,
                                                                       bool detachInstead) {
  const auto object = FindBuildableGridObjectByID(uniqueID);
  return object && TryDestroyBuildableGridObject(object, byPassEventsAndMessages, detachInstead);
}

bool BuildableObjectDestroyer::TryDestroyBuildableEdgeObjectByUniqueID(const std::string& uniqueID,
                                                                       bool byPassEventsAndMessages,
                                                                       bool detachInstead) {
  const auto object = FindBuildableEdgeObjectByID(uniqueID);
  return object && TryDestroyBuildableEdgeObject(object, byPassEventsAndMessages, detachInstead);
}

bool BuildableObjectDestroyer::TryDestroyBuildableCornerObjectByUniqueID(const std::string& uniqueID,
                                                                         bool byPassEventsAndMessages,
                                                                         bool detachInstead) {
  const auto object = FindBuildableCornerObjectByID(uniqueID);
  return object && TryDestroyBuildableCornerObject(object, byPassEventsAndMessages, detachInstead);
}

bool BuildableObjectDestroyer::TryDestroyBuildableFreeObjectByUniqueID(const std::string& uniqueID,
                                                                       bool byPassEventsAndMessages,
                                                                       bool detachInstead) {
  const auto object = FindBuildableFreeObjectByID(uniqueID);
  return object && TryDestroyBuildableFreeObject(object, byPassEventsAndMessages, detachInstead);
}

// The kind is part of the search: the id of a corner object finds nothing here, even if that
// object is active.
Ref<BuildableGridObject> BuildableObjectDestroyer::FindBuildableGridObjectByID(const std::string& uniqueID) {
  return FindByID<BuildableGridObject>(uniqueID);
}
Ref<BuildableEdgeObject> BuildableObjectDestroyer::FindBuildableEdgeObjectByID(const std::string& uniqueID) {
  return FindByID<BuildableEdgeObject>(uniqueID);
}
Ref<BuildableCornerObject> BuildableObjectDestroyer::FindBuildableCornerObjectByID(const std::string& uniqueID) {
  return FindByID<BuildableCornerObject>(uniqueID);
}
Ref<BuildableFreeObject> BuildableObjectDestroyer::FindBuildableFreeObjectByID(const std::string& uniqueID) {
  return FindByID<BuildableFreeObject>(uniqueID);
}

}  // namespace velkor
