#pragma once

#include <span>
#include <string_view>

#include "engine/platform/device_event.h"

namespace velkor {

struct Touch {
  int finger = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;
  Vec2 delta;  ///< since the last frame
};

/// The devices as they are in this frame. Controls that a player uses to play go through an `ActionMap` instead.
/// Positions are pixels from the screen's lower left corner. `WasPressed` and `WasReleased` are both true for a press
/// and release within one frame.
namespace Input {

/// Where every event enters. It takes effect in the next `Phase::Input`.
void Queue(DeviceEvent event);

/// This frame's events in their order, auto-repeats and text included. What a loss of focus or an unplugged gamepad
/// lets go appears as ordinary releases and cancelled touches, after the event that caused it.
std::span<const DeviceEvent> Events();

bool IsDown(Key key);
bool WasPressed(Key key);
bool WasReleased(Key key);
bool IsShiftDown();
bool IsCtrlDown();

/// What was typed in this frame.
std::string_view TypedText();

/// Ask for it while a text field has the caret. Meanwhile no action hears the keyboard.
void SetTextEntry(bool active);
bool IsTextEntry();

/// Not on a touch device, where the left button of any mouse is finger 0.
bool HasMouse();
bool IsDown(MouseButton button);
bool WasPressed(MouseButton button);
bool WasReleased(MouseButton button);
Vec2 MousePosition();
Vec2 MouseDelta();
Vec2 Scroll();  ///< notches

/// A locked cursor is hidden and stays where it is, and the mouse gives only deltas.
void SetCursorLocked(bool locked);
bool IsCursorLocked();
void SetCursorVisible(bool visible);
bool IsCursorVisible();
void WarpCursor(Vec2 position);

/// In the order in which they began. A touch is seen as `Began` for one frame and as `Ended` or `Canceled` for one,
/// also when it was shorter than a frame.
std::span<const Touch> Touches();

bool HasGamepad();
bool IsDown(PadButton button);
bool WasPressed(PadButton button);
bool WasReleased(PadButton button);
float Axis(PadAxis axis);  ///< past the dead zone
Vec2 LeftStick();
Vec2 RightStick();

/// Moves a control of the on-screen device, which actions hear as they do the real one: "<Gamepad>/leftStick". Takes
/// effect in the next `Phase::Input`, in order, so 1 and then 0 is a tap. False for a path that names no control.
bool SetOnScreen(std::string_view controlPath, Vec2 value);
inline bool SetOnScreen(std::string_view controlPath, float value) { return SetOnScreen(controlPath, Vec2{value, 0}); }

/// For the window, once a frame.
DeviceRequests TakeRequests();

}  // namespace Input
}  // namespace velkor
