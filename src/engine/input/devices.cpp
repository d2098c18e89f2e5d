/*
 * Takes the queued events once in each input phase and applies them in order to the channel
 * values, the held buttons and the record of the frame. Button, axis and on-screen changes are
 * signalled as they happen, while mouse movement and scroll are summed and signalled at the end. A
 * lost focus or gamepad sends releases through the same handlers, marked as interrupted.
 */
#include "engine/input/devices.h"

#include "engine/platform/screen.h"
#include "engine/scene/clock.h"
#include "engine/scene/world.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {

constexpr float STICK_DEAD_ZONE = 0.125f;
constexpr float STICK_FULL = 0.925f;
constexpr int MOUSE_FINGER = 0;

WorldLocal<Devices> devices;

// Scales by the length of the whole stick, not by each axis, which keeps the direction: {0.525, 0}
// lies halfway between the two limits and gives {0.5, 0}.
Vec2 PastDeadZone(Vec2 stick) { return stick.Normalized() * InverseLerp(STICK_DEAD_ZONE, STICK_FULL, stick.Length()); }

}  // namespace

Devices::Devices() : _running(World::On(Phase::Input).Connect(this, &Devices::RunFrame)) {}

Devices& Devices::Get() { return *devices; }

void Devices::RunFrame() {
  BeginFrame();
  for (const auto& queued : _taken) std::visit([this](const auto& event) { Apply(event); }, queued);

  // Until here the channels hold the last frame's sums, so the signals sent by single events do
  // not count as fresh motion. Writing without any movement sets them back to 0.
  WriteVector(Channel::MOUSE_DELTA, _frame.mouseDelta);
  WriteVector(Channel::SCROLL, _frame.scroll);
  _controls.freshMotion = true;
  controlsChanged(_controls);
  _controls.freshMotion = false;
}

void Devices::BeginFrame() {
  _taken.clear();
  // What a listener queues while events are applied lands in the emptied queue and waits for the
  // next frame, so the loop's vector does not change under it.
  std::swap(_taken, _queue);
  _frame.events.clear();
  _frame.text.clear();
  _frame.pressed = _frame.released = {};
  _frame.mouseDelta = _frame.scroll = {};
  _touches.BeginFrame();

  // One long frame must not turn a tap into a hold.
  _controls.time += Min(Time::UnscaledDelta(), Time::MAX_DELTA);
}

void Devices::Apply(const DeviceEvent& event) {
  std::visit([this](const auto& specific) { On(specific); }, event);
}

void Devices::Apply(const OnScreenEvent& event) {
  event.control.Write(_controls.onScreen, event.value);
  controlsChanged(_controls);
}

void Devices::On(const KeyEvent& event) {
  // Only recorded: SetButton would drop the event, since a key that is already down is no change.
  if (event.repeat) return _frame.events.push_back(event);
  SetButton(event, Channel::Of(event.key), event.down, !requests.textEntry);
}

void Devices::On(const TextEvent& event) {
  _frame.events.push_back(event);
  _frame.text += event.text;
}

void Devices::On(const MouseMoveEvent& event) {
  WriteVector(Channel::MOUSE_POSITION, event.position);
  if (Device::IsTouch()) return On(TouchEvent{MOUSE_FINGER, TouchPhase::Moved, event.position});
  _frame.events.push_back(event);
  _frame.mouseDelta += event.delta;
}

void Devices::On(const MouseButtonEvent& event) {
  if (!Device::IsTouch()) return SetButton(event, Channel::Of(event.button), event.down);
  if (event.button != MouseButton::Left) return;
  // A button event brings no position, so the finger goes where the mouse position was last
  // written.
  On(TouchEvent{MOUSE_FINGER, event.down ? TouchPhase::Began : TouchPhase::Ended, ReadVector(Channel::MOUSE_POSITION)});
}

void Devices::On(const ScrollEvent& event) {
  _frame.events.push_back(event);
  _frame.scroll += event.notches;
}

void Devices::On(const TouchEvent& event) {
  if (_touches.Apply(event)) _frame.events.push_back(event);
}

void Devices::On(const PadButtonEvent& event) { SetButton(event, Channel::Of(event.button), event.down); }

void Devices::On(const PadAxisEvent& event) {
  _frame.events.push_back(event);
  if (event.axis >= PadAxis::LeftTrigger) {
    _controls.physical[Channel::Of(event.axis)] = Clamp01(event.value);
  } else {
    // The axes before the triggers are x and y pairs: axis 3 is the y of stick 1. The raw pair is
    // kept because the dead zone needs both numbers, and one event can change both channels.
    const int stick = static_cast<int>(event.axis) / 2;
    _rawSticks[stick][static_cast<int>(event.axis) % 2] = event.value;
    WriteVector(Channel::PAD_AXES + 2 * stick, PastDeadZone(_rawSticks[stick]));
  }
  controlsChanged(_controls);
}

void Devices::On(const PadCountEvent& event) {
  _frame.events.push_back(event);
  // Only a falling count goes on. From 2 to 1 everything is let go, since all gamepads share the
  // same channels.
  if (event.connected >= std::exchange(_padCount, event.connected)) return;
  _controls.interrupted = true;
  ReleaseGamepad();
  _controls.interrupted = false;
}

void Devices::On(const FocusLostEvent& event) {
  _frame.events.push_back(event);
  _controls.interrupted = true;
  ReleaseAll<KeyEvent, Key>();
  ReleaseAll<MouseButtonEvent, MouseButton>();
  ReleaseGamepad();
  for (const Touch& touch : _touches.StillDown()) On(TouchEvent{touch.finger, TouchPhase::Canceled, touch.position});
  // On-screen values have no held buttons to release, so they are cleared at once and need a
  // signal of their own, still marked as interrupted.
  _controls.onScreen = {};
  controlsChanged(_controls);
  _controls.interrupted = false;
}

void Devices::SetButton(const DeviceEvent& event, int channel, bool down, bool reachesActions) {
  // Lets ReleaseAll run over every button and yet record and signal only those that were held.
  if (_down[channel] == down) return;
  _frame.events.push_back(event);
  _down[channel] = down;
  (down ? _frame.pressed : _frame.released).set(channel);
  // A key kept from the actions still counts as down and pressed for Input; only its channel stays
  // 0.
  _controls.physical[channel] = down && reachesActions ? 1 : 0;
  controlsChanged(_controls);
}

template <class Event, class Button>
void Devices::ReleaseAll() {
  for (int i = 0; i < static_cast<int>(Button::Count); ++i) {
    const auto button = static_cast<Button>(i);
    SetButton(Event{button, false}, Channel::Of(button), false);
  }
}

void Devices::ReleaseGamepad() {
  ReleaseAll<PadButtonEvent, PadButton>();
  // Cleared before the loop, so that the event for one axis is not combined with the other's old
  // value.
  _rawSticks = {};
  for (int i = 0; i < static_cast<int>(PadAxis::Count); ++i) {
    const auto axis = static_cast<PadAxis>(i);
    if (_controls.physical[Channel::Of(axis)] != 0) On(PadAxisEvent{axis, 0});
  }
}

}  // namespace velkor
