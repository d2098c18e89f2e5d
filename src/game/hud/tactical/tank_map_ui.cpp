/*
 * Paints a round map with the own unit at its middle and also reports what that map holds.
 * Positions go through `MapPosition`, which gives fractions of the radius, and `ShowsIcon` filters
 * the units both for the painting and for the counts in `Shown`, so the two agree. The backdrop is
 * painted before the origin moves to the middle of the rect; the layers after it need that origin,
 * and later ones cover earlier ones.
 */
#include "game/hud/tactical/tank_map_ui.h"

#include "engine/render/camera.h"
#include "engine/scene/register.h"
#include "engine/ui/ui_rect.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/conquest_match.h"
#include "game/core/stage/stage.h"
#include "game/core/terrain/ground_spotting.h"

namespace velkor {
namespace {

const RegisterTypes<TankMap_UI> registered;

/// One frame's painting of the map, about its middle.
struct MapView {
  Painter& painter;
  const IUnit& own;
  Vec3 up;
  float radius;

  Vec2 Place(Vec3 position) const { return TankMap_UI::MapPosition(position - own.Position(), up) * radius; }

  void PaintGrid(const Camera& camera) const {
    // The field of view is taken as vertical, so it is widened by the aspect: 60 degrees at 16:9
    // gives a half angle of about 46 degrees to each side.
    const float halfView = Atan2Deg(TanDeg(camera.fieldOfView / 2) * camera.Aspect(), 1);
    const Pen faint{Color::WHITE.WithAlpha(0.14f), 1.5f};
    painter.Pie({}, radius, 90 - halfView, 90 + halfView, Color::WHITE.WithAlpha(0.09f));
    for (const float side : {-1, 1}) painter.Line({}, Vec2{side * SinDeg(halfView), CosDeg(halfView)} * radius, faint);
    painter.Ring({}, radius / 2, faint);
  }

  void PaintPoint(const ConquestMatch& match) const {
    constexpr float RING = 13;
    // A point beyond 930 m is pulled in along its own direction, so one at 1400 m still shows
    // which way to go.
    const Vec2 at = ClampLength(Place(match.Position()), TankMap_UI::POINT_EDGE * radius);
    painter.Ring(at, RING, {match.OwnerColor(), 2.5f});
    if (match.progress == 0) return;
    // The filled share ends at the top of the ring: a progress of -0.25 paints a quarter turn,
    // from 0 to 90 degrees, in the enemy colour.
    painter.Pie(at, RING - 3, 90 - 360 * std::abs(match.progress), 90,
                match.progress > 0 ? ConquestMatch::FRIENDLY_COLOR : ConquestMatch::ENEMY_COLOR);
  }

  void PaintUnits(std::span<const Ref<IUnit>> units, bool allies) const {
    for (const auto unit : units) {
      if (!unit || !TankMap_UI::ShowsIcon(own, *unit, allies)) continue;
      const Vec2 at = Place(unit->Position());
      if (allies) {
        painter.Disc(at, 5, HudPaint::FRIENDLY);
      } else {
        painter.Box({at.x - 5.5f, at.y - 5.5f, 11, 11}, HudPaint::ENEMY);
      }
    }
  }

  void PaintOwnShip() const {
    painter.PushTransform({}, -SignedAngle(up, own.Forward().Horizontal(), Vec3::UP));
    painter.Triangle({-7, -8}, {7, -8}, {0, 11}, HudPaint::CAUTION);
    painter.Pop();
  }
};

/// The map turns so that the camera looks up.
Vec3 MapUp(const Camera& camera) {
  const Vec3 ahead = camera.Forward().Horizontal();
  // A camera that looks almost straight down has next to no level part to normalize, so the top
  // edge of its picture gives the direction instead.
  return (ahead.LengthSquared() < 0.0001f ? camera.Up().Horizontal() : ahead).Normalized();
}

}  // namespace

bool TankMap_UI::ShowsIcon(const IUnit& own, const IUnit& unit, bool allies) {
  if (&unit == &own || !unit.IsAlive() || (unit.team == own.team) != allies) return false;
  // Only the length matters here and turning the map does not change it, so any level unit vector
  // serves. Height is ignored: 600 m east and 700 m north gives 0.92, which is on the map.
  return unit.GetUnitType() != UnitType::MissileProjectile &&
         MapPosition(unit.Position() - own.Position(), Vec3::FORWARD).Length() <= 1;
}

TankMap_UI::Contents TankMap_UI::Shown() const {
  const auto own = Unit();
  const auto camera = Camera::Main();
  if (!own || !camera || !Node().IsActive()) return {};
  Contents shown;
  if (const auto match = ConquestMatch::Instance) {
    shown.point = true;
    shown.pointAt = ClampLength(MapPosition(match->Position() - own->Position(), MapUp(*camera)), POINT_EDGE);
  }
  const auto count = [&](std::span<const Ref<IUnit>> units, bool allies) {
    return static_cast<int>(
        std::ranges::count_if(units, [&](const Ref<IUnit>& unit) { return unit && ShowsIcon(*own, *unit, allies); }));
  };
  if (Stage::Instance) shown.allies = count(Stage::Instance->AllUnits(), true);
  shown.enemies = count(GroundSpotting::Picture(own->team), false);
  return shown;
}

bool TankMap_UI::ShownByDefault() const { return static_cast<bool>(ConquestMatch::Instance); }

Vec2 TankMap_UI::MapPosition(Vec3 offset, Vec3 up) {
  // The cross product is the map's right. An offset of 500 m along `up` becomes (0, 0.5).
  return Vec2{Dot(offset, Cross(Vec3::UP, up)), Dot(offset, up)} / RANGE;
}

void TankMap_UI::Paint(Painter& painter) {
  const auto own = Unit();
  const auto camera = Camera::Main();
  if (!own || !camera) return;

  const MapView view{painter, *own, MapUp(*camera), GetRect().Width() / 2};
  PaintBackdrop(painter, view.radius);
  painter.PushTransform(GetRect().LocalRect().Center());
  view.PaintGrid(*camera);
  if (ConquestMatch::Instance) view.PaintPoint(*ConquestMatch::Instance);
  if (Stage::Instance) view.PaintUnits(Stage::Instance->AllUnits(), true);
  view.PaintUnits(GroundSpotting::Picture(own->team), false);
  view.PaintOwnShip();
  painter.Pop();
}

}  // namespace velkor
