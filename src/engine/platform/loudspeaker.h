#pragma once

#include <memory>

namespace velkor {

class AudioOutput;

/// The system's sound device, kept supplied a few frames ahead. None when there is no device: the game then runs mute.
std::shared_ptr<AudioOutput> OpenLoudspeaker();

}  // namespace velkor
