#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/device_event.h"

union SDL_Event;

namespace velkor {

/// Turns the window system's events into `DeviceEvent`s, opens gamepads as they are plugged in, and carries out what
/// the game asks of the cursor and the keyboard.
class DeviceReader {
 public:
  DeviceReader();
  DeviceReader(const DeviceReader&) = delete;
  DeviceReader& operator=(const DeviceReader&) = delete;
  ~DeviceReader();

  /// Nothing for an event that is not about a device. `screenSize` is in pixels.
  std::optional<DeviceEvent> Translate(const SDL_Event& event, Vec2 screenSize);

  void Apply(const DeviceRequests& requests, Vec2 screenSize);

 private:
  DeviceEvent Plug(int deviceIndex);
  DeviceEvent Unplug(int instance);
  std::optional<DeviceEvent> TranslateKey(const SDL_Event& event);
  DeviceEvent TranslateTouch(const SDL_Event& event, Vec2 screenSize);

  std::vector<int> _pads;                             ///< the open gamepads' instance ids
  std::vector<std::optional<std::int64_t>> _fingers;  ///< the system's id for each finger number in use
  DeviceRequests _applied;
  bool _hadKeyboardFocus = false;
};

}  // namespace velkor
