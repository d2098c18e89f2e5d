/*
 * Runs the rotate, place and team buttons for the unit being built or selected. At the end of the
 * frame it binds to the hub, the selector and its buttons; after that, their events refresh what
 * is shown. With a selection, rotating and switching teams act on the selected objects, and
 * without one on what is built next. Both actions raise _isProcessingAction, which makes
 * OnObjectDeselected keep the selection state until a detached task lowers the flag at the end of
 * the frame.
 */
#include "game/editor/building/mission_editor_building_options.h"

#include <algorithm>

#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "game/editor/grid/editor_mission_grid.h"
#include "game/editor/screen/custom_game_editor_panel.h"
#include "game/editor/units/mission_editor_unit_categories.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/mouse_interaction_utilities.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/modes/buildable_object_selector.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {
namespace {

const RegisterTypes<MissionEditorBuildingOptions> registered;

constexpr Vec3 DOWNWARD_RAY{0, -9999, 0};  ///< from a surface down onto the grid beneath it
constexpr float POINTER_RAY_LENGTH = 99999;

// Null for a null object, for one without MissionPlacementData and for one whose data is of
// another kind, so callers use it as the test for a unit. The pointer leads into the component
// itself: writing through it changes the placed object.
UnitPlacementData* UnitDataOf(const Ref<BuildableObject>& object) {
  const Ref<MissionPlacementData> holder = object ? object->GetComponent<MissionPlacementData>() : nullptr;
  return holder ? std::get_if<UnitPlacementData>(&holder->data) : nullptr;
}

/// The key of the team's name in the string table.
std::string_view TeamKey(Team team) {
  switch (team) {
    case Team::Blue: return "Editor-Team-Blue";
    case Team::Red: return "Editor-Team-Red";
    case Team::Ground: return "Editor-Team-Ground";
    case Team::Air: return "Editor-Team-Air";
    case Team::None: break;
  }
  return "Editor-Team-None";
}

// Swaps blue and red; None, Ground and Air also turn to Blue.
Team Other(Team team) { return team == Team::Blue ? Team::Red : Team::Blue; }

}  // namespace

void MissionEditorBuildingOptions::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, editorPanel, rotateLeftButton, rotateRightButton, placeButton, teamButton, teamButtonBg,
                teamButtonText, blueTeamColor, redTeamColor, noneTeamColor, groundTeamColor, airTeamColor);
}

void MissionEditorBuildingOptions::Start() { StartTask(BindAtEndOfFrame()); }

// The hub and the selector are the editor's, bound once every start of the first frame has run.
Task<> MissionEditorBuildingOptions::BindAtEndOfFrame() {
  co_await EndOfFrame();
  if (editorPanel) _gridManager = editorPanel->gridManager;
  if (_gridManager) {
    // The result is not read. Later code tests _selector itself, which may still be null.
    _gridManager->TryGetBuildableObjectSelector(_selector);
    // The arguments of both hub events are dropped, because the two refreshes read the active grid
    // afresh through ActiveGrid.
    _connections.push_back(_gridManager->OnActiveGridModeChanged.Connect([this](Ref<Tessarel>, GridMode) {
      UpdateVisibility();
      UpdateTeamButtonVisuals();
    }));
    _connections.push_back(
        _gridManager->OnActiveBuildableSOChanged.Connect([this](Ref<Tessarel>, Ref<BuildableObjectSO>) {
          UpdateVisibility();
          UpdateTeamButtonVisuals();
        }));
  }
  if (_selector) {
    _connections.push_back(_selector->OnBuildableObjectSelected.Connect(
        [this](Ref<BuildableObject> object) { OnObjectSelected(object); }));
    _connections.push_back(_selector->OnBuildableObjectDeselected.Connect(
        [this](Ref<BuildableObject> object) { OnObjectDeselected(object); }));
  }
  // Any button may be missing and is then passed over. The connections join the hub's and the
  // selector's in one list, so that OnDestroy drops them together.
  const auto bind = [this](const Ref<Button>& button, void (MissionEditorBuildingOptions::*action)()) {
    if (button) _connections.push_back(button->clicked.Connect([this, action] { (this->*action)(); }));
  };
  bind(rotateLeftButton, &MissionEditorBuildingOptions::OnRotateLeft);
  bind(rotateRightButton, &MissionEditorBuildingOptions::OnRotateRight);
  bind(placeButton, &MissionEditorBuildingOptions::OnPlace);
  bind(teamButton, &MissionEditorBuildingOptions::OnTeamToggle);
  // The events report changes only, so the state found at binding has to be drawn once by hand.
  UpdateTeamButtonVisuals();
  UpdateVisibility();
}

// The handlers capture this, so their connections must not outlive the component.
void MissionEditorBuildingOptions::OnDestroy() { _connections.clear(); }

Color MissionEditorBuildingOptions::GetTeamColor(Team team) const {
  switch (team) {
    case Team::Ground: return groundTeamColor;
    case Team::Air: return airTeamColor;
    case Team::Red: return redTeamColor;
    case Team::Blue: return blueTeamColor;
    // None leaves the switch and shares the return after it, which also covers a value outside the
    // enum.
    case Team::None: break;
  }
  return noneTeamColor;
}

Ref<Tessarel> MissionEditorBuildingOptions::ActiveGrid() const {
  return _gridManager ? _gridManager->GetActiveTessarel() : Ref<Tessarel>();
}

// Also false when the panel or its categories are missing; UpdateTeamButtonVisuals then leaves the
// team button shown.
bool MissionEditorBuildingOptions::IsBuildingDefinition(const Ref<BuildableObjectSO>& definition) const {
  return definition.As<BuildableGridObjectSO>() && editorPanel && editorPanel->unitCategories &&
         editorPanel->unitCategories->IsBuildingSO(definition);
}

// Selection.

void MissionEditorBuildingOptions::OnObjectSelected(const Ref<BuildableObject>& object) {
  // The flag, not the Ref, is what the other methods ask when they choose between acting on a
  // selection and on the next build.
  _hasSelectedObject = true;
  _selectedObject = object;
  UpdateVisibility();
  UpdateTeamButtonVisuals();
}

void MissionEditorBuildingOptions::OnObjectDeselected(const Ref<BuildableObject>&) {
  // Turning a selection takes its objects off and puts them back, which deselects them for a moment.
  if (_isProcessingAction) return;
  _hasSelectedObject = false;
  _selectedObject = {};
  UpdateVisibility();
  UpdateTeamButtonVisuals();
}

// What is shown.

void MissionEditorBuildingOptions::UpdateVisibility() {
  const Ref<Tessarel> grid = ActiveGrid();
  // Without an active grid the mode counts as None, which hides both the panel and the place
  // button.
  const GridMode mode = grid ? grid->GetActiveGridMode() : GridMode::None;
  bool shown = false;
  if (mode == GridMode::BuildMode) {
    const Ref<BuildableObjectSO> definition = grid->GetActiveBuildableObjectSO();
    // While building, the panel shows only for a grid object that is not a building, and it needs
    // the panel's categories to tell. In SelectMode any selected object is enough.
    shown = definition.As<BuildableGridObjectSO>() && editorPanel && editorPanel->unitCategories &&
            !editorPanel->unitCategories->IsBuildingSO(definition);
  } else if (mode == GridMode::SelectMode) {
    shown = _hasSelectedObject;
  }
  Node().SetActive(shown);
  if (placeButton) placeButton->Node().SetActive(mode == GridMode::BuildMode);
}

void MissionEditorBuildingOptions::UpdateTeamButtonVisuals() {
  if (!teamButton) return;
  // The team for the next build is only the starting value; a live selected object overrides it
  // below.
  Team shownTeam = _buildModeTeam;
  bool shown = true;
  Ref<BuildableObject> decides;
  if (_hasSelectedObject && _selector) {
    const auto& selected = _selector->GetSelectedBuildableObjectsList();
    // The selector's list may hold Refs to objects that are gone, so the first live one decides.
    // If none is left, the button falls back to the build state.
    const auto alive =
        std::ranges::find_if(selected, [](const Ref<BuildableObject>& object) { return static_cast<bool>(object); });
    if (alive != selected.end()) decides = *alive;
  }
  if (decides) {
    const UnitPlacementData* data = UnitDataOf(decides);
    // An object without unit data has no team to show, so the button is hidden for it.
    shown = data != nullptr;
    if (data) shownTeam = data->team;
  } else {
    const Ref<Tessarel> grid = ActiveGrid();
    // A building definition hides the button. With no active grid it stays shown, with the team
    // for the next build.
    shown = !(grid && IsBuildingDefinition(grid->GetActiveBuildableObjectSO()));
  }
  teamButton->Node().SetActive(shown);
  if (!shown) return;
  if (teamButtonBg) teamButtonBg->color = GetTeamColor(shownTeam);
  // A string table key is set here, not finished text, as on the browser's tabs.
  if (teamButtonText) teamButtonText->Node().GetOrAddComponent<LocalizedText>()->SetKey(TeamKey(shownTeam));
}

// Actions.

void MissionEditorBuildingOptions::OnPlace() {
  const Ref<Tessarel> grid = ActiveGrid();
  if (!grid || !_gridManager) return;
  // Edge, corner and free definitions do not cast to a grid object, so the button does nothing for
  // them.
  const Ref<BuildableGridObjectSO> definition = grid->GetActiveBuildableObjectSO().As<BuildableGridObjectSO>();
  if (!definition) return;
  // With the pointer on this button the grid point is where the pointer last was over the grid.
  bool directHit = false;
  Vec3 firstHit;
  // Only the returned point is used; directHit and firstHit are there to be filled by the call and
  // are not read afterwards.
  const Vec3 at = MouseInteractionUtilities::GetMouseWorldPositionWithCustomSurface(
      definition->customSurfaceLayerMask, _gridManager->GetGridSystemLayerMask(), DOWNWARD_RAY, directHit, firstHit,
      POINTER_RAY_LENGTH);
  // Like the definition, the random prefab, the rotation and the vertical index come from the
  // grid's active state, so the button places what the grid is set to.
  std::optional<RandomPrefabs> choice = grid->GetActiveBuildableObjectSORandomPrefab();
  Ref<BuildableGridObject> placed;
  // Through the history, so that Undo takes it away again.
  grid->TryInitializeBuildableGridObjectSinglePlacement(at, definition, grid->GetActiveBuildableGridObjectRotation(),
                                                        false, false, grid->GetActiveVerticalGridIndex(), false, placed,
                                                        choice, {});
  // The mission is marked as changed only if the attempt gave an object back.
  if (placed && editorPanel) editorPanel->MarkDirty();
}

void MissionEditorBuildingOptions::OnRotateLeft() { Rotate(Turn::CounterClockwise); }
void MissionEditorBuildingOptions::OnRotateRight() { Rotate(Turn::Clockwise); }

void MissionEditorBuildingOptions::Rotate(Turn turn) {
  // Raised before the selector is called, since the deselection that a turn causes would otherwise
  // clear the selection state halfway through.
  _isProcessingAction = true;
  const bool clockwise = turn == Turn::Clockwise;
  if (_hasSelectedObject) {
    if (_selector) {
      // Each turn is sent with its Complete straight after it, so one click also ends the input it
      // began.
      if (clockwise) {
        _selector->SetInputSelectedBuildableObjectClockwiseRotation();
        _selector->SetInputSelectedBuildableObjectClockwiseRotationComplete();
      } else {
        _selector->SetInputSelectedBuildableObjectCounterClockwiseRotation();
        _selector->SetInputSelectedBuildableObjectCounterClockwiseRotationComplete();
      }
    }
    if (editorPanel) editorPanel->MarkDirty();
  } else if (_gridManager) {
    // With nothing selected, each listed grid gets the turn, not only the active one. No placed
    // object changes, so the mission is not marked dirty.
    for (const Ref<Tessarel>& grid : _gridManager->GetTessarelSystemsList()) {
      if (!grid) continue;
      if (clockwise) {
        grid->SetInputBuildableObjectClockwiseRotation(true);
      } else {
        grid->SetInputBuildableObjectCounterClockwiseRotation(true);
      }
    }
  }
  // The empty list means that nothing is selected again; the task only lowers the flag.
  StartDetachedTask(EndActionAtEndOfFrame({}));
}

void MissionEditorBuildingOptions::OnTeamToggle() {
  _isProcessingAction = true;
  std::vector<Ref<BuildableObject>> reselect;
  if (_hasSelectedObject) {
    if (_selector && !_selector->GetSelectedBuildableObjectsList().empty()) {
      // A copy, because the selector's own list may change before the task uses it at the end of
      // the frame.
      reselect = _selector->GetSelectedBuildableObjectsList();
      ToggleSelectedTeam();
    }
  } else {
    // Only the team for later builds changes; placed units keep theirs, and the mission is not
    // marked dirty.
    _buildModeTeam = Other(_buildModeTeam);
  }
  UpdateTeamButtonVisuals();
  StartDetachedTask(EndActionAtEndOfFrame(std::move(reselect)));
}

void MissionEditorBuildingOptions::ToggleSelectedTeam() {
  // The caller must have checked _selector, which is dereferenced here without a test.
  const auto& selected = _selector->GetSelectedBuildableObjectsList();
  const auto first = std::ranges::find_if(selected, [](const auto& object) { return UnitDataOf(object) != nullptr; });
  // The first unit sets one team for the whole selection, so a mixed one becomes uniform: blue,
  // red, blue all turn red, while red, blue both turn blue. Objects without unit data are passed
  // over in the search and in the loop.
  const Team team = first != selected.end() && UnitDataOf(*first)->team == Team::Blue ? Team::Red : Team::Blue;
  const MissionEditorUnitCategories* categories = editorPanel ? editorPanel->unitCategories.Get() : nullptr;
  bool playerAmongThem = false;
  for (const Ref<BuildableObject>& object : selected) {
    UnitPlacementData* data = UnitDataOf(object);
    if (!data) continue;
    data->team = team;
    // A unit counts as the player's by its own flag or by its definition, and one such unit is
    // enough to move the whole player side below.
    playerAmongThem |= data->isPlayer || (categories && categories->IsDefaultPlayerSO(object->GetBuildableObjectSO()));
  }
  // The selected units have their team by now; what follows needs the panel's settings and its
  // list of player units.
  if (!editorPanel) return;
  if (playerAmongThem) {
    // The player's units of every kind stay on one side.
    editorPanel->settings.playerTeam = team;
    for (const Ref<BuildableGridObject>& unit : editorPanel->PlayerUnits()) {
      if (UnitPlacementData* data = UnitDataOf(unit)) data->team = team;
    }
  }
  editorPanel->MarkDirty();
}

Task<> MissionEditorBuildingOptions::EndActionAtEndOfFrame(std::vector<Ref<BuildableObject>> reselect) {
  co_await EndOfFrame();
  // Lowered before the check of the selector, so the flag cannot stay up when there is none, and
  // before the reselection, so events raised by that are handled as usual.
  _isProcessingAction = false;
  if (!_selector) co_return;
  // Objects may have gone during the wait. They are taken out before the count picks the single or
  // the multiple path: two objects of which one is gone are selected as one.
  std::erase_if(reselect, [](const Ref<BuildableObject>& object) { return !object; });
  if (reselect.size() == 1) {
    _selector->SetInputSelectBuildableObject(reselect.front());
  } else if (reselect.size() > 1) {
    // Several objects are selected between the opening and the closing of a multi-selection: for
    // three the selector gets the opening, three selects and the Complete.
    _selector->SetInputMultiSelection();
    for (const Ref<BuildableObject>& object : reselect) _selector->SetInputSelectBuildableObject(object);
    _selector->SetInputMultiSelectionComplete();
  }
}

}  // namespace velkor
