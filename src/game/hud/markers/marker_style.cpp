/*
 * Draws a marker's outline and picks the style for a type of unit: a MarkerSet answers with one of
 * its styles, which may be null, and that style paints its polygon at the given scale.
 */
#include "game/hud/markers/marker_style.h"

#include "engine/scene/register.h"
#include "game/hud/common/hud_paint.h"

namespace velkor {
namespace {
const RegisterTypes<MarkerStyle> registered;
}  // namespace

void MarkerStyle::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, color, sides, angle, radius, thickness, dashed, dot, showsLockKind, showsName, showsDistance,
                showsSpeed, minScale, maxScale, minDistance, maxDistance);
}

void MarkerStyle::PaintFrame(Painter& painter, Vec2 at, float scale, bool radarLock) const {
  Pen pen{GetColor(), thickness};
  // A side is 2 * radius * sin(180 / sides) long, so dash and gap are each a quarter of it: at
  // scale 1 a square of radius 24 has sides of 33.9 and dashes of 8.5.
  if (showsLockKind ? !radarLock : dashed) pen.dash = pen.gap = radius * scale * SinDeg(180.0f / sides) / 2;
  HudPaint::Polygon(painter, at, radius * scale, sides, showsLockKind ? (radarLock ? 90 : 45) : angle, pen);
  if (dot) painter.Disc(at, thickness, pen.color);
}

void MarkerSet::Describe(Fields& fields) { VELKOR_FIELDS(fields, air, ground, bomb, misc, missile); }

Ref<MarkerStyle> MarkerSet::For(UnitType type) const {
  if (IsAircraft(type)) return air;
  if (type == UnitType::Ground || type == UnitType::Navy) return ground;
  return type == UnitType::MissileProjectile ? bomb : misc;
}

}  // namespace velkor
