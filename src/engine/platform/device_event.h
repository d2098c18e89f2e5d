#pragma once

#include <optional>
#include <string>
#include <variant>

#include "engine/base/vector.h"

// What the player's devices say, and what the game asks of them. Positions are pixels from the screen's lower left
// corner.

namespace velkor {

/// A key by its place on a US keyboard, whatever the player's layout.
// clang-format off
enum class Key {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Space, Enter, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
  LeftBracket, RightBracket, Minus, Equals, Comma, Period, Slash, Backslash, Semicolon, Quote, Backquote,
  Count
};

enum class MouseButton { Left, Right, Middle, Count };

enum class PadButton {
  South, East, West, North, Select, Start, LeftShoulder, RightShoulder, LeftStickPress, RightStickPress,
  DpadUp, DpadDown, DpadLeft, DpadRight,
  Count
};
// clang-format on

/// Sticks are -1..1, right and up positive; triggers are 0..1.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct KeyEvent {
  Key key;
  bool down;
  bool repeat = false;  ///< the system's auto-repeat of a held key
};

struct TextEvent {
  std::string text;
};

struct MouseMoveEvent {
  Vec2 position;
  Vec2 delta;  ///< goes on when the cursor is locked
};

struct MouseButtonEvent {
  MouseButton button;
  bool down;
};

struct ScrollEvent {
  Vec2 notches;  ///< away from the player is +y
};

struct TouchEvent {
  int finger;
  TouchPhase phase;
  Vec2 position;
};

struct PadButtonEvent {
  PadButton button;
  bool down;
};

struct PadAxisEvent {
  PadAxis axis;
  float value;
};

/// All gamepads act as one. Whenever one is unplugged, whatever was held is let go.
struct PadCountEvent {
  int connected;
};

/// No more will be heard of what is held now, so it is all let go.
struct FocusLostEvent {};

using DeviceEvent = std::variant<KeyEvent, TextEvent, MouseMoveEvent, MouseButtonEvent, ScrollEvent, TouchEvent,
                                 PadButtonEvent, PadAxisEvent, PadCountEvent, FocusLostEvent>;

struct DeviceRequests {
  bool cursorLocked = false;
  bool cursorVisible = true;
  bool textEntry = false;  ///< brings up a phone's keyboard
  std::optional<Vec2> warpCursorTo;
};

}  // namespace velkor
