/*
 * Loads the placement scene into a test world, plays pointer clicks on its panel, and checks what
 * the panel shows against what the compound grid, the script and the local save hold. The
 * fixture's constructor parks the pointer over the compound, so each test starts with that grid
 * active. Clicks step the world for a few frames, so state can be read straight after one. The
 * last two tests send crates through a save and a load and compare them with the poses noted
 * before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/preferences.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/asset.h"
#include "engine/scene/scene.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "game/editor/grid/editor_mission_grid.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel_xz.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"
#include "game/placement/panels/grid_ui_manager.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

/// The placement scene's panel, driven by pointer clicks on its buttons as a player would.
class PlacementGridsPanel : public testing::Test {
 protected:
  // The grid link is provided before the scene loads, so it is already in place when the scene's
  // first frames run. The scene must hold a panel and a grid with the id "compound", since the
  // lines below use both at once.
  PlacementGridsPanel() {
    MissionGrid::Provide<EditorGridLink>();
    Scenes::Load("scenes/dev/placement-grids");
    world.Step(3);
    panel = FindComponents<GridUIManager>().at(0);
    for (const Ref<TessarelXZ>& grid : FindComponents<TessarelXZ>()) {
      if (grid->gridUniqueID == "compound") compound = grid;
    }
    // Over the compound, which makes it the active grid system.
    const Vec3 middle = Camera::Main()->WorldToScreenPoint(compound->Position());
    PointAt({middle.x, middle.y});
  }

  // Queued input is only handled while the world steps, so the pointer counts as moved once the
  // two frames have run.
  void PointAt(Vec2 screen) {
    Input::Queue(MouseMoveEvent{screen, {}});
    world.Step(2);
  }

  /// A press and release in the middle of what the player sees of an element.
  void Click(const Ref<SceneObject>& element) {
    // A failed assertion leaves only this helper, so the calling test still goes on with its next
    // line.
    ASSERT_TRUE(element && element->IsActive()) << (element ? element->Name() : "none");
    PointAt(element->GetComponent<UiRect>()->ScreenRect().Center());
    // Press and release get frames of their own, so the button sees the pointer go down before it
    // comes up.
    Input::Queue(MouseButtonEvent{MouseButton::Left, true});
    world.Step();
    Input::Queue(MouseButtonEvent{MouseButton::Left, false});
    world.Step(2);
  }
  // The button must not be null here: its node is taken before the other overload makes its check.
  void Click(const Ref<Button>& button) { Click(Ref<SceneObject>(&button->Node())); }

  // The highlight is painted on the button's parent, not on the button, so the colour is read from
  // the parent's image.
  static Color HolderColor(const Ref<Button>& button) {
    return button->Node().Parent()->GetComponent<UiImage>()->color;
  }
  // Reads the holder's own switch, which tells whether the panel turned this one holder off.
  static bool HolderShown(const Ref<Button>& button) { return button->Node().Parent()->IsActiveSelf(); }

  // Declared first, so the world exists before the references below are filled and is destroyed
  // after them.
  TestWorld world;
  Ref<GridUIManager> panel;
  Ref<TessarelXZ> compound;
};

TEST_F(PlacementGridsPanel, BuildHighlightsItsButtonAndListsTheDefinitionsOfTheChosenCategory) {
  const MainUIPanelData& main = panel->mainUIPanelData;
  // Reset is the highlighted button before anything is clicked.
  EXPECT_EQ(HolderColor(main.resetButton), GridUIManager::HIGHLIGHT_COLOR);
  Click(main.buildButton);
  // The colour is spelled out instead of taken from the constant, so the test also pins the value
  // that is painted.
  EXPECT_EQ(HolderColor(main.buildButton), (Color{0.647f, 0.906f, 0.2f, 1}));
  EXPECT_EQ(HolderColor(main.resetButton), GridUIManager::NORMAL_COLOR);
  ASSERT_TRUE(panel->GetIsBuildableObjectsUIPanelEnabled());
  // The click took the pointer to the button, yet the compound has to stay the active grid: the
  // lists checked below are its own.
  ASSERT_EQ(GridManager::Instance->GetActiveTessarel(), Ref<Tessarel>(compound));

  // The compound's crate, fence and post are structures, its drum a prop.
  ASSERT_EQ(panel->GetCategoryButtons().size(), 2u);
  // Gathers the names afresh on each call, so the same lambda serves before and after the category
  // changes. Buttons of other categories stay in the map and are merely switched off, hence the
  // active check.
  const auto shown = [&] {
    std::vector<std::string> names;
    for (const auto& [definition, button] : panel->GetBuildableButtons()) {
      if (button->IsActiveSelf()) names.push_back(definition->objectName);
    }
    // Sorted, so the order in which the panel holds its buttons does not matter to the comparison.
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(shown(), (std::vector<std::string>{"Fence", "Fence Post", "Supply Crate"}));
  for (const auto& [category, button] : panel->GetCategoryButtons()) {
    if (category->categoryName != "Props") continue;
    // The clickable part of a category entry is its first child, while the highlight is painted on
    // the entry itself.
    Click(button->Child(0));
    EXPECT_EQ(button->GetComponent<UiImage>()->color, GridUIManager::HIGHLIGHT_COLOR);
  }
  EXPECT_EQ(shown(), (std::vector<std::string>{"Fuel Drum"}));
}

TEST_F(PlacementGridsPanel, ChoosingWireForACrateShowsTheEndPointsButton) {
  Click(panel->mainUIPanelData.buildButton);
  Ref<BuildableObjectSO> crate;
  // The buildable entries are built like the category ones: the map holds the entry and its first
  // child takes the click.
  for (const auto& [definition, button] : panel->GetBuildableButtons()) {
    if (definition->objectName == "Supply Crate") {
      crate = definition;
      Click(button->Child(0));
    }
  }
  ASSERT_EQ(compound->GetActiveBuildableObjectSO(), crate);
  const BuildingOptionsUIPanelData& options = panel->buildingOptionsUIPanelData;
  ASSERT_TRUE(panel->GetIsBuildingOptionsUIPanelEnabled());
  // The crate starts with a shape that has no use for the end points button, so the wire choice
  // below is what brings it up.
  EXPECT_FALSE(HolderShown(options.swapSpawnOnlyAtEndPointsButton));
  // Opens the list of shapes. Picking one closes the list again, so it has to be reopened before
  // the next pick.
  Click(options.placementTypeButton);
  EXPECT_FALSE(HolderShown(options.splinePlacementButton));
  Click(options.wirePlacementButton);
  EXPECT_TRUE(HolderShown(options.swapSpawnOnlyAtEndPointsButton));
  EXPECT_FALSE(panel->GetIsPlacementTypeUIPanelEnabled());
  Click(options.placementTypeButton);
  Click(options.boxPlacementButton);  // back to the crate's own shape, which outlives the scene
  EXPECT_FALSE(HolderShown(options.swapSpawnOnlyAtEndPointsButton));
}

TEST_F(PlacementGridsPanel, TheHeatMapLayoutSwapsEightButtonsForFourAndTheWidthStopsAtOne) {
  const MainUIPanelData& main = panel->mainUIPanelData;
  Click(main.enableHeatMapModeButton);
  EXPECT_TRUE(panel->GetIsHeatMapModeEnabled());
  for (const Ref<Button>* hidden : {&main.buildButton, &main.destroyButton, &main.selectButton, &main.moveButton,
                                    &main.undoButton, &main.redoButton, &main.saveButton, &main.loadButton}) {
    // These buttons are hidden through their holders, so the holder is what gets checked.
    EXPECT_FALSE(HolderShown(*hidden)) << (*hidden)->Name();
  }
  for (const Ref<Button>* shown : {&main.heatMapBrushSizeIncreaseButton, &main.heatMapBrushSizeDecreaseButton,
                                   &main.switchNextHeatMapButton, &main.switchPreviousHeatMapButton}) {
    EXPECT_TRUE(HolderShown(*shown)) << (*shown)->Name();
  }
  // The enable button is switched off itself, not through its holder, unlike the eight above.
  EXPECT_FALSE(main.enableHeatMapModeButton->Node().IsActiveSelf());
  Click(main.disableHeatMapModeButton);
  EXPECT_TRUE(HolderShown(main.buildButton));
  EXPECT_FALSE(HolderShown(main.switchNextHeatMapButton));

  const GridCellManipulatorPanelData& sizes = panel->gridCellManipulatorPanelData;
  // Read before the clicks, to show that narrowing the grid leaves its other dimension alone.
  const int length = compound->GetGridLength();
  for (int click = 0; click < 17; ++click) Click(sizes.decreaseGridWidthButton);
  EXPECT_EQ(compound->GetGridWidth(), 1);
  EXPECT_EQ(compound->GetGridLength(), length);
}

TEST_F(PlacementGridsPanel, SelectingTheCrateShowsItsPortraitAndDeselectingHidesThePanelAgain) {
  world.Run(1);  // the scene's crate has grown into place
  Click(panel->mainUIPanelData.selectButton);
  Ref<BuildableGridObject> crate;
  for (const auto& placed : FindComponents<BuildableGridObject>()) {
    if (placed->GetBuildableObjectSO()->objectName == "Supply Crate") crate = placed;
  }
  ASSERT_TRUE(crate);
  // Aims two units above the crate's position, at its body rather than its foot.
  const Vec3 top = Camera::Main()->WorldToScreenPoint(crate->Position() + Vec3{0, 2, 0});
  PointAt({top.x, top.y});
  // Click() finds its point through a UiRect, which an object in the world is not aimed at by, so
  // the press and release are queued by hand with the same frames between them.
  Input::Queue(MouseButtonEvent{MouseButton::Left, true});
  world.Step();
  Input::Queue(MouseButtonEvent{MouseButton::Left, false});
  world.Step(2);
  const SelectorUIPanelData& selection = panel->selectorUIPanelData;
  ASSERT_TRUE(panel->GetIsSelectorUIPanelEnabled());
  EXPECT_TRUE(selection.selectorUIPanel->IsActive());
  EXPECT_EQ(selection.selectorPortraitImage->sprite, Assets::Load<Sprite>("ui/icons/crate"));

  Click(selection.selectorCloseButton);
  EXPECT_FALSE(panel->GetIsSelectorUIPanelEnabled());
  EXPECT_FALSE(selection.selectorUIPanel->IsActiveSelf());
}

// The grid's script is kept under "MissionJS", read back for its spawn list, and laid out on the grid again: what
// stands there goes, and what the script placed comes back where it was. A script that cannot be read changes nothing.
TEST_F(PlacementGridsPanel, TheScriptButtonsKeepTheGridAsAMissionAndLayItOutAgain) {
  world.Run(1);
  // Looks the crates up anew on each call, since loading replaces the placed objects and older
  // references would not show that.
  const auto crates = [] {
    std::vector<Vec3> at;
    for (const auto& placed : FindComponents<BuildableGridObject>()) {
      if (placed->GetBuildableObjectSO()->objectName == "Supply Crate") at.push_back(placed->Position());
    }
    return at;
  };
  ASSERT_EQ(crates().size(), 1u);
  const Vec3 where = crates().front();

  Click(panel->mainUIPanelData.jsSaveButton);
  const std::string script = Preferences::GetString("MissionJS");
  EXPECT_NE(script.find("mission.spawnObject(\"Supply Crate\","), std::string::npos) << script;

  // Destroyed at once instead of at the end of a frame, so the check on the next line holds
  // without a step. What the load brings back can then only come from the script.
  for (const auto& placed : FindComponents<BuildableGridObject>()) DestroyImmediate(placed->Node());
  ASSERT_TRUE(crates().empty());
  Click(panel->mainUIPanelData.jsLoadButton);
  ASSERT_EQ(crates().size(), 1u);
  EXPECT_LT(Distance(crates().front(), where), 0.01f);
  // Loading reads the stored script and must not rewrite it.
  EXPECT_EQ(Preferences::GetString("MissionJS"), script);

  // One that cannot be read, and one whose spawning fails half way.
  for (const char* broken :
       {"function SpawnUnits( {",
        "function Init() {}\nfunction SpawnUnits() {\n"
        "  mission.spawnObject(\"Supply Crate\", 0, 0, 0, 0);\n  throw new Error(\"no more\");\n}"}) {
    // The first script fails before anything runs. The second puts down one crate and then throws,
    // so a load that kept its work would leave two crates, or one in the wrong place.
    Preferences::SetString("MissionJS", broken);
    Click(panel->mainUIPanelData.jsLoadButton);
    ASSERT_EQ(crates().size(), 1u) << broken;
    EXPECT_LT(Distance(crates().front(), where), 0.01f) << broken;
    EXPECT_FALSE(world.TakeErrors().empty()) << broken;
  }
}

// What a script put down beside the grid holds none of its cells. The local save keeps it there, where it stood and
// turned as it was, rather than sending it to the grid's first cells, where only one of several could go.
TEST_F(PlacementGridsPanel, TheLocalSaveKeepsWhatTheScriptPutBesideTheGridWhereItStood) {
  world.Run(1);
  const auto crates = [] {
    std::vector<Ref<BuildableGridObject>> found;
    for (const auto& placed : FindComponents<BuildableGridObject>()) {
      if (placed->GetBuildableObjectSO()->objectName == "Supply Crate") found.push_back(placed);
    }
    return found;
  };
  ASSERT_EQ(crates().size(), 1u);
  const auto crate = crates().front()->GetBuildableObjectSO().As<BuildableGridObjectSO>();
  Ref<BuildableGridObject> second;
  std::optional<RandomPrefabs> entry = crate->randomPrefabs.front();
  // This crate goes onto the grid itself. It is the script's save and load below that leave both
  // crates without cells, which the loop over the poses makes sure of.
  ASSERT_TRUE(compound->TryInitializeBuildableGridObjectSinglePlacement(compound->Position() + Vec3{6, 0, -6}, crate,
                                                                        FourDirectionalRotation::North, true, true, 0,
                                                                        true, second, entry, {}));
  world.Run(1);
  Click(panel->mainUIPanelData.jsSaveButton);
  Click(panel->mainUIPanelData.jsLoadButton);
  ASSERT_EQ(crates().size(), 2u);
  // 37 degrees is none of the four grid directions, so a load that snapped the turn to a quarter
  // would miss the heading noted here.
  crates().back()->Node().SetRotation(Quat::Euler(0, 37, 0));
  std::vector<std::pair<Vec3, float>> poses;
  for (const auto& placed : crates()) {
    // Without this the test could pass on crates that the grid still holds, which is not the case
    // it is about.
    ASSERT_TRUE(placed->GetObjectCellPositionList().empty());
    poses.emplace_back(placed->Position(), placed->Node().Rotation().Heading());
  }

  Click(panel->mainUIPanelData.saveButton);
  Click(panel->mainUIPanelData.loadButton);
  const auto loaded = crates();
  ASSERT_EQ(loaded.size(), poses.size());
  // Crates are matched by index, so they have to come back in the order in which they were listed
  // before the save.
  for (std::size_t i = 0; i < loaded.size(); ++i) {
    EXPECT_LT(Distance(loaded[i]->Position(), poses[i].first), 0.01f) << i;
    EXPECT_NEAR(loaded[i]->Node().Rotation().Heading(), poses[i].second, 0.01f) << i;
    EXPECT_TRUE(loaded[i]->GetObjectCellPositionList().empty()) << i;
  }
}

}  // namespace
}  // namespace velkor
