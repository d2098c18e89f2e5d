#pragma once

#include <vector>

#include "engine/ui/events/focus.h"
#include "engine/ui/events/pointers.h"

namespace velkor {

class Canvas;
class Graphic;
class UiRenderer;

/// The state behind `Ui`, and its places in the frame.
class UiSystem {
 public:
  UiSystem();
  ~UiSystem();
  static UiSystem& Get();

  std::vector<Ref<Canvas>> canvases;
  std::vector<Ref<Graphic>> worldGraphics;  ///< those with no canvas above them
  Pointers pointers;
  Focus focus;
  Signal<Selectable&> activated;

 private:
  void ReadInput();
  void FitCanvases();

  std::unique_ptr<UiRenderer> _renderer;
  std::vector<Connection> _connections;
};

}  // namespace velkor
