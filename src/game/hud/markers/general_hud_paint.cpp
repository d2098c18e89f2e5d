#include <ranges>

#include "engine/base/enum_names.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_rect.h"
#include "game/core/runtime/unit.h"
#include "game/hud/common/hud_paint.h"
#include "game/hud/common/hud_text.h"
#include "game/hud/markers/general_hud.h"
#include "game/hud/sights/sight_reticles.h"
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

}  // namespace

void GeneralHUD::Paint(Painter& painter) {
  const auto own = OwnUnit();
  if (!own) return;

  const Rect screen = GetRect().LocalRect();
  _labelRooms.assign({{screen.x, screen.Max().y - STRIP_ROOM, screen.width, STRIP_ROOM}});
  // A mark under the status strip could not be told from its words: it counts as out of view, and the arrowhead
  // points to it instead.
  const Rect view{screen.x, screen.y, screen.width, screen.height - STRIP_ROOM};
  const auto placeOf = [&](const Marker& marker) {
    const auto at = marker.target ? HudPaint::Project(Node(), MarkedPoint(marker)) : std::nullopt;
    return at && view.Contains(*at) ? at : std::nullopt;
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
  // Near an edge of the screen the words move in, to be read whole.
  const Rect screen = GetRect().LocalRect();
  at.x = Clamp(at.x, screen.x + LABEL_HALF_WIDTH, screen.Max().x - LABEL_HALF_WIDTH);
  if (!ClaimLabelRoom(Rect::FromCorners(at - LABEL_ROOM / 2, at + LABEL_ROOM / 2))) return;

  const Vec2 gap{0, style.radius * ScaleOf(marker) + 2};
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
