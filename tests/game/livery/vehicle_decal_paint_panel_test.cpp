/*
 * Checks the paint panel in two ways: its sizing, snapping and text rules as plain function calls,
 * and its buttons, popups, rows and sliders in a booted game. The fixture opens the studio from
 * the hangar and then works on the panel and its paint mode side by side. Edits made through the
 * mode must show up in the panel, and clicks and slider values must arrive in the mode. Saving and
 * loading run through the preset store, which the tests read back to see what was really kept.
 */
#include "game/livery/vehicle_decal_paint_panel.h"

#include "engine/platform/clipboard.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/slider.h"
#include "engine/ui/widgets/text_field.h"
#include "game/livery/vehicle_decal_paint_mode.h"
#include "game/livery/vehicle_decal_store.h"
#include "game/menus/hangar/vehicle_lineup_view.h"
#include "game/menus/loadout_editor/loadout_widgets.h"
#include "game/menus/popups/file_list_popup.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

using Panel = VehicleDecalPaintPanel;

// Rows are 64 high with gaps of 4 between them, so three take 3 * 64 + 2 * 4 = 200. An empty list
// has no gap to take off and gives 0.
TEST(VehicleDecalPaintPanelRules, ListSizesScrollsSnapsAndTexts) {
  EXPECT_FLOAT_EQ(Panel::ListContentHeight(0), 0);
  EXPECT_FLOAT_EQ(Panel::ListContentHeight(1), 64);
  EXPECT_FLOAT_EQ(Panel::ListContentHeight(3), 200);

  struct Reveal {
    int index;
    float offset, view, wanted;
  };
  // Row 5 runs from 340 to 404, so a view of 200 must start at 204 to show its lower edge. Row 2
  // runs from 136 to 200 and lies within 100 to 300.
  for (const auto& [index, offset, view, wanted] : std::initializer_list<Reveal>{
           {0, 136, 200, 0},    // above the view: its top comes to the top
           {5, 0, 200, 204},    // below it: its bottom comes to the bottom
           {2, 100, 200, 100},  // in view: nothing moves
       })
    EXPECT_FLOAT_EQ(Panel::RevealOffset(index, offset, view), wanted) << index;

  EXPECT_FLOAT_EQ(Panel::Snap(1.26f, 0.1f), 1.3f);
  EXPECT_FLOAT_EQ(Panel::Snap(2.5f, 1), 2);  // halves to the even
  EXPECT_FLOAT_EQ(Panel::Snap(-3.5f, 1), -4);
  // Fractions are cut off, so 128.9 becomes 128, or 80 in hex. Above 255 the value wraps: 256
  // gives 00 and 300 gives 44, or 2C.
  EXPECT_EQ(Panel::ColorHexOf(255, 128.9f, 0), "FF8000");
  EXPECT_EQ(Panel::ColorHexOf(256, 10, 300), "000A2C");  // wrapped into a byte
  EXPECT_EQ(Panel::SizeText(1.24f), "1.2");
  EXPECT_EQ(Panel::AngleText(-12.5f), "-12°");
  // The comma becomes a space and the ends are trimmed, but spaces inside stay, so two stand after
  // Desert. A name of just commas and spaces comes out empty.
  EXPECT_EQ(Panel::CleanPresetName("  Desert, tan  stripes "), "Desert  tan  stripes");
  EXPECT_EQ(Panel::CleanPresetName(" , "), "");

  EXPECT_FLOAT_EQ(Panel::FittedFontSize(340, 100, 26), 26);  // it fits
  // Of the 340, 164 are left for the text: 26 * 164 / 200 is 21.3, cut to 21. A width of 150
  // leaves nothing, and then the wanted size is kept.
  EXPECT_FLOAT_EQ(Panel::FittedFontSize(340, 200, 26), 21);  // 164 of 200
  EXPECT_FLOAT_EQ(Panel::FittedFontSize(340, 900, 26), 20);  // never below 20
  EXPECT_FLOAT_EQ(Panel::FittedFontSize(150, 900, 26), 26);  // no room to measure
}

/// The whole game, with the paint studio opened from the hangar as a player opens it.
class VehicleDecalPaintPanelTest : public testing::Test {
 protected:
  // ASSERT_TRUE returns from its function, so this must stay a void method and can't move into a
  // constructor. If the panel didn't open, the test's body is not run.
  void SetUp() override {
    game.Boot();
    game.Run(0.5f);
    VehicleLineupView::Instance->OpenPaintForEquipped();  // the lineup's paint button
    game.Step();
    panel = FindComponents<VehicleDecalPaintPanel>().front();
    ASSERT_TRUE(panel->IsOpen());
    mode = panel->Mode();
  }

  // A new placement keeps the stamp of the one before, so a single commit at the end is enough.
  // The last stamp stays selected.
  void Place(int stamps) {
    for (int i = 0; i < stamps; ++i) mode->StartPlacement();
    mode->CommitPlacement();
  }

  static bool Shown(const Ref<Button>& button) { return button->Node().IsActive(); }
  static bool ConfirmAsked(const Panel& panel) { return panel.confirmPopup->Node().IsActive(); }
  static bool SaveAsked(const Panel& panel) { return panel.saveFileListPopup->Node().IsActive(); }
  // Looked up by name on each call, so it reads the label that is in the scene after the latest
  // edit.
  static std::string HeaderCount() {
    return SceneObject::Find("List Header")->FindChild("Count")->GetComponent<Text>()->GetText();
  }

  TestGame game;
  Ref<Panel> panel;
  Ref<VehicleDecalPaintMode> mode;
};

TEST_F(VehicleDecalPaintPanelTest, SaveWaitsForAnEditAndBackAsksBeforeChangesAreLost) {
  EXPECT_FALSE(panel->saveButton->interactable);
  EXPECT_FALSE(panel->saveAsButton->interactable);
  Place(1);
  EXPECT_TRUE(panel->saveButton->interactable);
  EXPECT_EQ(HeaderCount(), "1 / 50");
  ASSERT_TRUE(panel->listContent->FindChild("Row 0"));

  // Without a preset's name, Save asks for one.
  panel->OnSaveClicked();
  EXPECT_TRUE(SaveAsked(*panel));
  EXPECT_TRUE(mode->cameraLock);
  // Typed as a player would: a preset's name is no file's, so its letters stay and only the comma gives way.
  panel->saveFileListPopup->filenameInput->SetValue("  Wüste, Süd ");
  panel->saveFileListPopup->actionButton->Click();
  EXPECT_FALSE(SaveAsked(*panel));
  EXPECT_FALSE(mode->cameraLock);
  EXPECT_EQ(mode->currentPresetName, "Wüste  Süd");
  EXPECT_TRUE(VehicleDecalStore::LoadPreset(mode->vehicleID, "Wüste  Süd"));
  EXPECT_FALSE(panel->saveButton->interactable);  // clean, though a name is known

  Place(1);
  // Copied now, because the mode no longer exists when the store is read at the end.
  const std::string vehicle = mode->vehicleID;
  panel->OnBackClicked();
  EXPECT_TRUE(ConfirmAsked(*panel));
  EXPECT_TRUE(mode);
  // Yes throws the second stamp away: the store still holds the one that was saved, and panel and
  // mode are both gone after a step.
  panel->confirmPopupYesButton->Click();
  game.Step();
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_FALSE(VehicleDecalPaintMode::Instance);
  EXPECT_EQ(VehicleDecalStore::Load(vehicle)->stamps.size(), 1);
}

TEST_F(VehicleDecalPaintPanelTest, AnUndoneLoadAsksForANameInsteadOfOverwritingThePreset) {
  // Two stamps in B against one in the editor, so the count tells which of the two is stored under
  // the name.
  VehicleDecalSet b;
  b.stamps.resize(2);
  VehicleDecalStore::SavePreset(mode->vehicleID, "B", b);
  Place(1);
  ASSERT_TRUE(mode->LoadPresetIntoEditor("B"));
  // Brings back the single stamp and the empty name. Had the name B stayed, the next save would
  // have replaced the preset without a question.
  mode->Undo();
  panel->OnSaveClicked();
  EXPECT_TRUE(SaveAsked(*panel));
  EXPECT_EQ(VehicleDecalStore::LoadPreset(mode->vehicleID, "B")->stamps.size(), 2);

  // Naming B again asks first; the 21st new name is refused after the limit is told.
  panel->OnSaveAction("B");
  EXPECT_TRUE(ConfirmAsked(*panel));
  panel->confirmPopupYesButton->Click();
  EXPECT_EQ(VehicleDecalStore::LoadPreset(mode->vehicleID, "B")->stamps.size(), 1);
  // Adds P1 to P19 next to B, which makes the full 20. Saving over a known name would still be
  // possible; a new one is not.
  for (int i = 1; i < VehicleDecalStore::MaxPresets; ++i) mode->SaveAs("P" + std::to_string(i));
  panel->OnSaveAsClicked();
  EXPECT_EQ(panel->saveFileListPopup->countText->GetText(), "20 / 20");
  panel->OnSaveAction("One too many");
  EXPECT_TRUE(ConfirmAsked(*panel));
  // Here Yes just confirms the message: the popup closes and nothing is stored.
  panel->confirmPopupYesButton->Click();
  EXPECT_FALSE(SaveAsked(*panel));
  EXPECT_FALSE(VehicleDecalStore::LoadPreset(mode->vehicleID, "One too many"));

  // The extra button copies the livery as JSON and closes the popup.
  panel->OnSaveAsClicked();
  panel->saveFileListPopup->extraButton->Click();
  EXPECT_EQ(Clipboard::Text(), mode->ExportJson());
  EXPECT_FALSE(SaveAsked(*panel));
}

// A livery with a community source locks the mode. The panel then hides what would edit or save
// it, but keeps the ways to a new livery, another one, the hub and back.
TEST_F(VehicleDecalPaintPanelTest, ACommunityLiveryIsOnlyShown) {
  VehicleDecalSet shared;
  shared.stamps.resize(2);
  for (DecalStamp& stamp : shared.stamps) stamp.shape = "star";
  mode->ApplyCommunityLivery(shared, "7");
  EXPECT_EQ(HeaderCount(), "View only");
  EXPECT_FALSE(panel->listContent->FindChild("Row 0/Move Up"));
  for (const auto& button :
       {panel->addDecalButton, panel->undoButton, panel->redoButton, panel->saveButton, panel->saveAsButton})
    EXPECT_FALSE(Shown(button));
  for (const auto& button : {panel->newButton, panel->loadButton, panel->hubButton, panel->backButton})
    EXPECT_TRUE(Shown(button));
  const auto country = SceneObject::Find("List Header")->FindChild("Country")->GetComponent<Button>();
  EXPECT_FALSE(country->interactable);
}

TEST_F(VehicleDecalPaintPanelTest, RowsMoveWithinTheListAndTheFullCountIsRed) {
  Place(3);
  // Finds the arrow again for each check instead of holding on to it across changes of the list.
  const auto arrow = [&](int row, std::string_view which) {
    return panel->listContent->FindChild(fmt::format("Row {}/{}", row, which))->GetComponent<UiImage>();
  };
  // The first row has nowhere to go up and the last nowhere to go down; such an arrow is faded and
  // lets clicks pass through.
  EXPECT_FALSE(arrow(0, "Move Up")->raycastTarget);
  EXPECT_FLOAT_EQ(arrow(0, "Move Up")->color.a, 0.25f);
  EXPECT_TRUE(arrow(0, "Move Down")->raycastTarget);
  EXPECT_FALSE(arrow(2, "Move Down")->raycastTarget);

  mode->currentShape = "star";
  // Adds 47 to the three already there, which reaches the limit of 50 exactly.
  Place(VehicleDecalPaintMode::MaxStamps - 3);
  EXPECT_EQ(HeaderCount(), "50 / 50");
  const Color count = SceneObject::Find("List Header")->FindChild("Count")->GetComponent<Text>()->color;
  EXPECT_EQ(count, Panel::fullCountColor);
}

TEST_F(VehicleDecalPaintPanelTest, SlidersFollowTheSelectionAndADragIsOneStep) {
  mode->currentShape = "star";
  Place(1);
  const std::size_t steps = mode->undoStack.size();
  mode->Deselect();
  // Setting a slider from the stamp must not come back as an edit, or a mere selection would add
  // undo steps.
  mode->Select(0);  // the sliders are set from the stamp, which records nothing
  EXPECT_EQ(mode->undoStack.size(), steps);
  EXPECT_FLOAT_EQ(panel->widthSlider->Value(), mode->GetStamp(0)->Width());
  EXPECT_FLOAT_EQ(panel->widthSlider->maxValue, mode->maxRadiusNice);
  EXPECT_TRUE(panel->colorPanel->IsActiveSelf());

  // Values snap to tenths, so 0.74 ends as 0.7, then clamped to the vehicle's limits. All three
  // belong to one gesture and share one undo step.
  for (const float value : {0.53f, 0.61f, 0.74f}) panel->widthSlider->SetValue(value);
  EXPECT_EQ(mode->undoStack.size(), steps + 1);
  EXPECT_NEAR(mode->GetStamp(0)->Width(), std::clamp(0.7f, mode->minRadiusNice, mode->maxRadiusNice), 1e-4);
  EXPECT_EQ(panel->widthValueText->GetText(), Panel::SizeText(panel->widthSlider->Value()));
  mode->EndGesture();

  // The stamp starts out white, so taking red to 0 leaves 00FFFF. The gesture of the width was
  // ended above, which makes this a second step.
  panel->redSlider->SetValue(0);
  EXPECT_EQ(mode->GetStamp(0)->color, "00FFFF");
  EXPECT_EQ(mode->undoStack.size(), steps + 2);

  // With nothing selected the sliders set the next stamp's size.
  mode->Deselect();
  // Snapped like a selected stamp's size: 0.44 becomes 0.4, kept for the next placement.
  panel->heightSlider->SetValue(0.44f);
  EXPECT_FLOAT_EQ(mode->pendingHeight, 0.4f);

  // Flip shows only once the stamp is mirrored, and mirror off clears it.
  mode->Select(0);
  EXPECT_FALSE(Shown(panel->flipButton));
  panel->OnMirrorClicked();
  EXPECT_TRUE(Shown(panel->flipButton));
  panel->OnFlipClicked();
  // Switching mirror off must clear flip as well, since its button is hidden then and the user
  // could no longer turn it off.
  panel->OnMirrorClicked();
  EXPECT_FALSE(Shown(panel->flipButton));
  EXPECT_FALSE(mode->GetStamp(0)->flip);
}

}  // namespace
}  // namespace velkor
