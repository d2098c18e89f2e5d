#pragma once

#include "engine/base/signal.h"
#include "engine/scene/ref.h"
#include "engine/ui/drawing/paint_list.h"

namespace velkor {

class Graphic;
class SceneObject;
class Selectable;
struct CanvasLayer;

/// Paints the canvases over the picture, and what is in the world into each camera's.
class UiRenderer {
 public:
  UiRenderer();

 private:
  void PaintOverlay(DrawList& draws);
  void PaintWorld(RenderView& view);
  void PaintLooseGraphics(RenderView& view, bool onTop);
  void PaintLayer(const CanvasLayer& layer);
  /// `above` is the control nearest above the object, which its graphics light up with if it has none of its own.
  void PaintTree(SceneObject& object, Ref<Selectable> above);
  void PaintGraphics(SceneObject& object, Ref<Selectable> control);
  void PaintFocus(Selectable& control);

  PaintList _list;
  Connection _overlay;
  Connection _camera;
  std::vector<std::pair<float, Graphic*>> _byDepth;
};

}  // namespace velkor
