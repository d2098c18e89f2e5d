// The hub's screen against a real velkor-server on loopback, which a fresh server fills with the seed missions of
// content/server/hub/, and with more of their kind that a player uploads: its cards and pages, its filters and sorts, a
// like that a second player sees, and a get that installs what the mode select then lists.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/base/encoding.h"
#include "engine/base/files.h"
#include "engine/scene/asset.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text_field.h"
#include "game/community/screens/community_hub.h"
#include "game/community/screens/ugc_hub_host.h"
#include "game/community/screens/ugc_hub_screen.h"
#include "game/community/ugc_service.h"
#include "game/menus/popups/file_list_popup.h"
#include "tests/game/backend/support/online_test.h"

namespace velkor::community {
namespace {

// The count the server holds once SeedHub is done: the seed's own missions plus enough copies to
// fill up to it. With pages of 30 the list grows 30, 60, 65, so the last page is a short one. The
// tests write these numbers out, so a change here has to be made there too.
constexpr int MISSIONS = 65;

// Taken from the program's folder, so the tests find the seed whatever the working directory is.
std::filesystem::path HubFolder() { return Files::ProgramFolder() / "content/server/hub"; }

/// What the hub's screen shows, read off its controls.
struct Shown {
  std::vector<std::string> cards;  ///< the item cards' names, in order
  // True when the card that asks for the next page shows; it is kept out of `cards`, so their
  // number is the number of items.
  bool loadMore = false;
};

class HubOnline : public backend::test::OnlineTest {
 protected:
  // The service, the canvas and the screen's template are in place before a test opens the hub. A
  // fatal failure inside SeedHub leaves only that function, so the wrapper is what stops the test
  // here.
  void SetUp() override {
    service = world.Add<UgcService>();
    world.Add<Canvas>();
    UgcHubScreens::SetUIPrefabs(Assets::LoadTemplate("community/hub").As<SceneObject>()->GetComponent<UgcHubScreen>());
    ASSERT_NO_FATAL_FAILURE(SeedHub());
  }

  /// Copies of the seed missions under other names, uploaded by one signed-up author, beside the seed itself.
  void SeedHub() {
    const Json seed = Json::Parse(Files::Read(HubFolder() / "missions.json").value());
    server.Call("RegisterUser",
                Json::Object({{"Email", "maker@example.org"}, {"Password", "hunter22"}, {"DisplayName", "Maker"}}));
    // The author's session ticket goes into each upload below. A login that failed reads as an
    // empty string and ends the seeding at once, instead of in the first refused upload.
    const std::string ticket =
        server.Call("LoginWithEmailAddress", Json::Object({{"Email", "maker@example.org"}, {"Password", "hunter22"}}))
            .Data()["SessionToken"]
            .StringOr();
    ASSERT_FALSE(ticket.empty());
    const auto& missions = seed["missions"];
    // Each seed mission is copied at most once, under its name with " II" added. A seed of 40
    // gives 25 copies, from index 0 to 24. With fewer than 33 missions the index would run past
    // the end of the seed.
    for (int index = 0; index < MISSIONS - missions.Size(); ++index) {
      const Json& mission = missions[index];
      const std::string round = " II";
      const auto folder = HubFolder();
      // The script and the picture travel inside the JSON body, which cannot hold raw bytes, so
      // both are encoded as Base64.
      auto body = Json::Object({{"type", "Mission"},
                                {"name", mission["name"].StringOr() + round},
                                {"summary", mission["summary"].StringOr()},
                                {"fileName", fmt::format("{}.js", index)},
                                {"file", EncodeBase64(Files::Read(folder / mission["file"].StringOr()).value())},
                                {"thumb", EncodeBase64(Files::Read(folder / mission["thumb"].StringOr()).value())},
                                {"tags", mission["genres"]},
                                {"props", Json::Object({{"format_version", 1}})},
                                {"author", "Maker"},
                                {"ticket", ticket},
                                {"device", "maker-device"}});
      // Posted straight to the server and not through UgcService, so the copies belong to Maker
      // and not to the player a test logs in.
      const auto reply =
          server.Client().Request("POST", "/api/ugc/upload", body.Dump(), {{"Content-Type", "application/json"}});
      ASSERT_TRUE(reply.Parsed()["ok"].BoolOr(false)) << reply.body;
    }
  }

  // The list comes from the server some frames after ShowHub, so a test gets the screen once a
  // card is there. The check is an EXPECT because an ASSERT cannot stand in a function that
  // returns a value.
  Ref<UgcHubScreen> OpenHub() {
    UgcHubScreens::ShowHub();
    const auto hub = UgcHubScreens::Hub();
    EXPECT_TRUE(Pump([&] { return !Read(*hub).cards.empty(); })) << "the list filled";
    return hub;
  }

  // Gives an empty result while the card area is hidden, which the waiting helpers take as not
  // filled yet. Hidden children are passed over, so leftover cards do not count.
  static Shown Read(UgcHubScreen& hub) {
    Shown shown;
    if (!hub.cardContent->Node().IsActive()) return shown;
    for (const auto& child : hub.cardContent->Node().Children()) {
      if (!child->IsActiveSelf()) continue;
      const auto card = child->GetComponent<FileListRow>();
      const std::string& name = card->label->GetText();
      name == "Load more..." ? void(shown.loadMore = true) : shown.cards.push_back(name);
    }
    return shown;
  }

  /// Clicks a control the screen made, by its label, and waits for the list to change from `before`.
  void ClickAndWait(UgcHubScreen& hub, std::string_view label, const Shown& before) {
    Click(hub, label);
    // An empty list is not taken for the answer, since a refill may pass through one. `before` has
    // to be read ahead of the click, and a click that brings back the same names runs into the
    // time limit.
    EXPECT_TRUE(Pump([&] {
      const Shown now = Read(hub);
      return !now.cards.empty() && now.cards != before.cards;
    })) << label;
  }

  // Tries the buttons first and falls back to the cards, whose names are found by another way. The
  // search for buttons covers the whole world, hence the test that the button lies under this hub.
  // The first match wins.
  static void Click(UgcHubScreen& hub, std::string_view label) {
    for (const auto button : FindComponents<Button>()) {
      if (!button->Node().IsActive() || !button->label || button->label->GetText() != label) continue;
      if (!button->Node().IsUnder(hub.Node())) continue;
      return button->Click();
    }
    ClickCard(hub, label);
  }

  /// Opens an item's detail by its card.
  static void ClickCard(UgcHubScreen& hub, std::string_view name) {
    for (const auto& child : hub.cardContent->Node().Children()) {
      const auto card = child->GetComponent<FileListRow>();
      // The active test comes first, so the label of a hidden child is not read. Without a match
      // the test fails but goes on.
      if (child->IsActiveSelf() && card->label->GetText() == name) return card->button->Click();
    }
    ADD_FAILURE() << "no card " << name;
  }

  // Empty when no such card shows, so a caller that polls during a refill simply sees no match
  // yet.
  static std::string CardCountsOf(UgcHubScreen& hub, std::string_view name) {
    for (const auto& child : hub.cardContent->Node().Children()) {
      const auto card = child->GetComponent<FileListRow>();
      if (child->IsActiveSelf() && card->label->GetText() == name) return card->meta2->GetText();
    }
    return {};
  }

  /// The card's action is the trash of an installed item.
  static bool OffersRemoval(UgcHubScreen& hub, std::string_view name) {
    for (const auto& child : hub.cardContent->Node().Children()) {
      const auto card = child->GetComponent<FileListRow>();
      if (child->IsActiveSelf() && card->label->GetText() == name) return card->actionIcon->Node().IsActiveSelf();
    }
    return false;
  }

  Ref<UgcService> service;
};

TEST_F(HubOnline, SixtyFiveMissionsComeThirtyAtATimeInThreeColumns) {
  const auto hub = OpenHub();
  Shown shown = Read(*hub);
  EXPECT_EQ(shown.cards.size(), 30);
  EXPECT_TRUE(shown.loadMore);
  EXPECT_EQ(hub->cardGrid->columns, 3);

  ClickAndWait(*hub, "Load more...", shown);
  shown = Read(*hub);
  EXPECT_EQ(shown.cards.size(), 60);
  EXPECT_TRUE(shown.loadMore);
  ClickAndWait(*hub, "Load more...", shown);
  shown = Read(*hub);
  EXPECT_EQ(shown.cards.size(), 65);
  EXPECT_FALSE(shown.loadMore) << "the last page has no card for more";
  // A set drops repeated names, so 65 names left means that no page overlapped another. The " II"
  // of the copies keeps them apart from their originals.
  EXPECT_EQ(std::set(shown.cards.begin(), shown.cards.end()).size(), 65) << "no item twice";
}

TEST_F(HubOnline, GenreSearchAndTheFourSortsChangeTheList) {
  const auto hub = OpenHub();
  const Shown newest = Read(*hub);

  ClickAndWait(*hub, "Naval", newest);
  const Shown naval = Read(*hub);
  EXPECT_LT(naval.cards.size(), 30);
  EXPECT_TRUE(std::ranges::find(naval.cards, "Lone Frigate") != naval.cards.end());
  EXPECT_TRUE(std::ranges::find(naval.cards, "Dawn Patrol") == naval.cards.end());
  ClickAndWait(*hub, "All", naval);

  // The field's end of editing is raised by hand with the value just set. The spaces around the
  // word must be trimmed before the search, as SearchPhrase shows below.
  hub->searchInput->SetValue("  frigate ");
  hub->searchInput->endedEdit(hub->searchInput->Value());
  EXPECT_TRUE(Pump([&] { return Read(*hub).cards.size() == 2; }));
  EXPECT_EQ(hub->SearchPhrase(), "frigate");
  hub->searchInput->SetValue("");
  hub->searchInput->endedEdit("");
  EXPECT_TRUE(Pump([&] { return Read(*hub).cards == newest.cards; }));

  // Counts that set the other sorts apart: one like and one signed-in download, each on an item far down the newest.
  ASSERT_NO_FATAL_FAILURE(LogIn("sorter"));
  std::optional<UgcResult<UgcPage>> page;
  // The lambda captures nothing and gets all it needs as parameters, because a coroutine keeps its
  // parameters but not the closure, a temporary that is gone when the task resumes. The referenced
  // service and result outlive it, as the test waits for the result.
  StartWorldTask([](UgcService& hub, std::optional<UgcResult<UgcPage>>& out) -> Task<> {
    out = co_await hub.Search({.contentType = std::string(MISSION_TYPE)}, std::nullopt, 50);
  }(*service, page));
  ASSERT_TRUE(Pump([&] { return page.has_value(); }));
  ASSERT_GE(page->value.Items.size(), 2);
  // Neither is the first of the newest, so a sort has to move its item to the front to pass.
  const UgcItem liked = page->value.Items.back(), downloaded = page->value.Items[10];
  std::optional<UgcError> likeError;
  StartWorldTask([](UgcService& hub, UgcItem item, std::optional<UgcError>& out) -> Task<> {
    out = co_await hub.SetLiked(std::move(item), true);
  }(*service, liked, likeError));
  ASSERT_TRUE(Pump([&] { return likeError.has_value(); }));
  service->CountDownload(downloaded);
  // CountDownload leaves nothing to wait for, so the world runs on and settles to let the count
  // reach the server before a sort depends on it.
  world.Run(1);
  Settle();

  // The order matters: neighbouring sorts expect different first cards, so the list left by the
  // sort before cannot pass for the new one. Popular has to put the item with one like ahead of
  // the item with one download.
  const std::pair<std::string_view, std::string> sorts[] = {{"Most liked", liked.Name},
                                                            {"Most downloaded", downloaded.Name},
                                                            {"Popular", liked.Name},
                                                            {"Newest", newest.cards[0]}};
  for (const auto& [sort, first] : sorts) {
    // The choices are in a menu that this button opens, so it is clicked before the choice is
    // looked up by its words.
    hub->sortButton->Click();
    Click(*hub, sort);
    EXPECT_TRUE(Pump([&, first = first] { return !Read(*hub).cards.empty() && Read(*hub).cards.front() == first; }))
        << sort;
    EXPECT_EQ(hub->sortButton->label->GetText(), "Sort: " + std::string(sort));
  }
}

TEST_F(HubOnline, ALikeReadsLikedOneAndASecondPlayerSeesIt) {
  ASSERT_NO_FATAL_FAILURE(LogIn("first-player"));
  const auto hub = OpenHub();
  ClickCard(*hub, Read(*hub).cards[0]);
  EXPECT_TRUE(Pump([&] { return hub->detailRateUpButton->label->GetText() == "Like 0"; }));
  hub->detailRateUpButton->Click();
  EXPECT_TRUE(Pump([&] { return hub->detailRateUpButton->label->GetText() == "Liked 1"; }));
  // Closing hides the screen without destroying it, so `hub` still names the screen that ShowHub
  // opens for the second player.
  hub->Close();

  // Without the logout the second name would not stand for a player of its own, and the count
  // could be the first player's own view.
  backend::QRVModule::Get<backend::QRVAuthModule>().Logout(nullptr);
  ASSERT_NO_FATAL_FAILURE(LogIn("second-player"));
  UgcHubScreens::ShowHub();
  EXPECT_TRUE(Pump([&] {
    const auto cards = hub->cardContent->Node().Children();
    // The second player has not liked the item, yet the count is 1, so it must come from the
    // server.
    return !cards.empty() && cards[0]->GetComponent<FileListRow>()->meta2->GetText() == "Like 1   ·   0 dl";
  }));
}

TEST_F(HubOnline, AGetInstallsTheMissionThatTheModeSelectThenLists) {
  ASSERT_NO_FATAL_FAILURE(LogIn("getter"));
  CommunityHub installed(true);
  int closings = 0;
  const Connection heard = installed.browseClosed.Connect([&] { ++closings; });

  const auto hub = OpenHub();
  const std::string name = Read(*hub).cards[0];
  // Takes the first button that reads "Get", which has to be the first card's for the checks on
  // `name` to hold.
  Click(*hub, "Get");
  EXPECT_TRUE(Pump([&] { return installed.GetInstalledMissions().size() == 1; }));
  // Installing fills the list anew, so both are awaited together: the full first page and the
  // trash on the installed card.
  EXPECT_TRUE(Pump([&] { return Read(*hub).cards.size() == 30 && OffersRemoval(*hub, name); }))
      << "the card offers to remove what is installed";
  const auto missions = installed.GetInstalledMissions();
  ASSERT_EQ(missions.size(), 1);
  EXPECT_EQ(missions[0].name, name);
  EXPECT_TRUE(std::filesystem::exists(UgcService::SnapshotPath(missions[0].id)));
  EXPECT_NE(Files::Read(missions[0].file).value_or("").find("MissionFormatVersion: 1"), std::string::npos);
  // The server counts the download once it is done, which the game does not wait for; the list shows it from its
  // next fill on, so it is filled again until the count is there.
  int frames = 0;
  EXPECT_TRUE(Pump([&] {
    if (CardCountsOf(*hub, name) == "Like 0   ·   1 dl") return true;
    // Refills on the 100th poll, the 200th and so on. Asking on every poll could start the list
    // again before the last answer had arrived.
    if (++frames % 100 == 0) hub->Refresh();
    return false;
  })) << CardCountsOf(*hub, name);

  hub->closeButton->Click();
  // Exactly one, so neither the get nor the refills before it may have reported a closing.
  EXPECT_EQ(closings, 1) << "the mode select hears the hub close, and lists the mission anew";
}

}  // namespace
}  // namespace velkor::community
