#include <ranges>

#include "engine/base/enum_names.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_rect.h"
#include "game/core/runtime/unit.h"
#include "game/hud/common/hud_paint.h"
#include "game/hud/common/hud_text.h"
#include "game/hud/markers/general_hud.h"
#include "game/hud/sights/sight_reticles.h"
#include "game/hud/stage/kill_feed.h"
#include "game/hud/stage/stage_ui.h"
#include "game/hud/tactical/tactical_display_slots.h"
#include "game/weapons/player.h"
#include "game/weapons/sensors/laser_designator.h"

namespace velkor {
namespace {

constexpr float LABEL_SIZE = 20;
constexpr Vec2 LABEL_ROOM{112, 80};
constexpr float LABEL_HALF_WIDTH = 120;  ///< of the widest line, "12.5km  1234km/h"
constexpr float STRIP_ROOM = 84;         ///< along the top, where the status strip has its own words
constexpr float POINTER_RADIUS = 300;    ///< from the middle of the screen

Vec3 MarkedPoint(const GeneralHUD::Marker& marker) {
  return marker.unit ? marker.unit->AimPoint() : marker.target->Position();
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

}  // namespace

void GeneralHUD::Paint(Painter& painter) {
  const auto own = OwnUnit();
  if (!own) return;

  const Rect screen = GetRect().LocalRect();
  _labelRooms.assign({{screen.x, screen.Max().y - STRIP_ROOM, screen.width, STRIP_ROOM}});
  ListPanels();
  // A mark under the status strip could not be told from its words, nor one under a display or the kill feed from
  // what they show: it counts as out of view, and the arrowhead points to it instead.
  const Rect view{screen.x, screen.y, screen.width, screen.height - STRIP_ROOM};
  const auto placeOf = [&](const Marker& marker) {
    const auto at = marker.target ? HudPaint::Project(Node(), MarkedPoint(marker)) : std::nullopt;
    const bool covered = at && std::ranges::any_of(_panels, [&](const Rect& panel) { return panel.Contains(*at); });
    return at && view.Contains(*at) && !covered ? at : std::nullopt;
  };

  bool enemyInView = false;
  for (const Marker& marker : _markers | std::views::reverse) {
    const auto at = placeOf(marker);
    if (at) marker.style->PaintFrame(painter, *at, ScaleOf(marker), marker.radarLock);
    enemyInView |= at && marker.enemy;
  }
  for (const Marker& marker : _markers) {
    if (const auto at = placeOf(marker)) PaintLabels(painter, marker, *at);
  }
  if (!enemyInView && !_markers.empty() && _markers.front().enemy && _markers.front().target)
    PaintPointer(painter, _markers.front());

  if (const auto player = Player::Instance; player && player->IsTracking() && player->TrackingTarget())
    PaintPoint(painter, trackingTarget, player->TrackingTarget()->AimPoint());
  if (_groundImpactPosition) PaintPoint(painter, groundImpact, *_groundImpactPosition);
  if (ScopeReticleOverlay::AnyVisible() || ScopeReticleOverlay::PlayerInScopeSeat()) return;
  if (const auto laser = LaserDesignator::LasingFor(own)) PaintPoint(painter, laserSpot, laser->spotPosition);
}

void GeneralHUD::PaintLabels(Painter& painter, const Marker& marker, Vec2 at) {
  const MarkerStyle& style = *marker.style;
  if (!style.showsName && !style.showsDistance && !style.showsSpeed) return;
  // Near an edge of the screen or a panel the words move in, to be read whole.
  const Rect screen = GetRect().LocalRect();
  const Vec2 gap{0, style.radius * ScaleOf(marker) + 2};
  at.x = Clamp(at.x, screen.x + LABEL_HALF_WIDTH, screen.Max().x - LABEL_HALF_WIDTH);
  at = ClearOfPanels(at, style.showsName ? gap.y + LABEL_SIZE : 0, gap.y + LABEL_SIZE);
  if (!ClaimLabelRoom(Rect::FromCorners(at - LABEL_ROOM / 2, at + LABEL_ROOM / 2))) return;

  const Color ink = Lerp(style.GetColor(), Color::WHITE, 0.55f);
  if (const auto unit = marker.unit; unit && style.showsName) {
    const std::string_view name = unit->unitName.empty() ? EnumName(unit->GetUnitType()) : unit->unitName;
    painter.Label(name, at + gap, HudPaint::Lettering(LABEL_SIZE, Align::Bottom), ink);
  }
  _text.clear();
  if (style.showsDistance) AppendDistance(_text, marker.distance);
  if (style.showsSpeed && marker.unit) {
    _text += "  ";
    AppendPaddedInt(_text, marker.speed * 3.6f);
    _text += "km/h";
  }
  painter.Label(_text, at - gap, HudPaint::Lettering(LABEL_SIZE, Align::Top), ink);
}

void GeneralHUD::ListPanels() {
  _panels.clear();
  const auto stage = StageUI::Instance;
  UiRect& own = UiRect::Of(Node());
  const auto add = [&](UiRect& panel, std::optional<Rect> part = {}) {
    if (!panel.Node().IsActive()) return;
    const Rect area = part.value_or(panel.LocalRect());
    if (area.width <= 0 || area.height <= 0) return;
    const Vec2 low = own.ScreenToLocal(panel.LocalToScreen(area.Min()));
    const Vec2 high = own.ScreenToLocal(panel.LocalToScreen(area.Max()));
    _panels.push_back(Rect::FromCorners(Min(low, high), Max(low, high)));
  };
  if (const auto slots = stage ? stage->displays : nullptr) {
    if (slots->left && slots->ShownLeft()) add(*slots->left);
    if (slots->right && slots->ShownRight()) add(*slots->right);
  }
  if (const auto feed = stage ? stage->killFeed : nullptr) add(UiRect::Of(feed->Node()), feed->LinesArea());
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

/// An arrowhead that says which way to turn.
void GeneralHUD::PaintPointer(Painter& painter, const Marker& marker) {
  const auto camera = Camera::Main();
  if (!camera) return;
  const Vec3 local = camera->Node().InverseTransformPoint(marker.target->Position());
  // What is behind is reached by turning, however steeply it lies below.
  const Vec2 way = Vec2{Sign(local.x) * (std::abs(local.x) + Max(-local.z, 0)), local.y}.Normalized();
  const Vec2 side{-way.y, way.x};
  const Vec2 base = GetRect().LocalRect().Center() + way * POINTER_RADIUS;
  const Vec2 chevron[] = {base + side * 16, base + way * 18, base - side * 16};
  HudPaint::Polyline(painter, chevron, {marker.style->GetColor(), 4});

  _text.clear();
  AppendDistance(_text, marker.distance);
  painter.Label(_text, base - Scale(way, {44, 24}), HudPaint::Lettering(LABEL_SIZE),
                Lerp(marker.style->GetColor(), Color::WHITE, 0.55f));
}

}  // namespace velkor
