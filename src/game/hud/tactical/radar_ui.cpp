/*
 * Turns the radars of the followed unit into a polar scope or a B-scope. On each refresh the
 * radars are gathered first, because their greatest reach sets the scale by which contacts, beam
 * sectors and the missile envelope are then placed. Results are kept as display units and ready
 * strings, and painting works from them in every frame, apart from the scan progress, which it
 * reads live. The button handlers change the sensor or the range step and then refresh at once.
 */
#include "game/hud/tactical/radar_ui.h"

#include <fmt/format.h>

#include "engine/base/enum_names.h"
#include "engine/scene/register.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/touch_controls.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/hud/common/hud_text.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/sensors/aircraft_sensor_controller.h"
#include "game/weapons/sensors/line_of_sight_sensor.h"
#include "game/weapons/sensors/sensor_kel.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

const RegisterTypes<Radar_UI> registered;

using HudPaint::INSTRUMENT;

// A sensor that sits below a bomb or a missile in the scene belongs to that weapon, so FindRadars
// must not let its reach or beam count as the unit's own radar.
bool IsSeeker(const SensorKel& sensor) {
  return sensor.Node().GetComponentInParent<DropBomb>() || sensor.Node().GetComponentInParent<MissileORVA>();
}

}  // namespace

void Radar_UI::Describe(Fields& fields) {
  TacticalUIInterface::Describe(fields);
  VELKOR_FIELDS(fields, modeButton, standbyButton, rangeUpButton, rangeDownButton);
}

void Radar_UI::Awake() {
  if (modeButton) Listen(modeButton->pressed, &Radar_UI::ChangeMode);
  if (standbyButton) Listen(standbyButton->pressed, &Radar_UI::ToggleRadarStandby);
  if (rangeUpButton) Listen(rangeUpButton->pressed, [this] { StepRange(1); });
  if (rangeDownButton) Listen(rangeDownButton->pressed, [this] { StepRange(-1); });
}

void Radar_UI::ChangeMode() {
  if (Unit() && Unit()->sensor) Unit()->sensor->SelectNextRadarMode();
  // Takes stock at once, so that the press shows without waiting for the next timed refresh.
  Refresh();
}

void Radar_UI::ToggleRadarStandby() {
  if (Unit() && Unit()->sensor) Unit()->sensor->SetRadarSilent(!Unit()->sensor->RadarSilent());
  Refresh();
}

void Radar_UI::StepRange(int step) {
  // A negative index means that FindRadars has not picked a starting step yet, so there is nothing
  // to step from.
  if (_rangeScaleIndex < 0) return;
  // The ends hold instead of wrapping: a step up from index 4, which is 40000 m, stays at 4.
  _rangeScaleIndex = std::clamp<int>(_rangeScaleIndex + step, 0, std::size(RANGE_SCALE_LADDER) - 1);
  Refresh();
}

void Radar_UI::RefreshUI(IUnit& own) {
  _silent = own.sensor->RadarSilent();
  // This has to come first, since it sets maxRange and perhaps the ladder step, and every position
  // worked out below depends on them through Layout().
  FindRadars(own);
  AddOwnDetections(own, true);
  UpdateSectors();
  UpdateWeaponEnvelope();
  UpdateTexts(own);
}

void Radar_UI::FindRadars(const IUnit& own) {
  _radars.clear();
  // Rebuilt from zero, so that a radar that is gone no longer stretches the scale.
  maxRange = 0;
  for (const auto sensor : own.sensor->sensorKels) {
    if (!sensor || !sensor->IsRadar() || !sensor->losSensor || IsSeeker(*sensor)) continue;
    _radars.push_back(sensor);
    maxRange = Max(maxRange, sensor->losSensor->maxDistance);
  }
  // The starting step is picked once, by the first refresh that finds a radar with some reach.
  // After that the index changes only through StepRange, so a refresh does not undo the player's
  // choice.
  if (!independentRangeScale || _rangeScaleIndex >= 0 || maxRange <= 0) return;
  const auto* ladder = std::begin(RANGE_SCALE_LADDER);
  // Picks the smallest step that covers the reach: 12000 m gives index 3, which is 20000 m. The
  // search leaves out the last step, so that a reach of 60000 m lands on index 4 and not past the
  // end.
  _rangeScaleIndex = static_cast<int>(std::lower_bound(ladder, std::end(RANGE_SCALE_LADDER) - 1, maxRange) - ladder);
}

void Radar_UI::UpdateSectors() {
  _coverage.clear();
  _gimbals.clear();
  _scanLines.reset();
  for (const auto radar : _radars) {
    // A full-circle scope and an AESA antenna get neither gimbal limits nor scan lines.
    const bool hasGimbal = viewFOV < 360 && radar->scanArchitecture != ScanArchitecture::AESA;
    const auto controller = hasGimbal ? radar->sensorMovement.As<AircraftSensorController>() : nullptr;
    // Set before the standby check, so that UpdateTexts can still fill the header while silent
    // radars add no sectors.
    if (controller) _scanController = controller;
    if (_silent) continue;

    const LineOfSightSensor& beam = *radar->losSensor;
    // A beam as long as the display range gets a radius of 2, beyond the scope's outer ring at
    // 1.7, and PaintSectors cuts it there.
    const Sector coverage{Layout().Share(beam.maxDistance) * COVERAGE_RADIUS, BearingOf(beam.Forward()),
                          beam.maxHorizontalAngle / 2};
    _coverage.push_back(coverage);
    if (!controller) continue;
    // The beam's edge goes beyond its axis by half its width: a beam 10 degrees wide on a gimbal
    // that turns through 120 reaches 5 + 60 = 65 degrees to each side.
    const float reach = coverage.halfAngle + controller->HorizontalRange() / 2;
    _gimbals.push_back({coverage.radius, BearingOf(parent->Forward()), reach});
    // The cursor is measured from the nose, not from the top of the display. With several
    // gimballed radars, the last one's lines stand.
    _scanLines = {Layout().BScopeX(DeltaAngle(_gimbals.back().bearing, coverage.bearing)), Layout().BScopeX(reach)};
  }
}

void Radar_UI::UpdateWeaponEnvelope() {
  const auto weapons = parent->argumentedWeaponSystem;
  const auto holder = weapons ? weapons->CurrentWeapon().As<GuidedMissileHolder>() : nullptr;
  const auto missile = holder && holder->missileLauncher ? holder->missileLauncher->currentMissile : nullptr;
  _envelopeRadius.reset();
  // Radius() stops at the outer ring, so a missile that outreaches the display is drawn at its
  // edge.
  if (missile && DisplayRange() > 0) _envelopeRadius = Layout().Radius(missile->maxRange);
}

void Radar_UI::UpdateTexts(const IUnit& own) {
  _header.clear();
  if (_scanController) {
    // The header gives the radars' full reach, while the range text below gives the range that the
    // display is set to.
    fmt::format_to(std::back_inserter(_header), "{}km    {}    {} deg", RoundToInt(maxRange / 1000),
                   EnumName(_scanController->mode), _scanController->HorizontalRange());
  }
  const float kilometres = DisplayRange() / 1000;
  _rangeText.clear();
  // The 2500 m step is 2.5 km, which needs its decimal; from 5 km up the integer form is used.
  kilometres < 5 ? AppendPaddedF1(_rangeText, kilometres) : AppendPaddedInt(_rangeText, kilometres);
  _rangeText += "km";
  _speedText.clear();
  // Metres per second times 3.6 gives km/h, so 250 becomes 900.
  AppendPaddedInt(_speedText, own.Velocity().Length() * 3.6f);
  _speedText += "km/h";
}

void Radar_UI::PaintScope(Painter& painter) {
  if (bScopeProjection) return PaintBScope(painter);
  PaintSectors(painter);
  PaintPolarGrid(painter);
  if (!_envelopeRadius) return;
  const Pen pen{HudPaint::CAUTION.WithAlpha(0.8f), 1.5f};
  const float radius = *_envelopeRadius * unitSize;
  for (const float side : {-1, 1})
    painter.Line({}, Vec2{side * SinDeg(ENVELOPE_HALF_ANGLE), CosDeg(ENVELOPE_HALF_ANGLE)} * radius, pen);
  // The painter counts angles from the right with 90 straight up, so the arc runs from 75 to 105
  // and meets the ends of the two lines.
  painter.Arc({}, radius, 90 - ENVELOPE_HALF_ANGLE, 90 + ENVELOPE_HALF_ANGLE, pen);
}

void Radar_UI::PaintSectors(Painter& painter) const {
  const auto paint = [&](const Sector& sector, float alpha) {
    // Bearings grow clockwise from the top and painter angles the other way from the right, so
    // bearing 30 becomes angle 60.
    const float axis = 90 - sector.bearing;
    painter.Pie({}, Min(sector.radius, ScopeLayout::OUTER_RADIUS) * unitSize, axis - sector.halfAngle,
                axis + sector.halfAngle, INSTRUMENT.WithAlpha(alpha));
  };
  for (const Sector& sector : _gimbals) paint(sector, 0.07f);
  for (const Sector& sector : _coverage) paint(sector, sector.halfAngle < 90 ? 0.18f : 0.06f);
}

void Radar_UI::PaintBScope(Painter& painter) const {
  const Vec2 low = OnCanvas({-ScopeLayout::B_SCOPE_HALF_WIDTH, ScopeLayout::B_SCOPE_BOTTOM});
  const Vec2 high = OnCanvas({ScopeLayout::B_SCOPE_HALF_WIDTH, ScopeLayout::B_SCOPE_TOP});
  const auto upright = [&](float x, const Pen& pen) { painter.Line({x, low.y}, {x, high.y}, pen); };
  const Pen faint{INSTRUMENT.WithAlpha(0.2f), 1.5f};
  for (const float share : {0.25f, 0.5f, 0.75f}) {
    const Vec2 at = Lerp(low, high, share);
    upright(at.x, faint);
    painter.Line({low.x, at.y}, {high.x, at.y}, faint);
  }
  painter.Frame(Rect::FromCorners(low, high), {INSTRUMENT.WithAlpha(0.65f), 2});
  if (_scanLines) {
    upright(_scanLines->cursor * unitSize, {INSTRUMENT, 2.5f});
    for (const float side : {-1, 1})
      upright(side * _scanLines->edge * unitSize, {INSTRUMENT.WithAlpha(0.6f), 1.5f, 6, 6});
  }
  if (!_envelopeRadius) return;
  // The envelope is stored as a polar radius from 0.3 to 1.7, so it has to be turned back into a
  // share of the range: 1.0 gives 0.5, half the height of the frame.
  const float reach = InverseLerp(ScopeLayout::INNER_RADIUS, ScopeLayout::OUTER_RADIUS, *_envelopeRadius);
  // With a view of 120 degrees, 15 / 60 * 1.5 is 0.375 display units to each side.
  const float halfWidth = Layout().BScopeX(ENVELOPE_HALF_ANGLE) * unitSize;
  painter.Frame(Rect::FromCorners({-halfWidth, low.y}, {halfWidth, Lerp(low.y, high.y, reach)}),
                {HudPaint::CAUTION.WithAlpha(0.8f), 1.5f});
}

void Radar_UI::PaintReadouts(Painter& painter) {
  const Vec2 corner = GetRect().Size() / 2 - Vec2{12, 8};
  painter.Label(_rangeText, -corner, HudPaint::Lettering(18, Align::BottomLeft), INSTRUMENT);
  painter.Label(_speedText, {corner.x, -corner.y}, HudPaint::Lettering(18, Align::BottomRight), INSTRUMENT);
  if (_scanController)
    painter.Box({-corner.x, corner.y - 28, 2 * corner.x * _scanController->ScanProgress(), 2},
                INSTRUMENT.WithAlpha(0.5f));
  if (_silent) painter.Label("STBY", {0, 32}, HudPaint::Lettering(32), HudPaint::CAUTION);
}

}  // namespace velkor
