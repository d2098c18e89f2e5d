#pragma once

#include "engine/base/color.h"
#include "engine/base/vector.h"

/// Thin lines in the scene, for developers. They last `seconds`, or one frame, and are dropped unless switched on.
namespace velkor::DebugLines {

void SetVisible(bool visible);
bool IsVisible();

void Draw(Vec3 from, Vec3 to, Color color = Color::WHITE, float seconds = 0);

}  // namespace velkor::DebugLines
