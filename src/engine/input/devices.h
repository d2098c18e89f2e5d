#pragma once

#include <bitset>
#include <string>
#include <vector>

#include "engine/base/signal.h"
#include "engine/input/binding.h"
#include "engine/input/touch_tracker.h"

namespace velkor {

/// The state behind `Input` and the action maps, and the queue of events that changes it once a frame.
class Devices {
 public:
  /// Buttons of every device, by channel.
  using Buttons = std::bitset<Channel::COUNT>;

  /// What has happened in this frame.
  struct Frame {
    std::vector<DeviceEvent> events;
    Buttons pressed, released;
    std::string text;
    Vec2 mouseDelta, scroll;
  };

  Devices();
  static Devices& Get();

  void Queue(DeviceEvent event) { _queue.emplace_back(std::move(event)); }
  void QueueOnScreen(Control control, Vec2 value) { _queue.emplace_back(OnScreenEvent{control, value}); }

  const ControlSnapshot& Controls() const { return _controls; }
  const Frame& ThisFrame() const { return _frame; }
  const Buttons& Down() const { return _down; }
  std::span<const Touch> Touches() const { return _touches.Touches(); }
  bool HasGamepad() const { return _padCount > 0; }

  Vec2 ReadVector(int channel) const { return {_controls.physical[channel], _controls.physical[channel + 1]}; }
  void WriteVector(int channel, Vec2 value) {
    Control{channel, Control::Shape::Vector}.Write(_controls.physical, value);
  }

  /// Raised after each change, so that none is missed, and once more for each frame.
  Signal<const ControlSnapshot&> controlsChanged;

  DeviceRequests requests;

 private:
  struct OnScreenEvent {
    Control control;
    Vec2 value;
  };

  void RunFrame();
  void BeginFrame();

  void Apply(const DeviceEvent& event);
  void Apply(const OnScreenEvent& event);
  void On(const KeyEvent& event);
  void On(const TextEvent& event);
  void On(const MouseMoveEvent& event);
  void On(const MouseButtonEvent& event);
  void On(const ScrollEvent& event);
  void On(const TouchEvent& event);
  void On(const PadButtonEvent& event);
  void On(const PadAxisEvent& event);
  void On(const PadCountEvent& event);
  void On(const FocusLostEvent& event);

  void SetButton(const DeviceEvent& event, int channel, bool down, bool reachesActions = true);
  template <class Event, class Button>
  void ReleaseAll();
  void ReleaseGamepad();

  std::vector<std::variant<DeviceEvent, OnScreenEvent>> _queue, _taken;
  Frame _frame;
  ControlSnapshot _controls;
  Buttons _down;
  TouchTracker _touches;
  std::array<Vec2, 2> _rawSticks;
  int _padCount = 0;
  Connection _running;
};

}  // namespace velkor
