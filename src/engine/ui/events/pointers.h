#pragma once

#include <vector>

#include "engine/platform/device_event.h"
#include "engine/ui/pointer_handler.h"

namespace velkor {

/// Follows the mouse and every finger, and tells the handlers under them.
class Pointers {
 public:
  void Handle(const DeviceEvent& event);
  bool IsOverUi(int pointerId) const;

 private:
  struct Pointer {
    PointerEvent event;
    Ref<SceneObject> hovered;
    Ref<SceneObject> pressed;
    Ref<SceneObject> dragTarget;
    bool dragsAtOnce = false;
    bool strayed = false;  ///< it has been further from the press than a click may go
  };

  Pointer& Find(int pointerId);
  void HandleTouch(const TouchEvent& touch);
  void Move(Pointer& pointer, Vec2 position);
  void Hover(Pointer& pointer, Ref<SceneObject> hit);
  void Drag(Pointer& pointer);
  void Press(Pointer& pointer);
  void Release(Pointer& pointer, bool canClick);
  void Scroll(Pointer& pointer, Vec2 notches);

  std::vector<Pointer> _pointers;
  Ref<SceneObject> _lastPressed;
  float _lastPressTime = 0;
  int _clickCount = 0;
};

}  // namespace velkor
