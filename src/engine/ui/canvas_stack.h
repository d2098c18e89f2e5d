#pragma once

#include <vector>

#include "engine/scene/ref.h"

namespace velkor {

class Canvas;
class SceneObject;

/// A canvas that is drawn by itself, with what it inherits from above.
struct CanvasLayer {
  Canvas* canvas;
  Canvas* root;
  float alpha;
  bool takesInput;
};

/// The canvases that show, from back to front.
std::vector<CanvasLayer> CanvasStack();

/// False for a child that is hidden, or a layer of its own.
bool IsDrawnWithParent(const SceneObject& child);

}  // namespace velkor
