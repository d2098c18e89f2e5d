// The hub screen's rules on plain values, and the screen itself in a headless world over a service whose server
// refuses every connection, so that each answer comes a few frames after it was asked for.

#include <gtest/gtest.h>

#include "engine/base/files.h"
#include "engine/base/preferences.h"
#include "engine/platform/screen.h"
#include "engine/scene/asset.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "engine/ui/widgets/text_field.h"
#include "game/community/screens/ugc_hub_host.h"
#include "game/community/screens/ugc_hub_rules.h"
#include "game/community/screens/ugc_hub_screen.h"
#include "game/community/ugc_service.h"
#include "game/livery/livery_mod_file.h"
#include "game/livery/livery_service.h"
#include "game/menus/popups/file_list_popup.h"
#include "tests/support/test_world.h"

namespace velkor::community {

// Reaches the screen's inner state and steps for the tests below. It stands outside the unnamed
// namespace on purpose: a type in there would be a different one from any that the screen's own
// header could name.
struct UgcHubScreenProbe {
  static TaskHandle ShowDetail(UgcHubScreen& screen, const UgcItem& item) {
    return screen.StartTask(screen.ShowDetail(item));
  }
  static TaskHandle UpdateGottenItem(UgcHubScreen& screen, const UgcItem& item) {
    return screen.StartTask(screen.UpdateGottenItem(item));
  }
  // Changes the kind alone and fills nothing anew, so a test can take a livery path without an
  // embedded livery hub.
  static void SetKind(UgcHubScreen& screen, UgcHubScreen::ContentKind kind) { screen._kind = kind; }
  static void ToggleUploadPick(UgcHubScreen& screen) { screen.ToggleUploadPick(); }
  // Entries that are gone and rows without a FileListRow are left out, so the result can be
  // shorter than the screen's own list. A heading or message row counts like any other.
  static std::vector<std::string> RowLabels(UgcHubScreen& screen) {
    std::vector<std::string> labels;
    for (const auto& row : screen._rowObjects) {
      if (const auto file = row ? row->GetComponent<FileListRow>() : Ref<FileListRow>()) {
        labels.push_back(file->label->GetText());
      }
    }
    return labels;
  }
  /// What the text action of each row that shows one reads; empty where its words are missing.
  static std::vector<std::string> RowActions(UgcHubScreen& screen) {
    std::vector<std::string> actions;
    for (const auto& row : screen._rowObjects) {
      const auto file = row ? row->GetComponent<FileListRow>() : Ref<FileListRow>();
      if (!file || !file->actionButton || !file->actionButton->Node().IsActiveSelf()) continue;
      // The button is asked for its own switch, but the label for its whole chain of parents. A
      // label that is on under a hidden parent therefore reads as empty, and the row still has its
      // place in the result.
      const bool shown = file->actionLabel && file->actionLabel->Node().IsActive();
      actions.push_back(shown ? file->actionLabel->GetText() : "");
    }
    return actions;
  }
  static void NotifyLiveryGotten(UgcHubScreen& screen, const UgcItem& item) { screen.NotifyLiveryGotten(item); }
  static void PickVehicle(UgcHubScreen& screen, const std::string& id) { screen.PickVehicle(id); }
  // Clicks by position: in the livery hub 0 is the country chip and 1 the vehicle chip.
  static void ClickHeaderChip(UgcHubScreen& screen, int index) {
    screen._headerChips.at(index)->GetComponent<FileListRow>()->button->Click();
  }
  // A message shown as a card is included, so an empty gallery gives one name, its "No saved
  // liveries yet".
  static std::vector<std::string> CardNames(UgcHubScreen& screen) {
    std::vector<std::string> names;
    for (const auto& card : screen._cardObjects) {
      if (card) names.push_back(card->GetComponent<FileListRow>()->label->GetText());
    }
    return names;
  }
  // These are the names of the scene objects, not their labels, hence entries such as "Vehicle
  // F-16" in the tests.
  static std::vector<std::string> PickerNames(UgcHubScreen& screen) {
    std::vector<std::string> names;
    for (const auto& item : screen._vehiclePickerItems) {
      if (item) names.emplace_back(item->Name());
    }
    return names;
  }
  static std::vector<std::string> HeaderChipTexts(UgcHubScreen& screen) {
    std::vector<std::string> texts;
    for (const auto& chip : screen._headerChips) {
      if (chip) texts.push_back(chip->GetComponent<FileListRow>()->label->GetText());
    }
    return texts;
  }
  // The wrapping coroutine takes the item by value and so holds its own copy. Callers pass
  // temporaries such as Item("eeee", "Raid"), which are gone by the time a suspended task resumes.
  static TaskHandle GetWithGate(UgcHubScreen& screen, const UgcItem& item) {
    return screen.StartTask(
        [](UgcHubScreen& self, UgcItem got) -> Task<> { co_await self.GetWithGate(got); }(screen, item));
  }
};

namespace {

TEST(HubRules, CountsReadAsThousandsAndMillions) {
  // The unit is chosen from the count before rounding: 999,999 is still below a million, and
  // 999.999 thousands round to "1000k", not "1M". One decimal is kept, as 12,340 gives 12.34 and
  // then "12.3k", and a zero decimal is dropped.
  const struct {
    long long count;
    std::string_view text;
  } cases[] = {{0, "0"},          {999, "999"},       {1000, "1k"},      {1500, "1.5k"},
               {12'340, "12.3k"}, {999'999, "1000k"}, {1'000'000, "1M"}, {2'500'000, "2.5M"}};
  for (const auto& [count, text] : cases) EXPECT_EQ(FormatCount(count), text) << count;
}

TEST(HubRules, CardsAndDetailsSayStatusCountsAndEmptiness) {
  EXPECT_EQ(CardCounts(3, 1500), "Like 3   ·   1.5k dl");
  UgcItem hidden;
  hidden.ModerationStatus = std::string(NOT_PUBLIC);
  EXPECT_EQ(CardCounts(0, 7, StatusLabel(hidden)), "Hidden   ·   Like 0   ·   7 dl");
  // An item with no moderation status set counts as public.
  EXPECT_EQ(CardCounts(0, 7, StatusLabel(UgcItem{})), "Public   ·   Like 0   ·   7 dl");
  EXPECT_EQ(DetailMetaLine("Ace#3f2a", 1200), "by Ace#3f2a   ·   1.2k downloads");

  EXPECT_EQ(EmptyMissionMessage(HubTab::Browse, ""), "No missions found");
  EXPECT_EQ(EmptyMissionMessage(HubTab::Browse, "convoy"), "No results for 'convoy'");
  // Only Browse names the search phrase here; the featured tab gives its own message even when a
  // phrase is left in the field.
  EXPECT_EQ(EmptyMissionMessage(HubTab::Featured, "convoy"), "No featured missions yet");
  EXPECT_EQ(EmptyMissionMessage(HubTab::MyUploads, ""), "You haven't uploaded anything yet");
  EXPECT_EQ(EmptyLiveryMessage("", "DE", ""), "No DE liveries yet");
  EXPECT_EQ(EmptyLiveryMessage("", "", "F-16"), "No liveries for F-16 yet");
  // The phrase wins over both filters when all three are set.
  EXPECT_EQ(EmptyLiveryMessage("tiger", "DE", "F-16"), "No results for 'tiger'");
}

TEST(HubRules, GridMenuAndButtonsTakeTheirSizes) {
  // Arguments and result in numbers: 1680 less 20 and two gaps of 24 leaves 1612, a third of which
  // is 537.33, rounded to 537. The height of 302 agrees with a 16:9 picture of that width, 302.06.
  const CardCell cell = CardCellFor(1680, 0, 20, 24, 3);
  EXPECT_EQ(cell.width, 537);  // (1680 - 20 - 48) / 3 = 537.33
  EXPECT_EQ(cell.thumbHeight, 302);
  EXPECT_EQ(CardCellFor(0, 0, 0, 0, 2).width, 520) << "a grid not laid out yet counts as 1040 wide";
  // A half goes to the even neighbour: 2.5 falls to 2, while 337.5 rises to 338. Rounding halves
  // up would agree on the second and give 3 for the first, so both cases are needed.
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(337.5), 338);

  // One more choice adds 46, and 6 stay over: 4 * 46 + 6 = 190 and 5 * 46 + 6 = 236.
  EXPECT_EQ(SortMenuHeight(4), 190);
  EXPECT_EQ(SortMenuHeight(5), 236);

  EXPECT_EQ(DetailButtonWidth(3, 760, false), 160);
  // Three buttons of 162.67 and two gaps of 16 take 520 of the 560, which leaves 40 over. The
  // tolerance is there because the width is a fraction.
  EXPECT_NEAR(DetailButtonWidth(3, 560, true), 162.67f, 0.01f);
  EXPECT_EQ(DetailButtonCentre(0, 1, 160), 0);
  // Two buttons of 160 with a gap of 16 have centres 176 apart, so they lie 88 to each side of the
  // middle.
  EXPECT_EQ(DetailButtonCentre(0, 2, 160), -88);
  EXPECT_EQ(DetailButtonCentre(1, 2, 160), 88);
}

// A page without items; the paging under test looks at the token that leads to the next page, and
// none means the last page.
UgcPage PageWith(std::optional<std::string> token) {
  UgcPage page;
  page.ContinuationToken = std::move(token);
  return page;
}

TEST(HubPaging, AStaleAnswerLeavesTheLaterFillsPaging) {
  ListPaging paging;
  // Begin hands out a number for the fill, and Accept compares it with the latest one. That is how
  // an answer to an older search is told from the current one.
  const int first = paging.Begin(/*append=*/false);
  // Raised by the test to stand for a fill that has sent its request and waits. Accept lowers it
  // again, but for the current fill alone.
  paging.pageLoading = true;
  const int second = paging.Begin(/*append=*/false);
  paging.pageLoading = true;

  const UgcPage late = PageWith("page-2-of-the-old-search");
  // The late answer is refused as a whole: token, page flag and loading flag stay as the second
  // fill left them. Were the flag lowered here, another page could be asked for while the second
  // is on its way.
  EXPECT_FALSE(paging.Accept(first, &late));
  EXPECT_FALSE(paging.nextToken) << "the older fill's page must not be taken up";
  EXPECT_FALSE(paging.hasMorePages);
  EXPECT_TRUE(paging.pageLoading) << "the later fill is still waiting";

  const UgcPage current = PageWith("30");
  EXPECT_TRUE(paging.Accept(second, &current));
  EXPECT_EQ(paging.nextToken, "30");
  EXPECT_TRUE(paging.hasMorePages);
  EXPECT_FALSE(paging.pageLoading);

  const int more = paging.Begin(/*append=*/true);
  EXPECT_EQ(paging.nextToken, "30") << "appending goes on from where the list is";
  // A null page stands for a request that failed. If Accept takes it, the token must still be
  // "30", so that the same page can be asked for again.
  EXPECT_FALSE(paging.Accept(more, nullptr) && paging.nextToken != "30") << "an error keeps the place";

  paging.Begin(/*append=*/false);
  EXPECT_FALSE(paging.nextToken) << "a restart of the list starts again from its first page";
  EXPECT_FALSE(paging.hasMorePages);
}

/// The hub's screen on a canvas, with a service whose server is never there.
class HubScreen : public testing::Test {
 protected:
  // The address is replaced before the service is made, so nothing asks a real server; port 1 on
  // loopback refuses at once. UploadsOpen and the template are static and outlive a test, and some
  // tests change them, so both are set anew for each.
  HubScreen() {
    UgcService::ServerOverride = "http://127.0.0.1:1/api/ugc/";
    UgcService::UploadsOpen = true;
    service = world.Add<UgcService>();
    const auto canvas = world.Add<Canvas>();
    UgcHubScreens::SetUIPrefabs(Assets::LoadTemplate("community/hub").As<SceneObject>()->GetComponent<UgcHubScreen>());
    (void)canvas;
  }
  // The override is static too and would otherwise reach tests of other fixtures in the same
  // program.
  ~HubScreen() override { UgcService::ServerOverride.clear(); }

  // Makes a mission; the livery tests overwrite ContentType afterwards.
  static UgcItem Item(std::string id, std::string name) {
    UgcItem item;
    item.Id = std::move(id);
    item.Name = std::move(name);
    item.ContentType = std::string(MISSION_TYPE);
    item.CreatorId = "0123456789abcdef";
    return item;
  }

  // Needs `screen` set. The overlay must be active through its parents as well, so a message left
  // in a closed dialog does not count.
  bool ConfirmShows(std::string_view message) const {
    return screen->confirmOverlay->Node().IsActive() && screen->confirmMessageText->GetText() == message;
  }

  // Declared first and so destroyed last, after the references below that point into it.
  TestWorld world;
  Ref<UgcService> service;
  // Empty until a test opens a hub and stores it here.
  Ref<UgcHubScreen> screen;
};

TEST_F(HubScreen, TheFullHubIsMadeOnceAndItsClosingReachesEveryListener) {
  UgcHubScreens::ShowHub();
  const auto hub = UgcHubScreens::Hub();
  ASSERT_TRUE(hub);
  UgcHubScreens::ShowHub();
  EXPECT_EQ(UgcHubScreens::Hub(), hub) << "a second opening refreshes the same screen";
  EXPECT_TRUE(hub->Node().IsActive());

  std::vector<int> heard;
  const Connection first = UgcHubScreens::OnBrowseClosed().Connect([&] { heard.push_back(1); });
  const Connection second = UgcHubScreens::OnBrowseClosed().Connect([&] { heard.push_back(2); });
  hub->closeButton->Click();
  EXPECT_FALSE(hub->Node().IsActive());
  // Both listeners hear the one click, in the order in which they connected.
  EXPECT_EQ(heard, (std::vector{1, 2}));
}

TEST_F(HubScreen, TheLiveryUploadDialogIsAScreenOfItsOwnAndTellsItsCallerOnceWhenItCloses) {
  UgcHubScreens::ShowHub();
  int closings = 0;
  // Opened while the full hub is up, to show that the dialog gets a screen of its own and does not
  // borrow that one.
  UgcHubScreens::ShowLiveryUploadDialog({}, [&] { ++closings; });
  const auto dialog = UgcHubScreens::UploadDialogHub();
  ASSERT_TRUE(dialog);
  EXPECT_NE(dialog, UgcHubScreens::Hub());
  EXPECT_TRUE(dialog->confirmOverlay->Node().IsActive());
  EXPECT_FALSE(dialog->panelRect->Node().IsActiveSelf()) << "only the dialog shows";
  dialog->confirmNoButton->Click();
  EXPECT_FALSE(dialog->Node().IsActive());
  // The dialog has been closed already, so a second dismissal must not call the caller's function
  // again.
  dialog->DismissConfirm();
  EXPECT_EQ(closings, 1);

  UgcHubScreens::SetUIPrefabs({});
  // With the old dialog left alive it could be used again without a template, so it is destroyed
  // first. The missing template then throws here, whereas ShowHub only logs an error.
  DestroyImmediate(Ref<Object>(&dialog->Node()));
  EXPECT_THROW(UgcHubScreens::ShowLiveryUploadDialog({}, {}), std::runtime_error);
}

TEST_F(HubScreen, OneEmbeddedHubServesEveryFormUntilItsHostGoes) {
  // The area lies inside a frame because a mission's detail is hung on the area's parent, not on
  // the embedded hub itself.
  const auto frame = UiRect::Create("Frame", Ref<SceneObject>(world.Add<Canvas>()->Node()));
  const auto area = UiRect::Create("Area", Ref<SceneObject>(frame->Node()));
  UgcHubScreens::ShowHubEmbedded(*area);
  const auto embedded = UgcHubScreens::EmbeddedHub();
  ASSERT_TRUE(embedded);
  EXPECT_EQ(embedded->Node().Parent(), Ref(area->Node()));
  EXPECT_EQ(embedded->detailOverlay->Node().Parent(), Ref(frame->Node())) << "a mission's detail floats over the frame";
  EXPECT_FALSE(embedded->closeButton->Node().IsActiveSelf());

  // The same screen changes its form in place, and its detail moves from the frame back into the
  // panel.
  UgcHubScreens::ShowHubEmbeddedLivery(*area, {});
  EXPECT_EQ(UgcHubScreens::EmbeddedHub(), embedded);
  EXPECT_EQ(embedded->detailOverlay->Node().Parent(), Ref(embedded->panelRect->Node())) << "a livery's is a pane";

  // Destroying the frame takes the area and the embedded hub with it. The next opening must notice
  // this and make a new screen instead of using the dead one.
  DestroyImmediate(Ref<Object>(&frame->Node()));
  const auto again = UiRect::Create("Area", Ref<SceneObject>(world.Add<Canvas>()->Node()));
  UgcHubScreens::ShowHubEmbedded(*again);
  EXPECT_TRUE(UgcHubScreens::EmbeddedHub());
  EXPECT_NE(UgcHubScreens::EmbeddedHub(), embedded);
}

TEST_F(HubScreen, WithoutATemplateNothingOpens) {
  UgcHubScreens::SetUIPrefabs({});
  UgcHubScreens::ShowHub();
  EXPECT_FALSE(UgcHubScreens::Hub());
  const auto errors = world.TakeErrors();
  // Exactly one error: the opening gives up at the missing template and does not stumble on.
  ASSERT_EQ(errors.size(), 1);
  EXPECT_NE(errors[0].find("Hub prefab reference not set"), std::string::npos);
}

TEST_F(HubScreen, AnUnreachableHubShowsTheConnectionNoticeAndNoMoreCards) {
  UgcHubScreens::ShowHub();
  screen = UgcHubScreens::Hub();
  // The refusal arrives some frames after the request, so the first row is polled. The emptiness
  // test has to come first, because the row is taken by index.
  EXPECT_TRUE(world.RunUntil(
      [&] {
        return !screen->listContent->Node().Children().empty() &&
               screen->listContent->Node().Children()[0]->GetComponent<FileListRow>()->label->GetText() ==
                   UgcService::CONNECTION_NOTICE;
      },
      10));
  EXPECT_FALSE(screen->HasMorePages());
}

/// The labels of the bar items the screen made under `bar`.
std::vector<std::string> LabelsUnder(const SceneObject& bar) {
  std::vector<std::string> labels;
  for (const auto& child : bar.Children()) {
    if (const auto item = child->GetComponent<FileListRow>(); item && child->IsActiveSelf())
      labels.push_back(item->label->GetText());
  }
  return labels;
}

TEST_F(HubScreen, TheFeaturedTabAndTheSensitiveChipShowOnlyWhenTheHubNamesSuch) {
  UgcHubScreens::ShowHub();
  screen = UgcHubScreens::Hub();
  world.Run(1);
  EXPECT_EQ(LabelsUnder(screen->tabBar->Node()), (std::vector<std::string>{"Browse", "My Uploads"}));
  EXPECT_TRUE(LabelsUnder(*screen->sortButton->Node().Parent()).empty()) << "no sensitive chip";
  EXPECT_FALSE(screen->chipBar->Node().IsActiveSelf()) << "no genres, no chips";

  // Set on the service directly, since its server never answers. The bars follow at the next
  // Refresh.
  service->FeaturedIds = {"aaaa"};
  service->SensitiveIds = {"bbbb"};
  service->Genres = {"Dogfight", "Naval"};
  screen->Refresh();
  world.Run(1);
  EXPECT_EQ(LabelsUnder(screen->tabBar->Node()), (std::vector<std::string>{"Featured", "Browse", "My Uploads"}));
  // "All" is added ahead of the genres the hub names; with no genres the whole bar stays hidden,
  // as checked above.
  EXPECT_EQ(LabelsUnder(screen->chipBar->Node()), (std::vector<std::string>{"All", "Dogfight", "Naval"}));
  EXPECT_EQ(LabelsUnder(*screen->sortButton->Node().Parent()), (std::vector<std::string>{"Sensitive: No"}));
}

// Every tab, genre chip and header control is a touch target of its own, a finger wide and high however short its
// words, in the panel and clear of the other rows.
TEST_F(HubScreen, TheHeaderKeepsItsTargetsWholeAndApartOnEveryShapeOfScreen) {
  service->FeaturedIds = {"aaaa"};
  service->SensitiveIds = {"bbbb"};
  service->Genres = {"Dogfight", "Strike", "Ground war", "Naval", "Defence", "Escort", "Survival", "Co-op"};
  UgcHubScreens::ShowHub();
  screen = UgcHubScreens::Hub();
  world.Run(1);
  // Touching edges count as inside, so a control may fill its row exactly.
  const auto within = [](const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.Max().x <= outer.Max().x && inner.Max().y <= outer.Max().y;
  };
  // The shapes are 4:3, 16:9 and 20:9.
  for (const auto [width, height] : {std::pair{1920, 1440}, {1920, 1080}, {2400, 1080}}) {
    Screen::SetSize(width, height);  // a pixel to a unit
    // The rectangles are read only after the world has stepped and the layout is flushed; before
    // that they could still be those of the former size.
    world.Step(2);
    Layout::Flush();
    const Rect panel = screen->panelRect->ScreenRect();
    const Rect tabs = screen->tabBar->ScreenRect(), chips = screen->chipBar->ScreenRect();
    const Rect search = UiRect::Of(screen->searchInput->Node()).ScreenRect();
    const Rect list = UiRect::Of(screen->listScroll->Node()).ScreenRect();
    const std::pair<const char*, Rect> rows[] = {{"tabs", tabs}, {"genres", chips}, {"search", search}, {"list", list}};
    for (size_t a = 0; a < std::size(rows); ++a) {
      EXPECT_TRUE(within(rows[a].second, panel)) << rows[a].first << " at " << width << "x" << height;
      // Starts behind `a`, so each pair of rows is compared once and no row with itself.
      for (size_t b = a + 1; b < std::size(rows); ++b)
        EXPECT_FALSE(rows[a].second.Overlaps(rows[b].second)) << rows[a].first << "/" << rows[b].first;
    }
    std::vector<std::pair<Ref<SceneObject>, Rect>> targets;
    // Tabs and chips must lie within their own bar. The sort button and the sensitive chip have no
    // bar in this list, so the panel is their limit.
    for (const auto& [bar, area] : {std::pair{Ref(screen->tabBar->Node()), tabs},
                                    {Ref(screen->chipBar->Node()), chips},
                                    {screen->sortButton->Node().Parent(), panel}}) {
      for (const auto& child : bar->Children()) {
        if (child->IsActive() && child->GetComponent<Button>()) targets.emplace_back(child, area);
      }
    }
    // Guards the loop below, which would pass without checking anything if no target were found.
    // The nine chips are the eight genres and "All".
    ASSERT_EQ(targets.size(), 3u + 9u + 2u) << "three tabs, nine chips, the sort button and the sensitive chip";
    for (const auto& [target, area] : targets) {
      const Rect shown = UiRect::Of(*target).ScreenRect();
      EXPECT_GE(shown.height, 88) << target->Name() << " at " << width << "x" << height;
      EXPECT_GE(shown.width, 88) << target->Name() << " at " << width << "x" << height;
      EXPECT_TRUE(within(shown, area)) << target->Name() << " at " << width << "x" << height;
      EXPECT_FALSE(shown.Overlaps(search)) << target->Name() << " covers the search";
    }
    EXPECT_GE(search.height, 88);
  }
}

TEST_F(HubScreen, WithUploadsClosedThereIsNoUploadButtonNorMyUploads) {
  // Set before the hub opens, since the opening already decides which buttons and tabs show.
  UgcService::UploadsOpen = false;
  UgcHubScreens::ShowHub();
  screen = UgcHubScreens::Hub();
  EXPECT_FALSE(screen->uploadButton->Node().IsActiveSelf());
  EXPECT_FALSE(screen->tabBar->Node().IsActiveSelf()) << "Browse alone needs no tab bar";
  // At 0 the close button sits at its anchor. With the upload button there it moves left, to a
  // negative x, as the last line of the test checks.
  EXPECT_EQ(UiRect::Of(screen->closeButton->Node()).AnchoredPosition().x, 0);
  UgcService::UploadsOpen = true;
  // A Refresh is enough to bring the upload button back; the hub need not be opened again.
  screen->Refresh();
  EXPECT_TRUE(screen->uploadButton->Node().IsActiveSelf());
  EXPECT_LT(UiRect::Of(screen->closeButton->Node()).AnchoredPosition().x, 0);
}

TEST_F(HubScreen, ANoticeHasOneCentredButtonAndASwappedConfirmationPutsYesLeft) {
  UgcHubScreens::ShowHub();
  screen = UgcHubScreens::Hub();
  screen->ShowNotice("Saved");
  EXPECT_FALSE(screen->confirmYesButton->Node().IsActiveSelf());
  EXPECT_EQ(screen->confirmNoLabel->GetText(), "OK");
  // A notice uses the "no" button as its OK, moved to the middle because the "yes" button is
  // hidden.
  EXPECT_EQ(UiRect::Of(screen->confirmNoButton->Node()).AnchoredPosition().x, 0);

  bool deleted = false;
  // The fourth argument asks for the swapped order, which puts "yes" left of the middle and "no"
  // right of it.
  screen->OpenConfirm("Delete it for everyone?", "Yes, delete", false, true, [&] { deleted = true; });
  EXPECT_LT(UiRect::Of(screen->confirmYesButton->Node()).AnchoredPosition().x, 0);
  EXPECT_GT(UiRect::Of(screen->confirmNoButton->Node()).AnchoredPosition().x, 0);
  EXPECT_EQ(screen->confirmNoLabel->GetText(), "Cancel");
  // One click both runs the action and closes the dialog.
  screen->confirmYesButton->Click();
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(screen->confirmOverlay->Node().IsActiveSelf());
}

// The answers of a confirmation are a finger high, side by side inside its box and clear of the description above.
TEST_F(HubScreen, AConfirmationsAnswersAreWholeTargetsInItsBoxOnEveryShapeOfScreen) {
  UgcHubScreens::ShowHub();
  screen = UgcHubScreens::Hub();
  // Opened with the description field, the form in which the answers have the least room.
  screen->OpenConfirm("Upload this mission?", "Upload", true, false, [] {});
  const auto within = [](const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.Max().x <= outer.Max().x && inner.Max().y <= outer.Max().y;
  };
  for (const auto [width, height] : {std::pair{1920, 1440}, {1920, 1080}, {2400, 1080}}) {
    Screen::SetSize(width, height);  // a pixel to a unit
    world.Step(2);
    Layout::Flush();
    // The message's parent is the box, which is measured instead of the overlay around it.
    const Rect box = UiRect::Of(*screen->confirmMessageText->Node().Parent()).ScreenRect();
    const Rect yes = UiRect::Of(screen->confirmYesButton->Node()).ScreenRect();
    const Rect no = UiRect::Of(screen->confirmNoButton->Node()).ScreenRect();
    const Rect summary = UiRect::Of(screen->confirmSummaryInput->Node()).ScreenRect();
    for (const auto& [name, answer] : {std::pair{"yes", yes}, {"no", no}}) {
      EXPECT_GE(answer.height, 88) << name << " at " << width << "x" << height;
      EXPECT_TRUE(within(answer, box)) << name << " at " << width << "x" << height;
      EXPECT_FALSE(answer.Overlaps(summary)) << name << " covers the description";
    }
    EXPECT_FALSE(yes.Overlaps(no));
  }
}

TEST_F(HubScreen, LikesThatComeLateAreShownOnlyForTheItemStillShownEvenUnderTheSameName) {
  UgcHubScreens::ShowHub();
  screen = UgcHubScreens::Hub();
  // Different counts under one name, so the number on the button tells which item's likes it
  // shows.
  service->likeCounts = {{"aaaa", 5}, {"bbbb", 9}};
  UgcHubScreenProbe::ShowDetail(*screen, Item("aaaa", "Convoy"));
  // The first item's likes are still asked for when the second is opened, whose likes are known by then.
  service->likedLoadedFor = UgcService::VoterKey();
  UgcHubScreenProbe::ShowDetail(*screen, Item("bbbb", "Convoy"));
  EXPECT_EQ(screen->detailRateUpLabel->GetText(), "Like 9");
  // Gives the first item's refusal time to arrive. A screen that compared names would take it for
  // the shown item, as both are called "Convoy"; the ids have to decide.
  world.Run(3);
  EXPECT_EQ(screen->detailRateUpLabel->GetText(), "Like 9")
      << "the first item's late answer must not put its count on the second item's detail";
}

TEST_F(HubScreen, AnUpdateOfALiveryTooNewForTheGameIsRefusedAsItsGetIs) {
  UgcHubScreens::ShowHub();
  screen = UgcHubScreens::Hub();
  // The hub was opened for missions, so the kind is switched by hand before a livery is handled.
  UgcHubScreenProbe::SetKind(*screen, UgcHubScreen::ContentKind::Livery);
  UgcItem livery = Item("cccc", "Tiger");
  livery.ContentType = std::string(LIVERY_TYPE);
  // A format above the one this game reads, given as text as the item's properties carry it.
  livery.Props = {{std::string(PROP_LIVERY_FORMAT), "7"}};
  constexpr std::string_view NEWER =
      "This livery was made with a newer version of the game — update the game to get it.";

  UgcHubScreenProbe::GetWithGate(*screen, livery);
  EXPECT_TRUE(ConfirmShows(NEWER));
  // Closes the first refusal, so that the second check cannot be met by a message that is still
  // standing.
  screen->DismissConfirm();
  // An update reaches the same files as a first get, so it must be refused with the same words.
  UgcHubScreenProbe::UpdateGottenItem(*screen, livery);
  world.Step(2);
  EXPECT_TRUE(ConfirmShows(NEWER)) << screen->confirmMessageText->GetText();
}

TEST_F(HubScreen, TheLiveryGetOfADayPastTheTenthIsRefusedAndMissionsNeverCount) {
  UgcHubScreens::ShowHub();
  screen = UgcHubScreens::Hub();
  // The count is kept together with its day. Today's date makes the 10 count as today's.
  Preferences::SetString(UgcService::LiveryGetDateKey, UgcService::Today());
  Preferences::SetInt(UgcService::LiveryGetCountKey, 10);
  UgcItem livery = Item("dddd", "Tiger");
  livery.ContentType = std::string(LIVERY_TYPE);
  UgcHubScreenProbe::GetWithGate(*screen, livery);
  EXPECT_TRUE(ConfirmShows("Daily livery limit reached (10) — come back tomorrow"))
      << screen->confirmMessageText->GetText();
  screen->DismissConfirm();
  // With the limit still used up, a mission goes through the same gate, and the count must stay at
  // 10.
  UgcHubScreenProbe::GetWithGate(*screen, Item("eeee", "Raid"));
  world.Step(2);
  EXPECT_FALSE(ConfirmShows("Daily livery limit reached (10) — come back tomorrow")) << "a mission passes";
  EXPECT_EQ(UgcService::LiveryGetsToday(), 10);
}

TEST_F(HubScreen, TheUploadPickListOffersTheEditorsSavedMissionsInOrder) {
  UgcHubScreens::ShowHub();
  screen = UgcHubScreens::Hub();
  Preferences::SetString(UgcHubScreen::SAVE_KEYS_PREFS, "");
  // Turns the list into the pick list, and the upload button then reads "Back". With no saved keys
  // a single row tells the player where missions are made.
  UgcHubScreenProbe::ToggleUploadPick(*screen);
  EXPECT_EQ(UgcHubScreenProbe::RowLabels(*screen),
            (std::vector<std::string>{"No local missions — create one in the map editor first"}));
  EXPECT_EQ(screen->uploadButtonLabel->GetText(), "Back");

  // The keys are joined by commas. The leading, the doubled and the trailing comma leave empty
  // pieces, which must be dropped, while the order of the rest is kept.
  Preferences::SetString(UgcHubScreen::SAVE_KEYS_PREFS, ",raid.js,,convoy,");
  screen->Refresh();
  EXPECT_EQ(UgcHubScreenProbe::RowLabels(*screen),
            (std::vector<std::string>{"Choose a mission to upload", "raid.js", "convoy"}));
  // Three rows but two actions: the heading has no button.
  EXPECT_EQ(UgcHubScreenProbe::RowActions(*screen), (std::vector<std::string>{"Upload", "Upload"}))
      << "each mission's row says what its button does";
  EXPECT_EQ(UgcHubScreen::StripJs("raid.js"), "raid");
  // The ending is cut off only at the very end of the name, not where ".js" stands in the middle.
  EXPECT_EQ(UgcHubScreen::StripJs("raid.js.txt"), "raid.js.txt");
}

TEST(HubLiveryRules, CountriesCategoriesAndThePickersGrid) {
  EXPECT_TRUE(UgcHubScreen::IsCountry("de"));
  EXPECT_FALSE(UgcHubScreen::IsCountry(""));
  // A flag of this name is one of the choices but stands for no country, so it has a label of its
  // own.
  EXPECT_FALSE(UgcHubScreen::IsCountry("transparentflag"));
  EXPECT_EQ(UgcHubScreen::CountryLabel("de"), "DE");
  EXPECT_EQ(UgcHubScreen::CountryLabel("transparentflag"), "No country");
  EXPECT_EQ(UgcHubScreen::VehicleCategoryLabel(UnitType::Air), "Aircraft");
  EXPECT_EQ(UgcHubScreen::VehicleCategoryLabel(UnitType::Heli), "Helicopter");
  EXPECT_EQ(UgcHubScreen::VehicleCategoryLabel(UnitType::Navy), "Ship");
  EXPECT_EQ(UgcHubScreen::VehicleCategoryLabel(UnitType::Character), "Ground") << "every other type";

  // The widths agree with 14 taken off for the edges and 10 between cells. At 500 with three
  // columns, 466 are left, and a third is 155.33, cut to 155. At 1000 with six columns, 936 are
  // left and give 156 each.
  const struct {
    float width;
    int columns, cellWidth;
  } grids[] = {{500, 3, 155}, {150, 1, 136}, {1000, 6, 156}};
  for (const auto& [width, columns, cellWidth] : grids) {
    const auto grid = UgcHubScreen::VehicleGridFor(width);
    EXPECT_EQ(grid.columns, columns) << width;
    EXPECT_EQ(grid.cellWidth, cellWidth) << width;
  }
}

/// The livery hub embedded in a frame, as the livery editor opens it, over a device with liveries installed.
class HubLivery : public HubScreen {
 protected:
  // The livery service is provided before any livery hub is opened.
  HubLivery() {
    Liveries::Provide<LiveryService>();
    frame = UiRect::Create("Frame", Ref<SceneObject>(world.Add<Canvas>()->Node()));
    area = UiRect::Create("Area", Ref<SceneObject>(frame->Node()));
  }

  // The callbacks hold `this` and write to the fixture's lists, so a test can see which of them
  // ran. isDirty reads the member at the time of the call, so a test may change it after opening.
  // canSwitchTo is left unset.
  UgcHubScreen::LiveryContext Context() {
    UgcHubScreen::LiveryContext context;
    context.vehicleID = "f-16";
    context.vehicleName = "F-16";
    context.vehicles = {{.id = "f-16", .name = "F-16", .type = UnitType::Air},
                        {.id = "su-27", .name = "Su-27", .type = UnitType::Air}};
    context.isDirty = [this] { return dirty; };
    context.onInstalled = [this](const InstalledUgcLivery& got) { applied.push_back(got.file.name); };
    context.onInstalledOther = [this](const InstalledUgcLivery& got) { switched.push_back(got.file.vehicleID); };
    return context;
  }

  /// An item of the hub installed on the device, as a get leaves it, with a file for that vehicle.
  static UgcItem Install(const std::string& id, const std::string& name, const std::string& vehicle, float stretch) {
    UgcItem item = Item(id, name);
    item.ContentType = std::string(LIVERY_TYPE);
    VehicleDecalSet livery;
    DecalStamp& stamp = livery.stamps.emplace_back();
    stamp.radius = 1;
    // The one value the tests vary, to make a stamp that can or cannot be drawn.
    stamp.stretch = stretch;
    const LiveryModFile file = LiveryModFile::ForUpload(vehicle, vehicle == "f-16" ? "F-16" : "Su-27", name, "Ace",
                                                        "0123456789abcdef", "de", livery);
    // Written straight to the item's folder, without the service's own get. The livery file and
    // the item's snapshot are separate files there.
    std::filesystem::create_directories(UgcService::ItemDir(id));
    EXPECT_TRUE(Files::Write(UgcService::ItemDir(id) / "livery.json", file.ToFileText()));
    EXPECT_TRUE(Files::Write(UgcService::SnapshotPath(id), item.ToSnapshot().Dump(true)));
    return item;
  }

  // Returns the one embedded hub, so a second call in a test gives the same screen a new context.
  Ref<UgcHubScreen> OpenLivery(UgcHubScreen::LiveryContext context) {
    UgcHubScreens::ShowHubEmbeddedLivery(*area, std::move(context));
    return UgcHubScreens::EmbeddedHub();
  }

  // The area is the hub's host, and the frame around it is there as in the editor.
  Ref<UiRect> frame, area;
  bool dirty = false;
  // `applied` takes names of liveries for the editor's vehicle, and `switched` the vehicle ids of
  // liveries for another one.
  std::vector<std::string> applied, switched;
};

TEST_F(HubLivery, AGotLiveryIsOfferedForThisVehicleForASwitchOrOnlyFound) {
  screen = OpenLivery(Context());
  ASSERT_TRUE(screen);
  const UgcItem here = Install("a1", "Tiger", "f-16", 1);
  // Unsaved work turns the plain offer into a warning, and the livery is applied only after the
  // answer.
  dirty = true;
  UgcHubScreenProbe::NotifyLiveryGotten(*screen, here);
  ASSERT_TRUE(ConfirmShows("Unsaved changes will be lost. Apply 'Tiger' now?"))
      << screen->confirmMessageText->GetText();
  EXPECT_EQ(screen->confirmYesLabel->GetText(), "Apply");
  screen->confirmYesButton->Click();
  EXPECT_EQ(applied, (std::vector<std::string>{"Tiger"}));

  // A livery for another vehicle. This context has no canSwitchTo, so the player is told where to
  // find it and nothing is applied.
  const UgcItem there = Install("b2", "Flanker", "su-27", 1);
  UgcHubScreenProbe::NotifyLiveryGotten(*screen, there);
  EXPECT_TRUE(ConfirmShows("Downloaded. Find it under Su-27 > Load > Saved.")) << "without a way to switch";
  screen->DismissConfirm();

  auto context = Context();
  context.canSwitchTo = [](const std::string& id) { return id == "su-27"; };
  screen = OpenLivery(std::move(context));
  // Cleared so that the question is the plain one about switching, without the warning of lost
  // changes.
  dirty = false;
  UgcHubScreenProbe::NotifyLiveryGotten(*screen, there);
  ASSERT_TRUE(ConfirmShows("Switch to Su-27 and apply 'Flanker'?")) << screen->confirmMessageText->GetText();
  // Goes to onInstalledOther, which gets the livery's own vehicle, and not to onInstalled.
  screen->confirmYesButton->Click();
  EXPECT_EQ(switched, (std::vector<std::string>{"su-27"}));

  screen->DismissConfirm();
  // No files were written for this item, so there is nothing to apply and no dialog may open.
  UgcHubScreenProbe::NotifyLiveryGotten(*screen, Item("c3", "Nowhere"));
  EXPECT_FALSE(screen->confirmOverlay->Node().IsActive()) << "a livery not installed is offered nowhere";
}

TEST_F(HubLivery, AForeignLiveryWithASizeThatCannotBeDrawnIsNeverListed) {
  // Stretches of 1 are kept, while -2 and 0 are refused on reading, though all of them lie on the
  // device as installed.
  Install("a1", "Tiger", "f-16", 1);
  Install("b2", "Stretched", "f-16", -2);
  Install("c3", "Flat", "f-16", 0);
  Install("d4", "Flanker", "su-27", 1);
  const auto names = [](const std::vector<InstalledUgcLivery>& liveries) {
    std::vector<std::string> found;
    found.reserve(liveries.size());
    for (const auto& each : liveries) found.push_back(each.file.name);
    return found;
  };
  EXPECT_EQ(names(UgcService::GetInstalledLiveries("f-16")), (std::vector<std::string>{"Tiger"}));
  // Without a vehicle the list covers all of them, but the two bad files are still left out.
  EXPECT_EQ(names(UgcService::GetInstalledLiveries()), (std::vector<std::string>{"Tiger", "Flanker"}));
  const auto tiger = UgcService::GetInstalledLiveries("f-16").front();
  // "de" was handed to ForUpload beside the livery, so finding it in the livery's own text shows
  // that the country was carried over.
  EXPECT_NE(tiger.file.livery.find("\"de\""), std::string::npos) << "the file's country is the livery's";
}

TEST_F(HubLivery, TheVehicleChipOpensAPickerOfTheCategoriesThatHaveVehicles) {
  auto context = Context();
  // Adds a second category; the vehicles of the fixture are both aircraft.
  context.vehicles.push_back({.id = "t-72", .name = "T-72", .type = UnitType::Ground});
  screen = OpenLivery(std::move(context));
  EXPECT_EQ(UgcHubScreenProbe::HeaderChipTexts(*screen),
            (std::vector<std::string>{"Country: All", "Vehicle: All vehicles"}));

  // The ASSERT leaves only this lambda, so a missing entry fails the test but does not end it.
  const auto press = [this](std::string_view name) {
    const auto found = screen->Node().FindDescendant(name);
    ASSERT_TRUE(found) << name;
    found->GetComponent<Button>()->Click();
  };
  UgcHubScreenProbe::ClickHeaderChip(*screen, 1);
  EXPECT_EQ(screen->OpenPicker(), UgcHubScreen::Picker::Vehicle);
  // Two fixed entries come first, then the categories that have vehicles, then the vehicles of the
  // chosen category. The T-72 is missing because Aircraft is the chosen one.
  EXPECT_EQ(UgcHubScreenProbe::PickerNames(*screen),
            (std::vector<std::string>{"All vehicles", "This vehicle: F-16", "Aircraft", "Ground", "Vehicle F-16",
                                      "Vehicle Su-27"}))
      << "no helicopters or ships, and the editor's vehicle's category first";
  // Choosing a category replaces the vehicles at the end of the list, while choosing a vehicle
  // sets the filter and closes the picker.
  press("Ground");
  EXPECT_EQ(UgcHubScreenProbe::PickerNames(*screen).back(), "Vehicle T-72");
  EXPECT_EQ(screen->OpenPicker(), UgcHubScreen::Picker::Vehicle) << "a category keeps the picker open";
  press("Vehicle T-72");
  EXPECT_EQ(screen->OpenPicker(), UgcHubScreen::Picker::None);
  EXPECT_EQ(screen->LiveryVehicleFilter(), "t-72");
  EXPECT_EQ(UgcHubScreenProbe::HeaderChipTexts(*screen).back(), "Vehicle: T-72");

  UgcHubScreenProbe::PickVehicle(*screen, "mig-29");
  EXPECT_EQ(screen->VehicleFilterName(), "mig-29") << "an id nobody lists stands for itself";
  // An empty id clears the filter.
  UgcHubScreenProbe::PickVehicle(*screen, "");
  EXPECT_EQ(screen->VehicleFilterName(), "All vehicles");
}

TEST_F(HubLivery, AGalleryListsTheEditorsEntriesOrSaysItHasNone) {
  // The entries are moved into the screen, so the callbacks in them must refer to things that live
  // until the last click, such as the counters below.
  const auto gallery = [this](std::vector<UgcHubScreen::GalleryItem> items) {
    UgcHubScreens::ShowHubEmbeddedGallery(*area, std::move(items));
    return UgcHubScreens::EmbeddedHub();
  };
  screen = gallery({});
  EXPECT_EQ(UgcHubScreenProbe::CardNames(*screen), (std::vector<std::string>{"No saved liveries yet"}));
  EXPECT_FALSE(screen->detailOverlay->Node().IsActive());

  int loads = 0, removals = 0;
  // Blue has no onRemove and Red has one, which decides whether an entry gets a trash button.
  screen = gallery({{.title = "Blue", .meta = "2 decals", .actionLabel = "Load", .onAction = [&] { ++loads; }},
                    {.title = "Red",
                     .meta = "1 decal",
                     .actionLabel = "Apply",
                     .removeConfirm = "Remove it?",
                     .removeLabel = "Remove",
                     .onRemove = [&] { ++removals; }}});
  EXPECT_EQ(UgcHubScreenProbe::CardNames(*screen), (std::vector<std::string>{"Blue", "Red"}));
  ASSERT_TRUE(screen->detailOverlay->Node().IsActive()) << "the first entry is selected";
  EXPECT_EQ(screen->detailTitle->GetText(), "Blue");
  EXPECT_FALSE(screen->detailRateUpButton->Node().IsActiveSelf()) << "an own entry has no likes";
  screen->detailActionButton->Click();
  EXPECT_EQ(loads, 1);
  const auto red = screen->Node().FindDescendant("Red");
  ASSERT_TRUE(red);
  const auto row = red->GetComponent<FileListRow>();
  ASSERT_TRUE(row->actionButton->Node().IsActiveSelf());
  // The button on the row does not remove at once: it asks with the entry's own words, and
  // onRemove runs after the "yes".
  row->actionButton->Click();
  ASSERT_TRUE(ConfirmShows("Remove it?"));
  screen->confirmYesButton->Click();
  EXPECT_EQ(removals, 1);
  EXPECT_FALSE(screen->Node().FindDescendant("Blue")->GetComponent<FileListRow>()->actionButton->Node().IsActiveSelf())
      << "an entry that cannot be removed has no trash";
}

}  // namespace
}  // namespace velkor::community
