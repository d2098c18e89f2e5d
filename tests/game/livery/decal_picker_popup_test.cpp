/*
 * Checks the decal picker in two ways. The static functions that sort keys into categories,
 * countries and grid cells are called with plain values, and the popup itself is spawned in a test
 * world and worked by clicks and direct calls. After a change of category, an unlock or the
 * closing of the dialog, the tests step the world before they look at the scene again.
 */
#include "game/livery/decal_picker_popup.h"

#include <algorithm>

#include "engine/base/preferences.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "game/core/settings/game_settings.h"
#include "game/progress/insignia_unlocks.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

using Picker = DecalPickerPopup;

TEST(DecalPickerPopup, TheShapeKeyOnOpeningChoosesTheCategory) {
  struct Case {
    std::string_view key;
    bool insignia;
    int category;
  };
  for (const auto& [key, insignia, category] : std::initializer_list<Case>{
           {"", false, Picker::CAT_FLAGS},
           {"char_A", false, Picker::CAT_LETTERS},
           {"star5", false, Picker::CAT_SHAPES},
           {"roundedsquare", false, Picker::CAT_SHAPES},
           {"skull", false, Picker::CAT_SYMBOLS},
           {"stencil_danger", true, Picker::CAT_STENCIL},
           {"de_roundel", true, Picker::CAT_INSIGNIA},
       })
    EXPECT_EQ(Picker::CategoryOf(key, insignia), category) << key;
}

TEST(DecalPickerPopup, MarkingsOfACountryGoRoundelsFirstThenTheirKinds) {
  std::vector<std::string> keys{"us_army_star", "us_navy_ensign",  "us_finflash",  "us_roundel_lowvis",
                                "us_roundel",   "us_navy_roundel", "us_af_emblem", "us_roundel_old",
                                "us_navy_jack", "us_army_roundel", "us_tail"};
  // The sort is not a stable one, so the expected order holds only if each of these keys has a
  // rank of its own.
  std::ranges::sort(keys, [](const auto& a, const auto& b) { return Picker::TypeRank(a) < Picker::TypeRank(b); });
  EXPECT_EQ(keys, (std::vector<std::string>{"us_roundel", "us_roundel_lowvis", "us_finflash", "us_af_emblem",
                                            "us_roundel_old", "us_navy_roundel", "us_navy_ensign", "us_navy_jack",
                                            "us_army_roundel", "us_army_star", "us_tail"}));
  // The stencil prefix outranks the navy in the key, which gives 3 and not 1; a key with neither
  // navy nor army falls to 0.
  EXPECT_EQ(Picker::InsigniaBranch("stencil_navy_x"), 3);
  EXPECT_EQ(Picker::InsigniaBranch("fr_navy_roundel"), 1);
  EXPECT_EQ(Picker::InsigniaBranch("fr_army_roundel"), 2);
  EXPECT_EQ(Picker::InsigniaBranch("fr_roundel"), 0);
}

TEST(DecalPickerPopup, TheStripListsEachCountryOnceAfterAll) {
  // The part before the underscore is the country, sorted by letter; stencil is not a country and
  // drops out, and the second us key adds nothing.
  EXPECT_EQ(Picker::BuildCountryOrder({"us_roundel", "de_roundel", "stencil_x", "us_finflash", "au_roundel"}),
            (std::vector<std::string>{"all", "au", "de", "us"}));
}

TEST(DecalPickerPopup, TheStripScrollsOnlyToAnEntryPastItsStart) {
  EXPECT_FLOAT_EQ(Picker::StripPosition(5, 41), 0);
  // Of 41 entries the last has index 40, so entry 20 lies at 20/40 = 0.5. Entry 5 would come to
  // 0.125 but counts as the start. A single entry gives 0 where the division would be 0/0.
  EXPECT_FLOAT_EQ(Picker::StripPosition(20, 41), 0.5f);
  EXPECT_FLOAT_EQ(Picker::StripPosition(40, 41), 1);
  EXPECT_FLOAT_EQ(Picker::StripPosition(0, 1), 0);
}

TEST(DecalPickerPopup, AMarkingsGridShowsWhatFitsAndCountsTheRest) {
  // Thirty keys in cells of 46, eight to a row and two rows: 16 fit and 14 are left out. The 0 is
  // the middle across and 105 the top edge, from which the first centre lies half a cell down.
  const Picker::GridPlan thirty = Picker::PlanKeysGrid(30, 0, 105, 46, 8, 2);
  ASSERT_EQ(thirty.centers.size(), 16u);
  EXPECT_EQ(thirty.leftOut, 14);
  // Eight cells of 46 with gaps of 6 span 410, centred on 0; the second row lies one step lower.
  EXPECT_FLOAT_EQ(thirty.centers[0].x, -205 + 23);
  EXPECT_FLOAT_EQ(thirty.centers[0].y, 105 - 23);
  EXPECT_FLOAT_EQ(thirty.centers[8].y, 105 - 52 - 23);
  // A short row is centred over its own width.
  const Picker::GridPlan three = Picker::PlanKeysGrid(3, 10, 0, 42, 8, 3);
  EXPECT_EQ(three.leftOut, 0);
  EXPECT_FLOAT_EQ(three.centers[1].x, 10);
  EXPECT_TRUE(Picker::PlanKeysGrid(0, 0, 0, 42, 8, 3).centers.empty());
}

struct OpenPicker {
  TestWorld world;
  Ref<Picker> picker;

  OpenPicker() {
    picker = world.Spawn("menus/popups/decal-picker")->GetComponent<Picker>();
    // One step lets the spawned popup set itself up before a test reads it.
    world.Step();
  }

  SceneObject& Grid() const { return *picker->shapesGrid; }
  Ref<SceneObject> Dialog() const { return picker->Node().FindDescendant("UnlockDialog"); }
  std::vector<std::string> DialogTexts() const {
    std::vector<std::string> texts;
    for (const auto& text : Dialog()->GetComponentsInChildren<Text>()) texts.push_back(text->GetText());
    return texts;
  }
};

TEST(DecalPickerPopup, ShowsTheFlagsFirstAndTheSwatchesOnlyForShapesAndLetters) {
  OpenPicker open;
  Picker& picker = *open.picker;
  EXPECT_EQ(picker.CategoryIndex(), Picker::CAT_FLAGS);
  EXPECT_EQ(picker.SelectedColor(), "FFFFFF");
  EXPECT_TRUE(picker.flagsContainer->IsActiveSelf());
  EXPECT_FALSE(picker.shapesContainer->IsActiveSelf());
  for (const int category : {Picker::CAT_SHAPES, Picker::CAT_SYMBOLS, Picker::CAT_LETTERS, Picker::CAT_STENCIL}) {
    picker.SetCategory(category);
    open.world.Step();
    EXPECT_EQ(picker.swatchRow->IsActiveSelf(), category == Picker::CAT_SHAPES || category == Picker::CAT_LETTERS);
    EXPECT_GT(open.Grid().ChildCount(), 0) << category;
    // Cells are named by their decal key, so the category worked out from the name shows that no
    // foreign marking slipped into the grid.
    for (const auto& cell : open.Grid().Children()) {
      const std::string key(cell->Name());
      EXPECT_EQ(Picker::CategoryOf(key, category == Picker::CAT_STENCIL), category) << key;
    }
  }

  // Each swatch wears its colour; the outline follows the choice.
  picker.SetCategory(Picker::CAT_SHAPES);
  // Swatches are named by their hex colour, which is also what SelectedColor returns after the
  // click.
  const auto red = picker.swatchRow->FindChild("D32F2F");
  ASSERT_TRUE(red);
  const Color expected{0xD3 / 255.0f, 0x2F / 255.0f, 0x2F / 255.0f, 1};
  EXPECT_EQ(red->GetComponent<UiImage>()->color.ToHex(), expected.ToHex());
  red->GetComponent<Button>()->Click();
  EXPECT_EQ(picker.SelectedColor(), "D32F2F");
  EXPECT_TRUE(red->FindChild("Outline")->IsActiveSelf());
  EXPECT_FALSE(picker.swatchRow->FindChild("FFFFFF")->FindChild("Outline")->IsActiveSelf());
}

TEST(DecalPickerPopup, InsigniaStartAtTheProfileFlagAndShowLockedCountriesBehindADialog) {
  OpenPicker open;
  Picker& picker = *open.picker;
  // The flag is set before the category is opened, so that the picker finds it there when it picks
  // the country to start at.
  GameSettings::Instance().profileFlagString.Set("fr");
  picker.SetCategory(Picker::CAT_INSIGNIA);
  open.world.Step();
  EXPECT_EQ(picker.InsigniaCountry(), "fr");
  ASSERT_GT(picker.CountryOrder().size(), 40u);
  for (const auto& cell : open.Grid().Children()) EXPECT_EQ(InsigniaUnlocks::CountryOf(cell->Name()), "fr");

  open.Grid().Children().front()->GetComponent<Button>()->Click();
  ASSERT_TRUE(open.Dialog());
  const auto texts = open.DialogTexts();
  EXPECT_NE(std::ranges::find(texts, "Unlock these markings"), texts.end());
  EXPECT_NE(std::ranges::find(texts, "Unlock"), texts.end());
  picker.OpenUnlockDialog("de");  // one at a time
  EXPECT_EQ(picker.Node().FindDescendant("UnlockDialog"), open.Dialog());

  picker.ConfirmUnlock("fr");
  EXPECT_TRUE(InsigniaUnlocks::IsUnlocked("fr"));
  EXPECT_EQ(InsigniaUnlocks::AdsUsedToday(), 1);
  // The step lets strip and grid catch up before their locks are looked for.
  open.world.Step();
  const auto fr = picker.Node().FindDescendant("CountryStrip")->FindDescendant("fr");
  EXPECT_FALSE(fr->FindDescendant("Lock"));
  EXPECT_FALSE(open.Grid().Children().front()->FindDescendant("Lock"));
  picker.CloseUnlockDialog();
  open.world.Step();
  EXPECT_FALSE(open.Dialog());
}

TEST(DecalPickerPopup, TheDailyLimitShowsOnlyAnOkAndUnlocksNothing) {
  OpenPicker open;
  Picker& picker = *open.picker;
  // Uses up the whole day's allowance first, so the dialog opens with the limit already reached.
  for (int i = 0; i < InsigniaUnlocks::DailyAdLimit; ++i) InsigniaUnlocks::RecordAdUse();
  picker.OpenUnlockDialog("de");
  const auto texts = open.DialogTexts();
  EXPECT_NE(std::ranges::find(texts, "Daily unlock limit reached"), texts.end());
  EXPECT_NE(std::ranges::find(texts, "OK"), texts.end());
  EXPECT_EQ(std::ranges::find(texts, "Unlock"), texts.end());
  // Called directly, since the dialog offers no Unlock button here; the limit has to hold in the
  // confirming itself as well.
  picker.ConfirmUnlock("de");
  EXPECT_FALSE(InsigniaUnlocks::IsUnlocked("de"));
}

}  // namespace
}  // namespace velkor
