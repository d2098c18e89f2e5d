/*
 * Plays through the menus as a player would and checks what they then show and store. The
 * `MenuRules` tests call plain functions without a game; the others click controls by name on the
 * `MenuGame` fixture, step the game where an effect needs frames, and read back the panel's name,
 * the count of a shown text or a component's fields. Online services are replaced by local fakes
 * through `Provide`. A fake goes in before the screen that uses it opens, so a test that swaps one
 * midway goes back and opens the screen again.
 */
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/base/files.h"
#include "engine/base/preferences.h"
#include "engine/platform/screen.h"
#include "engine/ui/localization.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/choice.h"
#include "engine/ui/widgets/slider.h"
#include "engine/ui/widgets/text_field.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/settings/game_settings.h"
#include "game/menus/modes/mission_list.h"
#include "game/menus/modes/mode_select_item.h"
#include "game/menus/modes/mode_select_ui.h"
#include "game/menus/popups/popup_ui_manager.h"
#include "game/menus/screens/graphics_settings_ui.h"
#include "game/menus/screens/leaderboard_ui.h"
#include "game/menus/screens/main_ui.h"
#include "game/menus/screens/profile_ui.h"
#include "game/menus/screens/settings_ui.h"
#include "game/menus/widgets/rank_badge.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/item.h"
#include "game/replay/files/replay_files.h"
#include "tests/game/menus/menu_game.h"

namespace velkor {
namespace {

using namespace std::chrono_literals;
using Screens = MenuGame;

// Each refusal changes one argument of the accepted call (9, 6, {}), so a failure points at a
// single condition. An empty last argument does not hold the request back. The ninety days are
// exclusive: exactly 90 is still too soon, one second more is enough.
TEST(MenuRules, ReviewIsAskedForRarely) {
  EXPECT_TRUE(IsReviewDue(9, 6, {}));
  EXPECT_FALSE(IsReviewDue(9, 5, {}));
  EXPECT_FALSE(IsReviewDue(5, 6, {}));
  EXPECT_FALSE(IsReviewDue(10, 6, {}));
  EXPECT_FALSE(IsReviewDue(9, 6, std::chrono::days(90)));
  EXPECT_TRUE(IsReviewDue(9, 6, std::chrono::days(90) + 1s));
}

TEST(MenuRules, RanksAndHours) {
  // Levels 39 and 40 lie on either side of the first step: 40 itself already has the higher index.
  for (const auto [level, index] : {std::pair{1, 0}, {39, 0}, {40, 1}, {99, 3}, {450, 4}})
    EXPECT_EQ(RankIndex(level, 5), index);
  EXPECT_EQ(RankColor(0), RankColor(450));
  EXPECT_NE(RankColor(100), RankColor(101));
  // 0.51 of a day is 12.24 hours, about 12:14, and reads 12:10, since the time moves in steps
  // coarser than a minute. The slider's right end stays 24:00 and does not wrap to 00:00.
  EXPECT_EQ(ClockText(HourOfSlider(0.51f)), "12:10");
  EXPECT_EQ(ClockText(HourOfSlider(1)), "24:00");
  // 7.999 hours is 7:59.94, so the rounding has to carry into the hour.
  EXPECT_EQ(ClockText(7.999f), "08:00");
}

TEST_F(Screens, EscapeClosesOneThingAtATime) {
  for (const auto control : {"Modes", "Replays"}) Click(control);
  // The popup lies over the panel, so the first Escape may take only the popup and must leave the
  // panel below it open.
  Press(Key::Escape);
  EXPECT_EQ(Panel(), "Extra Modes");
  EXPECT_FALSE(FindComponent<FileListPopup>());
  Press(Key::Escape);
  EXPECT_EQ(Panel(), "Main");
}

TEST_F(Screens, ATileStartsItsModeUnderTheChosenConditions) {
  for (const auto control :
       {"Modes", "Random map", "MapChoice", "Kuwait", "Random time", "Random weather", "WeatherChoice", "Overcast"})
    Click(control);
  // 0.752 of a day is 18.048 hours; the choice below is exactly 18 because the slider's value is
  // snapped to a step.
  FindComponent<ModeSelectUI>()->timeSlider->SetValue(0.752f);
  // A reference, not a copy: the later click on "Random time" shows in it without fetching the
  // choices again.
  const MatchChoices& choices = Velkor::Instance->choices;
  EXPECT_EQ(choices.userMapName, "Kuwait");
  EXPECT_EQ(choices.userTimeOfDay, 18);
  // The player picks the label "Overcast", but what is stored is the weather's own name.
  EXPECT_EQ(choices.userWeatherName, "Cloudy 3");
  Click("Random time");
  // A negative hour stands for a random time, so switching the random choice back on discards the
  // 18 set above.
  EXPECT_LT(choices.userTimeOfDay, 0);

  for (const auto tile : FindComponents<ModeSelectItem>()) {
    // The fixture's player is at level 1, so a tile that requires more must not be clickable.
    EXPECT_EQ(tile->button->interactable, tile->levelRequire <= 1) << tile->Name();
    EXPECT_TRUE(Localization::Has(tile->title->Key()) && Localization::Has(tile->description->Key())) << tile->Name();
  }
  Click("MissileWaveDefense");
  EXPECT_TRUE(game.RunUntil([] { return Panel() == "Stage"; }, 10));
  EXPECT_EQ(Velkor::CurrentMode(), GamePlayMode::MissileWaveDefense);
}

TEST_F(Screens, AFlyingModesTileShowsTheEquippedAircraftThatItHands) {
  // The aircraft has to be owned before it is equipped, and both happen before the panel opens and
  // its tiles are read.
  InventoryWrapper::AddItem(Item::Find("f-16"));
  InventoryWrapper::EquipItemIfOwned(Item::Find("f-16"));
  Click("Modes");
  // Gives the sprite path of the mode's tile, or an empty string where no such tile has a picture.
  // An empty path fails `shows`, and the path is printed with the failure.
  const auto picture = [](GamePlayMode mode) {
    for (const auto tile : FindComponents<ModeSelectItem>()) {
      if (tile->mode == mode && tile->vehicleImage->sprite) return std::string(tile->vehicleImage->sprite->Path());
    }
    return std::string();
  };
  const auto shows = [&](GamePlayMode mode, std::string_view vehicle) {
    return picture(mode).find(fmt::format("{}-picture", vehicle)) != std::string::npos;
  };
  EXPECT_TRUE(shows(GamePlayMode::Classic_Air2Ground, "f-16")) << picture(GamePlayMode::Classic_Air2Ground);
  EXPECT_TRUE(shows(GamePlayMode::Air2AirBattle, "f-16")) << picture(GamePlayMode::Air2AirBattle);
  // The gunship mode hands its own aircraft, and a ground mode is no aircraft's.
  EXPECT_TRUE(shows(GamePlayMode::AC130_Operation, "ac-130")) << picture(GamePlayMode::AC130_Operation);
  EXPECT_TRUE(shows(GamePlayMode::TankBattle, "t-72")) << picture(GamePlayMode::TankBattle);
}

// The multiplayer tile says what it leads to: offline, that there is no online play, as the popup that it opens does;
// where an online service is, the fight it offers.
TEST_F(Screens, TheMultiplayerTileSaysWhetherThereIsOnlinePlay) {
  struct Online final : OnlineMatch {
    bool IsAvailable() const override { return true; }
  };
  Click("Modes");
  EXPECT_EQ(CountShown("Fight other players online."), 0);
  EXPECT_EQ(CountShown("Online services are not available."), 1);
  OnlineMatch::Provide<Online>();
  // The tile is opened anew after the service is put in; nothing here asks an already open panel
  // to notice the change.
  for (const auto control : {"Back", "Modes"}) Click(control);
  EXPECT_EQ(CountShown("Fight other players online."), 1);
}

// A player whose progress cannot be saved is told, once until a save works again, not at every change.
TEST_F(Screens, AFailedSaveIsToldOnceUntilOneWorks) {
  const std::filesystem::path slot = Files::DataFolder() / "slot1.json";
  // A folder standing where the save file belongs makes the write fail. It gets a child because an
  // empty folder could still be removed like a file. Clearing the path first lets the same call
  // block and unblock, whether a file or a folder is there.
  const auto block = [&](bool blocked) {
    std::filesystem::remove_all(slot);
    if (blocked) std::filesystem::create_directories(slot / "in the way");
  };
  // The count covers every message still on screen, so it stays at 1 after a repeated failure and
  // even after a save that works. Only a second message makes it 2.
  const auto saveAndCount = [&] {
    Velkor::Instance->Save(true);
    game.Step(2);
    return CountShown("Your progress could not be saved.");
  };
  block(true);
  EXPECT_EQ(saveAndCount(), 1);
  EXPECT_EQ(saveAndCount(), 1) << "told once";
  block(false);
  EXPECT_EQ(saveAndCount(), 1);
  EXPECT_TRUE(std::filesystem::is_regular_file(slot));
  block(true);
  EXPECT_EQ(saveAndCount(), 2) << "failing anew";
  block(false);
}

// Unscrolled, the tiles' window ends where a row does, at 4:3, 16:9 and 20:9: no title or description is cut across.
TEST_F(Screens, TheModesWindowShowsWholeRowsOfTiles) {
  Click("Modes");
  const auto window = FindComponent<ModeSelectUI>()->Node().FindDescendant("Window");
  ASSERT_TRUE(window);
  for (const auto [width, height] : {std::pair{1920, 1440}, {1920, 1080}, {2400, 1080}}) {
    Screen::SetSize(width, height);
    // The new size needs a few frames to reach the layout; rectangles read at once could still be
    // those of the previous size.
    game.Step(3);
    const Rect seen = UiRect::Of(*window).ScreenRect();
    int whole = 0;
    for (const auto tile : FindComponents<ModeSelectItem>()) {
      for (const auto words : {tile->title, tile->description}) {
        const Rect area = UiRect::Of(words->Node()).ScreenRect();
        // Texts wholly outside the window are merely scrolled out of sight. One that overlaps it
        // must lie inside with both corners.
        if (!area.Overlaps(seen)) continue;
        EXPECT_TRUE(seen.Contains(area.Min()) && seen.Contains(area.Max()))
            << words->Key() << " is cut at " << width << "x" << height;
        // Only titles are counted, so a tile with both texts in view counts once. Eight of them
        // make two rows of four.
        whole += words == tile->title;
      }
    }
    EXPECT_GE(whole, 8) << "two rows at the least, at " << width << "x" << height;
  }
}

TEST_F(Screens, SettingsAreWrittenAtOnceOrOnLeavingButARoomsRuleIsNotKept) {
  GameSettings& settings = GameSettings::Instance();
  // Stands for a room's rule that differs from the player's own choice. After the reload below,
  // the choice must still be true.
  settings.matchRealisticFlightOverride = false;
  for (const auto control : {"Settings", "AutoCannon"}) Click(control);
  const auto screen = FindComponent<SettingsUI>();
  screen->sliderSFXVolume->SetValue(0.25f);
  screen->sliderCamSensitivity->SetValue(1.33f);
  // The volume is applied at once, snapped from 0.25 to 0.2. The sensitivity and the auto cannon
  // keep their old values until the screen is left; then 1.33 arrives as 1.4 and the cannon is
  // off.
  EXPECT_FLOAT_EQ(settings.optionSFXVolume, 0.2f);
  EXPECT_FLOAT_EQ(settings.optionCamSensitivity, 1);
  EXPECT_TRUE(settings.optionAutoCannon);

  Click("Back");
  // Reading the preferences and the settings again makes the checks below see what was written,
  // not what was left in memory.
  Preferences::Load();
  settings.LoadSettings();
  EXPECT_FLOAT_EQ(settings.optionSFXVolume, 0.2f);
  EXPECT_FLOAT_EQ(settings.optionCamSensitivity, 1.4f);
  EXPECT_FALSE(settings.optionAutoCannon);
  EXPECT_TRUE(settings.realisticAircraftChoice);
}

TEST_F(Screens, APresetReadsCustomWhileAnEffectDiffers) {
  Click("Settings");
  const auto quality = FindComponent<GraphicsSettingsUI>()->qualitySelector;
  quality->SetIndex(2);
  EXPECT_EQ(quality->caption->GetText(), "High");
  Click("Shadows");
  EXPECT_EQ(quality->caption->GetText(), "Custom");
  // Undoing the one change brings the preset's name back, so the caption has to follow from
  // comparing the effects with the preset, not from remembering that something was touched.
  Click("Shadows");
  EXPECT_EQ(quality->caption->GetText(), "High");
}

TEST_F(Screens, EveryLanguageCanBeChosen) {
  for (const auto control : {"Settings", "Language", "Crnogorski"}) Click(control);
  EXPECT_EQ(Localization::Locale(), "hr");
  Click("Language");
  std::vector<std::string> names;
  std::vector<std::string> selected;
  for (const auto button : FindComponents<Button>()) {
    // Other buttons are on screen too; only those directly under "Body" are the languages.
    if (button->Node().Parent()->Name() != "Body") continue;
    names.push_back(button->label->GetText());
    if (button->IsSelected()) selected.push_back(button->label->GetText());
  }
  // These three names share the locale "hr", so all of them are marked when one is chosen. That is
  // also why 28 names lead to 26 locales below.
  EXPECT_EQ(selected, (std::vector<std::string>{"Bosanski", "Hrvatski", "Crnogorski"}));
  EXPECT_EQ(names.size(), 28);
  std::set<std::string> locales;
  for (const std::string& name : names) {
    // Choosing a language closes the list, so it is opened again for the next name. The names were
    // gathered beforehand for the same reason.
    for (const auto& control : {name, std::string("Language")}) Click(control);
    locales.insert(Localization::Locale());
  }
  EXPECT_EQ(locales.size(), 26);
}

TEST_F(Screens, TheProfileIsTrimmedAndPublished) {
  auto& account = CloudSave::Provide<FakeAccount>();
  for (const auto control : {"Profile", "ChooseFlag", "ar", "PlayerName"}) Click(control);
  Input::Queue(TextEvent{" Ёжик "});
  // The typed text is taken in by this step, before Enter confirms the field.
  game.Step();
  Press(Key::Enter);
  EXPECT_EQ(account.profile, (decltype(account.profile){{"flag", "ar"}, {"name", "Ёжик"}}));
  Click("Back");
  EXPECT_EQ(CountShown("Ёжик"), 1);
}

TEST_F(Screens, TheProfileShowsTheChosenFlagAndAnEmptySlotBeforeOne) {
  Click("Profile");
  const auto profile = FindComponents<ProfileUI>().front();
  // The flag and the empty slot take turns: one is active exactly while the other is not.
  EXPECT_FALSE(profile->flag->Node().IsActive());
  EXPECT_TRUE(profile->noFlag->IsActive());
  for (const auto control : {"ChooseFlag", "ar"}) Click(control);
  ASSERT_TRUE(profile->flag->Node().IsActive());
  EXPECT_EQ(profile->flag->sprite, GameAssetCatalog::GetFlag("ar"));
  EXPECT_EQ(profile->flag->color, Color());
  EXPECT_FALSE(profile->noFlag->IsActive());
}

TEST_F(Screens, TheLeaderboardListsEachPlayerOnceWhateverAnswersLate) {
  struct Server final : Leaderboards {
    // Answers are kept instead of given, so the test can deliver them late and in its own order.
    void GetLeaderboard(std::string_view, int, Answer done) override { top.push_back(done); }
    void GetLeaderboardAround(std::string_view, int, Answer done) override { around.push_back(done); }
    std::vector<Answer> top, around;
  };
  auto& server = Leaderboards::Provide<Server>();
  Click("Leaderboard");
  // Without an account the server is not even asked.
  EXPECT_TRUE(server.top.empty());
  EXPECT_EQ(CountShown("Log in first"), 1);

  CloudSave::Provide<FakeAccount>();
  // The screen is opened twice before anything is answered, so answers meant for the closed one
  // arrive as well and must not add rows.
  for (const auto control : {"Back", "Leaderboard", "Back", "Leaderboard"}) Click(control);
  // `twin` differs from `first` only in its id, yet the two must end up as one row. `own` has
  // place 40, counted from zero, and is shown as 41.
  const ProfileLeaderboardEntry first{"1", "ace", 0, 90}, twin{"2", "ace", 0, 90}, own{"3", "", 40, 7};
  for (const auto& answer : server.around) answer({.entries = {first, twin, own}});
  for (const auto& answer : server.top) answer({.entries = {first}, .nextReset = Time::UtcNow() + 26h});
  game.Step(2);
  const auto rows = FindComponents<LeaderboardEntry>();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[1]->placeText->GetText(), "41");
  EXPECT_EQ(rows[0]->playerNameText->GetText(), "ace") << "a profile without a name shows the account's";
  EXPECT_EQ(ResetCountdownText(26h + 3min + 4s), "Reset in: 1d 02h 03m 04s");
}

TEST_F(Screens, TheLeaderboardSaysWhenTheServerCannotBeReached) {
  struct Server final : Leaderboards {
    // Fails within the call itself, so the screen has to cope with an answer that comes before its
    // request has returned.
    void GetLeaderboard(std::string_view, int, Answer done) override { done({"no connection"}); }
    void GetLeaderboardAround(std::string_view, int, Answer done) override { done({"no connection"}); }
  };
  Leaderboards::Provide<Server>();
  CloudSave::Provide<FakeAccount>();
  Click("Leaderboard");
  game.Run(1.5f);
  EXPECT_EQ(CountShown("Server unreachable"), 1);
  EXPECT_TRUE(FindComponents<LeaderboardEntry>().empty());
}

TEST_F(Screens, ASavedMissionIsDeletedOnlyOnceConfirmed) {
  // The list of names and each mission's text are separate preferences, and deleting has to clear
  // both. "beta.js" has no text of its own but is still listed, and it takes over the selection
  // once "alpha.js" is gone.
  Preferences::SetString(MissionList::SAVE_KEYS_PREFS, "alpha.js,beta.js");
  Preferences::SetString("alpha.js", "// a");
  for (const auto control : {"Modes", "Missions", "Trash"}) Click(control);
  EXPECT_EQ(CountShown("Delete 'alpha'?"), 1);
  Click("No");
  EXPECT_TRUE(Preferences::Has("alpha.js"));
  for (const auto control : {"Trash", "Yes"}) Click(control);
  EXPECT_FALSE(Preferences::Has("alpha.js"));
  EXPECT_EQ(Preferences::GetString(MissionList::SAVE_KEYS_PREFS), "beta.js");
  EXPECT_EQ(FindComponent<FileListPopup>()->SelectedFilename(), "beta.js");
}

TEST_F(Screens, AReplayThatCannotBeReadIsCountedAndCanBeDeleted) {
  std::filesystem::create_directories(ReplayFiles::ReplayDirectory());
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // menu lists it. The folder must exist first, as a stream does not create one.
  std::ofstream(ReplayFiles::PathOf("broken")) << "not a replay";
  for (const auto control : {"Modes", "Replays"}) Click(control);
  EXPECT_EQ(CountShown("1 / 100"), 1);
  const auto rows = FindComponents<FileListRow>();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0]->label->GetText(), "broken");
  Click("Open");
  EXPECT_EQ(Panel(), "Extra Modes") << "nothing to play";
  for (const auto control : {"Trash", "Yes"}) Click(control);
  EXPECT_TRUE(ReplayFiles::ListSavedReplays().empty());
  EXPECT_EQ(CountShown("0 / 100"), 1);
}

TEST_F(Screens, ANameToSaveUnderIsFilteredAndGetsItsExtension) {
  Click("Modes");
  // The popup is not open yet, so the search has to include inactive nodes.
  const auto popup = FindComponent<FileListPopup>(Search::IncludeInactive);
  std::string saved;
  popup->Show({}, {.onAction = [&](std::string name) { saved = std::move(name); }, .isSave = true});
  popup->filenameInput->SetValue(" ../my é-raid ");
  Click("Save");
  // The dots, the slash and "é" are dropped and the outer spaces trimmed. The inner space stays,
  // which leaves "my -raid" before the extension.
  EXPECT_EQ(saved, "my -raid.js");
}

TEST_F(Screens, AFourthToastWaitsForTheFirstFreeSlot) {
  std::vector<Ref<PopupUI>> toasts;
  for (const auto title : {"a", "b", "c", "d"}) toasts.push_back(PopupUIManager::Instance->ShowToast({title}));
  // Three toasts fit at once. The fourth gets an empty reference, as it has no popup until a slot
  // is free.
  EXPECT_FALSE(toasts[3]);
  toasts[1]->Close();
  game.Step(2);
  const auto last = PopupUIManager::Instance->Node().Children().back()->GetComponent<PopupUI>();
  EXPECT_EQ(last->texts[0]->GetText(), "d");
  // "b" was closed while "a" and "c" stay, so "d" belongs in the gap between them, not below the
  // others.
  EXPECT_EQ(UiRect::Of(last->Node()).AnchoredPosition().y, -216);
  game.Run(6);
  EXPECT_FALSE(FindComponent<PopupUI>(Search::IncludeInactive));
}

}  // namespace

}  // namespace velkor
