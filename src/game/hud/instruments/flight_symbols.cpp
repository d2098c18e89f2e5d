// The painted parts of a head-up display. Each reads the `HudAdvancedScript` above it.

#include "engine/render/camera.h"
#include "engine/scene/register.h"
#include "engine/ui/ui_rect.h"
#include "game/hud/instruments/gauges.h"
#include "game/hud/instruments/hud_advanced_script.h"
#include "game/hud/instruments/hud_ink.h"

namespace velkor {

/// The pitch ladder, the nose and the flight-path marker, each where it truly lies in the camera's picture.
class PitchLadder final : public Graphic {
 public:
  int step = 10;      ///< degrees between rungs
  float reach = 250;  ///< units from the nose within which rungs are drawn

  void Describe(Fields& fields) {
    Graphic::Describe(fields);
    VELKOR_FIELDS(fields, step, reach);
  }

  void Validate() const override {
    // The painting loop divides by the step and counts up by it: 0 would divide by zero, and a
    // negative step would never reach 90.
    if (step < 1) throw FieldError("step", "must be above 0");
  }

  // Paints nothing without a display above it, an aircraft, or a nose direction that projects into
  // the picture. The nose's place is worked out once and handed to each rung, which fades by its
  // distance from it.
  void Paint(Painter& painter) override {
    const auto hud = Node().GetComponentInParent<HudAdvancedScript>();
    if (!hud || !hud->aircraft) return;
    const HudInk ink(painter, *this);
    const Vec3 nose = hud->aircraft->Forward();
    const auto boresight = ink.ProjectDirection(nose);
    if (!boresight) return;
    // Integer division rounds toward zero, so the rungs are whole multiples of the step and 0 is
    // among them: a step of 20 runs from -80 to 80.
    for (int degrees = -90 / step * step; degrees <= 90; degrees += step) {
      // The rung takes the nose's heading but no roll, so it stays level with the horizon however
      // the aircraft banks. Pitch is negated because a positive x angle turns the nose down.
      PaintRung(painter, *boresight, Quat::Euler(static_cast<float>(-degrees), Atan2Deg(nose.x, nose.z), 0), degrees);
    }
    const Vec3 velocity = hud->Motion().absoluteSpeed;
    if (velocity.Length() > LEAST_MARKED_SPEED) PaintFlightPath(ink, velocity.Normalized());
  }

 private:
  static constexpr float LEAST_MARKED_SPEED = 10;  // m/s
  static constexpr float GAP = 56, RUNG = 130, HORIZON = 270, HOOK = 12;

  void PaintRung(Painter& painter, Vec2 boresight, Quat facing, int degrees) const {
    const HudInk finder(painter, *this);
    const auto center = finder.ProjectDirection(facing.Forward());
    // A second direction slightly to the right of the first: the line between the two projected
    // points gives the tilt of the rung in the picture, camera roll included.
    const auto beside = finder.ProjectDirection(facing * Vec3{0.01f, 0, 1});
    // With a reach of 250 a rung is at full strength 187.5 units from the nose, at half at 218.75
    // and gone at 250. A point that does not project counts as gone, which also guards the
    // dereferences below.
    const float fade = center && beside ? InverseLerp(reach, 0.75f * reach, Distance(*center, boresight)) : 0;
    if (fade <= 0) return;

    const HudInk ink(painter, *this, color.WithAlpha(color.a * fade));
    const Vec2 across = *beside - *center;
    painter.PushTransform(*center, Atan2Deg(across.y, across.x));
    for (const float side : {-1.0f, 1.0f}) {
      ink.Line({side * GAP, 0}, {side * (degrees == 0 ? HORIZON : RUNG), 0}, /*dashed=*/degrees < 0);
      if (degrees == 0) continue;
      // The hooks of climb and dive rungs point opposite ways, and since the label drops the sign,
      // only they and the dashes tell +10 from -10.
      ink.Line({side * RUNG, 0}, {side * RUNG, degrees > 0 ? -HOOK : HOOK});
      ink.Label(std::to_string(std::abs(degrees)), {side * (RUNG + 22), 0});
    }
    painter.Pop();
  }

  static void PaintFlightPath(const HudInk& ink, Vec3 direction) {
    const auto at = ink.ProjectDirection(direction);
    if (!at) return;
    ink.Ring(*at, 9);
    // Each arm starts on the edge of the ring, 9 units out. The side arms end at 24 and the third,
    // being shorter, at 19.2.
    for (const Vec2 arm : {Vec2{-1, 0}, Vec2{1, 0}, Vec2{0, 0.8f}})
      ink.Line(*at + arm.Normalized() * 9, *at + arm * 24);
  }
};

/// A band of the compass, as wide as its rectangle, about the heading of the `CompassBar` beside it.
class HeadingTape final : public Graphic {
 public:
  void Paint(Painter& painter) override {
    // The `CompassBar` must sit on the same node. Its value is the heading it was last given, with
    // a turn added if that was negative.
    const float heading = GetComponent<CompassBar>()->Value();
    const float halfWidth = GetRect().Width() / 2;
    // The first tick inside the left edge. At heading 3 with a half width of 200 the edge is at
    // -22, so the ticks start at -20; they may run below 0 or past 360.
    const int first = CeilToInt((heading - halfWidth / UNITS_PER_DEGREE) / TICK_DEGREES) * TICK_DEGREES;
    for (int degrees = first;; degrees += TICK_DEGREES) {
      const float x = (static_cast<float>(degrees) - heading) * UNITS_PER_DEGREE;
      if (x > halfWidth) break;
      const HudInk ink(painter, *this,
                       color.WithAlpha(color.a * InverseLerp(halfWidth, 0.7f * halfWidth, std::abs(x))));
      const bool major = degrees % (2 * TICK_DEGREES) == 0;
      ink.Line({x, 0}, {x, major ? 14.0f : 8.0f});
      // Names within 48 units, or 6 degrees, of the middle are left out. The wrap turns -20 into
      // 340, shown as 34.
      if (major && std::abs(x) > READOUT_GAP) ink.Label(NameOf(Modulo(degrees, 360)), {x, 30});
    }
    HudInk(painter, *this).Outline({{-8, -14}, {0, -3}, {8, -14}});
  }

 private:
  static constexpr int TICK_DEGREES = 5;
  static constexpr float UNITS_PER_DEGREE = 8, READOUT_GAP = 48;

  static std::string NameOf(int degrees) {
    // Needs 0 to 359: 90 picks the E, and 360 would index past the four letters.
    return degrees % 90 == 0 ? std::string(1, "NESW"[degrees / 90]) : fmt::format("{:02}", degrees / 10);
  }
};

/// A scale, as high as its rectangle, that runs past a boxed figure.
class ScaleTape final : public Graphic {
 public:
  enum class Shows { Speed, Altitude };

  Shows shows = Shows::Speed;
  float tick = 20;  ///< of the value, between marks

  void Describe(Fields& fields) {
    Graphic::Describe(fields);
    VELKOR_FIELDS(fields, shows, tick);
  }

  void Paint(Painter& painter) override {
    const auto hud = Node().GetComponentInParent<HudAdvancedScript>();
    if (!hud) return;
    // Counts in ticks instead of units: a value of 250 with a tick of 20 lies at 12.5, halfway
    // between marks 12 and 13.
    const float marks = (shows == Shows::Speed ? hud->speed : hud->altitude).value / tick;
    const float out = shows == Shows::Speed ? -1 : 1;
    const float halfHeight = GetRect().Height() / 2;
    // At 12.5 with a half height of 220 the marks run from 3 to 22.
    for (int mark = CeilToInt(marks - halfHeight / SPACING); static_cast<float>(mark) < marks + halfHeight / SPACING;
         ++mark) {
      const float y = (static_cast<float>(mark) - marks) * SPACING;
      const HudInk ink(painter, *this,
                       color.WithAlpha(color.a * InverseLerp(halfHeight, 0.7f * halfHeight, std::abs(y))));
      // Marks behind the box are skipped. Each fifth mark is longer, so with a tick of 20 the long
      // ones are 100 apart.
      if (std::abs(y) > BOX_HALF_HEIGHT) ink.Line({0, y}, {out * (mark % 5 == 0 ? 20.0f : 10.0f), y});
    }
    const float h = BOX_HALF_HEIGHT;
    HudInk(painter, *this)
        .Outline({{0, 0}, {out * 14, h}, {out * 118, h}, {out * 118, -h}, {out * 14, -h}}, /*closed=*/true);
  }

 private:
  static constexpr float SPACING = 22, BOX_HALF_HEIGHT = 21;
};

namespace {
const RegisterTypes<PitchLadder, HeadingTape, ScaleTape> registered;
}  // namespace

}  // namespace velkor
