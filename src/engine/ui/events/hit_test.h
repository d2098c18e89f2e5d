#pragma once

#include <vector>

#include "engine/base/vector.h"
#include "engine/scene/ref.h"

namespace velkor {

class SceneObject;
class Selectable;

/// The nearest object at or above `hit` that takes presses.
Ref<SceneObject> PressTarget(Ref<SceneObject> hit);

/// The objects of all canvases that take presses and are not faded out, in drawing order.
std::vector<Ref<SceneObject>> VisibleControls();

/// Nothing lies over the control, or over the window that it is scrolled out of.
bool IsReachable(SceneObject& control);

/// The control that a step from `from` leads to; without `from`, the first one.
Ref<Selectable> FindNeighbour(Ref<Selectable> from, Vec2 direction);

}  // namespace velkor
