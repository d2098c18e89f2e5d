/*
 * Feeds the enablers' events into the registry of GridAreaCoverManager and keeps a flag for basic
 * enabler volumes. Start makes the subscriptions and the Handle methods forward to the base class.
 * When a cover is removed, AfterCoverRemoved repaints the enablers and then the disablers, which
 * ties this manager to its counterpart through GridManager.
 */
#include "game/placement/areas/grid_area_enabler_manager.h"

#include "engine/scene/register.h"
#include "game/placement/areas/basic_grid_area_trigger.h"
#include "game/placement/areas/grid_area_disabler_manager.h"
#include "game/placement/areas/grid_area_enabler.h"
#include "game/placement/grid/grid_manager.h"

namespace velkor {
namespace {

const RegisterTypes<GridAreaEnablerManager> registered;

}  // namespace

void GridAreaEnablerManager::Start() {
  _connections.push_back(GridAreaEnabler::OnGridAreaEnablerInitialized().Connect(
      [this](Ref<GridAreaEnabler> enabler, std::shared_ptr<GridAreaEnablerData> data) {
        HandleGridAreaEnablerInitialized(enabler, std::move(data));
      }));
  _connections.push_back(GridAreaEnabler::OnGridAreaEnablerUpdated().Connect(
      [this](Ref<GridAreaEnabler> enabler) { HandleGridAreaEnablerUpdated(enabler); }));
  _connections.push_back(GridAreaEnabler::OnGridAreaEnablerDisabled().Connect(
      [this](Ref<GridAreaEnabler> enabler) { HandleGridAreaEnablerDisabled(enabler); }));
  // The basic volumes do not enter the registry; their events move the flag behind
  // IsBuildableObjectEnabledByBasicGridAreaEnablers.
  _connections.push_back(BasicGridAreaTrigger::OnGhostObjectEnterBasicGridAreaEnabler().Connect(
      [this] { isBasicGridAreaEnablerOccupied = true; }));
  _connections.push_back(BasicGridAreaTrigger::OnGhostObjectExitBasicGridAreaEnabler().Connect(
      [this] { isBasicGridAreaEnablerOccupied = false; }));
}

// Drops the lambdas, which capture this as a raw pointer, before the manager is gone.
void GridAreaEnablerManager::OnDestroy() { _connections.clear(); }

void GridAreaEnablerManager::HandleGridAreaEnablerInitialized(Ref<GridAreaEnabler> gridAreaEnabler,
                                                              std::shared_ptr<GridAreaEnablerData> data) {
  HandleInitialized(gridAreaEnabler, std::move(data));
}

void GridAreaEnablerManager::HandleGridAreaEnablerUpdated(Ref<GridAreaEnabler> gridAreaEnabler) {
  HandleUpdated(gridAreaEnabler);
}

void GridAreaEnablerManager::HandleGridAreaEnablerDisabled(Ref<GridAreaEnabler> gridAreaEnabler) {
  HandleDisabled(gridAreaEnabler);
}

void GridAreaEnablerManager::UpdateGridAreaEnablerData(Ref<GridAreaEnabler> gridAreaEnabler) {
  CalculateCellsColors(gridAreaEnabler, false);
}

void GridAreaEnablerManager::AfterCoverRemoved() {
  // The enablers go first because the disablers take the enablers' tinted cells from WinningTints
  // as the ones to leave alone.
  RepaintRegistered();
  Ref<GridAreaDisablerManager> disablers;
  // With no grid manager or no disabler manager, the work ends with the enablers' own repaint.
  if (GridManager::Instance && GridManager::Instance->TryGetGridAreaDisablerManager(disablers)) {
    disablers->RepaintRegistered();
  }
}

}  // namespace velkor
