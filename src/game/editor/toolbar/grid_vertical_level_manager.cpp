/*
 * Two triggers choose the grid's active level: the hub's mode event, which also switches
 * `gridSystem` to the grid that changed, and a check each frame that notices a new choice in build
 * mode. Both lead through `UpdateVerticalLevel` to `SetVerticalLevel`. Without a `gridManager`
 * neither trigger works.
 */
#include "game/editor/toolbar/grid_vertical_level_manager.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/register.h"
#include "game/editor/units/mission_editor_unit_categories.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {
namespace {

const RegisterTypes<GridVerticalLevelManager> registered;

}  // namespace

void GridVerticalLevelManager::Describe(Fields& fields) { VELKOR_FIELDS(fields, gridManager, gridSystem); }

void GridVerticalLevelManager::Start() {
  if (!gridManager) return;
  _modeChanged = gridManager->OnActiveGridModeChanged.Connect(
      [this](Ref<Tessarel> tessarel, GridMode mode) { OnGridModeChanged(tessarel, mode); });
  if (!gridSystem) gridSystem = gridManager->GetActiveTessarel();
  // The grid builds its levels in its own first frame.
  StartTask([](GridVerticalLevelManager* self) -> Task<> {
    co_await NextFrame();
    self->SetVerticalLevel(GROUND_LEVEL);
  }(this));
}

// The connected lambda holds a raw `this`, so the connection must not outlive the component.
void GridVerticalLevelManager::OnDestroy() { _modeChanged.Disconnect(); }

void GridVerticalLevelManager::OnGridModeChanged(const Ref<Tessarel>& tessarel, GridMode mode) {
  gridSystem = tessarel;
  _previousGridMode = mode;
  UpdateVerticalLevel();
}

void GridVerticalLevelManager::Update() {
  if (!gridSystem || !gridManager || gridSystem->GetActiveGridMode() != GridMode::BuildMode) return;
  const Ref<BuildableObjectSO> active = gridSystem->GetActiveBuildableObjectSO();
  // The level is set only when the choice changes, so one set through `SetVerticalLevel` stays
  // until the next change of choice or mode.
  if (active == _currentBuildableObject) return;
  _currentBuildableObject = active;
  UpdateVerticalLevel();
}

void GridVerticalLevelManager::UpdateVerticalLevel() {
  if (!gridSystem) return;
  if (gridSystem->GetActiveGridMode() == GridMode::BuildMode && _currentBuildableObject) {
    // Without `unitCategories` every unit counts as a ground unit.
    const bool air = unitCategories &&
                     unitCategories->IsAircraftOrHeliCategory(_currentBuildableObject->buildableObjectUICategorySO);
    return SetVerticalLevel(air ? AIR_LEVEL : GROUND_LEVEL);
  }
  SetVerticalLevel(GROUND_LEVEL);
}

void GridVerticalLevelManager::SetVerticalLevel(int index) {
  if (!gridSystem) return;
  const int levels = gridSystem->GetVerticalGridsCount();
  if (levels <= 0) {
    Log::Warning(
        "GridVerticalLevelManager: Could not set vertical level. Grid might not be initialized yet. Error: the grid "
        "has "
        "no levels");
    return;
  }
  // On a grid with one level, `AIR_LEVEL` 1 becomes 0. The return above keeps the upper bound from
  // falling to -1, below the lower one, which `std::clamp` does not allow.
  gridSystem->SetActiveVerticalGrid(std::clamp(index, 0, levels - 1));
}

}  // namespace velkor
