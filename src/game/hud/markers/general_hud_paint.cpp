#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <optional>
#include <ranges>
#include <span>

#include "engine/base/enum_names.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/text/shaping.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "game/core/runtime/unit.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/common/hud_paint.h"
#include "game/hud/common/hud_text.h"
#include "game/hud/drone/fpv_drone_osd.h"
#include "game/hud/instruments/gauges.h"
#include "game/hud/instruments/hud_advanced_script.h"
#include "game/hud/markers/general_hud.h"
#include "game/hud/sights/sight_reticles.h"
#include "game/hud/stage/crosshair.h"
#include "game/hud/stage/kill_feed.h"
#include "game/hud/stage/small_readouts.h"
#include "game/hud/stage/stage_ui.h"
#include "game/hud/stage/unit_status_text.h"
#include "game/hud/tactical/tactical_display_slots.h"
#include "game/mission/api/mission_api.h"
#include "game/mission/mission_world.h"
#include "game/weapons/player.h"
#include "game/weapons/sensors/laser_designator.h"

namespace velkor {
namespace {

constexpr float LABEL_SIZE = 20;
constexpr float LABEL_LINE = LABEL_SIZE * 1.25f;  ///< how tall a line of its words is painted
constexpr float LABEL_MARGIN = 4;                 ///< kept between the words of two markers
constexpr Vec2 LABEL_ROOM{112, 80};               ///< claimed at the least, so that a crowd of small marks thins out
constexpr std::size_t MEASURED_KEPT = 64;
constexpr float LABEL_HALF_WIDTH = 120;      ///< of the widest line, "12.5km  1234km/h"
constexpr float STRIP_ROOM = 84;             ///< along the top at the least, where the status strip has its own words
constexpr float POINTER_RADIUS = 300;        ///< from the middle of the screen
constexpr float POINTER_STEP = 26;           ///< outward, for each arrowhead inside that points about the same way
constexpr float POINTER_CLOSE_STEP = 12;     ///< the least step of a row that moves aside to fit between words
constexpr float POINTER_MARGIN = 8;          ///< kept between an arrowhead and the words it moves aside from
constexpr float POINTER_LEAST_RADIUS = 120;  ///< that a row moved in short of words keeps from the middle
constexpr float POINTER_SAME_WAY = 0.99f;    ///< the least cosine between two ways that are about the same: 8 degrees
constexpr std::size_t POINTERS_SHOWN = 8;    ///< at the most
constexpr float CALLOUT_RISE = 10;           ///< from the top of a mark to its callout's lowest step
constexpr int CALLOUT_STEPS = 5;
constexpr float LEADER_WIDTH = 1.5f;
constexpr float CHEVRON_HALF_WIDTH = 16;  ///< of the arrowhead, across the way it points
constexpr float CHEVRON_REACH = 18;       ///< of its tip, along that way
constexpr float CHEVRON_THICKNESS = 4;

Vec3 MarkedPoint(const GeneralHUD::Marker& marker) {
  return marker.unit ? marker.unit->AimPoint() : marker.target->Position();
}

/// Whether the object and all that lie between it and `top`, which is above it, are switched on.
bool IsShownUnder(const SceneObject& object, const SceneObject& top) {
  for (const SceneObject* at = &object; at && at != &top; at = at->Parent().Get()) {
    if (!at->IsActiveSelf()) return false;
  }
  return true;
}

/// How far `words` must move sideways, the shorter way that keeps them on the screen, to leave `panel`: as at the edges
/// of the screen, they keep level with their mark.
float PushOut(const Rect& words, const Rect& panel, const Rect& screen) {
  constexpr float MARGIN = 2;
  const float left = panel.x - words.Max().x - MARGIN, right = panel.Max().x - words.x + MARGIN;
  const bool leftFits = words.x + left >= screen.x, rightFits = words.Max().x + right <= screen.Max().x;
  if (leftFits != rightFits) return leftFits ? left : right;
  return -left < right ? left : right;
}

/// The shortest move that takes `words` off `readout`, up, down or sideways but never away from the middle of the
/// screen, which lies `toMiddle` from them: words by the edge of the screen are moved in, and words under a band along
/// the top come down under it.
Vec2 StepOut(const Rect& words, const Rect& readout, Vec2 toMiddle, float margin) {
  const Vec2 steps[] = {{readout.Max().x - words.x + margin, 0},
                        {readout.x - words.Max().x - margin, 0},
                        {0, readout.Max().y - words.y + margin},
                        {0, readout.y - words.Max().y - margin}};
  Vec2 best;
  float shortest = INF;
  for (const Vec2 step : steps) {
    if (Dot(step, toMiddle) < 0 || step.Length() >= shortest) continue;
    best = step;
    shortest = step.Length();
  }
  return best;
}

/// A callout's line, `leader`, less what crosses `sight`, the room kept about the crosshair: the piece under the room
/// and the piece over it, either of them empty. So the line of a mark under the crosshair starts at the top of the
/// room, and one that would rise through it breaks off across it.
std::array<Rect, 2> LeaderPieces(const Rect& leader, const Rect& sight) {
  if (leader.Max().x <= sight.x || sight.Max().x <= leader.x) return {leader, Rect{}};
  const float under = Min(leader.Max().y, sight.y), over = Max(leader.y, sight.Max().y);
  return {Rect{leader.x, leader.y, leader.width, Max(under - leader.y, 0)},
          Rect{leader.x, over, leader.width, Max(leader.Max().y - over, 0)}};
}

bool IsEmpty(const Rect& area) { return area.width <= 0 || area.height <= 0; }

/// The arrowhead's corners, its tip toward `way` from `base`.
std::array<Vec2, 3> ChevronAt(Vec2 base, Vec2 way) {
  const Vec2 side{-way.y, way.x};
  return {base + side * CHEVRON_HALF_WIDTH, base + way * CHEVRON_REACH, base - side * CHEVRON_HALF_WIDTH};
}

/// The square that the arrowhead at `base` pointing `way` takes, its stroke included.
Rect ChevronBounds(Vec2 base, Vec2 way) {
  const auto corners = ChevronAt(base, way);
  Vec2 low = corners[0], high = corners[0];
  for (const Vec2 corner : corners) {
    low = Min(low, corner);
    high = Max(high, corner);
  }
  const Vec2 stroke{CHEVRON_THICKNESS / 2, CHEVRON_THICKNESS / 2};
  return Rect::FromCorners(low - stroke, high + stroke);
}

/// Between which distances from `middle` an arrowhead pointing `way` would lie across `band`: none if at none.
std::optional<Vec2> RadiiAcross(const Rect& band, Vec2 middle, Vec2 way) {
  const Rect chevron = ChevronBounds({}, way);
  Vec2 radii{0, INF};
  for (int axis = 0; axis < 2; ++axis) {
    // Along this axis the arrowhead overlaps the band while `way[axis]` times its distance lies between these.
    const float from = band.Min()[axis] - middle[axis] - chevron.Max()[axis];
    const float to = band.Max()[axis] - middle[axis] - chevron.Min()[axis];
    if (way[axis] == 0) {
      if (from >= 0 || to <= 0) return std::nullopt;
      continue;
    }
    const float a = from / way[axis], b = to / way[axis];
    radii = {Max(radii.x, Min(a, b)), Min(radii.y, Max(a, b))};
  }
  return radii.x < radii.y ? std::optional(radii) : std::nullopt;
}

}  // namespace

void GeneralHUD::Paint(Painter& painter) {
  const auto own = OwnUnit();
  if (!own) return;

  const Rect screen = GetRect().LocalRect();
  ListPanels();
  BeginLabels();
  // A mark whose frame would reach into the status strip could not be told from the strip's words, nor one under a
  // display or the kill feed from what they show, nor a line of the waves or of a mission script read across its frame:
  // it counts as out of view, and the arrowhead points to it instead.
  const Rect top = TopRoom();
  const auto placeOf = [&](const Marker& marker) {
    const auto at = marker.target ? HudPaint::Project(Node(), MarkedPoint(marker)) : std::nullopt;
    if (!at || !screen.Contains(*at)) return std::optional<Vec2>{};
    const Rect frame = FrameOf(marker, *at);
    const bool covered = frame.Max().y > top.y ||
                         std::ranges::any_of(_panels, [&](const Rect& panel) { return panel.Contains(*at); }) ||
                         std::ranges::any_of(_statusLines, [&](const Rect& line) { return line.Overlaps(frame); });
    return covered ? std::nullopt : at;
  };

  _places.clear();
  for (const Marker& marker : _markers) _places.push_back(placeOf(marker));
  // An arrowhead stands for its mark out of view: words keep off it as they would off the mark's frame.
  AimArrowheads();
  for (std::size_t i = 0, next = 0; i < _markers.size(); ++i) {
    if (const auto at = _places[i]) {
      MarkFrame(_markers[i], *at);
    } else if (next < _arrowheads.size() && _arrowheadMarkers[next] == i) {
      MarkPointerFrame(_markers[i], _arrowheads[next].base, _arrowheads[next].way);
      ++next;
    }
  }
  for (std::size_t i = _markers.size(); i-- > 0;) {
    if (const auto at = _places[i])
      _markers[i].style->PaintFrame(painter, *at, ScaleOf(_markers[i]), _markers[i].radarLock);
  }
  _crowded.clear();
  for (std::size_t i = 0; i < _markers.size(); ++i) {
    if (const auto at = _places[i]; at && !PaintLabels(painter, _markers[i], *at)) _crowded.emplace_back(i, *at);
  }
  std::ranges::sort(_crowded, std::greater{}, [](const auto& mark) { return mark.second.x; });
  for (const auto& [index, at] : _crowded) PaintCallout(painter, _markers[index], at);
  for (std::size_t i = 0; i < _arrowheads.size(); ++i)
    PaintArrowhead(painter, _arrowheads[i], _markers[_arrowheadMarkers[i]]);

  if (const auto player = Player::Instance; player && player->IsTracking() && player->TrackingTarget())
    PaintPoint(painter, trackingTarget, player->TrackingTarget()->AimPoint());
  if (_groundImpactPosition) PaintPoint(painter, groundImpact, *_groundImpactPosition);
  if (ScopeReticleOverlay::AnyVisible() || ScopeReticleOverlay::PlayerInScopeSeat()) return;
  if (const auto laser = LaserDesignator::LasingFor(own)) PaintPoint(painter, laserSpot, laser->spotPosition);
}

Rect GeneralHUD::TopRoom() const {
  const Rect screen = GetRect().LocalRect();
  const float height = Max(STRIP_ROOM, _statusStrip ? screen.Max().y - _statusStrip->y : 0);
  return {screen.x, screen.Max().y - height, screen.width, height};
}

void GeneralHUD::BeginLabels() {
  _labelRooms.assign({TopRoom()});
  _labelRooms.insert(_labelRooms.end(), _statusLines.begin(), _statusLines.end());
  _words.assign(_statusLines.begin(), _statusLines.end());
  _leaders.clear();
  _frames.clear();
}

Rect GeneralHUD::FrameOf(const Marker& marker, Vec2 at) const {
  const float half = marker.style->radius * ScaleOf(marker) + marker.style->thickness / 2;
  return Rect::FromCorners(at - Vec2{half, half}, at + Vec2{half, half});
}

void GeneralHUD::MarkFrame(const Marker& marker, Vec2 at) {
  _frames.emplace_back(marker.target.Get(), FrameOf(marker, at));
}

void GeneralHUD::MarkPointerFrame(const Marker& marker, Vec2 base, Vec2 way) {
  _frames.emplace_back(marker.target.Get(), ChevronBounds(base, way));
}

bool GeneralHUD::CoversFrame(const Rect& area, const SceneObject* target, bool onlyBefore) const {
  for (const auto& [marked, frame] : _frames) {
    if (marked == target) {
      if (onlyBefore) return false;
      continue;
    }
    if (frame.Overlaps(area)) return true;
  }
  return false;
}

std::string_view GeneralHUD::NameOf(const Marker& marker) {
  const auto unit = marker.unit;
  if (!unit || !marker.style->showsName) return {};
  return unit->unitName.empty() ? EnumName(unit->GetUnitType()) : std::string_view{unit->unitName};
}

void GeneralHUD::ComposeLine(const Marker& marker) {
  _text.clear();
  if (marker.style->showsDistance) AppendDistance(_text, marker.distance);
  if (marker.style->showsSpeed && marker.unit) {
    _text += "  ";
    AppendPaddedInt(_text, marker.speed * 3.6f);
    _text += "km/h";
  }
}

void GeneralHUD::ComposeCallout(const Marker& marker) {
  _text = NameOf(marker);
  _text += "  ";
  AppendDistance(_text, marker.distance);
}

float GeneralHUD::WordsWidth(std::string_view words) {
  if (words.empty()) return 0;
  if (const auto known = _measured.find(std::string{words}); known != _measured.end()) return known->second;
  if (_measured.size() >= MEASURED_KEPT) _measured.clear();
  float width = 0;
  for (const float advance : ShapeText(words, HudPaint::Lettering(LABEL_SIZE)).advances) width += advance;
  return _measured.emplace(std::string{words}, width).first->second;
}

std::optional<GeneralHUD::Words> GeneralHUD::PlaceWords(const Marker& marker, Vec2 at) {
  const MarkerStyle& style = *marker.style;
  if (!style.showsName && !style.showsDistance && !style.showsSpeed) return std::nullopt;
  // Near an edge of the screen or a panel the words move in, to be read whole.
  const Rect screen = GetRect().LocalRect();
  const float gap = style.radius * ScaleOf(marker) + 2;
  at.x = Clamp(at.x, screen.x + LABEL_HALF_WIDTH, screen.Max().x - LABEL_HALF_WIDTH);
  at = ClearOfPanels(at, style.showsName ? gap + LABEL_SIZE : 0, gap + LABEL_SIZE);

  // The room is where the words are painted, the name over the mark and the range under it: a mark whose words
  // would run into those of a more important one goes without.
  const std::string_view name = NameOf(marker);
  ComposeLine(marker);
  const float halfWidth = Max(WordsWidth(name), WordsWidth(_text)) / 2 + LABEL_MARGIN;
  const float reach = gap + LABEL_LINE + LABEL_MARGIN;
  const Vec2 half = Max(Vec2{halfWidth, reach}, LABEL_ROOM / 2);
  const auto line = [&](float width, float bottom) { return Rect{at.x - width / 2, bottom, width, LABEL_LINE}; };
  // Over the hint strip or the foot of the screen the range goes over the name, as it would be lost under the strip or
  // off the screen; and just over the sight, as it would cover the mark that the gunner's rounds are streaming to.
  const float rangeWidth = WordsWidth(_text);
  const float aboveName = name.empty() ? 0 : LABEL_LINE;
  const Rect under = line(rangeWidth, at.y - gap - LABEL_LINE);
  const Rect sight = SightRoom();
  const bool rangeAbove = under.y < screen.y || (_hintStrip && _hintStrip->Overlaps(under)) ||
                          (sight.Overlaps(under) && !sight.Overlaps(line(rangeWidth, at.y + gap + aboveName)));
  const float top = rangeAbove ? Max(half.y, gap + aboveName + LABEL_LINE + LABEL_MARGIN) : half.y;
  const Words words{at, Rect::FromCorners(at - half, at + Vec2{half.x, top}), rangeAbove};
  // Nor may they lie over the frame of a more important mark, which would then be hard to make out.
  const std::optional<Rect> nameLine = name.empty() ? std::nullopt : std::optional(line(WordsWidth(name), at.y + gap));
  const Rect rangeLine = line(rangeWidth, rangeAbove ? at.y + gap + aboveName : at.y - gap - LABEL_LINE);
  const auto coversFrame = [&](const Rect& words) { return CoversFrame(words, marker.target.Get(), true); };
  if ((nameLine && coversFrame(*nameLine)) || coversFrame(rangeLine)) return std::nullopt;
  if (!ClaimLabelRoom(words.area)) return std::nullopt;
  // Nor over the crosshair's arms: the mark is called out instead. Yet the room that its words claimed stays theirs, as
  // the words of a less important mark would stand there as if they were this one's.
  if ((nameLine && nameLine->Overlaps(sight)) || rangeLine.Overlaps(sight)) return std::nullopt;
  if (nameLine) _words.push_back(*nameLine);
  _words.push_back(rangeLine);
  return words;
}

std::optional<GeneralHUD::Words> GeneralHUD::PlaceCallout(const Marker& marker, Vec2 at) {
  if (!marker.enemy || NameOf(marker).empty()) return std::nullopt;
  ComposeCallout(marker);
  const Rect screen = GetRect().LocalRect();
  const float top = at.y + GapOf(marker), width = WordsWidth(_text) + 2 * LABEL_MARGIN;
  const auto blocks = [&](const Rect& area) {
    const auto overlaps = [&](const Rect& taken) { return taken.Overlaps(area); };
    return std::ranges::any_of(_words, overlaps) || std::ranges::any_of(_panels, overlaps);
  };
  // Its words keep off every other mark's frame as well, so that none is hidden under them, and off the square about
  // the sight, which they would hide as they would a frame.
  const Rect sight = SightRoom();
  const auto blocksWords = [&](const Rect& words) {
    return blocks(words) || words.Overlaps(sight) || CoversFrame(words, marker.target.Get(), false);
  };
  for (int step = 0; step < CALLOUT_STEPS; ++step) {
    const Rect words{at.x - LABEL_MARGIN, top + CALLOUT_RISE + LABEL_LINE * static_cast<float>(step), width,
                     LABEL_LINE};
    if (words.Max().x > screen.Max().x || words.Max().y > TopRoom().y) return std::nullopt;
    // Nor may the words run across the line of a callout placed before.
    if (blocksWords(words) || std::ranges::any_of(_leaders, [&](const Rect& line) { return line.Overlaps(words); }))
      continue;
    // The line is only tried on the step the words found: it holds every lower step's line, so that one crossing words
    // crosses them here as well, and a higher step would only lengthen it.
    const Rect leader{at.x - LEADER_WIDTH, top, 2 * LEADER_WIDTH, words.y - top};
    const auto cut = LeaderPieces(leader, sight);
    auto pieces = cut | std::views::filter(std::not_fn(IsEmpty));
    if (std::ranges::any_of(pieces, blocks)) return std::nullopt;
    _words.push_back(words);
    std::ranges::copy(pieces, std::back_inserter(_leaders));
    _labelRooms.push_back(words);
    return Words{at, words};
  }
  return std::nullopt;
}

bool GeneralHUD::PaintLabels(Painter& painter, const Marker& marker, Vec2 at) {
  const MarkerStyle& style = *marker.style;
  if (!style.showsName && !style.showsDistance && !style.showsSpeed) return true;
  const auto words = PlaceWords(marker, at);
  if (!words) return false;
  const Vec2 gap{0, GapOf(marker)};
  const Color ink = Lerp(style.GetColor(), Color::WHITE, 0.55f);
  if (const std::string_view name = NameOf(marker); !name.empty())
    painter.Label(name, words->at + gap, HudPaint::Lettering(LABEL_SIZE, Align::Bottom), ink);
  ComposeLine(marker);
  if (words->rangeAbove) {
    const Vec2 overName{0, NameOf(marker).empty() ? 0 : LABEL_LINE};
    painter.Label(_text, words->at + gap + overName, HudPaint::Lettering(LABEL_SIZE, Align::Bottom), ink);
  } else {
    painter.Label(_text, words->at - gap, HudPaint::Lettering(LABEL_SIZE, Align::Top), ink);
  }
  return true;
}

void GeneralHUD::PaintCallout(Painter& painter, const Marker& marker, Vec2 at) {
  const std::size_t leadersBefore = _leaders.size();
  const auto words = PlaceCallout(marker, at);
  if (!words) return;
  const Color ink = Lerp(marker.style->GetColor(), Color::WHITE, 0.55f);
  for (const Rect& piece : std::span(_leaders).subspan(leadersBefore))
    HudPaint::Line(painter, {at.x, piece.y}, {at.x, piece.Max().y}, {ink.WithAlpha(0.7f), LEADER_WIDTH});
  painter.Label(_text, {words->area.x + LABEL_MARGIN, words->area.y},
                HudPaint::Lettering(LABEL_SIZE, Align::BottomLeft), ink);
}

void GeneralHUD::ListPanels() {
  _panels.clear();
  const auto stage = StageUI::Instance;
  UiRect& own = UiRect::Of(Node());
  // Where a shown panel, or a part of it, lies in this object's space.
  const auto shown = [&](UiRect& panel, std::optional<Rect> part = {}) -> std::optional<Rect> {
    if (!panel.Node().IsActive()) return std::nullopt;
    const Rect area = part.value_or(panel.LocalRect());
    if (area.width <= 0 || area.height <= 0) return std::nullopt;
    const Vec2 low = own.ScreenToLocal(panel.LocalToScreen(area.Min()));
    const Vec2 high = own.ScreenToLocal(panel.LocalToScreen(area.Max()));
    return Rect::FromCorners(Min(low, high), Max(low, high));
  };
  const auto add = [&](UiRect& panel, std::optional<Rect> part = {}) {
    if (const auto area = shown(panel, part)) _panels.push_back(*area);
  };
  // A display's keys hang under it: their faces are kept clear as well as the picture.
  const auto addDisplay = [&](UiRect& slot, Ref<TacticalUIInterfaceInterface> shown, KeyFaces& keys) {
    add(slot);
    FindKeyFaces(keys, slot, shown);
    for (const auto& face : keys.faces) {
      if (!face || !IsShownUnder(face->Node(), slot.Node())) continue;
      if (const Rect area = UiRect::Of(face->Node()).ScreenRect(); !slot.ScreenRect().Contains(area.Center()))
        add(UiRect::Of(face->Node()));
    }
  };
  if (const auto slots = stage ? stage->displays : nullptr) {
    if (slots->left && slots->ShownLeft()) addDisplay(*slots->left, slots->ShownLeft(), _leftKeys);
    if (slots->right && slots->ShownRight()) addDisplay(*slots->right, slots->ShownRight(), _rightKeys);
  }
  if (const auto feed = stage ? stage->killFeed : nullptr) add(UiRect::Of(feed->Node()), feed->LinesArea());

  const auto strip = UnitStatusText::Instance;
  _statusStrip = strip && strip->band ? shown(UiRect::Of(*strip->band)) : std::nullopt;

  const auto hint = stage ? stage->Node().GetComponent<KeyHint>() : nullptr;
  _hintStrip = hint && hint->group ? shown(UiRect::Of(hint->group->Node())) : std::nullopt;

  // The room kept about the sight is the square that the crosshair's arms fill, in this object's space; without the
  // crosshair, the same square about the middle.
  const auto cross = stage ? stage->crossHair : nullptr;
  const auto crossAt = cross && cross->Node().IsActive() ? cross->Place() : std::nullopt;
  const Vec2 reach{Crosshair::REACH, Crosshair::REACH};
  if (crossAt) {
    UiRect& drawn = UiRect::Of(cross->Node());
    const Vec2 low = own.ScreenToLocal(drawn.LocalToScreen(*crossAt - reach));
    const Vec2 high = own.ScreenToLocal(drawn.LocalToScreen(*crossAt + reach));
    _sight = own.ScreenToLocal(drawn.LocalToScreen(*crossAt));
    _sightRoom = Rect::FromCorners(Min(low, high), Max(low, high));
  } else {
    _sight = own.LocalRect().Center();
    _sightRoom = Rect::FromCorners(_sight - reach, _sight + reach);
  }

  _headingBand.reset();
  if (const auto flown = OwnUnit(); const auto display = flown ? HudAdvancedScript::ShownFor(flown->Node()) : nullptr) {
    const auto widen = [&](Ref<SceneObject> part) {
      const auto area = part ? shown(UiRect::Of(*part)) : std::nullopt;
      if (area)
        _headingBand = _headingBand ? Rect::FromCorners(Min(_headingBand->Min(), area->Min()),
                                                        Max(_headingBand->Max(), area->Max()))
                                    : *area;
    };
    for (const auto& gauge : display->heading.gauges) widen(gauge ? &gauge->Node() : nullptr);
    widen(display->heading.text ? &display->heading.text->Node() : nullptr);
  }

  _displayWords.clear();
  if (const auto osd = FPVDroneOSD::Current()) {
    for (const Rect& word : osd->WordAreas()) {
      if (const auto area = shown(UiRect::Of(osd->Node()), word)) _displayWords.push_back(*area);
    }
  }

  _statusLines.clear();
  _warningLines.clear();
  // Only the words of a line, placed in its rectangle as they are aligned.
  const auto addLineTo = [&](std::vector<Rect>& lines, Ref<Text> line) {
    if (!line || line->GetText().empty()) return;
    UiRect& rect = UiRect::Of(line->Node());
    const Rect area = rect.LocalRect();
    const Vec2 size{Min(line->PreferredWidth(), area.width), Min(line->PreferredHeight(area.width), area.height)};
    const Vec2 corner = area.Min() + Scale(area.Size() - size, AlignPoint(line->style.align));
    if (const auto painted = shown(rect, Rect{corner.x, corner.y, size.x, size.y})) lines.push_back(*painted);
  };
  const auto addLine = [&](Ref<Text> line) { addLineTo(_statusLines, line); };
  // The missile warning under the tape, and the line on the missile coming, which the arrowheads keep off.
  if (const auto warning = stage ? stage->missileWarningUI : nullptr)
    addLineTo(_warningLines, warning->GetComponentInChildren<Text>());
  if (strip) addLineTo(_warningLines, strip->incomingMissileText);
  if (stage) addLine(stage->waveStatusText);
  if (const auto missiles = stage ? stage->Node().GetComponent<MissileWaveStatus>() : nullptr;
      missiles && missiles->label)
    addLine(missiles->label->GetComponent<Text>());
  // A script's lines, its banners among them, stand where the stage's own would; so do its buttons' labels.
  if (const auto world = MissionApi::CurrentWorld(); const auto scripted = world ? world->Hud() : nullptr) {
    for (const auto& element : scripted->Children()) {
      if (element) addLine(element->GetComponentInChildren<Text>());
    }
  }
}

Vec2 GeneralHUD::PointerWordsAt(Vec2 base, Vec2 way, float width, const SceneObject* pointed) const {
  constexpr float MARGIN = 2;
  Vec2 at = base - Scale(way, {44, 24});
  const Vec2 middle = GetRect().LocalRect().Center();
  const auto firstHit = [&](const Rect& words) -> const Rect* {
    if (_headingBand && _headingBand->Overlaps(words)) return &*_headingBand;
    for (const auto* placed : {&_displayWords, &_warningLines, &_words, &_leaders}) {
      const auto word = std::ranges::find_if(*placed, [&](const Rect& it) { return it.Overlaps(words); });
      if (word != placed->end()) return &*word;
    }
    const auto frame =
        std::ranges::find_if(_frames, [&](const auto& it) { return it.first != pointed && it.second.Overlaps(words); });
    return frame == _frames.end() ? nullptr : &frame->second;
  };
  const std::size_t obstacles =
      1 + _displayWords.size() + _warningLines.size() + _words.size() + _leaders.size() + _frames.size();
  for (std::size_t pass = 0; pass < obstacles; ++pass) {
    const Rect words{at.x - width / 2, at.y - LABEL_LINE / 2, width, LABEL_LINE};
    const Rect* hit = firstHit(words);
    if (!hit) break;
    at += StepOut(words, *hit, middle - at, MARGIN);
  }
  return at;
}

void GeneralHUD::FindKeyFaces(KeyFaces& keys, UiRect& slot, Ref<TacticalUIInterfaceInterface> shown) {
  const std::size_t children = slot.Node().Children().size();
  if (keys.slot == Ref(slot) && keys.shown == shown && keys.children == children) return;
  keys = {slot, shown, children, slot.Node().GetComponentsInChildren<UiImage>(Search::IncludeInactive)};
}

/// Moves words that would lie over a panel out of its way: `above` and `below` are how far they reach from `at`.
Vec2 GeneralHUD::ClearOfPanels(Vec2 at, float above, float below) const {
  for (std::size_t pass = 0; pass < _panels.size(); ++pass) {
    const Rect words = Rect::FromCorners(at - Vec2{LABEL_HALF_WIDTH, below}, at + Vec2{LABEL_HALF_WIDTH, above});
    const auto panel = std::ranges::find_if(_panels, [&](const Rect& it) { return it.Overlaps(words); });
    if (panel == _panels.end()) break;
    at.x += PushOut(words, *panel, GetRect().LocalRect());
  }
  return at;
}

/// In a crowd only the first, and so the most important, marker is labelled.
bool GeneralHUD::ClaimLabelRoom(const Rect& room) {
  if (std::ranges::any_of(_labelRooms, [&](const Rect& taken) { return taken.Overlaps(room); })) return false;
  _labelRooms.push_back(room);
  return true;
}

void GeneralHUD::PaintPoint(Painter& painter, Ref<MarkerStyle> style, Vec3 position) const {
  const auto at = style ? HudPaint::Project(Node(), position) : std::nullopt;
  if (at) style->PaintFrame(painter, *at, indicatorScale);
}

Vec2 GeneralHUD::PointerWay(Vec3 local, float& side, bool flying) {
  // Inside this cone about the tail, the side a mark lies on says little about the quicker turn: the last side holds.
  constexpr float ASTERN_HOLD = 0.2f;  ///< of the distance behind, sideways: about 11 degrees
  const bool nearTail = local.z < 0 && std::abs(local.x) < -local.z * ASTERN_HOLD;
  if (side == 0 || !nearTail) side = Sign(local.x);
  if (flying) {
    // An aircraft turns by rolling the mark overhead and pulling, so the arrowhead points straight at where the mark
    // lies about the nose: rolled toward, it comes round to the top. Right on the tail, where every way is as short,
    // it points up, to the pull; the lean toward it is too slight to be seen anywhere else.
    constexpr float ASTERN_PULL = 0.02f;  ///< of the distance behind, upward: about a degree
    const Vec2 way{local.x, local.y + Max(-local.z, 0) * ASTERN_PULL};
    return way.LengthSquared() > 0 ? way.Normalized() : Vec2{0, 1};
  }
  // On the ground what is behind is reached by turning, however steeply it lies below.
  return Vec2{side * (std::abs(local.x) + Max(-local.z, 0)), local.y}.Normalized();
}

bool GeneralHUD::IsFlyingView(std::optional<UnitType> own, std::optional<UnitType> followed) {
  return (own && IsAircraft(*own)) || (followed && IsAircraft(*followed));
}

Vec3 GeneralHUD::PointerLocal(Vec3 eye, Vec3 forward, Vec3 right, Vec3 target, bool flying) {
  constexpr float LEVEL = 0.02f;  ///< the most a right still counted level may rise: about a degree of roll
  constexpr float ROLLED = 0.5f;  ///< the least a right rises in a view rolled off upright: 30 degrees of roll
  const Vec3 to = target - eye;
  const Vec3 up = Cross(forward, right);
  const Vec3 seen{Dot(to, right), Dot(to, up), Dot(to, forward)};
  // Upside down, as an aircraft's view can be, its right is level too, but it is no view held upright.
  if (flying || up.y <= 0) return seen;
  const float roll = SmoothStep(InverseLerp(LEVEL, ROLLED, std::abs(right.y)));
  if (roll >= 1) return seen;
  const Vec3 heading = Cross(right, Vec3::UP).Normalized();
  const float x = Dot(to, right), z = Dot(to, heading);
  const float tilt = Atan2Deg(to.y, std::sqrt(x * x + z * z)) - AsinDeg(forward.y);
  // A view on a slope leans with the ground under it: across the lean, from level to rolled, the upright frame gives
  // way to the camera's by degrees, so that the arrowhead never turns over as the ground tilts a little.
  return Lerp(Vec3{x, to.Length() * SinDeg(tilt), z}, seen, roll);
}

void GeneralHUD::AimArrowheads() {
  // However many enemies are in view, each that is not has an arrowhead, the locked one and then the nearest first, so
  // that those left of a wave, and how many there are, can be found without sweeping the sky for them.
  _arrowheads.clear();
  _arrowheadMarkers.clear();
  _nextSides.clear();
  const auto camera = Camera::Main();
  if (camera) {
    const SceneObject& eye = camera->Node();
    // A jet climbing with its wings level would else be pointed down in one frame and, rolled a degree, up in the next.
    const auto typeOf = [](Ref<IUnit> unit) { return unit ? std::optional(unit->GetUnitType()) : std::nullopt; };
    const auto cameras = CameraManager::Instance;
    const bool flying = IsFlyingView(typeOf(Player::CurrentUnit()), typeOf(cameras ? cameras->selectedUnit : nullptr));
    const Vec2 middle = GetRect().LocalRect().Center();
    for (std::size_t i = 0; i < _markers.size() && _arrowheads.size() < POINTERS_SHOWN; ++i) {
      const Marker& marker = _markers[i];
      if (!marker.enemy || !marker.target || _places[i]) continue;
      const auto last = std::ranges::find(_arrowheadSides, marker.target, &std::pair<Ref<SceneObject>, float>::first);
      float side = last == _arrowheadSides.end() ? 0 : last->second;
      const Vec3 local = PointerLocal(eye.Position(), eye.Forward(), eye.Right(), marker.target->Position(), flying);
      const Vec2 way = PointerWay(local, side, flying);
      _nextSides.emplace_back(marker.target, side);
      // One that points about the way of others stands outside them, so that two drones together read as two
      // arrowheads in a row; the range is written only by the innermost, the more important.
      const auto inside = std::ranges::count_if(
          _arrowheads, [&](const Arrowhead& other) { return Dot(other.way, way) > POINTER_SAME_WAY; });
      const float radius = POINTER_RADIUS + POINTER_STEP * static_cast<float>(inside);
      _arrowheads.push_back({marker.target, middle + way * radius, way, inside == 0, static_cast<std::size_t>(inside)});
      _arrowheadMarkers.push_back(i);
    }
    CloseUpArrowheads(middle);
  }
  _arrowheadSides.swap(_nextSides);
}

float GeneralHUD::PointerReach(Vec2 middle, Vec2 way) const {
  const Rect screen = GetRect().LocalRect();
  const Vec2 side{-way.y, way.x};
  float reach = INF;
  // Each edge in turn, as the axis toward it and how far it lies from the middle: the top edge is the status strip's.
  for (const auto& [axis, edge] :
       {std::pair{Vec2{0, 1}, TopRoom().y - middle.y}, std::pair{Vec2{0, -1}, middle.y - screen.y},
        std::pair{Vec2{1, 0}, screen.Max().x - middle.x}, std::pair{Vec2{-1, 0}, middle.x - screen.x}}) {
    const float toward = Dot(way, axis);
    if (toward <= 0) continue;
    const float beyond = Max(std::abs(Dot(side, axis)) * CHEVRON_HALF_WIDTH, toward * CHEVRON_REACH);
    reach = Min(reach, (edge - beyond - CHEVRON_THICKNESS / 2) / toward);
  }
  return reach;
}

GeneralHUD::RowPlace GeneralHUD::PlaceRow(std::span<const Vec2> blocked, float reach, std::size_t rows) {
  const float count = static_cast<float>(rows), wanted = POINTER_STEP * count;
  const auto fit = [&](float start, float end, float least) -> std::optional<RowPlace> {
    const float length = Min(wanted, end - start);
    if (length < least) return std::nullopt;
    const bool across =
        std::ranges::any_of(blocked, [&](Vec2 radii) { return radii.x < start + length && radii.y > start; });
    if (across) return std::nullopt;
    return RowPlace{start, rows == 0 ? 0 : length / count};
  };
  if (const auto normal = fit(POINTER_RADIUS, reach, 0)) return *normal;
  // Else just outside or just inside the words in the way, closed up if need be, as near the usual place as it fits.
  std::optional<RowPlace> nearest;
  for (const Vec2 radii : blocked) {
    for (const auto& [start, end] :
         {std::pair{radii.y, reach}, std::pair{Max(radii.x - wanted, POINTER_LEAST_RADIUS), radii.x}}) {
      const auto place = fit(start, end, POINTER_CLOSE_STEP * count);
      if (place && (!nearest || std::abs(place->start - POINTER_RADIUS) < std::abs(nearest->start - POINTER_RADIUS)))
        nearest = place;
    }
  }
  return nearest.value_or(
      RowPlace{POINTER_RADIUS, rows == 0 ? 0 : Clamp((reach - POINTER_RADIUS) / count, 0, POINTER_STEP)});
}

void GeneralHUD::CloseUpArrowheads(Vec2 middle) {
  // A row that would run into the status strip or off the screen closes up until its outermost fits; one that would lie
  // across the heading tape's figures or the lines of words over the view moves aside to where it fits between them.
  for (Arrowhead& arrowhead : _arrowheads) {
    std::size_t rows = 0;
    for (const Arrowhead& other : _arrowheads) {
      if (Dot(other.way, arrowhead.way) > POINTER_SAME_WAY) rows = std::max(rows, other.inside);
    }
    _blocked.clear();
    const auto block = [&](const Rect& words) {
      const Vec2 margin{POINTER_MARGIN, POINTER_MARGIN};
      const Rect kept = Rect::FromCorners(words.Min() - margin, words.Max() + margin);
      if (const auto radii = RadiiAcross(kept, middle, arrowhead.way)) _blocked.push_back(*radii);
    };
    if (_headingBand) block(*_headingBand);
    std::ranges::for_each(_statusLines, block);
    std::ranges::for_each(_warningLines, block);
    const RowPlace row = PlaceRow(_blocked, PointerReach(middle, arrowhead.way), rows);
    arrowhead.base = middle + arrowhead.way * (row.start + row.step * static_cast<float>(arrowhead.inside));
  }
}

/// An arrowhead that says which way to turn.
void GeneralHUD::PaintArrowhead(Painter& painter, const Arrowhead& arrowhead, const Marker& marker) {
  HudPaint::Polyline(painter, ChevronAt(arrowhead.base, arrowhead.way), {marker.style->GetColor(), CHEVRON_THICKNESS});
  if (!arrowhead.range) return;
  _text.clear();
  AppendDistance(_text, marker.distance);
  const float width = WordsWidth(_text);
  const Vec2 at = PointerWordsAt(arrowhead.base, arrowhead.way, width, marker.target.Get());
  // The ranges of the arrowheads painted after it keep off it.
  _words.push_back({at.x - width / 2, at.y - LABEL_LINE / 2, width, LABEL_LINE});
  painter.Label(_text, at, HudPaint::Lettering(LABEL_SIZE), Lerp(marker.style->GetColor(), Color::WHITE, 0.55f));
}

}  // namespace velkor
