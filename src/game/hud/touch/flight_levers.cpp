/*
 * Turns the travel of two touch sliders into throttle and rudder input, and moves the sliders to
 * match the aircraft while no finger holds them. A held lever drives the aircraft and a free one
 * follows it, so the two never work against each other.
 */
#include "game/hud/touch/flight_levers.h"

#include "engine/scene/register.h"
#include "game/hud/touch/line_slider.h"
#include "game/input/player_commands.h"
#include "game/input/player_input_manager.h"
#include "game/units/air/aircraft_kel.h"

namespace velkor {
namespace {

const RegisterTypes<ThrottleLever, RudderLever> registered;

constexpr float AT_STOP = 0.0001f;

}  // namespace

void ThrottleRange::Describe(Fields& fields) { VELKOR_FIELDS(fields, brakeZone, minThrottle); }

float ThrottleRange::ThrottleAt(float lever) const {
  // With a `brakeZone` of 0.12 and a `minThrottle` of 0.2, a lever at 0.5 is halfway through the
  // range and gives 0.6. `Rest` does the reverse.
  return Lerp(minThrottle, 1.0f, InverseLerp(brakeZone, AFTERBURNER_ZONE, lever));
}

float ThrottleRange::Rest(float throttle, float delta) const {
  // Full throttle alone rests at 0.88; only a push beyond it takes the lever to the very top.
  if (throttle >= 1 - AT_STOP && delta > 0) return 1;
  if (throttle <= AT_STOP && delta < 0) return 0;
  return Lerp(brakeZone, AFTERBURNER_ZONE, InverseLerp(minThrottle, 1, throttle));
}

void ThrottleLever::Describe(Fields& fields) { VELKOR_FIELDS(fields, range); }

void ThrottleLever::Awake() {
  _slider = GetComponent<LineSlider>();
  Listen(_slider->moved, [this](float lever) {
    PlayerInputManager::ThrottleSliderChanged(range.ThrottleAt(lever), range.DeltaAt(lever));
  });
  // Letting go ends the push for afterburner or brake but leaves the throttle as it was set.
  Listen(_slider->released, [] { PlayerInputManager::SetThrottleDelta(0); });
}

void ThrottleLever::Update() {
  const auto aircraft = PlayerCommands::GetAircraftKel();
  if (aircraft && !_slider->IsHeld()) _slider->SetValue(range.Rest(aircraft->Throttle(), aircraft->throttleDelta));
}

void RudderLever::Awake() {
  _slider = GetComponent<LineSlider>();
  Listen(_slider->moved, [](float lever) { PlayerInputManager::RudderSliderChanged(2 * lever - 1); });
  Listen(_slider->released, [] { PlayerInputManager::RudderSliderChanged(0); });
}

void RudderLever::Update() {
  const auto aircraft = PlayerCommands::GetAircraftKel();
  if (aircraft && !_slider->IsHeld()) _slider->SetValue((aircraft->lastInputRudder + 1) / 2);
}

}  // namespace velkor
