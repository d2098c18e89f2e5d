// The list views, tabs, badges and the press-and-hold trigger that the backend's windows are built of.

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "game/backend/ui/badges.h"
#include "game/backend/ui/base_tab.h"
#include "game/backend/ui/scrollers.h"
#include "game/backend/ui/small_behaviours.h"
#include "tests/support/test_world.h"

namespace velkor::backend {

/// A row that shows a number and counts how often it was drawn.
class NumberRow final : public Component, public IScrollableItem<int> {
 public:
  // Starts at -1, a value no test uses as an entry, so a row that was never displayed cannot pass
  // for one showing entry 0.
  int Shown = -1;
  int Draws = 0;
  void Describe(Fields& fields) { VELKOR_FIELDS(fields, Shown); }
  void Display(const int& entry) override {
    Shown = entry;
    ++Draws;
  }
};

class NumberScroller final : public PreloadScroller<int> {
 public:
  float DeltaToPreload() const override { return 0.7f; }
};

// Stops its own loop from inside the third refresh, so the interval test can see that a stop made
// during a refresh is honoured.
class CountingBadge final : public BaseBadge {
 public:
  int Refreshes = 0;

 protected:
  void OnUpdateInterval() override {
    if (++Refreshes == 3) StopUpdateInterval();
  }
};

namespace {

// Registration has to be done before any test runs, because the scenes below name
// `backend::NumberRow` in JSON and need the type to be known by then.
const RegisterTypes<NumberRow, NumberScroller, CountingBadge> registered;

// Must match the height of the row template in MakeScroller; the scrolling test subtracts it from
// a row's top edge to get its bottom edge.
constexpr float ROW = 80;

class ListViews : public testing::Test {
 protected:
  ListViews() { Screen::SetSize(1920, 1080); }

  /// A scroll view of 440 units, a pool of `poolCount` rows of 80, and the row template.
  Ref<NumberScroller> MakeScroller(int poolCount) {
    // The view is 440 high and a row 80, so five and a half rows fit. A pool of 12 rows covers 960
    // units, which leaves rows beyond the visible part to scroll onto. The template is inactive
    // and stands beside the list, so it is neither seen nor counted among the rows under Root.
    canvas = world.SpawnJson(R"({"components": {"Canvas": {}}, "children": {
      "List": {"extends": "ui/kit/scroll-view", "components": {"UiRect": {"size": [600, 440]}}},
      "Row": {"active": false, "components": {"UiRect": {"size": [0, 80]}, "backend::NumberRow": {}}}}})");
    const auto list = canvas->FindChild("List");
    const auto scroller = list->AddComponent<NumberScroller>();
    // Root is the node that holds the pooled rows; OnScreen and TopOf walk its children. It and
    // PoolCount are set before any test calls Spawn, which builds the pool from them.
    scroller->Root = list->FindDescendant("Content");
    scroller->PoolCount = poolCount;
    rowTemplate = canvas->FindChild("Row");
    world.Step();
    return scroller;
  }

  // Each entry equals its index, so the numbers read back from the rows also tell their positions
  // in the list.
  static std::vector<int> Numbers(int count) {
    std::vector<int> numbers(count);
    for (int i = 0; i < count; ++i) numbers[i] = i;
    return numbers;
  }

  /// The entries of the active rows, in the order in which they stand on the screen, top first.
  static std::vector<int> OnScreen(const NumberScroller& scroller) {
    // Screen y grows upwards, so y is negated to make an ascending sort put the highest row first:
    // rows at 900 and 820 become -900 and -820. Active rows outside the visible part count too,
    // which is why a full pool of 12 is reported although fewer than six rows fit in the view.
    std::vector<std::pair<float, int>> rows;
    for (const auto& row : scroller.Root->Children()) {
      if (row->IsActiveSelf())
        rows.emplace_back(-UiRect::Of(*row).ScreenRect().y, row->GetComponent<NumberRow>()->Shown);
    }
    std::ranges::sort(rows);
    std::vector<int> entries;
    for (const auto& [y, entry] : rows) entries.push_back(entry);
    return entries;
  }

  /// The screen height of the top of the row that shows `entry`, or none.
  static std::optional<float> TopOf(const NumberScroller& scroller, int entry) {
    // Hidden pool rows are skipped because they may still hold the number of an earlier entry. No
    // result means the entry is on no active row at the moment.
    for (const auto& row : scroller.Root->Children()) {
      if (row->IsActiveSelf() && row->GetComponent<NumberRow>()->Shown == entry) {
        return UiRect::Of(*row).ScreenRect().Max().y;
      }
    }
    return std::nullopt;
  }

  void Wheel(const NumberScroller& scroller, float notches) {
    // The pointer is put over the middle of the view before the scroll event, in the same frame,
    // so that the wheel acts on this list. Negative notches go towards the end of the list,
    // positive ones back to the start.
    Input::Queue(MouseMoveEvent{UiRect::Of(scroller.Node()).ScreenRect().Center()});
    Input::Queue(ScrollEvent{{0, notches}});
    world.Step();
  }

  TestWorld world;
  Ref<SceneObject> canvas;
  Ref<SceneObject> rowTemplate;
};

TEST_F(ListViews, AShortListUsesOnlyTheRowsItNeedsAndNeverRecycles) {
  const auto scroller = MakeScroller(12);
  // The pool is made at its full size of 12 even for three entries; the nine spare rows stay
  // hidden.
  const auto& rows = scroller->Spawn(rowTemplate, Numbers(3));
  world.Step();
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(OnScreen(*scroller), (std::vector<int>{0, 1, 2}));
  // Three entries fit on twelve rows, so there is nothing to shift in either direction and
  // PoolIndex must stay at 0.
  scroller->MoveNext();
  scroller->MovePrev();
  EXPECT_EQ(scroller->PoolIndex, 0);

  // A second Spawn has to reuse the rows: the child count stays at 12, and the rows that showed 1
  // and 2 must be hidden again.
  scroller->Spawn(rowTemplate, {7});
  world.Step();
  EXPECT_EQ(scroller->Root->ChildCount(), 12) << "the pool is made once";
  EXPECT_EQ(OnScreen(*scroller), (std::vector<int>{7}));
}

TEST_F(ListViews, AHundredEntriesScrollEndToEndOnThePoolWithoutAJump) {
  const auto scroller = MakeScroller(12);
  scroller->Spawn(rowTemplate, Numbers(100));
  world.Step();
  EXPECT_EQ(OnScreen(*scroller), Numbers(12));
  EXPECT_EQ(scroller->PoolIndex, 0);

  // Down to the end by the wheel: each notch moves what is seen by the same distance, whatever rows were recycled.
  int notches = 0;
  // Goes on until entry 99 is on a row and its bottom edge has risen to the bottom of the view,
  // give or take one unit. The first check guards the dereference in the second, since entry 99
  // has no row until the pool gets near the end.
  while (!TopOf(*scroller, 99) || *TopOf(*scroller, 99) - ROW < UiRect::Of(scroller->Node()).ScreenRect().y - 1) {
    // Follows the fourth row rather than the first, because a notch may recycle the topmost rows
    // to the bottom, and a recycled row no longer shows the entry being measured.
    const int seen = OnScreen(*scroller)[3];
    const float before = *TopOf(*scroller, seen);
    Wheel(*scroller, -1);
    ASSERT_TRUE(TopOf(*scroller, seen)) << "entry " << seen << " stays on a row";
    const float moved = *TopOf(*scroller, seen) - before;
    // Recycling moves rows about under the content, which must be offset by the same amount. If it
    // were not, the followed entry would jump by whole rows of 80 or move backwards, and leave
    // this range.
    EXPECT_TRUE(moved > 0 && moved < 96.5f) << "a notch moved entry " << seen << " by " << moved;
    // ASSERT returns from the test, so a list that stops moving fails here instead of looping
    // forever.
    ASSERT_LT(++notches, 200) << "the end is never reached";
    ASSERT_EQ(scroller->Root->ChildCount(), 12);
    const auto entries = OnScreen(*scroller);
    for (std::size_t i = 1; i < entries.size(); ++i) ASSERT_EQ(entries[i], entries[i - 1] + 1) << "rows in order";
  }
  // PoolIndex is the entry on the first pooled row: at 88 the twelve rows hold entries 88 to 99.
  EXPECT_EQ(scroller->PoolIndex, 100 - 12) << "the last entries are on the pool";
  // Without spacing, 100 rows of 80 in a view of 440 leave 7560 units to scroll, and at under 96.5
  // a notch that takes at least 79 notches. A much smaller count would mean that entries were
  // skipped.
  EXPECT_GT(notches, 80);
  scroller->MoveNext();
  EXPECT_EQ(scroller->PoolIndex, 100 - 12) << "nothing past the end";

  for (int i = 0; i < 200 && scroller->PoolIndex > 0; ++i) Wheel(*scroller, 1);
  EXPECT_EQ(scroller->PoolIndex, 0);
  // PoolIndex 0 only says that the first twelve entries are on the rows; the view may still be
  // scrolled down within them, so a few more notches take it to the top.
  Wheel(*scroller, 3);
  EXPECT_EQ(OnScreen(*scroller)[0], 0) << "back at the start";
  scroller->MovePrev();
  EXPECT_EQ(scroller->PoolIndex, 0);
}

TEST_F(ListViews, ADraggingFingerMovesOnlyThePool) {
  const auto scroller = MakeScroller(12);
  scroller->Spawn(rowTemplate, Numbers(100));
  world.Step();
  const Vec2 start = UiRect::Of(scroller->Node()).ScreenRect().Center();
  Input::Queue(TouchEvent{0, TouchPhase::Began, start});
  world.Step();
  // Positions are measured from the start, not from the last move, and each gets its own frame.
  // The finger travels 600 units in all, more than the 520 that twelve rows leave to scroll in
  // this view (960 - 440), so the drag reaches past the pool's end.
  for (int i = 1; i <= 20; ++i) {
    Input::Queue(TouchEvent{0, TouchPhase::Moved, start + Vec2{0, 30.0f * i}});
    world.Step();
  }
  EXPECT_TRUE(scroller->IsDragging);
  EXPECT_EQ(scroller->PoolIndex, 0) << "no row recycled under the finger";
  // Lifts at the position of the last move (30 * 20 = 600), so the release adds no movement of its
  // own.
  Input::Queue(TouchEvent{0, TouchPhase::Ended, start + Vec2{0, 600}});
  world.Step();
  EXPECT_FALSE(scroller->IsDragging);
}

TEST_F(ListViews, PushingOnAFullPoolDropsTheOldestEntry) {
  const auto scroller = MakeScroller(4);
  // Spawning an empty list still prepares the pool, which the pushes then fill row by row.
  scroller->Spawn(rowTemplate, {});
  for (int i = 0; i < 4; ++i) scroller->PushNew(i);
  // A copy of the reference, not a reference into PoolItems: it has to keep naming the same row
  // after the push below reorders the pool.
  const auto firstRow = scroller->PoolItems[0];
  EXPECT_EQ(firstRow->GetComponent<NumberRow>()->Shown, 0);
  scroller->PushNew(4);
  world.Step();
  EXPECT_EQ(scroller->List, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(scroller->PoolItems.back(), firstRow) << "the oldest row shows the newest entry";
  EXPECT_EQ(firstRow->GetComponent<NumberRow>()->Shown, 4);
  EXPECT_EQ(OnScreen(*scroller), (std::vector<int>{1, 2, 3, 4}));
  // The list is trimmed to the pool's four entries, so the pool still begins at its first one.
  EXPECT_EQ(scroller->PoolIndex, 0);
}

TEST_F(ListViews, ASimpleListReusesItsRowsAndOnlyAddsWhatIsMissing) {
  const auto root = world.SpawnJson(R"({"children": {"Row": {"components": {"UiRect": {}}}}})");
  const auto scroller = root->AddComponent<BaseScroller>();
  scroller->Root = root;
  std::vector<int> spawned;
  // The event carries the index of every row put to use, reused rows included, and not only of
  // newly made ones.
  scroller->Listen(scroller->OnSpawn, [&](Ref<SceneObject>, int index) { spawned.push_back(index); });
  // Hides the fixture's member of the same name, which is set only by MakeScroller.
  const auto rowTemplate = root->FindChild("Row");
  scroller->SpawnItems(rowTemplate, 3);
  EXPECT_EQ(spawned, (std::vector<int>{0, 1, 2}));
  spawned.clear();
  scroller->SpawnItems(rowTemplate, 1);
  EXPECT_EQ(spawned, (std::vector<int>{0}));
  ASSERT_EQ(scroller->AllItems.size(), 3u);
  EXPECT_TRUE(scroller->AllItems[0]->IsActiveSelf());
  EXPECT_FALSE(scroller->AllItems[2]->IsActiveSelf()) << "a row not needed is hidden";
  spawned.clear();
  // Three rows exist, so two are added, yet all five indices are announced, because the reused
  // rows have to be filled again as well.
  scroller->Resize(5);
  EXPECT_EQ(spawned, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(scroller->AllItems.size(), 5u);
}

TEST_F(ListViews, ABadgeShowsItsDotOnlyForACountAboveZero) {
  const auto root = world.SpawnJson(R"({"children": {"Back": {"children": {"Count": {"components": {"Text": {}}}}}}})");
  const auto badge = root->AddComponent<ManualUpdateBadge>();
  // Back and Count are not assigned yet, and the update has to cope with both being null.
  badge->UpdateManual(3);
  EXPECT_EQ(badge->Count, Ref<Text>()) << "without its parts a badge changes nothing";
  badge->Back = root->FindChild("Back");
  badge->Count = root->FindDescendant("Count")->GetComponent<Text>();
  badge->UpdateManual(3);
  EXPECT_TRUE(badge->Back->IsActiveSelf());
  EXPECT_EQ(badge->Count->GetText(), "3");
  // Zero hides the dot, but the text under it is still written, so no old number is left for the
  // next time it shows.
  badge->UpdateManual(0);
  EXPECT_FALSE(badge->Back->IsActiveSelf());
  EXPECT_EQ(badge->Count->GetText(), "0");
}

TEST_F(ListViews, ABadgeRefreshesEveryIntervalUntilItIsStopped) {
  const auto badge = world.SpawnJson("{}")->AddComponent<CountingBadge>();
  badge->StartUpdateInterval();
  world.Run(3.5f);
  EXPECT_EQ(badge->Refreshes, 0) << "a badge updated once has no loop";

  badge->UpdateLogic = BadgeUpdateType::UPDATE_WITH_INTERVAL;
  // The interval is in milliseconds while Run takes seconds: the checks at 0.4 and 0.6 seconds lie
  // on either side of the first refresh at 0.5.
  badge->IntervalMiliseconds = 500;
  badge->StartUpdateInterval();
  EXPECT_TRUE(badge->ActiveUpdate);
  world.Run(0.4f);
  EXPECT_EQ(badge->Refreshes, 0) << "the first refresh comes an interval after the start";
  world.Run(0.2f);
  EXPECT_EQ(badge->Refreshes, 1);
  // By 3.6 seconds a loop left running would have refreshed seven times; the badge stopped itself
  // at the third, 1.5 seconds in.
  world.Run(3);
  EXPECT_EQ(badge->Refreshes, 3) << "stopping ends the loop after its current wait";
}

TEST_F(ListViews, AHoldFiresOnceAfterItsTimeAndAShortPressNever) {
  Screen::SetSize(1920, 1080);
  const auto canvas = world.SpawnJson(R"({"components": {"Canvas": {}}, "children": {
    "Message": {"components": {"UiRect": {"size": [400, 100]}, "UiImage": {}, "backend::LongClickTrigger": {"LongClickSeconds": 0.5}}}}})");
  world.Step();
  const auto trigger = canvas->FindChild("Message")->GetComponent<LongClickTrigger>();
  int fired = 0;
  trigger->Listen(trigger->OnLongClick, [&] { ++fired; });
  const Vec2 at = UiRect::Of(trigger->Node()).ScreenRect().Center();
  Input::Queue(TouchEvent{0, TouchPhase::Began, at});
  world.Run(0.3f);
  Input::Queue(TouchEvent{0, TouchPhase::Ended, at});
  // Waits well past the half second after the release: a hold timer that the release failed to end
  // would fire here.
  world.Run(1);
  EXPECT_EQ(fired, 0);

  Input::Queue(TouchEvent{0, TouchPhase::Began, at});
  world.Run(2);
  EXPECT_EQ(fired, 1) << "once a press";
  Input::Queue(TouchEvent{0, TouchPhase::Ended, at});
  // The release gets a frame of its own, so the next touch with the same finger id counts as a new
  // press.
  world.Step();
  Input::Queue(TouchEvent{0, TouchPhase::Began, at});
  world.Run(0.7f);
  EXPECT_EQ(fired, 2) << "and again on the next";
}

TEST_F(ListViews, ATabTellsItsObjectWhenTurnedOn) {
  const auto tabs = world.SpawnJson(R"({"components": {"Canvas": {}}, "children": {"Tabs": {"extends": "ui/kit/tabs",
    "children": {"A": {"extends": "ui/kit/tab", "components": {"backend::TextTab": {"Title": "#Label"}}},
                 "B": {"extends": "ui/kit/tab", "components": {"backend::TextTab": {"Title": "#Label"}}}}}}})");
  world.Step();
  std::vector<std::string> chosen;
  // The object given to a tab is both the text its title shows and the value passed to the select
  // action.
  for (const auto& tab : tabs->GetComponentsInChildren<TextTab>()) {
    tab->SetTabObject(tab->Name() == "A" ? "General" : "Clan");
    tab->SetSelectAction([&](const std::string& chat) { chosen.push_back(chat); });
  }
  const auto b = tabs->FindDescendant("B");
  EXPECT_EQ(b->GetComponent<TextTab>()->Title->GetText(), "Clan");
  b->GetComponent<Toggle>()->SetOn(true);
  // Turning A on also turns B off. Two entries rather than three show that only the tab turned on
  // calls its action.
  tabs->FindDescendant("A")->GetComponent<Toggle>()->SetOn(true);
  EXPECT_EQ(chosen, (std::vector<std::string>{"Clan", "General"})) << "turning B off tells nobody";
}

}  // namespace
}  // namespace velkor::backend
