#pragma once

#include "engine/base/signal.h"
#include "engine/platform/device_reader.h"

namespace velkor {

class Window;

/// While it lives, a window's events reach `Input`, and what `Input` asks of the cursor and keyboard is done.
class WindowInput {
 public:
  explicit WindowInput(Window& window);

 private:
  DeviceReader _reader;
  Connection _reading, _applying;
};

}  // namespace velkor
