/*
 * Turns a control's name into a number by comparing it with a fixed list and polling keys, mouse
 * and stick at the moment of the call; nothing is remembered or smoothed here between calls.
 */
#include "game/devtools/demos/arcade/arcade_input.h"

#include "engine/input/input.h"
#include "engine/platform/screen.h"

namespace velkor::Arcade {
namespace {

constexpr float MOUSE_SENSITIVITY = 0.1f;  // axis units a pixel
constexpr float WHEEL_UNITS = 10;          // axis units a notch

float KeyPair(Key negative, Key negativeArrow, Key positive, Key positiveArrow) {
  const bool minus = Input::IsDown(negative) || Input::IsDown(negativeArrow);
  const bool plus = Input::IsDown(positive) || Input::IsDown(positiveArrow);
  // Opposite keys cancel, 1 - 1 = 0, and a letter held with its arrow still counts once.
  return static_cast<float>(plus) - static_cast<float>(minus);
}

// The sum is limited, so D with the stick at 0.5 gives 1, not 1.5.
float WithStick(float keys, float stick) { return Clamp(keys + stick, -1, 1); }

}  // namespace

float Axis(std::string_view name) {
  if (name == "Horizontal")
    return WithStick(KeyPair(Key::A, Key::LeftArrow, Key::D, Key::RightArrow), Input::LeftStick().x);
  if (name == "Vertical") return WithStick(KeyPair(Key::S, Key::DownArrow, Key::W, Key::UpArrow), Input::LeftStick().y);
  if (name == "Jump") return Input::IsDown(Key::Space) ? 1 : 0;
  if (name == "Fire3") return Input::IsDown(Key::LeftShift) ? 1 : 0;
  // Not clamped as the keys are: a motion of 20 pixels reads 2.
  if (name == "Mouse X") return Input::MouseDelta().x * MOUSE_SENSITIVITY;
  if (name == "Mouse Y") return Input::MouseDelta().y * MOUSE_SENSITIVITY;
  if (name == "Mouse ScrollWheel") return Input::Scroll().y * WHEEL_UNITS;
  return 0;
}

bool FireHeld() { return Input::IsDown(MouseButton::Left) || Input::IsDown(Key::LeftCtrl); }

bool FireReleased() { return Input::WasReleased(MouseButton::Left) || Input::WasReleased(Key::LeftCtrl); }

float TouchStickX() { return Input::LeftStick().x; }

}  // namespace velkor::Arcade
