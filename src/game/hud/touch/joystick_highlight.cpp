/*
 * Reads the stick input that the player's unit is receiving and shows it on a joystick that nobody
 * touches. After a release it waits a few updates, then follows the input, smoothed while it is
 * active and back to the middle at once when it rests.
 */
#include "game/hud/touch/joystick_highlight.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets/touch_controls.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/rotor/flight_controller.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<JoystickHighlight> registered;

constexpr int RELEASE_GRACE_FRAMES = 2;
constexpr float AT_REST = 0.01f;

}  // namespace

void JoystickHighlight::Describe(Fields& fields) { VELKOR_FIELDS(fields, source, smoothTime, maxSpeed); }

void JoystickHighlight::Awake() {
  _joystick = GetComponent<Joystick>();
  Listen(_joystick->released, [this] {
    _releaseGraceFrames = RELEASE_GRACE_FRAMES;
    _displayedAxis = _displayedAxisVel = {};
    // The next outside input then counts as newly begun, so a dynamic stick fades in again.
    _wasActive = false;
  });
}

JoystickHighlight::HighlightSource JoystickHighlight::EffectiveSource() const {
  if (source != HighlightSource::Auto) return source;
  return Name() == "PitchRoll" || Name() == "PitchYaw" ? HighlightSource::AircraftPitchRoll : HighlightSource::None;
}

Vec2 JoystickHighlight::ReadOutsideAxis() const {
  const auto unit = Player::CurrentUnit();
  if (!unit) return {};
  if (EffectiveSource() == HighlightSource::AircraftPitchRoll) {
    const auto aircraft = unit.As<AircraftKel>();
    return aircraft ? aircraft->lastInputPitchRoll : Vec2{};
  }
  const auto controls = unit->GetComponent<FlightController>();
  if (!controls) return {};
  // `source` can be read directly here: `Auto` resolves only to the aircraft case or to `None`,
  // and `Update` returns early on `None`.
  if (source == HighlightSource::HelicopterCollectiveYaw) return {controls->yawInput, controls->liftInput};
  return {-controls->rollInput, controls->pitchInput};
}

void JoystickHighlight::Update() {
  if (_joystick->IsHeld() || EffectiveSource() == HighlightSource::None) return;
  if (_releaseGraceFrames > 0) {
    --_releaseGraceFrames;
    return;
  }

  const Vec2 axis = ReadOutsideAxis();
  const bool active = axis.Length() > AT_REST;
  if (_joystick->dynamic && active != _wasActive) Fade(active);
  // A dynamic stick glides out from the middle on its first active update. A fixed one jumps to
  // the input on that update and is smoothed only from the next, because `_wasActive` is still
  // false.
  if (active && smoothTime > 0 && (_joystick->dynamic || _wasActive)) {
    _displayedAxis = SmoothDamp(_displayedAxis, axis, _displayedAxisVel, smoothTime, Time::Delta(), maxSpeed);
  } else {
    _displayedAxis = active ? axis : Vec2{};
    _displayedAxisVel = {};
  }
  _joystick->ShowAxis(_displayedAxis);
  _wasActive = active;
}

void JoystickHighlight::Fade(bool shown) const {
  if (const auto group = GetComponent<CanvasGroup>())
    group->alpha = shown ? _joystick->touchedAlpha : _joystick->untouchedAlpha;
}

}  // namespace velkor
