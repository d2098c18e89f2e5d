#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ranges>
#include <tuple>

#include "engine/base/enum_names.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/ui/drawing/paint_list.h"
#include "engine/ui/layout.h"
#include "engine/ui/painter.h"
#include "engine/ui/screen_space.h"
#include "engine/ui/text/shaping.h"
#include "engine/ui/ui_rect.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/settings/game_settings.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/camera/camera_types.h"
#include "game/hud/common/hud_paint.h"
#include "game/hud/markers/general_hud.h"
#include "game/hud/stage/crosshair.h"
#include "game/hud/stage/stage_ui.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

/// How wide a line of marker words is painted, from its glyphs.
float PaintedWidth(std::string_view words) {
  float width = 0;
  for (const float advance : ShapeText(words, HudPaint::Lettering(20)).advances) width += advance;
  return width;
}

/// The player's HUD once it shows at least `count` markers in a match of `mode`, laid out.
Ref<GeneralHUD> HudWithMarkers(TestGame& game, GamePlayMode mode, std::size_t count) {
  game.StartMatch({.mode = mode});
  const auto hudOf = [] {
    const auto seat = StageUI::PlayerSeat();
    return seat && seat->generalHUD ? seat->generalHUD->GetComponent<GeneralHUD>() : nullptr;
  };
  if (!game.RunUntil([&] { return hudOf() && hudOf()->Markers().size() >= count; }, 10)) return nullptr;
  Layout::Flush();
  return hudOf();
}

/// The player's HUD in a match of `mode`, its first `count` markers, each of an enemy unit, and the middle of the HUD.
struct EnemyCrowd {
  Ref<GeneralHUD> hud;
  std::vector<GeneralHUD::Marker> markers;
  Vec2 middle;
};

std::optional<EnemyCrowd> CrowdOfEnemies(TestGame& game, GamePlayMode mode, std::size_t count) {
  const auto hud = HudWithMarkers(game, mode, count);
  if (!hud) return std::nullopt;
  std::vector<GeneralHUD::Marker> markers(hud->Markers().begin(), hud->Markers().begin() + count);
  if (!std::ranges::all_of(markers, [](const auto& marker) { return marker.enemy && marker.unit; }))
    return std::nullopt;
  return EnemyCrowd{hud, std::move(markers), UiRect::Of(hud->Node()).LocalRect().Center()};
}

// Two drones close together on the screen: the second is labelled only where its name and range cannot run into the
// first one's, and the room each claims is as wide as its longest line is painted.
TEST(MarkerWords, InACrowdNoMarkersWordsRunIntoAnothers) {
  TestGame game;
  const auto hud = HudWithMarkers(game, GamePlayMode::Ground2Air_Drone_Wave, 2);
  ASSERT_TRUE(hud);
  const std::vector<GeneralHUD::Marker> markers(hud->Markers().begin(), hud->Markers().end());
  const GeneralHUD::Marker &first = markers[0], &second = markers[1];
  ASSERT_TRUE(first.unit && second.unit);
  ASSERT_FALSE(first.unit->unitName.empty());
  const Vec2 middle = UiRect::Of(hud->Node()).LocalRect().Center();

  struct Case {
    Vec2 offset;  // of the second mark from the first
    bool labelled;
  };
  for (const auto& [offset, labelled] : {
           Case{{100, -88}, false},  // one's range on the line of the other's name
           Case{{150, 0}, false},    // names side by side
           Case{{0, 60}, false},     // one over the other
           Case{{280, 0}, true},
           Case{{0, 200}, true},
       }) {
    hud->BeginLabels();
    const auto one = hud->PlaceWords(first, middle);
    ASSERT_TRUE(one) << "the most important marker is always labelled";
    EXPECT_GE(one->area.width, PaintedWidth(first.unit->unitName));
    const auto two = hud->PlaceWords(second, middle + offset);
    EXPECT_EQ(two.has_value(), labelled) << offset.x << ", " << offset.y;
    if (two) {
      EXPECT_GE(two->area.width, PaintedWidth(second.unit->unitName));
      EXPECT_FALSE(one->area.Overlaps(two->area));
    }
  }
}

// Marks in a row, too close for words beside them: those left without are called out over the crowd, each on a step of
// its own, the step of a mark further left higher, so that no rising line crosses another's words.
TEST(MarkerWords, ACrowdIsCalledOutInStepsWhoseLinesCrossNoWords) {
  TestGame game;
  const auto crowd = CrowdOfEnemies(game, GamePlayMode::Classic_Air2Ground, 3);
  ASSERT_TRUE(crowd);
  const auto& [hud, markers, middle] = *crowd;

  hud->BeginLabels();
  const auto first = hud->PlaceWords(markers[0], middle);
  ASSERT_TRUE(first);
  EXPECT_FALSE(hud->PlaceWords(markers[1], middle + Vec2{60, 0}));
  EXPECT_FALSE(hud->PlaceWords(markers[2], middle + Vec2{90, 0}));
  const auto right = hud->PlaceCallout(markers[2], middle + Vec2{90, 0});
  const auto left = hud->PlaceCallout(markers[1], middle + Vec2{60, 0});
  ASSERT_TRUE(right && left);
  EXPECT_FALSE(left->area.Overlaps(right->area));
  EXPECT_GT(left->area.y, right->area.y) << "the mark further left steps higher";
  EXPECT_LT(middle.x + 60, right->area.x) << "so that its line rises clear of the lower step";
  EXPECT_GE(right->area.width, PaintedWidth(markers[2].unit->unitName));
  for (const auto& callout : {left, right}) EXPECT_GT(callout->area.y, middle.y) << "over the crowd";

  // A mark a little lower on the left would have its words on the lowest step run across the line that rises to the
  // words of the mark on its right.
  hud->BeginLabels();
  const Vec2 high = middle + Vec2{90, 0}, low = middle + Vec2{60, -28};
  const auto over = hud->PlaceCallout(markers[2], high);
  const auto under = hud->PlaceCallout(markers[1], low);
  ASSERT_TRUE(over && under);
  const Rect lineTop{high.x - 1, over->area.y - 10, 2, 10};
  EXPECT_FALSE(under->area.Overlaps(lineTop));
  EXPECT_FALSE(under->area.Overlaps(over->area));
}

// A callout keeps off the frames of other marks as it keeps off their words: a mark just over the crowded one, whose
// frame lies where the lowest step would be, sends the callout a step higher, clear of it. Its own frame, under the
// rising line, holds it back from nothing.
TEST(MarkerWords, ACalloutKeepsOffOtherMarksFrames) {
  TestGame game;
  const auto crowd = CrowdOfEnemies(game, GamePlayMode::Classic_Air2Ground, 2);
  ASSERT_TRUE(crowd);
  const auto& [hud, markers, crowded] = *crowd;

  hud->BeginLabels();
  hud->MarkFrame(markers[1], crowded);
  const auto clear = hud->PlaceCallout(markers[1], crowded);
  ASSERT_TRUE(clear);

  const Vec2 over{clear->area.x + clear->area.width / 2, clear->area.y + clear->area.height / 2};
  hud->BeginLabels();
  hud->MarkFrame(markers[0], over);
  hud->MarkFrame(markers[1], crowded);
  const auto moved = hud->PlaceCallout(markers[1], crowded);
  ASSERT_TRUE(moved);
  const float half = markers[0].style->radius * markers[0].style->ScaleAt(markers[0].distance) * hud->indicatorScale;
  EXPECT_FALSE(moved->area.Overlaps(Rect::FromCorners(over - Vec2{half, half}, over + Vec2{half, half})));
  EXPECT_GT(moved->area.y, clear->area.y);
}

// The sight's room is kept clear as another mark's frame is: a callout's words keep off it, and its line breaks off
// across it. The mark right under the crosshair, the one the gunner aims at, keeps its callout, its line starting at
// the top of the room; a mark a little under the sight has its line broken round the room; one beside the sight keeps
// its whole line.
TEST(MarkerWords, ACalloutAndItsLineKeepOffTheSight) {
  TestGame game;
  const auto crowd = CrowdOfEnemies(game, GamePlayMode::Classic_Air2Ground, 1);
  ASSERT_TRUE(crowd);
  const auto& [hud, markers, middle] = *crowd;
  hud->ListPanels();
  const Rect room = hud->SightRoom();
  ASSERT_TRUE(room.Contains(hud->Sight()));
  // Frames as small as those of a far column under a gunship's guns: the top of one lies inside the room.
  const float frameRadius = markers[0].style->radius * markers[0].style->ScaleAt(markers[0].distance);
  const float frameTop = room.height / 4;
  hud->indicatorScale = (frameTop - 2) / frameRadius;

  struct Case {
    const char* where;
    Vec2 offset;  // of the mark from the sight
    std::size_t pieces;
  };
  for (const auto& [where, offset, pieces] : {
           Case{"under the crosshair", {0, 0}, 1},
           Case{"a little under the sight", {0, -room.height / 2 - frameTop - 12}, 2},
           Case{"beside the sight", {60, -room.height / 2 - frameTop - 12}, 1},
       }) {
    SCOPED_TRACE(where);
    const Vec2 at = hud->Sight() + offset;
    hud->BeginLabels();
    const auto callout = hud->PlaceCallout(markers[0], at);
    ASSERT_TRUE(callout);
    EXPECT_FALSE(callout->area.Overlaps(room));
    const auto leaders = hud->Leaders();
    ASSERT_EQ(leaders.size(), pieces);
    for (const Rect& piece : leaders) {
      EXPECT_FALSE(piece.Overlaps(room));
      EXPECT_TRUE(piece.Contains({at.x, piece.Center().y})) << "the line rises straight from the mark";
    }
    EXPECT_FLOAT_EQ(leaders.back().Max().y, callout->area.y) << "up to the words";
    const float start = offset == Vec2{} ? room.Max().y : at.y + frameTop;
    EXPECT_FLOAT_EQ(leaders.front().y, start);
  }
}

// A drone in view beside the arrowhead to one out of view: they keep off one another as two marks do. The mark's words
// keep off the arrowhead when the mark that it points to is the more important, as they would off its frame, and go
// up into a callout clear of it; the arrowhead's range keeps off the mark's words, staying by the arrowhead.
TEST(MarkerWords, AnArrowheadAndAMarksWordsKeepOffOneAnother) {
  TestGame game;
  const auto crowd = CrowdOfEnemies(game, GamePlayMode::Ground2Air_Drone_Wave, 2);
  ASSERT_TRUE(crowd);
  const auto& [hud, markers, middle] = *crowd;
  constexpr float LINE = 25, RING = 300;  // of a line of words; the arrowhead's ring
  const Vec2 way{-1, 0}, base = middle + way * RING;
  const Rect arrowhead = Rect::FromCorners(base - Vec2{20, 18}, base + Vec2{2, 18});  // tip, wings and stroke
  const auto nameLine = [&](const GeneralHUD::Marker& marker, Vec2 at) {
    const float gap = marker.style->radius * marker.style->ScaleAt(marker.distance) * hud->indicatorScale + 2;
    const float width = PaintedWidth(marker.unit->unitName);
    return Rect{at.x - width / 2, at.y + gap, width, LINE};
  };
  // Just right of the arrowhead and under it, so that its name runs across the arrowhead.
  const auto under = [&](const GeneralHUD::Marker& marker) {
    const Rect name = nameLine(marker, base);
    return base + Vec2{name.width / 2 - 10, base.y - name.y - LINE / 2};
  };
  const auto rangeOfArrowhead = [&](const GeneralHUD::Marker& pointed) {
    const float width = PaintedWidth("123m");
    const Vec2 at = hud->PointerWordsAt(base, way, width, pointed.target.Get());
    EXPECT_LT(Distance(at, base), 110) << "by its arrowhead";
    return Rect{at.x - width / 2, at.y - LINE / 2, width, LINE};
  };

  {
    SCOPED_TRACE("the arrowhead's mark the more important");
    const auto& [pointed, seen] = std::tie(markers[0], markers[1]);
    const Vec2 at = under(seen);
    ASSERT_TRUE(nameLine(seen, at).Overlaps(arrowhead));
    hud->BeginLabels();
    hud->MarkPointerFrame(pointed, base, way);
    hud->MarkFrame(seen, at);
    EXPECT_FALSE(hud->PlaceWords(seen, at));
    const auto callout = hud->PlaceCallout(seen, at);
    ASSERT_TRUE(callout);
    EXPECT_FALSE(callout->area.Overlaps(arrowhead));
    EXPECT_FALSE(rangeOfArrowhead(pointed).Overlaps(callout->area));
  }
  {
    SCOPED_TRACE("the mark in view the more important");
    const auto& [seen, pointed] = std::tie(markers[0], markers[1]);
    const Vec2 at = under(seen);
    hud->BeginLabels();
    hud->MarkFrame(seen, at);
    hud->MarkPointerFrame(pointed, base, way);
    ASSERT_TRUE(hud->PlaceWords(seen, at)) << "the most important marker is always labelled";
    const Rect range = rangeOfArrowhead(pointed);
    const Rect byArrowhead{base.x + 44 - range.width / 2, base.y - LINE / 2, range.width, LINE};
    ASSERT_TRUE(byArrowhead.Overlaps(nameLine(seen, at))) << "where the range would stand";
    EXPECT_FALSE(range.Overlaps(nameLine(seen, at)));
  }
}

/// Where the crosshair paints, as the corners of its triangles, in the space of `hud`.
std::vector<Vec2> PaintedCrosshair(Crosshair& cross, GeneralHUD& hud) {
  PaintList list;
  DrawList draws;
  list.Begin(draws, {});
  Painter painter(list);
  cross.Paint(painter);
  list.Flush();
  std::vector<Vec2> corners;
  for (const Vertex& vertex : draws.Vertices())
    corners.push_back(
        UiRect::Of(hud.Node()).ScreenToLocal(UiRect::Of(cross.Node()).LocalToScreen(vertex.position.XY())));
  return corners;
}

// The room kept about the sight is the square that the gunship's crosshair fills, to the ends of its arms. No mark's
// words lie over it: a mark whose name would lie over an arm goes without its words, and is called out clear of the
// crosshair instead; one just off the end of an arm keeps them. The words refused still hold their room against those
// of a less important mark, which would read as the first one's.
TEST(MarkerWords, KeepOffTheCrosshairsArms) {
  TestGame game;
  const auto crowd = CrowdOfEnemies(game, GamePlayMode::AC130_Operation, 2);
  ASSERT_TRUE(crowd);
  const auto& [hud, markers, middle] = *crowd;
  const auto cross = StageUI::Instance->crossHair;
  ASSERT_TRUE(cross && cross->Place());
  hud->ListPanels();
  const Rect room = hud->SightRoom();
  const auto painted = PaintedCrosshair(*cross, *hud);
  ASSERT_FALSE(painted.empty());
  constexpr float SMOOTHING = 1;  // the strip over which an edge fades out: a pixel
  const Rect held = Rect::FromCorners(room.Min() - Vec2{SMOOTHING, SMOOTHING}, room.Max() + Vec2{SMOOTHING, SMOOTHING});
  for (const Vec2 corner : painted) EXPECT_TRUE(held.Contains(corner)) << corner.x << ", " << corner.y;
  const auto [left, right] = std::ranges::minmax(painted, {}, &Vec2::x);
  EXPECT_NEAR(right.x - left.x, room.width, 2 * SMOOTHING) << "the room is as wide as the crosshair";

  // Frames as small as those of the column far under the guns, whose words come near the crosshair.
  const GeneralHUD::Marker& marker = markers[0];
  const float frameRadius = marker.style->radius * marker.style->ScaleAt(marker.distance);
  hud->indicatorScale = (room.height / 4 - 2) / frameRadius;
  const float gap = room.height / 4, half = room.width / 2;
  const float nameWidth = hud->WordsWidth(marker.unit->unitName);
  constexpr float WIDEST_HALF_LINE = 120;  // "12.5km  1234km/h"
  struct Case {
    const char* where;
    Vec2 offset;  // of the mark from the sight
    bool labelled;
  };
  for (const auto& [where, offset, labelled] : {
           Case{"under the crosshair", {0, 0}, false},
           Case{"a little under it, its name over the lower arm", {0, -half - gap}, false},
           Case{"beside it, its name over the end of an arm", {half - 2 + nameWidth / 2, 0}, false},
           Case{"beside it, just off the end of the arm", {half + 2 + WIDEST_HALF_LINE, 0}, true},
           Case{"well under it", {0, -half - gap - 30}, true},
       }) {
    SCOPED_TRACE(where);
    const Vec2 at = hud->Sight() + offset;
    hud->BeginLabels();
    const auto words = hud->PlaceWords(marker, at);
    EXPECT_EQ(words.has_value(), labelled);
    if (words) continue;
    const auto callout = hud->PlaceCallout(marker, at);
    ASSERT_TRUE(callout) << "the mark is called out";
    EXPECT_FALSE(callout->area.Overlaps(room));
  }

  // A second mark just under the first, its name clear of the crosshair.
  const GeneralHUD::Marker& lesser = markers[1];
  const float lesserGap = lesser.style->radius * lesser.style->ScaleAt(lesser.distance) * hud->indicatorScale + 2;
  const Vec2 under = hud->Sight() + Vec2{0, -half - gap}, below = hud->Sight() + Vec2{0, -half - lesserGap - 30};
  hud->BeginLabels();
  EXPECT_TRUE(hud->PlaceWords(lesser, below)) << "alone";
  hud->BeginLabels();
  EXPECT_FALSE(hud->PlaceWords(marker, under));
  EXPECT_FALSE(hud->PlaceWords(lesser, below)) << "where the first mark's words would be";
}

// A mark behind, wandering either side of the tail from frame to frame, keeps the arrowhead on one edge: only a mark
// clearly off the other side moves it there. In front it follows the mark's side at once.
TEST(MarkerPointer, AMarkAboutDeadAsternKeepsItsSide) {
  struct Step {
    Vec3 local;  // in the camera's space, metres
    float side;  // that the arrowhead takes
  };
  float side = 0;
  for (const auto& [local, expected] : {
           Step{{-300, 0, -3000}, -1},                             // first seen, a little left of the tail
           Step{{40, 0, -3000}, -1},                               // then a little right
           Step{{-25, 10, -3000}, -1}, Step{{500, 0, -3000}, -1},  // still inside the cone about the tail
           Step{{700, 0, -3000}, 1},                               // clearly right
           Step{{-200, 0, -3000}, 1},                              // and back across the tail
           Step{{-900, 0, -3000}, -1},                             // clearly left
           Step{{50, 0, 3000}, 1},                                 // ahead, right of the nose
       }) {
    const Vec2 way = GeneralHUD::PointerWay(local, side, false);
    EXPECT_EQ(side, expected) << local.x << " " << local.z;
    EXPECT_EQ(Sign(way.x), expected) << local.x << " " << local.z;
    EXPECT_NEAR(way.Length(), 1, 1e-4f);
  }
  side = 0;
  EXPECT_EQ(Sign(GeneralHUD::PointerWay({30, 0, -3000}, side, false).x), 1) << "a new mark takes the nearer turn";
}

// A jet turns by rolling and pulling. Its arrowhead to a bandit behind points where the bandit lies about the nose, so
// that rolling toward it brings it round to the top, where a pull meets the bandit: it never stays on the side the
// jet is rolling to. Dead astern, where any way is as short, it asks for the pull.
TEST(MarkerPointer, AJetRolledTowardAMarkBehindFindsItOverhead) {
  const Vec3 eye{0, 1000, 0}, behindLeft = eye + Vec3{-1000, 0, -3000};
  float side = 0;
  for (const float roll : {0.0f, 30.0f, 60.0f, 90.0f}) {
    // Rolled left by `roll`: the right wing rises.
    const Vec3 right{CosDeg(roll), SinDeg(roll), 0};
    const Vec2 way = GeneralHUD::PointerWay(GeneralHUD::PointerLocal(eye, Vec3::FORWARD, right, behindLeft, true), side,
                                            /*flying=*/true);
    EXPECT_NEAR(Atan2Deg(way.y, -way.x), roll, 4) << "rolled " << roll << ": the arrowhead turns with the roll";
  }
  for (const auto& [local, expected] : {
           std::pair{Vec3{0, 0, -3000}, Vec2{0, 1}},      // dead astern: pull
           std::pair{Vec3{0, 300, -3000}, Vec2{0, 1}},    // above the tail
           std::pair{Vec3{0, -600, -3000}, Vec2{0, -1}},  // well below it
           std::pair{Vec3{400, 0, 2000}, Vec2{1, 0}},     // ahead and to the right
       }) {
    float anySide = 0;
    const Vec2 way = GeneralHUD::PointerWay(local, anySide, true);
    EXPECT_LT(Distance(way, expected), 0.05f) << local.x << " " << local.y << " " << local.z;
  }
}

// On foot or at a turret the view turns about the vertical and tilts, and cannot tilt past straight up. Tilted
// steeply up, a mark on the horizon behind must be pointed to down and round, as the view can reach it, not up over
// the top. A level view, and a rolled one or one upside down (an aircraft's), point as the camera sees the mark.
TEST(MarkerPointer, PointsAnUprightViewTheWayItCanTurn) {
  const Vec3 eye{0, 2, 0};
  const auto tilted = [](float pitch) { return Vec3{0, SinDeg(pitch), CosDeg(pitch)}; };
  const Vec3 behindLeft{-80, 2, -80}, aheadRight{100, 30, 400};
  // A view on a slope, its right risen by `rise` degrees, tilted by about `pitch`.
  const auto leaning = [](float rise) { return Vec3{CosDeg(rise), SinDeg(rise), 0}; };
  const auto leaningForward = [&](float pitch, float rise) {
    const Vec3 right = leaning(rise), forward = tilted(pitch);
    return (forward - right * Dot(forward, right)).Normalized();
  };
  struct Case {
    const char* view;
    Vec3 forward, right, target;
    float x, y;  // the signs the arrowhead must take
  };
  for (const auto& [view, forward, right, target, x, y] : {
           Case{"tilted up, mark behind", tilted(80), Vec3::RIGHT, behindLeft, -1, -1},
           Case{"tilted up, mark ahead", tilted(80), Vec3::RIGHT, aheadRight, 1, -1},
           Case{"tilted down, mark behind", tilted(-75), Vec3::RIGHT, behindLeft, -1, 1},
           Case{"level, mark ahead above", tilted(0), Vec3::RIGHT, aheadRight, 1, 1},
           Case{"upside down, mark ahead above", tilted(0), -Vec3::RIGHT, aheadRight, -1, -1},
           Case{"tilted up on a slope, mark behind", leaningForward(80, 2), leaning(2), behindLeft, -1, -1},
           Case{"tilted up on a steeper slope, mark behind", leaningForward(80, 6), leaning(6), behindLeft, -1, -1},
           Case{"tilted down on a slope, mark behind", leaningForward(-75, 2), leaning(2), behindLeft, -1, 1},
           Case{"level on a slope, mark ahead above", leaningForward(0, 3), leaning(3), aheadRight, 1, 1},
       }) {
    float side = 0;
    const Vec2 way = GeneralHUD::PointerWay(GeneralHUD::PointerLocal(eye, forward, right, target, false), side, false);
    EXPECT_EQ(Sign(way.x), x) << view;
    EXPECT_EQ(Sign(way.y), y) << view;
  }
  // As the ground under a view tilted far up or down leans by a degree or two, the arrowhead barely moves.
  for (const float pitch : {80.0f, -75.0f}) {
    float side = 0;
    Vec2 last;
    for (float rise = 0; rise <= 4; rise += 0.25f) {
      const Vec2 way = GeneralHUD::PointerWay(
          GeneralHUD::PointerLocal(eye, leaningForward(pitch, rise), leaning(rise), behindLeft, false), side, false);
      if (rise > 0) EXPECT_LT(Distance(way, last), 0.05f) << "tilted " << pitch << ", leaning " << rise;
      last = way;
    }
  }
  // A level view sees the mark as its camera does; so does a view rolled on its side, whatever its tilt.
  const Vec3 level = GeneralHUD::PointerLocal(eye, Vec3::FORWARD, Vec3::RIGHT, aheadRight, false);
  EXPECT_NEAR(Distance(level, aheadRight - eye), 0, 1e-3f);
  const Vec3 to = behindLeft - eye;
  for (const auto& [forward, right] : {std::pair{tilted(60), tilted(-30)},      // rolled onto its left side
                                       std::pair{tilted(20), -Vec3::RIGHT}}) {  // upside down, nose up
    const Vec3 rolled = GeneralHUD::PointerLocal(eye, forward, right, behindLeft, false);
    EXPECT_NEAR(Distance(rolled, Vec3{Dot(to, right), Dot(to, Cross(forward, right)), Dot(to, forward)}), 0, 1e-3f);
  }
  // An aircraft climbing steeply is pointed the same way with its wings level as with them a little rolled.
  const Vec3 climb = tilted(60), wingsUp = Cross(climb, Vec3::RIGHT);
  float levelSide = 0, rolledSide = 0;
  const Vec2 wingsLevel =
      GeneralHUD::PointerWay(GeneralHUD::PointerLocal(eye, climb, Vec3::RIGHT, behindLeft, true), levelSide, true);
  const Vec2 wingsRolled = GeneralHUD::PointerWay(
      GeneralHUD::PointerLocal(eye, climb, Vec3::RIGHT * CosDeg(5) + wingsUp * SinDeg(5), behindLeft, true), rolledSide,
      true);
  EXPECT_EQ(Sign(wingsLevel.y), Sign(wingsRolled.y)) << "a jet climbing with a mark behind";

  // The view is an aircraft's when the player flies one, or when the camera follows one, as a spectator's may.
  using Type = std::optional<UnitType>;
  for (const auto& [own, followed, flying] : {
           std::tuple{Type(UnitType::Air), Type(UnitType::Air), true},
           std::tuple{Type(), Type(UnitType::Air), true},
           std::tuple{Type(), Type(UnitType::Heli), true},
           std::tuple{Type(UnitType::Ground), Type(UnitType::FPVDrone), true},
           std::tuple{Type(UnitType::Ground), Type(UnitType::Ground), false},
           std::tuple{Type(), Type(UnitType::Character), false},
           std::tuple{Type(), Type(), false},
       }) {
    EXPECT_EQ(GeneralHUD::IsFlyingView(own, followed), flying)
        << (own ? EnumName(*own) : "none") << " following " << (followed ? EnumName(*followed) : "none");
  }
}

std::vector<Ref<IUnit>> LivingEnemies() {
  std::vector<Ref<IUnit>> enemies;
  for (const auto unit : Stage::Instance->AllUnits())
    if (unit && unit->IsAlive() && unit->team != TestGame::PlayerUnit()->team) enemies.push_back(unit);
  return enemies;
}

/// The arrowheads once the markers are painted.
std::span<const GeneralHUD::Arrowhead> PaintedArrowheads(GeneralHUD& hud) {
  PaintList list;
  DrawList draws;
  list.Begin(draws, {});
  Painter painter(list);
  hud.Paint(painter);
  list.Flush();
  return hud.Arrowheads();
}

/// Whether an arrowhead points to `unit` once the markers are painted.
bool PaintedArrowheadTo(GeneralHUD& hud, const IUnit& unit) {
  return std::ranges::any_of(PaintedArrowheads(hud), [&](const auto& it) { return it.target.Get() == &unit.Node(); });
}

/// Moves the unit of `marker` so that its mark stands at `local` in the HUD's space, as far away as it was.
void ShowMarkAt(const GeneralHUD& hud, const GeneralHUD::Marker& marker, Vec2 local) {
  const Ray ray = Camera::Main()->ScreenPointToRay(ScreenSpace{}.ToScreen(hud.Node(), local));
  const Vec3 aimed = ray.At(marker.distance);
  marker.unit->Node().SetPosition(marker.unit->Position() + aimed - marker.unit->AimPoint());
}

// A mark whose frame would lie across the words of the wave's line at the top counts as out of view, as one under a
// display does: the line stays legible and the arrowhead points up to the mark. Clear of the line its frame is shown.
TEST(MarkerPointer, StandsForAMarkWhoseFrameWouldCrossTheWavesLine) {
  TestGame game;
  const auto hud = HudWithMarkers(game, GamePlayMode::Ground2Air_Drone_Wave, 1);
  ASSERT_TRUE(hud);
  hud->ListPanels();
  ASSERT_EQ(hud->StatusLines().size(), 1u);
  const Rect line = hud->StatusLines().front();
  const GeneralHUD::Marker marker = hud->Markers().front();
  ASSERT_TRUE(marker.enemy && marker.unit);
  for (const auto& [across, under, pointed] :
       {std::tuple{0.0f, 4.0f, true}, std::tuple{0.45f, 4.0f, true}, std::tuple{0.0f, 160.0f, false}}) {
    ShowMarkAt(*hud, marker, {line.Center().x + across * line.width, line.y - under});
    EXPECT_EQ(PaintedArrowheadTo(*hud, *marker.unit), pointed)
        << across << " across the line, " << under << " under it";
  }
}

// A drone high ahead, its mark just under the status strip, would draw its frame across the strip's band, at the
// interface's own size and at a larger one that makes the strip taller: it counts as out of view, and the arrowhead
// points up to it. Clear of the strip its frame is shown.
TEST(MarkerPointer, StandsForAMarkWhoseFrameWouldReachIntoTheStatusStrip) {
  TestGame game;
  const auto hud = HudWithMarkers(game, GamePlayMode::DroneDefense, 1);
  ASSERT_TRUE(hud);
  const GeneralHUD::Marker marker = hud->Markers().front();
  ASSERT_TRUE(marker.enemy && marker.unit);
  const Vec2 middle = UiRect::Of(hud->Node()).LocalRect().Center();
  for (const float size : {GameSettings::DefaultUIScale(), 1.3f}) {
    GameSettings::Instance().optionUIScale.Set(size);
    game.Step(int(0.3f * 60));  // the strip takes its height
    Layout::Flush();
    hud->ListPanels();
    const auto strip = hud->StatusStrip();
    ASSERT_TRUE(strip) << "the soldier's weapons are on the strip";
    // Away from the lines of the waves in the middle.
    const float aside = middle.x - 500;
    for (const auto& [under, pointed] : {std::pair{16.0f, true}, std::pair{100.0f, false}}) {
      ShowMarkAt(*hud, marker, {aside, strip->y - under});
      EXPECT_EQ(PaintedArrowheadTo(*hud, *marker.unit), pointed)
          << under << " under the strip, interface size " << size;
    }
  }
}

// Eight enemies in a column high over the soldier, all out of view about one way: their arrowheads stand in a row up
// the screen, and the row closes up to end short of the status strip instead of running into it.
TEST(MarkerPointer, ARowOfArrowheadsUpTheScreenStopsShortOfTheStatusStrip) {
  TestGame game;
  const auto hud = HudWithMarkers(game, GamePlayMode::DroneDefense, 1);
  ASSERT_TRUE(hud);
  for (const auto enemy : LivingEnemies()) enemy->Dead(nullptr);
  const Vec3 eye = Camera::Main()->Position();
  const Vec3 ahead = Vec3{Camera::Main()->Node().Forward().x, 0, Camera::Main()->Node().Forward().z}.Normalized();
  AimAlong(CameraManager::Instance->CurrentVirtualCamera(), ahead);
  game.Step(int(0.3f * 60));
  const Vec3 high = (ahead * CosDeg(75) + Vec3::UP * SinDeg(75)).Normalized();
  for (int i = 0; i < 8; ++i) game.SpawnUnit("t-72", eye + high * (400 + 60 * static_cast<float>(i)));
  game.Step(int(0.3f * 60));
  Layout::Flush();
  hud->ListPanels();
  const float top = hud->TopRoom().y;

  const auto arrowheads = PaintedArrowheads(*hud);
  ASSERT_EQ(arrowheads.size(), 8u);
  for (std::size_t i = 0; i < arrowheads.size(); ++i) {
    EXPECT_GT(arrowheads[i].way.y, 0.99f) << "arrowhead " << i << " points up";
    EXPECT_LE(arrowheads[i].base.y + 20, top) << "arrowhead " << i << " reaches into the status strip";
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_GT(Distance(arrowheads[i].base, arrowheads[j].base), 8) << "arrowheads " << j << " and " << i;
  }
}

// From a jet, enemies straight over the view, one alone and then three together: their arrowheads point up, and the
// row comes in short of the head-up display's heading tape instead of lying across its figures.
TEST(MarkerPointer, ArrowheadsUpTheScreenKeepOffTheHeadingTape) {
  TestGame game;
  const auto hud = HudWithMarkers(game, GamePlayMode::Air2AirBattle, 1);
  ASSERT_TRUE(hud);
  TestGame::MakeLasting(*TestGame::PlayerUnit());
  for (const auto enemy : LivingEnemies()) enemy->Dead(nullptr);
  for (const int count : {1, 3}) {
    SCOPED_TRACE(count);
    const SceneObject& eye = Camera::Main()->Node();
    const Vec3 over = Cross(eye.Forward(), eye.Right());
    for (int i = static_cast<int>(LivingEnemies().size()); i < count; ++i)
      game.SpawnUnit("t-72", eye.Position() + over * (600 + 60 * static_cast<float>(i)));
    game.Step(int(0.3f * 60));  // the markers are listed again
    Layout::Flush();
    hud->ListPanels();
    const auto band = hud->HeadingBand();
    ASSERT_TRUE(band) << "the head-up display shows its tape";

    const auto arrowheads = PaintedArrowheads(*hud);
    ASSERT_EQ(arrowheads.size(), static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < arrowheads.size(); ++i) {
      const Vec2 base = arrowheads[i].base;
      EXPECT_GT(arrowheads[i].way.y, 0.99f) << "arrowhead " << i << " points up";
      EXPECT_FALSE(Rect::FromCorners(base - Vec2{20, 20}, base + Vec2{20, 20}).Overlaps(*band))
          << "arrowhead " << i << " lies across the heading tape";
      EXPECT_FALSE(hud->SightRoom().Contains(base)) << "arrowhead " << i;
      for (std::size_t j = 0; j < i; ++j)
        EXPECT_GT(Distance(arrowheads[i].base, arrowheads[j].base), 8) << "arrowheads " << j << " and " << i;
    }
  }
}

// A row of arrowheads stands at its usual distance, closing up within its reach, unless it would lie across words; then
// just outside them or just inside, whichever is nearer and clear of the rest; where none is, where it would be.
TEST(MarkerPointer, ARowMovesAsideOffTheWordsInItsWay) {
  using Place = GeneralHUD::RowPlace;
  struct Case {
    std::vector<Vec2> blocked;
    float reach;
    std::size_t rows;
    Place expected;
  };
  for (const auto& [blocked, reach, rows, expected] : {
           Case{{}, 500, 2, {300, 26}}, Case{{}, 320, 2, {300, 10}},  // closes up short of the strip
           Case{{{100, 200}}, 500, 2, {300, 26}},                     // words nearer the middle are no matter
           Case{{{280, 330}}, 500, 1, {330, 26}},                     // outside the tape, the nearer
           Case{{{280, 330}, {340, 400}}, 500, 1, {254, 26}},         // no room between the tape and the line over it
           Case{{{280, 330}}, 500, 3, {330, 26}},
           Case{{{280, 330}}, 350, 2, {228, 26}},  // no room outside: inside, at full steps
           Case{{{0, 1000}}, 500, 2, {300, 26}},   // nowhere: where it would be
       }) {
    const Place place = GeneralHUD::PlaceRow(blocked, reach, rows);
    EXPECT_NEAR(place.start, expected.start, 0.01f) << blocked.size() << " in the way, reach " << reach;
    EXPECT_NEAR(place.step, expected.step, 0.01f) << blocked.size() << " in the way, reach " << reach;
  }
}

// Once the player's waves have grown, the third of the drone defence comes from both sides at once. Facing one group,
// the soldier is shown the way to each drone of the other, the nearest first, and no two arrowheads lie on one another;
// once all that are left are in view, no arrowhead is shown.
TEST(MarkerPointer, ShowsTheWayToEveryEnemyOutOfViewWhileOthersAreInView) {
  TestGame game;
  game.Boot();
  Velkor::SetPlayCount(5);
  game.StartMatch({.mode = GamePlayMode::DroneDefense});
  TestGame::MakeLasting(*TestGame::PlayerUnit());
  for (int wave = 1; wave < 3; ++wave) {
    ASSERT_TRUE(game.RunUntil([] { return !LivingEnemies().empty(); }, 30)) << "wave " << wave;
    for (const auto drone : LivingEnemies()) drone->Dead(nullptr);
  }
  ASSERT_TRUE(game.RunUntil([] { return LivingEnemies().size() >= 2; }, 30)) << "the third wave";
  const auto hud = StageUI::PlayerSeat()->generalHUD->GetComponent<GeneralHUD>();
  const auto inView = [&](Ref<IUnit> unit) {
    const auto at = HudPaint::Project(hud->Node(), unit->AimPoint());
    return at && UiRect::Of(hud->Node()).LocalRect().Contains(*at);
  };
  const auto face = [&](Ref<IUnit> unit) {
    AimAlong(CameraManager::Instance->CurrentVirtualCamera(), unit->AimPoint() - Camera::Main()->Position());
    game.Step(int(0.3f * 60));  // the camera swings round, and the markers are listed again
    Layout::Flush();
  };
  face(TestGame::NearestEnemy());
  const auto drones = LivingEnemies();
  std::vector<Ref<IUnit>> beyond;
  std::ranges::copy_if(drones, std::back_inserter(beyond), [&](Ref<IUnit> drone) { return !inView(drone); });
  ASSERT_FALSE(beyond.empty()) << "one group lies off the screen";
  ASSERT_TRUE(std::ranges::any_of(drones, inView));
  const Vec3 eye = Camera::Main()->Position();
  std::ranges::sort(beyond, {}, [&](Ref<IUnit> drone) { return DistanceSquared(drone->Position(), eye); });

  // Two of them close together, about the same way from the soldier: their arrowheads stand one outside the other.
  if (beyond.size() < 2) beyond.push_back(*std::ranges::find_if(drones, inView));
  const Vec3 own = TestGame::PlayerUnit()->Position();
  beyond[1]->Node().SetPosition(beyond[0]->Position() + (beyond[0]->Position() - own).Normalized() * 30);
  game.Step(int(0.3f * 60));  // the markers are listed again
  std::ranges::sort(beyond, {}, [&](Ref<IUnit> drone) { return DistanceSquared(drone->Position(), eye); });

  const auto arrowheads = PaintedArrowheads(*hud);
  std::vector<const SceneObject*> pointed, expected;
  for (const auto& arrowhead : arrowheads) pointed.push_back(arrowhead.target.Get());
  for (const auto& drone : beyond) expected.push_back(&drone->Node());
  EXPECT_EQ(pointed, expected) << "one arrowhead a drone out of view, the nearest first";
  ASSERT_GE(arrowheads.size(), 2u);
  EXPECT_TRUE(arrowheads[0].range);
  EXPECT_FALSE(arrowheads[1].range) << "the arrowhead outside another writes no range over it";
  for (std::size_t i = 0; i < arrowheads.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_GT(Distance(arrowheads[i].base, arrowheads[j].base), 20) << "arrowheads " << j << " and " << i;
  }

  for (const auto drone : beyond) drone->Dead(nullptr);
  game.Step(int(0.3f * 60));
  ASSERT_FALSE(LivingEnemies().empty());
  EXPECT_TRUE(PaintedArrowheads(*hud).empty()) << "every drone left is in view";
}

}  // namespace
}  // namespace velkor
