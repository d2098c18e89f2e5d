/*
 * Drives the mission editor as a player would, by clicks, touches and wheel turns, and checks what
 * ends up on the grid, in the history and in the mission script. The usual path is to choose a
 * unit from a browser tab, point at a grid cell and press Place, after which the new object is
 * last in Built() and the panel is dirty. Queued input takes effect only when the game steps, so
 * frames are run between an event and its check. Panel, grid, sky and selector are shared by all
 * these steps, and later parts of a test rely on the mode and selection that earlier parts left.
 * Two tests also turn the mission into a script, rebuild it and compare the scripts.
 */
#include <optional>
#include <regex>

#include "engine/camera/camera_offset.h"
#include "engine/camera/pov_aim.h"
#include "engine/platform/screen.h"
#include "engine/render/environment/sky.h"
#include "engine/render/environment/weather.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/choice.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/stage/stage_environment.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/editor/browser/mission_editor_object_browser.h"
#include "game/editor/browser/ui_holder.h"
#include "game/editor/building/mission_editor_building_options.h"
#include "game/editor/files/mission_editor_files.h"
#include "game/editor/grid/editor_mission_grid.h"
#include "game/editor/screen/custom_game_editor_panel.h"
#include "game/editor/units/mission_editor_unit_categories.h"
#include "game/hud/camera/camera_manager.h"
#include "game/placement/grid/grid_built_objects_manager.h"
#include "game/placement/grid/grid_command_invoker.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/mouse_interaction_utilities.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/modes/buildable_object_mover.h"
#include "game/placement/modes/buildable_object_selector.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"
#include "tests/game/editor/editor_screen.h"

namespace velkor {
namespace {

// Starts with the editor already open on a fresh mission, so the first checks describe its opening
// state: the hour, the camera above the ground start, and player units on the blue side.
TEST_F(EditorScreen, OpensOverTheGroundStartAndReopensWithoutAsking) {
  EXPECT_FLOAT_EQ(Sky::Instance->TimeOfDay(), 11);
  const Ref<CameraManager> cameras = CameraManager::Instance;
  const Vec3 ground = StageEnvironment::Instance->playerGroundStartPosition->Position();
  EXPECT_LT((cameras->freeTouchCameraRoot->Position() - ground).Length(), 1e-3f);
  EXPECT_FLOAT_EQ(cameras->freeTouchCamera->GetComponent<CameraOffset>()->offset.z, -80);
  EXPECT_FLOAT_EQ(cameras->freeTouchCamera->GetComponent<PovAim>()->vertical.value, 30);
  for (const auto& unit : Panel().PlayerUnits()) EXPECT_EQ(UnitData(unit).team, Team::Blue);
  // Laying out the player's units on opening must not enter the history, or Undo could take them
  // away.
  EXPECT_FALSE(Panel().undoButton->interactable);
  EXPECT_FALSE(Panel().redoButton->interactable);
  // Ships float at the height of the naval start.
  const Vec3 naval = StageEnvironment::Instance->playerNavalStartPosition->Position();
  // Kept in a local so that the iterator found and the end it is compared with belong to the same
  // container.
  const auto players = Panel().PlayerUnits();
  const auto ship = std::ranges::find_if(players, [](const auto& unit) {
    return Panel().unitCategories->GetPlayerUnitType(unit->GetBuildableObjectSO()) == PlayerUnitType::Ship;
  });
  ASSERT_NE(ship, players.end());
  EXPECT_NEAR((*ship)->Node().Position().y, naval.y, 1e-3f);

  // Publishing without the hub's client says so, and leaves nothing changed.
  Click("Publish");
  ASSERT_TRUE(Panel().confirmPopup->IsActive());
  EXPECT_EQ(Panel().confirmPopupMessageText->GetText(), "Community service not available.");
  // The confirmation popup doubles as a plain message here, and it has to be closed before other
  // buttons are used.
  Click("ConfirmYes");
  EXPECT_FALSE(Panel().confirmPopup->IsActive());
  EXPECT_FALSE(Panel().IsDirty());

  const Ref<Tessarel> grid = Grid();
  Click("Back");
  // Leaving takes some frames, so the test waits up to 5 seconds for another panel. With nothing
  // unsaved, Back must get there without a question.
  ASSERT_TRUE(game.RunUntil([] { return UIStateManager::Instance->CurrentPanel() != "Mission Editor"; }, 5));
  Open();
  EXPECT_EQ(Grid(), grid) << "the grid is made once";
  EXPECT_FALSE(Panel().confirmPopup->IsActive());
  EXPECT_FALSE(Panel().IsDirty());
}

TEST_F(EditorScreen, TheBrowserOffersEachKindByItsTabOnlyWhileBuilding) {
  const Ref<MissionEditorObjectBrowser> browser = Panel().objectBrowser;
  EXPECT_FALSE(browser->Node().IsActive()) << "nothing is being built yet";
  Click("Add");
  ASSERT_TRUE(browser->Node().IsActive());
  std::vector<std::string> tabs;
  for (const auto& category : browser->Categories()) tabs.push_back(browser->TabOf(category)->text->GetText());
  // Compares the order of the tabs as well as their names.
  EXPECT_EQ(tabs, (std::vector<std::string>{"Ground", "Aircraft", "Helicopters", "Ships", "Buildings", "Missiles"}));

  Click("Buildings");
  int shown = 0;
  // Checks both directions: a building's button must be visible and any other definition's hidden.
  // The sum adds 1 for each building, so 12 also guards against a tab that is empty or short.
  for (const auto& definition : browser->Buildables()) {
    const bool building = Panel().unitCategories->IsBuildingSO(definition);
    EXPECT_EQ(browser->ButtonOf(definition)->Node().IsActive(), building) << definition->objectName;
    shown += building;
  }
  EXPECT_EQ(shown, 12);
  // The highlight is read from the active category's tab, which ties the colour shown to the
  // browser's own state.
  EXPECT_EQ(browser->TabOf(browser->ActiveCategory())->bg->color, Panel().selectedBgColor);

  // Every aircraft that a mission may hold is offered, the gunship too.
  Click("Aircraft");
  const auto buildables = browser->Buildables();
  // Looked up by its display name, then checked for a visible button, as being defined does not
  // yet mean being offered under this tab.
  const auto gunship = std::ranges::find_if(buildables, [](const auto& so) { return so->objectName == "AC-130"; });
  ASSERT_NE(gunship, buildables.end());
  EXPECT_TRUE(browser->ButtonOf(*gunship)->Node().IsActive());

  Click("Select");
  EXPECT_FALSE(browser->Node().IsActive());
}

TEST_F(EditorScreen, AHelicopterFliesOnTheUpperLevelAndPlacesThroughTheHistory) {
  ChooseToBuild("Helicopters", "AH-64");
  // Choosing the unit alone switches the grid to its upper level, with no press of a level
  // control. The ship further down must bring it back to level 0.
  EXPECT_EQ(Grid()->GetActiveVerticalGridIndex(), 1);
  PointAtGrid({3, 2});
  // Counted before placing, so that the checks after Place and after Undo are relative to the same
  // number.
  const std::size_t before = Built().size();

  // The button takes the press: the grid under it places nothing of its own.
  Click("Place");
  game.Step(2);
  ASSERT_EQ(Built().size(), before + 1);
  const Ref<BuildableObject> heli = Built().back();
  const UnitPlacementData& data = UnitData(heli);
  EXPECT_EQ(data.team, Team::Red);
  const Vec3 at = heli->Node().Position();
  // The altitude is at least 100 and at least 20 above the ground. Terrain at 60 gives a floor of
  // 80, so 100 holds, while terrain at 110 would give 130.
  const float floor = FloatingOrigin::AbsoluteY(TerrainSurface::HeightAt(at.x, at.z)) + 20;
  EXPECT_FLOAT_EQ(data.airAltitude, std::max(100.0f, floor));
  EXPECT_TRUE(Panel().IsDirty());

  // Undo must remove the object itself and offer it for Redo, which shows that the Place button
  // goes through the recorded commands.
  Click("Undo");
  EXPECT_EQ(Built().size(), before) << "the placement was recorded";
  EXPECT_TRUE(Panel().redoButton->interactable);

  // A ship floats at the naval start's height, wherever it is put.
  ChooseToBuild("Ships", "Frigate");
  EXPECT_EQ(Grid()->GetActiveVerticalGridIndex(), 0);
  PointAtGrid({-2, 3});
  Click("Place");
  // The undo brought the count back to its start, so one more is again before + 1.
  ASSERT_EQ(Built().size(), before + 1);
  EXPECT_NEAR(Built().back()->Node().Position().y, StageEnvironment::Instance->playerNavalStartPosition->Position().y,
              1e-3f);
}

TEST_F(EditorScreen, AButtonPressOverTheGridIsTheButtonsAlone) {
  ChooseToBuild("Ground", "T-72");
  // A unit is already chosen, so each of these presses would build something if it reached the
  // grid behind the button.
  for (const char* control : {"Ground", "T-72", "Red", "Aircraft", "Ground"}) Click(control);
  // Extra frames give a late placement time to show before the count is read.
  game.Step(10);
  EXPECT_EQ(Built().size(), 0);
  EXPECT_FALSE(Panel().undoButton->interactable);

  // A popup that closes under the pointer as it is pressed leaves the grid beneath it alone.
  PointAtGrid({1, 1});
  Click("Place");
  ASSERT_EQ(Built().size(), 1);
  // The mission holds an unsaved unit, so New asks first. Confirming removes that unit, and a
  // press that fell through to the grid would show up as a count of 1.
  Click("New");
  ASSERT_TRUE(Panel().confirmPopup->IsActive());
  Click("ConfirmYes");
  game.Step(10);
  EXPECT_EQ(Built().size(), 0);
  EXPECT_FALSE(Panel().undoButton->interactable) << "New leaves nothing to undo";
}

TEST_F(EditorScreen, AFingerOnAButtonPlacesNothingBeneathIt) {
  ChooseToBuild("Ground", "T-72");
  // Two taps, the second held, as a finger builds.
  const auto doubleTapAndHold = [this](Vec2 at) {
    // Frames run after each event so that every phase of the touch is seen by itself. Queued
    // together, a press and its release could fall into one frame.
    Input::Queue(TouchEvent{0, TouchPhase::Began, at});
    game.Step(2);
    Input::Queue(TouchEvent{0, TouchPhase::Ended, at});
    game.Step(2);
    Input::Queue(TouchEvent{0, TouchPhase::Began, at});
    // Held for 0.6 seconds, so that the second tap counts as a hold and not as another short tap.
    game.Run(0.6f);
    Input::Queue(TouchEvent{0, TouchPhase::Ended, at});
    game.Step(4);
  };
  const float cell = Grid()->GetCellSize();
  const Vec3 start = StageEnvironment::Instance->playerGroundStartPosition->Position();
  // Touches are given in screen coordinates, so the place three cells from the start is first
  // projected through the camera.
  const Vec3 onGrid = MouseInteractionUtilities::GetWorldToScreenPosition({start.x + 3 * cell, start.y, start.z});
  doubleTapAndHold({onGrid.x, onGrid.y});
  ASSERT_EQ(Built().size(), 1) << "a finger builds on the grid";

  // The gesture that has just built a unit is repeated on each button. The count staying at 1
  // therefore shows that the button stopped it, and not a badly made gesture.
  for (const char* control : {"T-72", "Ground", "Red", "Aircraft", "Ground"})
    doubleTapAndHold(Ui::LocateControl(control));
  EXPECT_EQ(Built().size(), 1);
}

TEST_F(EditorScreen, OnAPhoneThePlaceButtonPutsTheUnitWhereTheFingerTouchedTheGrid) {
  // Touch mode is global to the process. The destructor switches it off even when a failed ASSERT
  // leaves the test early, so later tests don't inherit it.
  struct Phone {
    Phone() { Device::SetTouch(true); }
    ~Phone() { Device::SetTouch(false); }
  } phone;
  ChooseToBuild("Ground", "T-72");
  const float cell = Grid()->GetCellSize();
  const Vec3 start = StageEnvironment::Instance->playerGroundStartPosition->Position();
  const Vec3 target{start.x + 3.5f * cell, start.y, start.z + 2.5f * cell};
  const Vec3 onGrid = MouseInteractionUtilities::GetWorldToScreenPosition(target);
  // A press and a release with frames after each make a single tap, which sets the point but
  // builds nothing until Place is pressed.
  for (const TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
    Input::Queue(TouchEvent{0, phase, {onGrid.x, onGrid.y}});
    game.Step(2);
  }
  ASSERT_TRUE(Built().empty()) << "one tap only points";

  // The finger lifts off the button where it pressed it: that is no point on the grid.
  Click("Place");
  ASSERT_EQ(Built().size(), 1);
  const Vec3 at = Built().front()->Node().Position();
  // The unit snaps to the grid, so it need not stand exactly under the finger. The centre of a
  // cell is at most about 0.71 of a cell from any point in it, which one cell covers.
  EXPECT_LT(Vec2(at.x - target.x, at.z - target.z).Length(), cell);
}

TEST_F(EditorScreen, ChangingTheMapAsksFirstAndLeavesNothingToUndo) {
  ChooseToBuild("Ground", "T-72");
  PointAtGrid({2, 3});
  Click("Place");
  ASSERT_TRUE(Panel().IsDirty());
  const auto maps = Panel().MapNames();
  // Any map but Kuwait will do. Its distance from the start of the list is the index that LoadMap
  // takes and the dropdown reports.
  const auto other = std::ranges::find_if(maps, [](const std::string& name) { return name != "Kuwait"; });
  ASSERT_NE(other, maps.end());
  const int index = static_cast<int>(other - maps.begin());

  bool cancelled = false;
  // The callback runs only when the question is refused, so a caller can put back what it showed
  // before. The mission must then still be there and still be dirty.
  Panel().LoadMap(index, [&] { cancelled = true; });
  ASSERT_TRUE(Panel().confirmPopup->IsActive());
  EXPECT_EQ(Panel().confirmPopupMessageText->GetText(), "Unsaved changes. Change map anyway?");
  Click("ConfirmNo");
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(Panel().IsDirty());

  Panel().LoadMap(index);
  Click("ConfirmYes");
  // The new map's player units are there once it has loaded; a map without a sea has no ship.
  ASSERT_TRUE(game.RunUntil([] { return !Panel().PlayerUnits().empty(); }, 30));
  EXPECT_EQ(Panel().mapDropdown->Index(), index);
  // The freshly loaded map counts as saved, and its history is empty.
  EXPECT_FALSE(Panel().IsDirty());
  EXPECT_FALSE(Panel().undoButton->interactable) << "the old mission cannot come back";
  EXPECT_EQ(Built().size(), 0);

  // A newer choice replaces a load under way: only the last map lays its units out.
  const auto kuwait = static_cast<int>(std::ranges::find(maps, "Kuwait") - maps.begin());
  // Nothing is unsaved now, so neither call asks. No frame runs between them, so the second
  // arrives while the first is still under way.
  Panel().LoadMap(index == 0 ? 1 : 0);
  Panel().LoadMap(kuwait);
  game.Run(5);
  EXPECT_EQ(Panel().mapDropdown->Index(), kuwait);
  // Four units make one layout. If the replaced load had laid out its own as well, there would be
  // more.
  EXPECT_EQ(Panel().PlayerUnits().size(), 4);
}

TEST_F(EditorScreen, TheOptionsChooseTheTeamOfNewUnitsAndSwapThePlayersSide) {
  const Ref<MissionEditorBuildingOptions> options = Panel().buildingOptions;
  ChooseToBuild("Buildings", "House");
  EXPECT_FALSE(options->Node().IsActive()) << "a building has no team and no touch placement";
  ChooseToBuild("Ground", "T-72");
  ASSERT_TRUE(options->Node().IsActive());
  EXPECT_TRUE(options->placeButton->Node().IsActive());
  // New units start on the red side, the opposite of the player's, and one press of Team turns
  // that to blue for what is placed next.
  EXPECT_EQ(options->teamButtonBg->color, options->redTeamColor);
  Click("Team");
  EXPECT_EQ(options->BuildModeTeam(), Team::Blue);
  PointAtGrid({2, -2});
  Click("Place");
  ASSERT_EQ(Built().size(), 1);
  EXPECT_EQ(UnitData(Built().front()).team, Team::Blue);

  Click("RotateRight");
  // One step clockwise from north. This turns the preview only, as the tank was placed before it
  // and still faces north.
  EXPECT_EQ(Grid()->GetActiveBuildableGridObjectRotation(), FourDirectionalRotation::East);

  // Turning a selected unit puts it down again, which must not hide the options meant for it.
  Click("Select");
  Ref<BuildableObjectSelector> selector;
  ASSERT_TRUE(GridManager::Instance->TryGetBuildableObjectSelector(selector));
  // Selects through the selector itself, so the check does not depend on hitting the unit on the
  // screen.
  selector->SetInputSelectBuildableObject(Built().front());
  game.Step(2);
  Click("RotateLeft");
  game.Step(2);
  EXPECT_TRUE(options->Node().IsActive());
  ASSERT_EQ(Built().size(), 1);
  // West is one step left of north, the heading the tank was placed with. The east of the preview
  // must not have leaked into it.
  EXPECT_EQ(Built().front().As<BuildableGridObject>()->GetObjectFourDirectionalRotation(),
            FourDirectionalRotation::West);
  // Goes through build mode and back, so the next selection starts without the tank in it.
  Click("Add");
  Click("Select");

  // Selecting a player's unit and swapping its side takes every player unit and the mission along.
  selector->SetInputSelectBuildableObject(Panel().PlayerUnits().front());
  game.Step(2);
  ASSERT_TRUE(options->Node().IsActive());
  // The options now serve a unit that already stands, so the button for placing a new one is
  // hidden.
  EXPECT_FALSE(options->placeButton->Node().IsActive());
  EXPECT_EQ(options->teamButtonBg->color, options->blueTeamColor);
  Click("Team");
  // One selected unit changed, but the side belongs to the mission: all player units and the
  // playerTeam setting must move together, or the saved mission would contradict itself. The tank
  // keeps its own blue.
  for (const auto& unit : Panel().PlayerUnits()) EXPECT_EQ(UnitData(unit).team, Team::Red);
  EXPECT_EQ(Panel().settings.playerTeam, Team::Red);
  EXPECT_EQ(UnitData(Built().front()).team, Team::Blue) << "the others keep theirs";
  EXPECT_EQ(selector->GetSelectedBuildableObjectsList().size(), 1) << "still selected";
}

TEST_F(EditorScreen, TheWheelTurnsWhatIsToBePlacedOnlyOverTheGrid) {
  ChooseToBuild("Ground", "T-72");
  ASSERT_EQ(Grid()->GetActiveBuildableGridObjectRotation(), FourDirectionalRotation::North);
  const auto wheel = [this](Vec2 notches) {
    // One notch up turns the preview a quarter clockwise, from north to east.
    Input::Queue(ScrollEvent{notches});
    game.Step(2);
  };
  PointAtGrid({2, 2});
  wheel({0, 1});
  EXPECT_EQ(Grid()->GetActiveBuildableGridObjectRotation(), FourDirectionalRotation::East);

  // Over the browser the wheel scrolls its list, and the preview keeps its heading.
  Input::Queue(MouseMoveEvent{UiRect::Of(*Panel().objectBrowser->Node().FindDescendant("List")).ScreenRect().Center()});
  game.Step(2);
  // Three notches and not four: four quarter turns would end at east again and hide a preview that
  // had turned.
  for (int notch = 0; notch < 3; ++notch) wheel({0, -1});
  EXPECT_EQ(Grid()->GetActiveBuildableGridObjectRotation(), FourDirectionalRotation::East);
  ClickGrid({2, 2});
  ASSERT_EQ(Built().size(), 1);
  // The placed object takes the preview's heading, so the turn is confirmed on what was built as
  // well as on the grid.
  EXPECT_EQ(Built().front().As<BuildableGridObject>()->GetObjectFourDirectionalRotation(),
            FourDirectionalRotation::East);
}

TEST_F(EditorScreen, BuildingsAndBatteriesGoIntoTheScriptAndBackOntoTheGrid) {
  ChooseToBuild("Buildings", "Cottage");
  ClickGrid({3, 0});
  ChooseToBuild("Missiles", "Missile battery");
  ClickGrid({-3, 0});
  ASSERT_EQ(Built().size(), 2);
  EXPECT_FALSE(Built().front()->GetComponent<MissionPlacementData>()) << "a building has no mission values";
  const auto& battery = Built().back()->GetComponent<MissionPlacementData>()->data;
  // The kind of data held by the variant decides what the battery is, so the alternative itself is
  // checked and not just that data exists.
  EXPECT_TRUE(std::holds_alternative<MissileSpawnerPlacementData>(battery));

  EXPECT_EQ(Panel().PlayerUnits().size(), 4);
  const auto weathers = Sky::Instance->Weathers();
  const auto storm = std::ranges::find_if(weathers, [](const auto& weather) { return weather->Name() == "Storm"; });
  ASSERT_NE(storm, weathers.end());
  // Changed at once and not by a gradual change, so the script written next already names the
  // storm.
  Sky::Instance->ChangeWeatherInstantly(*storm);
  // The hour is a fraction: 0.5 of an hour is 30 minutes, which the script writes as 18, 30.
  Sky::Instance->SetTimeOfDay(18.5f);
  const std::string script = Panel().ConvertToJS();
  // Only the start or a key part of each statement is searched for, as coordinates depend on the
  // map.
  EXPECT_NE(script.find("mission.setWeather(\"Storm\");"), std::string::npos) << script;
  EXPECT_NE(script.find("mission.setTime(18, 30);"), std::string::npos);
  EXPECT_NE(script.find("setPlayerStartPosition(\"Ship\""), std::string::npos);
  EXPECT_NE(script.find("mission.spawnObject(\"cottage\""), std::string::npos) << script;
  EXPECT_NE(script.find("mission.spawnObject(\"missile-battery\""), std::string::npos) << script;
  EXPECT_NE(script.find("missileDirection"), std::string::npos) << script;

  bool complete = false;
  // The callback reports whether everything was rebuilt. A partial rebuild passes false, so the
  // wait below runs out and the test fails.
  Panel().Rebuild(script, [&](bool whole) { complete = whole; });
  ASSERT_TRUE(game.RunUntil([&] { return complete; }, 30));
  game.Step(2);
  EXPECT_EQ(Sky::Instance->TargetWeather(), *storm);
  // Comparing the whole text catches any value that was lost or altered on the way into the script
  // and back.
  EXPECT_EQ(Panel().ConvertToJS(), script);
}

TEST_F(EditorScreen, TheSoldierDronesEventCraftAndStrikeArePlacedFromTheirTabsAndComeBack) {
  // The button's label and the unit's id differ, so both are listed: the label finds the control,
  // the id is what the grid and the script use.
  struct Case {
    std::string_view tab, button, unitId;
    Vec2 cell;
  };
  // Apart, as the wing spans six cells of the upper level.
  const Case cases[] = {{"Ground", "Soldier", "soldier", {2, 2}},
                        {"Aircraft", "Flying Wing", "flying-wing", {0, -5}},
                        {"Helicopters", "Flying Tank", "flying-tank", {-2, 3}},
                        {"Helicopters", "FPV drone", "ai-fpv-drone", {1, 3}},
                        {"Helicopters", "Kamikaze drone", "kamikaze-drone", {4, 3}}};
  for (const Case& unit : cases) {
    ChooseToBuild(unit.tab, unit.button);
    ClickGrid(unit.cell);
    // Guards the calls to back() below, which must not be made on an empty list.
    ASSERT_FALSE(Built().empty()) << unit.button;
    EXPECT_EQ(EditorMissionGrid::GetUnitId(Built().back().As<BuildableGridObject>()), unit.unitId);
    EXPECT_EQ(UnitData(Built().back()).team, Team::Red) << unit.button << " is a unit of its own";
  }
  ChooseToBuild("Missiles", "Missile strike");
  ClickGrid({0, -3});
  // Five units and the strike. A placement refused for lack of room would leave this short.
  ASSERT_EQ(Built().size(), std::size(cases) + 1);
  const Ref<BuildableObject> strike = Built().back();
  EXPECT_TRUE(
      std::holds_alternative<MissileWaveSpawnerPlacementData>(strike->GetComponent<MissionPlacementData>()->data))
      << "missiles that fall round it, not salvos and their interceptors";
  // Shown in the inspector, it keeps its waves.
  Click("Select");
  // Folds the sections above. The heading counts 5 units, as the strike is listed apart from them.
  for (const auto header : {"▼ Settings", "▼ Player", "▼ Units (5)"}) Click(header);  // room for the props' rows
  ClickRow(Hierarchy().ItemOf(strike));
  // Showing an object in the inspector could write its fields back, so the kind of data is checked
  // again once the inspector really holds the strike.
  ASSERT_EQ(Inspector().CurrentUnit(), strike);
  EXPECT_TRUE(
      std::holds_alternative<MissileWaveSpawnerPlacementData>(strike->GetComponent<MissionPlacementData>()->data));

  // Each faces north as it was chosen: the wheel that brought its button into reach turned nothing on the grid.
  const std::string script = Panel().ConvertToJS();
  const auto heading = [&script](std::string_view statement, std::string_view id) -> std::optional<float> {
    // Skips the three arguments after the id and captures the fourth. From
    // mission.spawnUnit("soldier", 1, 2, 3, 0) it takes the 0. The capture ends at a comma or a
    // closing bracket, so the heading may also be the last argument.
    const std::regex place(fmt::format(R"(mission\.{}\("{}", [^,]+, [^,]+, [^,]+, ([^,)]+))", statement, id));
    std::smatch found;
    // A missing statement gives nullopt, so it cannot pass for a heading of 0, the very value
    // expected below.
    if (!std::regex_search(script, found, place)) return std::nullopt;
    return std::stof(found[1].str());
  };
  for (const Case& unit : cases) {
    const auto placed = heading("spawnUnit", unit.unitId);
    ASSERT_TRUE(placed) << unit.unitId << "\n" << script;
    EXPECT_FLOAT_EQ(*placed, 0) << unit.unitId;
  }
  const auto struck = heading("spawnObject", "missile-strike");
  ASSERT_TRUE(struck) << script;
  EXPECT_FLOAT_EQ(*struck, 0);
  EXPECT_NE(script.find("totalWaves"), std::string::npos) << script;

  bool complete = false;
  Panel().Rebuild(script, [&](bool whole) { complete = whole; });
  ASSERT_TRUE(game.RunUntil([&] { return complete; }, 30));
  game.Step(2);
  EXPECT_EQ(Panel().ConvertToJS(), script);
}

TEST_F(EditorScreen, ACarriedUnitGoesBackWhereItWasTakenFromBeforeSaving) {
  ChooseToBuild("Ground", "T-72");
  PointAtGrid({2, 2});
  Click("Place");
  ASSERT_EQ(Built().size(), 1);
  const Ref<BuildableObject> tank = Built().front();
  const Vec3 was = tank->Node().Position();
  Ref<BuildableObjectMover> mover;
  ASSERT_TRUE(GridManager::Instance->TryGetBuildableObjectMover(mover));
  Click("Move");
  // Starts the carry on the mover directly, so the test does not hinge on picking the tank up with
  // the pointer.
  mover->StartMovingObject(tank, false);
  PointAtGrid({-3, 4});
  // Confirms that a carry is under way, as otherwise EndCarry would have nothing to undo and the
  // position check would pass for no reason.
  ASSERT_TRUE(mover->GetIsMovingStarted());

  Panel().EndCarry();
  EXPECT_FALSE(mover->GetIsMovingStarted());
  // The reference must still be alive: the same object goes back, not a copy put in its place. Its
  // position is read without stepping a frame, so it has to be right as soon as EndCarry returns.
  ASSERT_TRUE(tank);
  EXPECT_LT((tank->Node().Position() - was).Length(), 1e-3f);
  EXPECT_EQ(Built().size(), 1);
  game.Step(2);

  // A player's unit stands off the grid's cells, and goes back to its own place too.
  const Ref<BuildableGridObject> player = Panel().PlayerUnits().front();
  // Remembers the exact position, as snapping this unit to the nearest cell would move it from its
  // start.
  const Vec3 start = player->Node().Position();
  mover->StartMovingObject(player, false);
  PointAtGrid({4, 4});
  Panel().EndCarry();

  ASSERT_TRUE(player);
  EXPECT_LT((player->Node().Position() - start).Length(), 1e-3f);
}

}  // namespace
}  // namespace velkor
