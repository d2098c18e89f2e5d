#pragma once

#include <memory>

namespace velkor {

class SoundInput;

/// The system's default microphone, or none when there is no capture device.
std::unique_ptr<SoundInput> OpenMicrophone();

}  // namespace velkor
