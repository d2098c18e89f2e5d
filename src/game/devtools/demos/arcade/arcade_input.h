#pragma once

#include <string_view>

namespace velkor::Arcade {

/// The arcade demo's named controls, read straight from the devices: "Horizontal" (A, D and the arrows, or the
/// left stick), "Vertical" (W, S and the arrows, or the stick), "Jump" (Space), "Fire3" (Left Shift), "Mouse X" and
/// "Mouse Y" (the pointer's motion), "Mouse ScrollWheel" (the wheel). An unknown name reads 0.
float Axis(std::string_view name);

/// "Fire1": the left mouse button or Left Ctrl.
bool FireHeld();
bool FireReleased();

/// The horizontal value of the on-screen joystick, on a touch screen.
float TouchStickX();

}  // namespace velkor::Arcade
