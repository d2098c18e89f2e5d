#pragma once

#include <span>

#include "engine/base/signal.h"
#include "engine/base/vector.h"
#include "engine/platform/device_event.h"
#include "engine/scene/ref.h"

namespace velkor {

class Selectable;

/// Which control keys and gamepad act on, and how they move on to the next.
class Focus {
 public:
  bool navigationEnabled = true;
  bool shown = false;  ///< keys or gamepad were used last, so the focus is marked
  Signal<> cancelled;

  /// The keys and text among `events` go to the field that has the caret, if one has.
  void Type(std::span<const DeviceEvent> events);
  /// Once a frame, after the pointers: `typed` is what of this frame's events no `Type` was given yet.
  void Update(std::span<const DeviceEvent> typed);
  Ref<Selectable> Current() const { return _current; }
  void Set(Ref<Selectable> control);

 private:
  void RepeatSteps();
  void Step(Vec2 direction);
  void Submit();
  void Cancel();

  /// False if the focus first had to be shown, or moved off something that can no longer be used.
  bool IsReady();

  Ref<Selectable> _current;
  Vec2 _heldDirection;
  float _nextStepTime = 0;
};

}  // namespace velkor
