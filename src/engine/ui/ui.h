#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/signal.h"
#include "engine/base/vector.h"
#include "engine/scene/ref.h"

namespace velkor {

class SceneObject;
class Selectable;

/// The UI as a whole. It sets itself up with the first canvas. Screen points are pixels from the lower left.
namespace Ui {

Vec2 ScreenSize();

/// Everything under a point that stops pointers, frontmost first. `hits` is emptied first.
void RaycastAll(Vec2 screenPoint, std::vector<Ref<SceneObject>>& hits);
Ref<SceneObject> Raycast(Vec2 screenPoint);

/// Whether the mouse (-1) or that finger is over the UI, or holds a part of it.
bool IsPointerOverUi(int pointerId = -1);

/// The control that keys and gamepad act on.
Ref<Selectable> Focused();
void SetFocus(Ref<Selectable> control);

/// Whether arrows, stick and d-pad move the focus. Turn it off while they steer a vehicle.
void SetNavigationEnabled(bool enabled);

/// How many pixels a pointer must move before a press becomes a drag.
void SetDragThreshold(float pixels);

/// A text field is taking the keyboard.
bool IsTyping();

/// Escape or the gamepad's east button, when no control had a use for it.
Signal<>& Cancelled();

/// A control was clicked or submitted: the place to hang a click sound.
Signal<Selectable&>& Activated();

/// Where to press the visible control of that object name or label. Throws `std::runtime_error` if there is none, or if
/// it is covered.
Vec2 LocateControl(std::string_view name);

}  // namespace Ui
}  // namespace velkor
