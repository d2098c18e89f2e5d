// The profile's windows and the live events window: drawn from the game's templates, offline where they need no
// server, and against a real velkor-server where they show what it decides.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/render/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text_field.h"
#include "engine/ui/widgets/toggle.h"
#include "game/backend/core/assets/icons_data.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/events/qrv_events_module.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/core/service/backend_service.h"
#include "game/backend/economy/currency/qrv_currency_module.h"
#include "game/backend/economy/store/store_window.h"
#include "game/backend/social/friends/friends_windows.h"
#include "game/backend/ui/events/events_window.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/profile/avatars.h"
#include "game/backend/ui/profile/profile_windows.h"
#include "game/backend/ui/ui_view.h"
#include "tests/engine/net/loopback_server.h"
#include "tests/server/support/server_process.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

/// Which of a row's four groups are shown, as "lock", "available", "selected", "purchase", joined.
std::string Groups(const AvatarStateDrawer& row) {
  // The groups are visited in a fixed order and joined with "+", so a row that wrongly showed its
  // lock and its price would read "lock+purchase". Comparing the result with a single name
  // therefore also proves that the other three groups are hidden. A group that the template leaves
  // unset counts as hidden.
  std::string shown;
  for (const auto& [node, name] : {std::pair{row.LockState, "lock"},
                                   {row.AvailableState, "available"},
                                   {row.SelectedState, "selected"},
                                   {row.PurchaseState, "purchase"}}) {
    if (node && node->IsActiveSelf()) shown += shown.empty() ? name : std::string("+") + name;
  }
  return shown;
}

// The locked flag sets both LockedByLevel and HasLevelLimit, while the level and a price of 50 DM
// are filled in whatever the flags say. A row that chose its group by the presence of a price or a
// level, and not by the flags, would fail the cases below.
QRVAvatarState State(bool available, bool selected, bool purchasable, bool purchased, bool locked, int level = 10) {
  QRVAvatarState state;
  state.ID = "marshal";
  state.IsAvailable = available;
  state.Selected = selected;
  state.Purchasable = purchasable;
  state.Purchased = purchased;
  state.LockedByLevel = locked;
  state.HasLevelLimit = locked;
  state.LevelLimit = level;
  state.Price = {"DM", 50};
  return state;
}

// The fixture shares its name with the component under test. Inside the tests the plain name means
// the fixture, so the component has to be written as backend::ProfileWindows.
class ProfileWindows : public testing::Test {
 protected:
  TestWorld world;
};

// The share is (current - previous) / (next - previous), held between 0 and 1: 150 on the way from
// 100 to 300 gives 50 / 200 = 0.25, while 50 lies before the span and 900 beyond it. Where
// previous equals next there is nothing to divide by, and the answer is 0 with no experience at
// all and 1 at 1200 of 1000.
TEST_F(ProfileWindows, TheExperienceBarIsTheShareOfTheWayToTheNextLevel) {
  struct Case {
    int previous, next, current;
    float share;
  } cases[] = {
      {100, 300, 150, 0.25f},                     // halfway is where the level's own span says
      {0, 100, 0, 0.0f},        {0, 0, 0, 0.0f},  // before any level data: empty, never a division by zero
      {1000, 1000, 1200, 1.0f},                   // past the last level: full
      {100, 300, 50, 0.0f},     {100, 300, 900, 1.0f},
  };
  for (const auto& [previous, next, current, share] : cases) {
    LevelInfo level;
    level.PrevLevelExp = previous;
    level.NextLevelExp = next;
    level.CurrentExp = current;
    EXPECT_FLOAT_EQ(ExperienceShare(level), share) << previous << " " << next << " " << current;
  }
}

// A chosen avatar shows "selected" even though it is also available, and the price wins over the
// level lock. An avatar that is purchased but not available shows no group at all.
TEST_F(ProfileWindows, AnAvatarRowShowsOneGroupOfItsState) {
  const auto row = world.Spawn("backend/profile/avatar-state")->GetComponent<AvatarStateDrawer>();
  ASSERT_TRUE(row);
  struct Case {
    QRVAvatarState state;
    const char* shown;
  } cases[] = {
      {State(true, true, false, false, false), "selected"}, {State(true, false, false, false, false), "available"},
      {State(false, false, true, false, true), "purchase"},  // the price comes before the level lock
      {State(false, false, false, false, true), "lock"},    {State(false, false, false, false, false), ""},
      {State(false, false, true, true, false), ""},
  };
  // One row takes all the states in turn, so Display must also hide what the state before it had
  // shown.
  for (const auto& [state, shown] : cases) {
    row->Display(state);
    EXPECT_EQ(Groups(*row), shown) << shown;
  }
  row->Display(State(false, false, false, false, true, 10));
  EXPECT_EQ(row->LockLabel->GetText(), "avatar available at level 10");
  // The price label comes from the state's Price, the 50 that State() fills in.
  row->Display(State(false, false, true, false, false));
  ASSERT_TRUE(row->PurchaseButton);
  EXPECT_EQ(row->PurchaseButton->CurrencyValue->GetText(), "50");

  std::vector<std::string> pressed;
  // The two callbacks write different words before the ID, so a button wired to the wrong one
  // shows up in the list. The ID they are handed is that of the state displayed last.
  row->SetCallbacks([&](const QRVAvatarState& state) { pressed.push_back("select " + state.ID); },
                    [&](const QRVAvatarState& state) { pressed.push_back("buy " + state.ID); });
  row->PurchaseButton->Button->clicked();
  row->SelectClick();
  EXPECT_EQ(pressed, (std::vector<std::string>{"buy marshal", "select marshal"})) << "the price button buys";
}

// The scheme must be http or https as a whole, in either case of letters, so "httpx" and an
// address with no scheme are refused. A space or a line break anywhere in the address refuses it
// too.
TEST_F(ProfileWindows, AnotherPlayersPictureIsFetchedOnlyFromAWebAddress) {
  for (const char* url : {"https://example.org/face.png", "http://example.org/face.png", "HTTPS://example.org/a"}) {
    EXPECT_TRUE(AvatarDrawer::IsFetchable(url)) << url;
  }
  for (const char* url : {"", "file:///etc/passwd", "ftp://example.org/a.png", "javascript:alert(1)", "example.org/a",
                          "https://example.org/a b", "https://example.org/\n", "httpx://example.org"}) {
    EXPECT_FALSE(AvatarDrawer::IsFetchable(url)) << url;
  }
  const auto drawer = world.Spawn("backend/profile/avatar")->GetComponent<AvatarDrawer>();
  drawer->DisplayOption = AvatarDisplayOptions::LOAD_AVATAR_URL;
  // The sprite is first set to "ace", so finding the default afterwards proves that the call
  // replaced it and did not merely leave an untouched template.
  drawer->AvatarImage->sprite = QRVScriptable::Get<AvatarIcons>().GetSprite("ace");
  drawer->LoadProfileAvatar("someone", std::nullopt);
  EXPECT_EQ(drawer->AvatarImage->sprite, drawer->Config->DefaultAvatar) << "no avatar record: the default";
  drawer->AvatarImage->sprite = QRVScriptable::Get<AvatarIcons>().GetSprite("ace");
  // No frame is stepped between the call and the checks: an address that may not be fetched is
  // settled within the call itself, with the default picture and a line in the log.
  drawer->LoadAvatarFromUrl("file:///etc/passwd", "someone");
  EXPECT_EQ(drawer->AvatarImage->sprite, drawer->Config->DefaultAvatar);
  EXPECT_TRUE(world.Logged("Not fetching an avatar"));
}

TEST_F(ProfileWindows, APictureIsBoundedInSizeAndThenKeptUnderItsAddressAndItsPlayer) {
  const std::string png = Image::Filled(2, 2, Color::RED).EncodePng();
  // A true picture of noise, which no compression brings under the bound.
  Image noise = Image::Filled(1024, 1024, Color::BLACK);
  // A fixed seed gives the same noise on each run. The unsigned arithmetic wraps at 32 bits, and
  // the top byte is taken because the low bits of such a generator repeat after a short period,
  // which would compress well.
  std::uint32_t seed = 1;
  for (auto& byte : noise.pixels) byte = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  const std::string big = noise.EncodePng();
  // The test rests on this: a picture under the bound would be accepted, and the refusal below
  // would not be tried.
  ASSERT_GT(big.size(), AvatarDrawer::MAX_AVATAR_BYTES);
  // The counter is atomic so that the request handler may raise it on another thread than the one
  // that reads it here.
  std::atomic<int> requests = 0;
  // The path picks the picture: a request that starts with "GET /big" gets the noise, and any
  // other gets the 2x2 picture.
  LoopbackServer pictures([&](const ReceivedRequest& request) {
    ++requests;
    return ServerReply{PlainReply(200, request.head.starts_with("GET /big") ? big : png)};
  });
  const auto drawer = world.Spawn("backend/profile/avatar")->GetComponent<AvatarDrawer>();
  drawer->DisplayOption = AvatarDisplayOptions::LOAD_AVATAR_URL;
  drawer->UseCache = true;
  const auto ace = QRVScriptable::Get<AvatarIcons>().GetSprite("ace");
  const auto shows = [&](const Ref<AvatarDrawer>& which) { return which->AvatarImage->sprite; };
  // Steps up to 2000 frames with a 2 ms sleep between them, which gives the exchange at least 4
  // seconds to finish. The condition is asked once more at the end, so one that came true in the
  // last frame still counts.
  const auto pump = [&](const std::function<bool()>& done) {
    for (int frame = 0; frame < 2000 && !done(); ++frame) {
      world.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  };

  // "ace" marks a load that has not settled: the wait ends as soon as the drawer shows anything
  // else.
  drawer->AvatarImage->sprite = ace;
  drawer->LoadAvatarFromUrl(pictures.Url("/big.png"), "wasp");
  ASSERT_TRUE(pump([&] { return shows(drawer) != ace; }));
  EXPECT_EQ(shows(drawer), drawer->Config->DefaultAvatar) << "too large: the default, and nothing kept";

  // The drawer stands on the default picture after the refusal, so any other sprite must be the
  // fetched one, and its size of 2x2 tells that it is the small picture. With the large one before
  // it, that makes two requests.
  drawer->LoadAvatarFromUrl(pictures.Url("/face.png"), "hornet");
  ASSERT_TRUE(pump([&] { return shows(drawer) != drawer->Config->DefaultAvatar; }));
  EXPECT_EQ(shows(drawer)->Size(), Vec2(2, 2));
  EXPECT_EQ(requests, 2);

  // Another drawer of the same player shows the kept picture at once, and asks for it no more.
  const auto other = world.Spawn("backend/profile/avatar")->GetComponent<AvatarDrawer>();
  other->DisplayOption = AvatarDisplayOptions::LOAD_AVATAR_URL;
  other->UseCache = true;
  // The size is read without a frame in between, so the picture has to come from what the first
  // drawer kept. This needs the same player, the same address and UseCache on this drawer too.
  other->LoadProfileAvatar("hornet", AvatarInfo{pictures.Url("/face.png"), ""});
  EXPECT_EQ(shows(other)->Size(), Vec2(2, 2));
  // A few more frames give a request that was started after all the chance to reach the counter.
  world.Step(5);
  EXPECT_EQ(requests, 2);
}

TEST_F(ProfileWindows, TheTabsChooseTheSectionAndTheEditPopupHandsBackItsText) {
  const auto window = world.Spawn("backend/profile/profile-window")->GetComponent<backend::ProfileWindows>();
  world.Step();
  // The count is asserted and not merely expected, because the second tab is indexed below.
  ASSERT_EQ(window->AllTabes.size(), 2u);
  EXPECT_TRUE(window->Info->IsActiveSelf());
  // Turning the toggle on changes the section within the call, so the checks need no frame after
  // it.
  window->AllTabes[1]->Toggle->SetOn(true);
  EXPECT_EQ(window->Section, ProfileSection::AVATAR);
  EXPECT_FALSE(window->Info->IsActiveSelf());
  EXPECT_TRUE(window->Avatar->IsActiveSelf());
  // Switching the node off and on runs its enabling again, which must show the stored Section and
  // not go back to the info page.
  window->Node().SetActive(false);
  window->Node().SetActive(true);
  EXPECT_TRUE(window->Avatar->IsActiveSelf()) << "enabled again on the section it was left on";

  const auto popup = world.Spawn("backend/popups/edit-text")->GetComponent<EditTextPopup>();
  std::string saved;
  // The popup takes its title, the text to start from, the action for saving and the action for
  // cancelling, in that order.
  popup->Setup({"Edit Name", "Night Owls", [&](const std::string& text) { saved = text; }, nullptr});
  EXPECT_EQ(popup->Title->GetText(), "Edit Name");
  popup->Input->SetValue("Night Hawks");
  // Saving passes on what the field holds now, not the text given to Setup, and then hides the
  // popup.
  popup->SaveHandler();
  EXPECT_EQ(saved, "Night Hawks");
  EXPECT_FALSE(popup->Node().IsActiveSelf());
  // Saving has hidden the popup, so it is shown again first. Otherwise the check after NoHandler
  // would hold without the handler doing anything.
  popup->Node().SetActive(true);
  popup->Setup({"Edit Description", "", nullptr, nullptr});
  popup->NoHandler();
  EXPECT_FALSE(popup->Node().IsActiveSelf()) << "cancel with no action only hides";
}

// A new player has no friends yet: the empty list says where friends are found rather than showing nothing.
TEST_F(ProfileWindows, EachFriendsTabSaysWhenItsListIsEmptyAndNothingElse) {
  const auto window = world.Spawn("backend/friends/window");
  world.Step();
  const auto friends = window->FindDescendant("FriendsList")->GetComponent<FriendsView>();
  const auto online = window->FindDescendant("OnlineList")->GetComponent<OnlineFriendsView>();
  ASSERT_TRUE(friends && friends->EmptyNote && online && online->EmptyNote);
  // The online list is used through its base type, so both lists go through the same steps and
  // differ in just one expectation.
  for (const Ref<FriendsView>& view : {friends, Ref<FriendsView>(online)}) {
    // A fresh result has IsSuccess false, so the first pass through OnFriendsGet stands for a load
    // that failed.
    QRVGetFriendsResult result;
    view->OnFriendsGet(result);
    EXPECT_FALSE(view->EmptyNote->IsActiveSelf()) << "a failed load says nothing of the list";
    result.IsSuccess = true;
    view->OnFriendsGet(result);
    EXPECT_TRUE(view->EmptyNote->IsActiveSelf());
    // Bee carries no sign of being online. The full list now has a row and drops its note, while
    // the online list filters her out, stays empty and keeps it.
    result.Friends.push_back({.ProfileID = "p-2", .DisplayName = "Bee"});
    view->OnFriendsGet(result);
    EXPECT_EQ(view->EmptyNote->IsActiveSelf(), view.Get() == online.Get()) << "Bee is not online";
    // Clean has to hide the note as well. The online list shows that, since its note is still up
    // at this point.
    view->Clean();
    EXPECT_FALSE(view->EmptyNote->IsActiveSelf());
  }
  EXPECT_EQ(friends->EmptyNote->GetComponent<Text>()->GetText(),
            "No friends yet. Tap a player's picture in the chat or a clan to add them.");
}

TEST_F(ProfileWindows, AnEventsCountdownNamesTheEndOfARunOrTheNextStart) {
  using namespace std::chrono;
  // The days take at least two digits and grow beyond that, as 123 does below. Hours, minutes and
  // seconds have two digits each.
  EXPECT_EQ(EventsUtils::FormatInterval(days(1) + hours(2) + minutes(3) + seconds(4)), "01D:02:03:04");
  EXPECT_EQ(EventsUtils::FormatInterval(-(hours(5) + seconds(7))), "00D:05:00:07") << "no sign for a moment past";
  EXPECT_EQ(EventsUtils::FormatInterval(days(123)), "123D:00:00:00");
  const auto now = time_point_cast<milliseconds>(system_clock::now());
  QRVEvent event;
  event.IsRunning = true;
  EXPECT_EQ(EventSlot::DisplayDate(event), "") << "running without an end";
  // DisplayDate reads the clock again a little later than now was taken. The extra 500 ms absorb
  // that delay: 30.5 seconds less a few milliseconds is still cut down to 30.
  event.EndDate = now + hours(2) + seconds(30) + milliseconds(500);
  EXPECT_EQ(EventSlot::DisplayDate(event), "Event end in 00D:02:00:30");
  // EndDate is still set here, so the empty text shows that an end counts for nothing once the
  // event has stopped.
  event.IsRunning = false;
  EXPECT_EQ(EventSlot::DisplayDate(event), "") << "stopped without a next run";
  // For a moment in the past the distance grows while the test runs. It starts at 3 minutes and
  // half a second, so another half second may pass before the text would turn to 00D:00:03:01.
  event.NextRunTime = now - minutes(3) - milliseconds(500);
  EXPECT_EQ(EventSlot::DisplayDate(event), "Event start in 00D:00:03:00");
}

// Runs the windows against a server process of the test's own and records the name of each server
// function that is called, so a test can tell whether a window asked the server or used what it
// had.
class ProfileWindowsOnline : public testing::Test {
 protected:
  // The members are built before this body runs, so the server already has its port when the
  // backend is pointed at it. Notices without a function are left out of the record.
  ProfileWindowsOnline() {
    BackendService::Instance().SetServer(fmt::format("http://127.0.0.1:{}", server.Port()));
    requests = BackendService::Instance().ApiRequestProcessing().Connect([this](const ApiRequestNotice& notice) {
      if (notice.function) calls.push_back(notice.function->functionName);
    });
  }

  // Steps the world until the condition holds, or returns false after 20 seconds. The condition is
  // asked before the time, so one that holds already costs no frame. The steady clock keeps the
  // limit unaffected by changes to the system time.
  bool Pump(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      world.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  // Blocks until the login is answered. A refused login still ends the wait, with the server's
  // message in the failure. A googletest ASSERT leaves just the function it stands in, so on a
  // timeout the calling test goes on.
  void LogIn(const std::string& customId) {
    bool done = false;
    QRVModule::Get<QRVAuthModule>().LoginWithCustomID(customId, [&](const QRVLoginResult& result) {
      EXPECT_TRUE(result.IsSuccess) << result.Error.Message;
      done = true;
    });
    ASSERT_TRUE(Pump([&] { return done; }));
  }

  /// The shown row of the list whose entry has this id.
  template <class Row>
  static Ref<Row> RowOf(const std::vector<Ref<SceneObject>>& rows, std::string_view id) {
    // Hidden nodes of the pool are passed over, so an entry that a row held before it was put away
    // is not taken for a shown one.
    for (const auto& node : rows) {
      const auto row = node && node->IsActiveSelf() ? node->GetComponent<Row>() : Ref<Row>();
      if (!row) continue;
      // An avatar row holds its state by value, while an event row has an Event that may be empty
      // and is tested first. The branch that does not fit is discarded at compile time, so neither
      // row type needs the other's members.
      if constexpr (std::is_same_v<Row, AvatarStateDrawer>) {
        if (row->AvatarState.ID == id) return row;
      } else if (row->Event && row->Event->ID == id) {
        return row;
      }
    }
    // The empty reference counts as false, which lets callers wait in Pump until the row appears.
    return {};
  }

  // Members are destroyed in reverse order: the connection goes first, before the list its handler
  // writes to, and the server goes last, after the world that talks to it.
  server::test::ServerProcess server;
  TestWorld world;
  std::vector<std::string> calls;
  Connection requests;
};

TEST_F(ProfileWindowsOnline, BuyingAnAvatarInTheGridChargesOnceAndALockedOneSaysWhen) {
  LogIn("device-buyer");
  bool funded = false;
  // The purchase below costs 2000, so 2500 covers it once and leaves a remainder that tells one
  // charge from none.
  QRVModule::Get<QRVCurrencyModule>().AddCurrencyToProfile("GD", 2500, [&](const QRVUpdateCurrencyResult& result) {
    EXPECT_TRUE(result.IsSuccess) << result.Error.Message;
    funded = true;
  });
  ASSERT_TRUE(Pump([&] { return funded; }));

  const auto window = UIView::ShowWindow(QRVScriptable::Get<ProfilePrefabs>().AccountForm);
  const auto tabs = window->GetComponent<backend::ProfileWindows>();
  world.Step();
  tabs->AllTabes[1]->Toggle->SetOn(true);
  const auto grid = window->GetComponentInChildren<AvatarSelector>();
  ASSERT_TRUE(grid);
  // This is a reference to the scroller's own list, so later lookups see the rows as they are then
  // and not a copy from before the grid was filled.
  const auto& rows = grid->Scroller->PoolItems;
  ASSERT_TRUE(Pump([&] { return bool(RowOf<AvatarStateDrawer>(rows, "veteran")); }));
  EXPECT_EQ(RowOf<AvatarStateDrawer>(rows, "veteran")->LockLabel->GetText(), "avatar available at level 10");
  EXPECT_EQ(Groups(*RowOf<AvatarStateDrawer>(rows, "ace")), "purchase");

  RowOf<AvatarStateDrawer>(rows, "ace")->PurchaseClick();
  // The row is looked up again on each turn and not kept, because a redrawn grid may show the
  // avatar in another row.
  ASSERT_TRUE(Pump([&] { return Groups(*RowOf<AvatarStateDrawer>(rows, "ace")) == "available"; }));
  // -1 means no answer yet and -2 a failed one. A failure thus ends the wait at once and shows up
  // in the comparison, where it could not pass for a balance.
  int balance = -1;
  QRVModule::Get<QRVCurrencyModule>().GetProfileCurrencies([&](const QRVGetCurrenciesResult& result) {
    balance = result.IsSuccess ? result.Currencies.at("GD").Value : -2;
  });
  ASSERT_TRUE(Pump([&] { return balance != -1; }));
  EXPECT_EQ(balance, 500) << "charged once, 2000 of 2500";

  RowOf<AvatarStateDrawer>(rows, "ace")->SelectClick();
  ASSERT_TRUE(Pump([&] { return Groups(*RowOf<AvatarStateDrawer>(rows, "ace")) == "selected"; }));
  EXPECT_EQ(QRVModule::Get<QRVProfileModule>().Avatar()->AvatarID, "ace");

  // The marshal's row offers a price although a level limit also applies, since the price comes
  // before the lock. The click therefore reaches the server, and its refusal comes back as a
  // popup.
  RowOf<AvatarStateDrawer>(rows, "marshal")->PurchaseClick();
  // The popup's instance may not exist yet, or may exist but be hidden. Both give an empty
  // reference, so waiting for a true one means waiting until it is shown.
  const auto popup = [] {
    const auto shown = UIView::GetInstance(QRVScriptable::Get<PopupPrefabs>().SimplePopup);
    return shown && shown->IsActiveSelf() ? shown->GetComponent<SimplePopup>() : Ref<SimplePopup>();
  };
  ASSERT_TRUE(Pump([&] { return bool(popup()); }));
  EXPECT_EQ(popup()->Title->GetText(), "Error");
  EXPECT_EQ(popup()->Body->GetText(), "avatar available at level 10");
  EXPECT_EQ(Groups(*RowOf<AvatarStateDrawer>(rows, "marshal")), "purchase") << "the grid stays as it was";
}

TEST_F(ProfileWindowsOnline, ARunningEventCountsDownLiveAndAStoppedOneShowsItsLock) {
  LogIn("device-events");
  const auto window = UIView::ShowWindow(QRVScriptable::Get<EventsPrefabs>().EventWindow)->GetComponent<EventsWindow>();
  const auto& rows = window->Scroller->PoolItems;
  ASSERT_TRUE(Pump([&] { return bool(RowOf<EventSlot>(rows, "armour-week")); }));
  // Opening the window asked for the events once. The later counts are measured against this one.
  EXPECT_EQ(std::ranges::count(calls, "GetQRVEventsMethod"), 1);

  const auto running = RowOf<EventSlot>(rows, "frontline-push");
  EXPECT_TRUE(running->ActiveBack->IsActiveSelf());
  EXPECT_FALSE(running->Locker->IsActiveSelf());
  const std::string before = running->Date->GetText();
  EXPECT_TRUE(before.starts_with("Event end in ")) << before;
  // The text shows whole seconds, so a wait of 1100 ms is sure to cross at least one change of the
  // countdown.
  const auto later = std::chrono::steady_clock::now() + std::chrono::milliseconds(1100);
  ASSERT_TRUE(Pump([&] { return std::chrono::steady_clock::now() > later; }));
  EXPECT_NE(running->Date->GetText(), before) << "the countdown moves by itself";

  const auto stopped = RowOf<EventSlot>(rows, "weekend-air-superiority");
  const auto manual = RowOf<EventSlot>(rows, "armour-week");
  // The event waiting for its next run and the manual one look alike here: locked, on the inactive
  // background. Just the date tells them apart.
  for (const auto& row : {stopped, manual}) {
    EXPECT_TRUE(row->Locker->IsActiveSelf());
    EXPECT_TRUE(row->InactiveBack->IsActiveSelf());
    EXPECT_FALSE(row->ActiveBack->IsActiveSelf());
  }
  EXPECT_TRUE(stopped->Date->GetText().starts_with("Event start in ")) << stopped->Date->GetText();
  EXPECT_EQ(manual->Date->GetText(), "") << "a manual event has no next start";
  EXPECT_EQ(manual->BackgroundIcon->sprite, QRVScriptable::Get<EventsIcons>().GetBackgroundSprite("armour-week"));

  // Opening the detail hides the list and going back swaps them again, with the rows left in
  // place. This is why the way back needs no new request.
  stopped->OnClickView();
  EXPECT_FALSE(window->Scroller->Node().IsActiveSelf());
  EXPECT_EQ(window->EventDrawer->DisplayName->GetText(), "Weekend Air Superiority");
  window->EventDrawer->OnBackHandler();
  EXPECT_TRUE(window->Scroller->Node().IsActiveSelf());
  EXPECT_FALSE(window->EventDrawer->Node().IsActiveSelf());
  world.Step(3);
  EXPECT_EQ(std::ranges::count(calls, "GetQRVEventsMethod"), 1) << "back from the detail asks nothing";
  // Hiding and showing the window's own node, unlike going back from the detail, loads the events
  // anew. The count is read without a frame between, so the request starts while the node is being
  // enabled.
  window->Node().SetActive(false);
  window->Node().SetActive(true);
  EXPECT_EQ(std::ranges::count(calls, "GetQRVEventsMethod"), 2) << "shown again, asked again";

  // The badge is built from inline JSON and not from a template. Its fields name child nodes by
  // path, with the number inside the dot, so hiding the dot hides the number too.
  const auto badge = world.SpawnJson(R"({"components": {"backend::EventsBadge": {"Count": "#Dot/Count", "Back": "#Dot",
      "Category": "ALL"}}, "children": {"Dot": {"children": {"Count": {"components": {"Text": {}}}}}}})");
  ASSERT_TRUE(Pump([&] { return badge->FindChild("Dot")->IsActiveSelf(); }));
  int runningRows = 0;
  // Adds 1 for each shown row whose event is running. The visibility test comes first, so the
  // Event of a hidden row is not read.
  for (const auto& node : rows)
    runningRows += node->IsActiveSelf() && node->GetComponent<EventSlot>()->Event->IsRunning;
  EXPECT_EQ(badge->FindChild("Dot/Count")->GetComponent<Text>()->GetText(), std::to_string(runningRows));
}

}  // namespace
}  // namespace velkor::backend
