#include <initializer_list>
#include <ranges>

#include "engine/base/json.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/settings/game_settings.h"
#include "game/core/velkor.h"
#include "game/hud/drone/fpv_drone_osd.h"
#include "game/hud/instruments/hud_advanced_script.h"
#include "game/hud/markers/general_hud.h"
#include "game/hud/stage/kill_feed.h"
#include "game/hud/stage/small_readouts.h"
#include "game/hud/stage/stage_ui.h"
#include "game/hud/tactical/tactical_display_slots.h"
#include "game/mission/api/mission_api.h"
#include "game/mission/mission_world.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

constexpr float WORDS_HALF_WIDTH = 120;  // the widest line of a marker's words

/// The markers over the player's view, once the stage's HUD has given his seat its own.
Ref<GeneralHUD> PlayersMarkers() {
  const auto seat = StageUI::PlayerSeat();
  return seat && seat->generalHUD ? seat->generalHUD->GetComponent<GeneralHUD>() : nullptr;
}

/// A mark just under a line of words, at each share of the line's width from its middle: its words, or failing them its
/// callout, keep off the line. It may go without either.
void ExpectWordsOffTheLine(GeneralHUD& markers, const GeneralHUD::Marker& marker, const Rect& line,
                           std::initializer_list<float> acrosses) {
  for (const float across : acrosses) {
    const Vec2 under{line.Center().x + across * line.width, line.y - 20};
    markers.BeginLabels();
    if (const auto words = markers.PlaceWords(marker, under)) {
      EXPECT_FALSE(words->area.Overlaps(line)) << across;
    } else if (const auto callout = markers.PlaceCallout(marker, under)) {
      EXPECT_FALSE(callout->area.Overlaps(line)) << across;
    }
  }
}

/// A drone wave's match a moment in, with its markers and the displays' slots, a radar shown on the right.
class MarkerWordsBesidePanels : public testing::Test {
 protected:
  void SetUp() override {
    game.StartMatch({.mode = GamePlayMode::Ground2Air_Drone_Wave});
    game.Run(2);
    Layout::Flush();
    markers = StageUI::PlayerSeat()->generalHUD->GetComponent<GeneralHUD>();
    slots = StageUI::Instance->displays;
    ASSERT_TRUE(markers && slots && slots->ShownRight());
  }

  TestGame game;
  Ref<GeneralHUD> markers;
  Ref<TacticalDisplaySlots> slots;
};

// Markers and their words keep off the radar in its corner, off the keys under it and off the kill feed's lines.
TEST_F(MarkerWordsBesidePanels, KeepClearOfTheDisplaysAndTheKillFeed) {
  UiRect& own = UiRect::Of(markers->Node());

  markers->ListPanels();
  const std::size_t radarAndKeys = markers->Panels().size();
  ASSERT_GE(radarAndKeys, 4u) << "the radar and its three keys under it, and no feed while nobody has died";
  const Rect radar = UiRect::Of(slots->right->Node()).ScreenRect();
  const Rect panel = markers->Panels()[0];
  EXPECT_LT(Distance(own.LocalToScreen(panel.Min()), radar.Min()), 1);
  EXPECT_LT(Distance(own.LocalToScreen(panel.Max()), radar.Max()), 1);
  const auto under =
      std::ranges::count_if(markers->Panels(), [&](const Rect& key) { return key.Max().y <= panel.y + 1; });
  EXPECT_GE(under, 3) << "the range and standby keys";

  KillFeed::Instance->AddKillFeedItem("Player", "Kamikaze Drone", 248);
  KillFeed::Instance->AddKillFeedItem("Player", "FPV Drone", 301);
  markers->ListPanels();
  ASSERT_EQ(markers->Panels().size(), radarAndKeys + 1);
  const Rect feed = markers->Panels().back();
  EXPECT_LT(feed.Max().y, panel.y + 1) << "under the radar";
  KillFeed::Instance->AddKillFeedItem("Player", "Kamikaze Drone", 190);
  markers->ListPanels();
  EXPECT_NEAR(markers->Panels().back().height, feed.height * 1.5f, 0.5f) << "as deep as its lines";

  for (const Rect& covered : markers->Panels()) {
    for (const Vec2 beside : {Vec2{covered.x - 10, covered.Center().y}, Vec2{covered.Center().x, covered.y + 5}}) {
      const Vec2 at = markers->ClearOfPanels(beside, 30, 30);
      EXPECT_EQ(at.y, beside.y) << "level with the mark";
      const Rect words = Rect::FromCorners(at - Vec2{WORDS_HALF_WIDTH, 30}, at + Vec2{WORDS_HALF_WIDTH, 30});
      for (const Rect& other : markers->Panels()) EXPECT_FALSE(words.Overlaps(other)) << beside.x << ", " << beside.y;
    }
  }
  // Beneath the radar in its corner, the words move the longer way rather than off the screen.
  const Rect screen = own.LocalRect();
  const Vec2 cornered{screen.Max().x - WORDS_HALF_WIDTH, panel.y - 5};
  const Vec2 moved = markers->ClearOfPanels(cornered, 30, 30);
  EXPECT_LE(moved.x + WORDS_HALF_WIDTH, screen.Max().x);
  EXPECT_FALSE(
      Rect::FromCorners(moved - Vec2{WORDS_HALF_WIDTH, 30}, moved + Vec2{WORDS_HALF_WIDTH, 30}).Overlaps(panel));

  const Vec2 open = own.LocalRect().Center();
  EXPECT_EQ(markers->ClearOfPanels(open, 30, 30), open) << "words in the open stay where they are";
}

// The keys' faces are looked for once for each display shown, yet a key switched off, or a display swapped for another,
// shows in the panels at the next look.
TEST_F(MarkerWordsBesidePanels, FollowTheKeysOfTheDisplayShown) {
  const auto radar = slots->ShownRight();
  markers->ListPanels();
  const std::vector<Rect> shown(markers->Panels().begin(), markers->Panels().end());

  const Rect slot = UiRect::Of(slots->right->Node()).ScreenRect();
  const auto faces = slots->right->Node().GetComponentsInChildren<UiImage>();
  const auto key = std::ranges::find_if(
      faces, [&](const auto& face) { return !slot.Contains(UiRect::Of(face->Node()).ScreenRect().Center()); });
  ASSERT_NE(key, faces.end());
  (*key)->Node().SetActive(false);
  markers->ListPanels();
  EXPECT_EQ(markers->Panels().size(), shown.size() - 1) << "a key switched off";
  (*key)->Node().SetActive(true);
  markers->ListPanels();
  EXPECT_EQ(markers->Panels().size(), shown.size());

  while (slots->ShownRight()) slots->SelectNextTacticalDisplayRight();
  markers->ListPanels();
  EXPECT_TRUE(markers->Panels().empty()) << "no display on the right, and nothing on the left";
  while (slots->ShownRight() != radar) slots->SelectNextTacticalDisplayRight();
  markers->ListPanels();
  EXPECT_EQ(std::vector<Rect>(markers->Panels().begin(), markers->Panels().end()), shown);
}

// Just over the hint strip along the bottom, a mark's range goes over its name rather than under the strip; higher up,
// or once the hint is gone, it stays under the mark, unless it would fall off the foot of the screen. The strip hides
// no mark: it is no panel.
TEST_F(MarkerWordsBesidePanels, KeepTheirRangeOffTheHintStrip) {
  markers->ListPanels();
  const auto strip = markers->HintStrip();
  ASSERT_TRUE(strip) << "the hint shows for the first seconds of a match";
  EXPECT_TRUE(std::ranges::none_of(markers->Panels(), [&](const Rect& panel) { return panel.Overlaps(*strip); }));
  const GeneralHUD::Marker marker = markers->Markers().front();
  ASSERT_TRUE(marker.unit && marker.style->showsName && marker.style->showsDistance);

  const auto place = [&](float aboveStrip) {
    markers->BeginLabels();
    return markers->PlaceWords(marker, {strip->Center().x, strip->Max().y + aboveStrip});
  };
  const auto near = place(12);
  ASSERT_TRUE(near);
  EXPECT_TRUE(near->rangeAbove);
  EXPECT_GE(near->area.Max().y, near->at.y + 2 * 25) << "its room holds both lines over the mark";
  const auto high = place(200);
  ASSERT_TRUE(high);
  EXPECT_FALSE(high->rangeAbove);

  const auto hint = StageUI::Instance->Node().GetComponent<KeyHint>();
  hint->group->Node().SetActive(false);
  markers->ListPanels();
  EXPECT_FALSE(markers->HintStrip());
  const auto gone = place(12);
  ASSERT_TRUE(gone);
  EXPECT_FALSE(gone->rangeAbove);

  // At the very foot of the screen the range would fall off it: it goes over the name too.
  const Rect screen = UiRect::Of(markers->Node()).LocalRect();
  markers->BeginLabels();
  const auto foot = markers->PlaceWords(marker, {strip->Center().x, screen.y + 6});
  ASSERT_TRUE(foot);
  EXPECT_TRUE(foot->rangeAbove);
}

// A mark just over the sight, as one that the gunner leads is, has its range over its name, clear of
// where his rounds stream to; higher up, or under the sight, the range stays under the mark.
TEST_F(MarkerWordsBesidePanels, KeepTheirRangeOffTheSight) {
  markers->ListPanels();
  const Vec2 sight = markers->Sight();
  EXPECT_TRUE(UiRect::Of(markers->Node()).LocalRect().Contains(sight));
  const GeneralHUD::Marker marker = markers->Markers().front();
  ASSERT_TRUE(marker.unit && marker.style->showsDistance);
  for (const auto [over, above] : {std::pair{30.f, true}, {45.f, true}, {200.f, false}, {-120.f, false}}) {
    SCOPED_TRACE(over);
    markers->BeginLabels();
    const auto words = markers->PlaceWords(marker, sight + Vec2{0, over});
    ASSERT_TRUE(words);
    EXPECT_EQ(words->rangeAbove, above);
  }
}

// A mark just under the wave's line at the top keeps its words off the line's words, beside them or over them. The
// line is no panel, only as wide as its words. Where the line is empty nothing is kept clear.
TEST_F(MarkerWordsBesidePanels, KeepTheirWordsOffTheWavesLine) {
  markers->ListPanels();
  ASSERT_EQ(markers->StatusLines().size(), 1u) << StageUI::Instance->waveStatusText->GetText();
  const Rect line = markers->StatusLines().front();
  const Rect box = UiRect::Of(markers->Node()).LocalRect();
  EXPECT_LT(line.width, box.width / 2) << "as wide as its words";
  EXPECT_NEAR(line.Center().x, box.Center().x, 1);
  EXPECT_TRUE(std::ranges::none_of(markers->Panels(), [&](const Rect& panel) { return panel.Overlaps(line); }));

  const GeneralHUD::Marker marker = markers->Markers().front();
  ASSERT_TRUE(marker.unit && marker.style->showsName);
  ExpectWordsOffTheLine(*markers, marker, line, {0.0f, 0.4f, -0.45f});

  StageUI::Instance->waveStatusText->SetText("");
  markers->ListPanels();
  EXPECT_TRUE(markers->StatusLines().empty());
  markers->BeginLabels();
  const auto free = markers->PlaceWords(marker, {line.Center().x, line.y - 20});
  ASSERT_TRUE(free);
  EXPECT_TRUE(free->area.Overlaps(line)) << "the words stand where they would";
}

// A jet's arrowhead that points up across the heading tape writes its range under the tape's band, not over its
// figures; off the band the range stays by the arrowhead.
TEST(MarkerPointerWords, KeepOffTheHeadingTape) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::Air2AirBattle, .vehicle = "f-16"});
  ASSERT_TRUE(game.RunUntil(
      [&] {
        return PlayersMarkers() && TestGame::PlayerUnit() &&
               HudAdvancedScript::ShownFor(TestGame::PlayerUnit()->Node());
      },
      10));
  Layout::Flush();
  const auto markers = PlayersMarkers();
  markers->ListPanels();
  markers->BeginLabels();  // no mark's words of the last frame in the way
  const auto band = markers->HeadingBand();
  ASSERT_TRUE(band);
  const Rect box = UiRect::Of(markers->Node()).LocalRect();
  EXPECT_GT(band->y, box.Center().y) << "the tape runs across the top";

  constexpr float WIDTH = 60, LINE = 25;  // of "12.5km", and its line
  const auto wordsAt = [&](Vec2 base, Vec2 way) {
    const Vec2 at = markers->PointerWordsAt(base, way, WIDTH);
    return Rect{at.x - WIDTH / 2, at.y - LINE / 2, WIDTH, LINE};
  };
  for (const float across : {-0.4f, 0.0f, 0.3f}) {
    for (const Vec2 way : {Vec2{0, 1}, Vec2{0.6f, 0.8f}, Vec2{-0.8f, 0.6f}}) {
      const Vec2 base{band->Center().x + across * band->width, band->Center().y};
      const Rect words = wordsAt(base, way);
      EXPECT_FALSE(words.Overlaps(*band)) << across << " " << way.x;
      EXPECT_LT(words.Max().y, band->y + 1) << "on the side of the middle";
    }
  }
  const Vec2 low{box.Center().x + 200, box.Center().y - 250};
  EXPECT_LT(Distance(wordsAt(low, {0.6f, -0.8f}).Center(), low), 50) << "away from the tape it stays by the arrowhead";
}

// On the FPV drone's goggles the range of an arrowhead all round the ring keeps off the display's readouts, the
// battery's beside the arrowhead at its lower left among them, and stays by its arrowhead.
TEST(MarkerPointerWords, KeepOffTheDroneDisplaysReadouts) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::FPV_Drone});
  ASSERT_TRUE(game.LaunchDrone());
  ASSERT_TRUE(game.RunUntil(
      [&] { return PlayersMarkers() && FPVDroneOSD::Current() && !FPVDroneOSD::Current()->WordAreas().empty(); }, 10));
  Layout::Flush();
  const auto markers = PlayersMarkers();
  markers->ListPanels();
  markers->BeginLabels();  // no mark's words of the last frame in the way
  const auto readouts = markers->DisplayWords();
  ASSERT_GE(readouts.size(), 10u) << "the link, the satellites, the speed, the height, the battery, the mode";
  const Rect box = UiRect::Of(markers->Node()).LocalRect();
  const auto battery = std::ranges::count_if(readouts, [&](const Rect& word) {
    return word.Max().x < box.Center().x && word.y < box.Center().y - 100 && word.Max().y > box.Center().y - 300;
  });
  EXPECT_GE(battery, 3) << "the battery's lines at the lower left, where the arrowhead can reach";

  constexpr float WIDTH = 48, LINE = 25, RING = 300;  // of "183m", its line; the arrowhead's ring
  int moved = 0;
  for (int step = 0; step < 72; ++step) {
    const Vec2 way{CosDeg(step * 5.0f), SinDeg(step * 5.0f)};
    const Vec2 base = box.Center() + way * RING;
    const Vec2 at = markers->PointerWordsAt(base, way, WIDTH);
    const Rect words{at.x - WIDTH / 2, at.y - LINE / 2, WIDTH, LINE};
    for (const Rect& readout : readouts) EXPECT_FALSE(words.Overlaps(readout)) << "at " << step * 5 << " degrees";
    EXPECT_LT(Distance(at, base), 110) << "by its arrowhead, at " << step * 5 << " degrees";
    if (Distance(at, base - Scale(way, {44, 24})) > 1) ++moved;
  }
  EXPECT_GT(moved, 0) << "some lay on a readout";
  EXPECT_LT(moved, 60) << "most are where they would be";
}

// On the FPV drone's goggles a full kill feed, its widest line as wide as a kill's line can be, keeps off the display's
// readouts, the height's and the climb's at the right among them, and stays on the screen at the right, at 4:3, 16:9
// and 20:9 and at the default and the largest interface size. Its lines stand where a short one alone stood: the feed
// does not jump as wider lines come and go. By touch it stands beside the right slot and keeps above the thumbs'
// controls in the lower half of the screen, showing fewer lines where the readouts leave no room for all of them.
TEST(KillFeedLines, KeepOffTheDroneDisplaysReadoutsOnEveryScreen) {
  for (const auto [width, height] : {std::pair{1440, 1080}, {1920, 1080}, {2400, 1080}}) {
    for (const bool largest : {false, true}) {
      for (const bool touch : {false, true}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height << (largest ? " at 1.2" : "")
                                        << (touch ? " by touch" : ""));
        TestGame game;
        Screen::SetSize(width, height);  // a pixel to a unit
        GameSettings::Instance().optionUIScale.Set(largest ? 1.2f : GameSettings::DefaultUIScale());
        game.Boot();
        Velkor::Instance->isTestingMobile = touch;
        game.StartMatch({.mode = GamePlayMode::FPV_Drone});
        ASSERT_TRUE(game.LaunchDrone());
        ASSERT_TRUE(
            game.RunUntil([] { return FPVDroneOSD::Current() && !FPVDroneOSD::Current()->WordAreas().empty(); }, 10));
        const auto feed = KillFeed::Instance;
        ASSERT_TRUE(feed);
        Layout::Flush();
        const auto osd = FPVDroneOSD::Current();
        osd->OnScheduledUpdate(ScheduleGroup::HudText);
        feed->AddKillFeedItem("A", "B", 0);
        const float alone = feed->LinesArea().Max().y;
        for (int kill = 0; kill < 5; ++kill) feed->AddKillFeedItem("FPV Drone", "T-72", 15.5f);
        feed->AddKillFeedItem("Player", "Kamikaze Drone", 1234);
        EXPECT_FLOAT_EQ(feed->LinesArea().Max().y, alone) << "where a short line alone stood";
        UiRect &feedSpace = UiRect::Of(feed->Node()), &osdSpace = UiRect::Of(osd->Node());
        const auto onScreen = [](UiRect& space, const Rect& area) {
          const Vec2 low = space.LocalToScreen(area.Min()), high = space.LocalToScreen(area.Max());
          return Rect::FromCorners(Min(low, high), Max(low, high));
        };
        // The lines are painted from the right of the feed's rectangle, the widest of them this wide.
        const Rect room = feed->LinesArea();
        const float widest = std::ranges::max(feed->Items() | std::views::transform(&KillFeed::Item::width));
        const Rect lines = onScreen(feedSpace, {room.Max().x - widest, room.y, widest, room.height});
        ASSERT_GT(lines.height, 0);
        EXPECT_GT(widest, 300) << "\"Player  »  Kamikaze Drone  1234m\" in letters 24 high";
        EXPECT_LE(lines.Max().x, static_cast<float>(width));
        for (const Rect& word : osd->WordAreas()) {
          const Rect readout = onScreen(osdSpace, word);
          EXPECT_FALSE(readout.Overlaps(lines)) << readout.x << ", " << readout.y;
        }
        if (touch) {
          EXPECT_LT(lines.Max().x, static_cast<float>(width) - 200) << "beside the right slot";
          EXPECT_GE(lines.y, static_cast<float>(height) / 2) << "over the thumbs' controls";
          continue;
        }
        EXPECT_GE(lines.y, 0);
        EXPECT_GT(lines.x, static_cast<float>(width) / 2) << "at the right";
      }
    }
  }
}

// On the FPV drone's goggles the arrow home and its distance step aside, whole cells along their rows, off a mark that
// lies over them, as a target close ahead does, and come back once it has gone; the distance stays under the arrow.
TEST(MarkerFrames, PushTheDroneDisplaysArrowHomeAside) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::FPV_Drone});
  ASSERT_TRUE(game.LaunchDrone());
  ASSERT_TRUE(game.RunUntil(
      [&] { return PlayersMarkers() && !PlayersMarkers()->Markers().empty() && FPVDroneOSD::Current(); }, 10));
  Layout::Flush();
  const auto markers = PlayersMarkers();
  const auto osd = FPVDroneOSD::Current();
  UiRect &marksSpace = UiRect::Of(markers->Node()), &osdSpace = UiRect::Of(osd->Node());
  const auto inMarksSpace = [&](const Rect& area) {
    return Rect::FromCorners(marksSpace.ScreenToLocal(osdSpace.LocalToScreen(area.Min())),
                             marksSpace.ScreenToLocal(osdSpace.LocalToScreen(area.Max())));
  };
  const auto distanceColumn = [&] {
    const std::string_view row = osd->Grid().Row(OsdGrid::HOME_ROW);
    const auto unit = row.find(" M");
    return unit == row.npos ? -1 : static_cast<int>(row.find_last_of(' ', unit - 1) + 1);
  };
  const auto update = [&] { osd->OnScheduledUpdate(ScheduleGroup::HudText); };

  markers->BeginLabels();
  update();
  const Rect home = osd->HomeArea();
  ASSERT_EQ(distanceColumn(), OsdGrid::HOME_COLUMN) << "in its place while no mark is near";
  const Rect seen = inMarksSpace(home);
  for (const Vec2 across : {Vec2{0, 0}, {-0.45f, 0.3f}, {0.3f, -0.4f}, {0.45f, 0}}) {
    SCOPED_TRACE(testing::Message() << across.x << ", " << across.y);
    markers->BeginLabels();
    markers->MarkFrame(markers->Markers().front(), seen.Center() + Scale(across, seen.Size()));
    update();
    const Rect moved = osd->HomeArea();
    EXPECT_FALSE(inMarksSpace(moved).Overlaps(markers->Frames().front().second));
    EXPECT_EQ(moved.y, home.y) << "along their rows";
    EXPECT_NEAR((distanceColumn() - OsdGrid::HOME_COLUMN) * OsdGrid::CELL.x, moved.x - home.x, 0.01f);
  }
  markers->BeginLabels();
  update();
  EXPECT_EQ(osd->HomeArea(), home);
  EXPECT_EQ(distanceColumn(), OsdGrid::HOME_COLUMN);
}

// A script's banner, under the wave's line at the top, is kept clear as that line is: a mark just under it has its
// words elsewhere, or none.
TEST(MarkerWords, KeepOffAScriptsBanner) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::DroneDefense});
  const auto banner = [&]() -> std::optional<Rect> {
    const auto markers = PlayersMarkers();
    if (!markers || markers->Markers().empty()) return std::nullopt;
    Layout::Flush();
    markers->ListPanels();
    const auto lines = markers->StatusLines();
    if (lines.size() < 2) return std::nullopt;
    return *std::ranges::min_element(lines, {}, &Rect::y);  // the lower of the two
  };
  ASSERT_TRUE(game.RunUntil([&] { return banner().has_value(); }, 10)) << "the wave's line and the banner";
  const auto markers = PlayersMarkers();
  const Rect line = *banner();
  EXPECT_GT(line.width, 200) << "as wide as its words";

  const GeneralHUD::Marker marker = markers->Markers().front();
  ASSERT_TRUE(marker.unit && marker.style->showsName);
  ExpectWordsOffTheLine(*markers, marker, line, {0.0f, 0.3f, -0.4f});

  // A button's label is kept clear as a line is.
  const std::size_t lines = markers->StatusLines().size();
  MissionApi::CurrentWorld()->HudButton(Json::Parse(R"({"text": "Call the battery", "y": -200, "w": 400, "h": 80})"));
  Layout::Flush();
  markers->ListPanels();
  ASSERT_EQ(markers->StatusLines().size(), lines + 1);
  const Rect label = markers->StatusLines().back();
  EXPECT_GT(label.width, 100) << "as wide as its words";
  ExpectWordsOffTheLine(*markers, marker, label, {0.0f, 0.3f, -0.4f});
}

}  // namespace
}  // namespace velkor
