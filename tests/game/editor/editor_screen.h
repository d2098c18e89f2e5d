#pragma once

#include <algorithm>
#include <array>

#include "engine/base/text.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/core/stage/stage_environment.h"
#include "game/editor/browser/mission_editor_object_browser.h"
#include "game/editor/grid/editor_mission_grid.h"
#include "game/editor/hierarchy/mission_editor_hierarchy.h"
#include "game/editor/inspector/mission_editor_inspector.h"
#include "game/editor/screen/custom_game_editor_panel.h"
#include "game/placement/grid/grid_built_objects_manager.h"
#include "game/placement/grid/grid_command_invoker.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/mouse_interaction_utilities.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/objects/buildable_object.h"
#include "tests/game/menus/menu_game.h"

namespace velkor {

/// The editor opened from the modes page, with its four player units at their starts, worked with a real pointer.
class EditorScreen : public MenuGame {
 protected:
  EditorScreen() { Open(); }

  static constexpr std::array SLOTS = {PlayerUnitType::Ground, PlayerUnitType::Aircraft, PlayerUnitType::Helicopter,
                                       PlayerUnitType::Ship};

  /// From the menus into the editor, until its four player units stand at their starts.
  void Open() {
    if (MenuGame::Panel() == "Main") Click("Modes");
    Click("Editor");
    ASSERT_TRUE(game.RunUntil(
        [] {
          return MissionEditorHierarchy::Instance && FindComponent<CustomGameEditorPanel>() &&
                 std::ranges::all_of(SLOTS, [](auto type) { return bool(Hierarchy().GetPlayerUnit(type)); });
        },
        20));
    game.Step(2);
    game.TakeErrors();  // what the menus said on the way
  }

  static CustomGameEditorPanel& Panel() { return *FindComponent<CustomGameEditorPanel>(); }
  static MissionEditorHierarchy& Hierarchy() { return *MissionEditorHierarchy::Instance; }
  static MissionEditorInspector& Inspector() { return *Panel().inspector; }
  static Ref<Tessarel> Grid() { return EditorMissionGrid::GetGridSystem(); }
  static GridCommandInvoker& History() { return *GridManager::Instance->GetGridCommandInvoker(); }

  static const std::vector<Ref<BuildableObject>>& Built() {
    Ref<GridBuiltObjectsManager> built;
    GridManager::Instance->TryGetGridBuiltObjectsManager(built);
    return built->GetBuiltObjectsList();
  }

  static const UnitPlacementData& UnitData(const Ref<BuildableObject>& object) {
    return std::get<UnitPlacementData>(object->GetComponent<MissionPlacementData>()->data);
  }

  /// Chooses a definition to build by its tab and its button, as the player does: the wheel over the list brings a
  /// button further down it into reach.
  void ChooseToBuild(std::string_view tab, std::string_view name) {
    Click("Add");
    Click(tab);
    const Ref<SceneObject> list = Panel().objectBrowser->Node().FindDescendant("List");
    if (list) Input::Queue(MouseMoveEvent{UiRect::Of(*list).ScreenRect().Center()});
    for (int notch = 0; notch < 20 && !InReach(name); ++notch) {
      Input::Queue(ScrollEvent{{0, -1}});
      game.Step(2);
    }
    Click(name);
    game.Step(2);
  }

  static bool InReach(std::string_view control) {
    try {
      Ui::LocateControl(control);
      return true;
    } catch (const std::runtime_error&) {
      return false;
    }
  }

  /// The pointer over the grid cell a few cells off the ground start, where the preview follows it.
  void PointAtGrid(Vec2 cellsOff) {
    const float cell = Grid()->GetCellSize();
    const Vec3 start = StageEnvironment::Instance->playerGroundStartPosition->Position();
    const Vec3 target{start.x + cellsOff.x * cell, start.y, start.z + cellsOff.y * cell};
    const Vec3 screen = MouseInteractionUtilities::GetWorldToScreenPosition(target);
    Input::Queue(MouseMoveEvent{{screen.x, screen.y}});
    game.Step(3);
  }

  /// A click on the grid there, which places what is chosen.
  void ClickGrid(Vec2 cellsOff) {
    PointAtGrid(cellsOff);
    ClickPointer();
  }

  /// A click where the camera sees that point of the world.
  void ClickWorld(Vec3 point) {
    const Vec3 screen = MouseInteractionUtilities::GetWorldToScreenPosition(point);
    Input::Queue(MouseMoveEvent{{screen.x, screen.y}});
    game.Step(3);
    ClickPointer();
  }

  void ClickPointer() {
    for (const bool down : {true, false}) {
      Input::Queue(MouseButtonEvent{MouseButton::Left, down});
      game.Step(2);
    }
  }

  /// A unit put down on the grid as the player's click would, a few cells from the ground start.
  Ref<BuildableGridObject> Place(std::string_view unitId, Int2 cellsFromStart, int level) {
    const Ref<Tessarel> grid = Grid();
    const Vec3 start = StageEnvironment::Instance->playerGroundStartPosition->Position();
    const float cell = grid->GetCellSize();
    const Vec3 at{start.x + (static_cast<float>(cellsFromStart.x) + 0.5f) * cell, start.y,
                  start.z + (static_cast<float>(cellsFromStart.y) + 0.5f) * cell};
    // The pointer rests over the ground start, clear of every panel: over a control, the grid would take nothing.
    const Vec3 screen = MouseInteractionUtilities::GetWorldToScreenPosition(start);
    Input::Queue(MouseMoveEvent{{screen.x, screen.y}});
    game.Step();
    const std::size_t before = Built().size();
    GridManager::Instance->SetActiveGridModeInAllGrids(GridMode::BuildMode, false);
    grid->SetInputBuildableGridObjectPlacement(EditorMissionGrid::FindSOByUnitId(unitId), at,
                                               FourDirectionalRotation::North, level);
    game.Step(2);
    return Built().size() > before ? Built().back().As<BuildableGridObject>() : nullptr;
  }

  /// A row of the mission's list, where the pointer finds it: the units' list beside the grid names them too.
  void ClickRow(const Ref<HierarchyItemUI>& row) {
    ASSERT_TRUE(row);
    game.Step(2);
    Input::Queue(MouseMoveEvent{UiRect::Of(row->Node()).ScreenRect().Center()});
    for (const bool down : {true, false}) {
      Input::Queue(MouseButtonEvent{MouseButton::Left, down});
      game.Step(2);
    }
  }

  void Type(std::string_view field, std::string_view text) {
    Click(field);
    Input::Queue(TextEvent{std::string(text)});
    game.Step();
    Press(Key::Enter);
    game.Step(2);
  }

  /// An option of a dropdown, picked from its open list.
  void Choose(std::string_view dropdown, std::string_view option) {
    Click(dropdown);
    Click(option);
  }

  static std::string SlotLabel(PlayerUnitType type) {
    return std::string(Trim(Hierarchy().PlayerSlotItem(type)->Node().GetComponentInChildren<Text>()->GetText()));
  }
};

}  // namespace velkor
