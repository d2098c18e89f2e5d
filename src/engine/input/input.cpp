/*
 * Offers plain functions over the Devices object and keeps no state of its own. Held buttons and
 * positions come from the current state, presses, releases and movement from the record of the
 * frame. Wishes about the cursor and text entry are stored as requests until the window takes
 * them.
 */
#include "engine/input/input.h"

#include "engine/input/devices.h"
#include "engine/platform/screen.h"

namespace velkor::Input {
namespace {

const Devices::Frame& ThisFrame() { return Devices::Get().ThisFrame(); }
DeviceRequests& Requests() { return Devices::Get().requests; }

}  // namespace

void Queue(DeviceEvent event) { Devices::Get().Queue(std::move(event)); }
std::span<const DeviceEvent> Events() { return ThisFrame().events; }

// Keys, mouse buttons and pad buttons share one bit set, in which Channel::Of gives each its own
// index.
bool IsDown(Key key) { return Devices::Get().Down()[Channel::Of(key)]; }
bool WasPressed(Key key) { return ThisFrame().pressed[Channel::Of(key)]; }
bool WasReleased(Key key) { return ThisFrame().released[Channel::Of(key)]; }
bool IsShiftDown() { return IsDown(Key::LeftShift) || IsDown(Key::RightShift); }
bool IsCtrlDown() { return IsDown(Key::LeftCtrl) || IsDown(Key::RightCtrl); }

std::string_view TypedText() { return ThisFrame().text; }
void SetTextEntry(bool active) { Requests().textEntry = active; }
bool IsTextEntry() { return Requests().textEntry; }

bool HasMouse() { return !Device::IsTouch(); }
bool IsDown(MouseButton button) { return Devices::Get().Down()[Channel::Of(button)]; }
bool WasPressed(MouseButton button) { return ThisFrame().pressed[Channel::Of(button)]; }
bool WasReleased(MouseButton button) { return ThisFrame().released[Channel::Of(button)]; }
Vec2 MousePosition() { return Devices::Get().ReadVector(Channel::MOUSE_POSITION); }
Vec2 MouseDelta() { return ThisFrame().mouseDelta; }
Vec2 Scroll() { return ThisFrame().scroll; }

// On a touch device a lock is stored as false, and the visibility below as true, whatever is asked
// for.
void SetCursorLocked(bool locked) { Requests().cursorLocked = locked && HasMouse(); }
bool IsCursorLocked() { return Requests().cursorLocked; }
void SetCursorVisible(bool visible) { Requests().cursorVisible = visible || !HasMouse(); }
// A lock hides the cursor without touching the stored wish, so unlocking brings back what was last
// asked for.
bool IsCursorVisible() { return Requests().cursorVisible && !IsCursorLocked(); }

void WarpCursor(Vec2 position) {
  Requests().warpCursorTo = position;
  // Written at once, so that MousePosition agrees before the window has acted. No delta is added,
  // so the jump is not seen as movement.
  Devices::Get().WriteVector(Channel::MOUSE_POSITION, position);
}

std::span<const Touch> Touches() { return Devices::Get().Touches(); }

bool HasGamepad() { return Devices::Get().HasGamepad(); }
bool IsDown(PadButton button) { return Devices::Get().Down()[Channel::Of(button)]; }
bool WasPressed(PadButton button) { return ThisFrame().pressed[Channel::Of(button)]; }
bool WasReleased(PadButton button) { return ThisFrame().released[Channel::Of(button)]; }
// Reads the physical channels only; a stick moved through SetOnScreen does not show here.
float Axis(PadAxis axis) { return Devices::Get().Controls().physical[Channel::Of(axis)]; }
Vec2 LeftStick() { return {Axis(PadAxis::LeftX), Axis(PadAxis::LeftY)}; }
Vec2 RightStick() { return {Axis(PadAxis::RightX), Axis(PadAxis::RightY)}; }

bool SetOnScreen(std::string_view controlPath, Vec2 value) {
  const auto control = Control::Parse(controlPath);
  if (control) Devices::Get().QueueOnScreen(*control, value);
  return control.has_value();
}

DeviceRequests TakeRequests() {
  // Copied before the warp is cleared, so a warp is handed out once, while the lock, visibility
  // and text entry stay until they are changed.
  const DeviceRequests taken = Requests();
  Requests().warpCursorTo.reset();
  return taken;
}

}  // namespace velkor::Input
