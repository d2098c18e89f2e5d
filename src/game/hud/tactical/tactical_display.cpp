/*
 * Holds what the scopes share: the refresh timer, the placing of contacts and the order of
 * painting. A refresh clears the last contacts and lets the derived display fill them in through
 * RefreshUI, in display units about the scope's middle. Paint turns these into canvas units in
 * every frame, with the derived display's scope beneath the contacts and its readouts on top.
 * Bearings are in degrees, clockwise from what is up on the display.
 */
#include "game/hud/tactical/tactical_display.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/ui_rect.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/settings/game_settings.h"
#include "game/hud/common/hud_text.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

using Symbol = TacticalUIInterface::Symbol;

constexpr float LABEL_SPACING = 18;  ///< canvas units within which only the first contact is labelled

Symbol SymbolOf(UnitType type) {
  switch (type) {
    case UnitType::Ground: return Symbol::Ground;
    case UnitType::Air: return Symbol::Aircraft;
    case UnitType::Heli: return Symbol::Helicopter;
    case UnitType::MissileProjectile: return Symbol::Missile;
    default: return Symbol::Other;
  }
}

/// About the origin, heading up.
void PaintSymbol(Painter& painter, Symbol symbol) {
  const Color ink = Lerp(HudPaint::ENEMY, Color::WHITE, 0.15f);
  switch (symbol) {
    case Symbol::Ground: return painter.Box({-5, -5, 10, 10}, ink);
    case Symbol::Aircraft: return painter.Triangle({-7, -7}, {7, -7}, {0, 10}, ink);
    case Symbol::Helicopter: painter.Line({}, {0, 13}, {ink, 2.5f}); return painter.Disc({}, 6, ink);
    case Symbol::Missile: return painter.Triangle({-4.5f, -9}, {4.5f, -9}, {0, 11}, HudPaint::CAUTION);
    case Symbol::Other: return painter.Ring({}, 5.5f, {ink, 3});
    // An emitter has no shape of its own; PaintContact puts its label where the symbol would be.
    case Symbol::Emitter: return;
  }
}

}  // namespace

Ref<IUnit> TacticalUIInterfaceInterface::Unit() const { return parent ? parent->Unit() : nullptr; }

void TacticalUIInterfaceInterface::PaintBackdrop(Painter& painter, float cornerRadius) const {
  // The backdrop keeps an alpha of 0.55 even with the opacity option at 0.
  const float alpha = Lerp(0.55f, 0.92f, GameSettings::Instance().optionHudOpacity);
  painter.Box(GetRect().LocalRect(), Theme::Rgb(0x070C10, alpha), cornerRadius);
  painter.Frame(GetRect().LocalRect(), {Color::WHITE.WithAlpha(0.16f), 1.5f}, cornerRadius);
}

float ScopeLayout::BScopeX(float bearing) const {
  // With a view of 120 degrees, a bearing of 30 gives 30 / 60 * 1.5 = 0.75. Bearings outside the
  // view stick to the edge, and a view of zero puts everything in the middle instead of dividing
  // by it.
  return viewFOV > 0 ? Clamp(bearing / (viewFOV / 2), -1, 1) * B_SCOPE_HALF_WIDTH : 0;
}

Vec2 ScopeLayout::Place(float bearing, float distance) const {
  if (bScope) return {BScopeX(bearing), Lerp(B_SCOPE_BOTTOM, B_SCOPE_TOP, Share(distance))};
  // Sine goes to x because bearing 0 points up. Distance 0 lies on the inner ring, not in the
  // middle; half the range gives a radius of 1.0.
  return Vec2{SinDeg(bearing), CosDeg(bearing)} * Radius(distance);
}

void TacticalUIInterface::Describe(Fields& fields) {
  Graphic::Describe(fields);
  VELKOR_FIELDS(fields, refreshRate, viewFOV, maxRange, useWorldCardinal, bScopeProjection, showTrackAltitude,
                independentRangeScale, unitSize, center);
}

void TacticalUIInterface::OnEnable() {
  Graphic::OnEnable();
  // Starts the timer full, so that the first Update after showing the display refreshes it instead
  // of leaving an old picture up.
  _refreshTimer = refreshRate;
}

void TacticalUIInterface::Update() {
  _refreshTimer += Time::Delta();
  if (_refreshTimer < refreshRate) return;
  // Starting from zero drops any overshoot, so a long frame causes one refresh and no run of them
  // to catch up.
  _refreshTimer = 0;
  Refresh();
}

void TacticalUIInterface::Refresh() {
  // Cleared before the check, so that the scope empties when there is no unit or sensor. RefreshUI
  // may count on both, and on parent, which Unit() needs.
  _contacts.clear();
  _lockMarker.reset();
  if (const auto own = Unit(); own && own->sensor && own->sensorHit) RefreshUI(*own);
}

float TacticalUIInterface::DisplayRange() const {
  return independentRangeScale && _rangeScaleIndex >= 0 ? RANGE_SCALE_LADDER[_rangeScaleIndex] : maxRange;
}

float TacticalUIInterface::BearingOf(Vec3 direction) const {
  const Vec3 ahead = parent->Forward().Horizontal();
  // When the nose points almost straight up or down, its horizontal part gives no usable
  // direction, so world forward takes its place.
  const bool northUp = useWorldCardinal || ahead.LengthSquared() < 0.0001f;
  return SignedAngle(northUp ? Vec3::FORWARD : ahead, direction.Horizontal(), Vec3::UP);
}

Vec2 TacticalUIInterface::CalculateUIPosition(Vec3 position) const {
  // Height is left out: a unit 3 km away over the ground and 4 km higher is placed at 3 km.
  const Vec3 offset = (position - parent->Position()).Horizontal();
  return Layout().Place(BearingOf(offset), offset.Length());
}

void TacticalUIInterface::AddUnit(const IUnit& unit, bool turnsWithHeading) {
  // Units outside the view are left out here, because BScopeX would otherwise pile them up at the
  // edge.
  if (!Layout().Shows(BearingOf(unit.Position() - parent->Position()))) return;
  Contact contact{.symbol = SymbolOf(unit.GetUnitType()), .position = CalculateUIPosition(unit.Position())};
  if (IsAirborne(unit.GetUnitType())) {
    if (turnsWithHeading) contact.heading = BearingOf(unit.Forward());
    // The label is in hundreds of metres, so 2300 m is passed on as 23.
    if (showTrackAltitude) AppendPaddedInt(contact.label, FloatingOrigin::AbsoluteY(unit.Position().y) / 100);
  }
  _contacts.push_back(std::move(contact));
}

void TacticalUIInterface::AddOwnDetections(const IUnit& own, bool turnWithHeading) {
  for (const auto unit : own.sensor->allDetectedEnemyUnits) {
    if (unit) AddUnit(*unit, turnWithHeading);
  }
  // HasRadarLock() has to imply a locked target, since the next line dereferences it.
  if (!own.HasRadarLock()) return;
  const Vec3 target = own.LockedTarget()->Position();
  if (Layout().Shows(BearingOf(target - parent->Position()))) _lockMarker = CalculateUIPosition(target);
}

void TacticalUIInterface::Paint(Painter& painter) {
  const Rect square = GetRect().LocalRect();
  PaintBackdrop(painter);
  painter.PushClip(square);
  // The scope may lie off the square's middle by center, and the clip pushed before keeps what
  // sticks out from being drawn.
  painter.PushTransform(square.Center() + center);
  PaintScope(painter);
  for (const Contact& contact : _contacts) PaintContact(painter, contact);
  if (_lockMarker)
    painter.Frame(Rect::FromCorners(OnCanvas(*_lockMarker) - Vec2{13, 13}, OnCanvas(*_lockMarker) + Vec2{13, 13}),
                  {Color::WHITE, 2});
  painter.Pop();
  painter.Pop();

  // Both the clip and the shift are gone by now, so the readouts keep to the square wherever the
  // scope lies.
  painter.PushTransform(square.Center());
  painter.Label(_header, {0, square.height / 2 - 18}, HudPaint::Lettering(18), HudPaint::INSTRUMENT);
  PaintReadouts(painter);
  painter.Pop();
}

void TacticalUIInterface::PaintContact(Painter& painter, const Contact& contact) const {
  const Vec2 at = OnCanvas(contact.position);
  // Headings grow clockwise and painter rotation counterclockwise, hence the minus sign.
  painter.PushTransform(at, -contact.heading);
  PaintSymbol(painter, contact.symbol);
  painter.Pop();
  const auto crowds = [&](const Contact& other) {
    return !other.label.empty() && Distance(OnCanvas(other.position), at) < LABEL_SPACING;
  };
  // Only contacts earlier in the list are compared, so contact must be an element of _contacts and
  // not a copy. An earlier label counts even if it was itself held back: of three in a row 15
  // units apart, only the first is labelled.
  if (contact.label.empty() || std::any_of(_contacts.data(), &contact, crowds)) return;
  if (contact.symbol == Symbol::Emitter) {
    painter.Label(contact.label, at, HudPaint::Lettering(19), HudPaint::CAUTION);
  } else {
    painter.Label(contact.label, at - Vec2{0, 20}, HudPaint::Lettering(16));
  }
}

void TacticalUIInterface::PaintPolarGrid(Painter& painter) const {
  const Pen faint{HudPaint::INSTRUMENT.WithAlpha(0.25f), 1.5f};
  const Pen firm{HudPaint::INSTRUMENT.WithAlpha(0.65f), 2};
  const float inner = ScopeLayout::INNER_RADIUS * unitSize, outer = ScopeLayout::OUTER_RADIUS * unitSize;
  const float half = viewFOV / 2;
  painter.Arc({}, inner, 90 - half, 90 + half, faint);
  painter.Arc({}, (inner + outer) / 2, 90 - half, 90 + half, faint);
  painter.Arc({}, outer, 90 - half, 90 + half, firm);
  // Starting at -150 draws the spoke straight behind once, as 180. A full circle gets twelve
  // spokes, and a view of 120 degrees gets five, from -60 to 60.
  for (float bearing = -150; bearing <= 180; bearing += 30) {
    if (std::abs(bearing) > half) continue;
    const Vec2 way{SinDeg(bearing), CosDeg(bearing)};
    painter.Line(way * inner, way * outer, {faint.color.WithAlpha(0.14f), 1.5f});
    painter.Line(way * (outer - 7), way * outer, firm);
  }
  painter.Triangle({-6, -7}, {6, -7}, {0, 9}, HudPaint::INSTRUMENT);
}

}  // namespace velkor
