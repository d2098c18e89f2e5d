/*
 * Connects the disablers' events to the registry in GridAreaCoverManager and keeps a flag for
 * basic disabler volumes. Start subscribes to five events: three pass through the Handle methods
 * to the base class, and two set or clear the flag. WinningTints supplies the enablers' tinted
 * cells, reached through GridManager, so that a disabler's tint can give way to them.
 */
#include "game/placement/areas/grid_area_disabler_manager.h"

#include "engine/scene/register.h"
#include "game/placement/areas/basic_grid_area_trigger.h"
#include "game/placement/areas/grid_area_disabler.h"
#include "game/placement/areas/grid_area_enabler_manager.h"
#include "game/placement/grid/grid_manager.h"

namespace velkor {
namespace {

const RegisterTypes<GridAreaDisablerManager> registered;

}  // namespace

void GridAreaDisablerManager::Start() {
  _connections.push_back(GridAreaDisabler::OnGridAreaDisablerInitialized().Connect(
      [this](Ref<GridAreaDisabler> disabler, std::shared_ptr<GridAreaDisablerData> data) {
        HandleGridAreaDisablerInitialized(disabler, std::move(data));
      }));
  _connections.push_back(GridAreaDisabler::OnGridAreaDisablerUpdated().Connect(
      [this](Ref<GridAreaDisabler> disabler) { HandleGridAreaDisablerUpdated(disabler); }));
  _connections.push_back(GridAreaDisabler::OnGridAreaDisablerDisabled().Connect(
      [this](Ref<GridAreaDisabler> disabler) { HandleGridAreaDisablerDisabled(disabler); }));
  // These two events carry no cover and bypass the registry; they move the flag that
  // IsBuildableObjectBlockedByBasicGridAreaDisablers returns.
  _connections.push_back(BasicGridAreaTrigger::OnGhostObjectEnterBasicGridAreaDisabler().Connect(
      [this] { isBasicGridAreaDisablerOccupied = true; }));
  _connections.push_back(BasicGridAreaTrigger::OnGhostObjectExitBasicGridAreaDisabler().Connect(
      [this] { isBasicGridAreaDisablerOccupied = false; }));
}

// The connected lambdas hold a raw pointer to this manager, so they must not outlive it.
void GridAreaDisablerManager::OnDestroy() { _connections.clear(); }

void GridAreaDisablerManager::HandleGridAreaDisablerInitialized(Ref<GridAreaDisabler> gridAreaDisabler,
                                                                std::shared_ptr<GridAreaDisablerData> data) {
  HandleInitialized(gridAreaDisabler, std::move(data));
}

void GridAreaDisablerManager::HandleGridAreaDisablerUpdated(Ref<GridAreaDisabler> gridAreaDisabler) {
  HandleUpdated(gridAreaDisabler);
}

void GridAreaDisablerManager::HandleGridAreaDisablerDisabled(Ref<GridAreaDisabler> gridAreaDisabler) {
  HandleDisabled(gridAreaDisabler);
}

// Goes straight to the colour step of the base class, without passing through HandleUpdated.
void GridAreaDisablerManager::UpdateGridAreaDisablerData(Ref<GridAreaDisabler> gridAreaDisabler) {
  CalculateCellsColors(gridAreaDisabler, false);
}

const CellPositionList* GridAreaDisablerManager::WinningTints() const {
  Ref<GridAreaEnablerManager> enablers;
  // Null means there is no enabler manager to give way to. Otherwise the pointer is borrowed from
  // that manager, so use it at once and do not store it.
  if (!GridManager::Instance || !GridManager::Instance->TryGetGridAreaEnablerManager(enablers)) return nullptr;
  return &enablers->GetCurrentOccupiedGridAreaEnablersCellPositionList();
}

}  // namespace velkor
