#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/audio.h"

namespace velkor {

/// The system's sound device, kept supplied a few frames ahead.
class Loudspeaker final : public AudioOutput {
 public:
  /// None when there is no device: the game then runs mute.
  static std::shared_ptr<Loudspeaker> Open();

  explicit Loudspeaker(std::uint32_t device) : _device(device) {}
  Loudspeaker(const Loudspeaker&) = delete;
  Loudspeaker& operator=(const Loudspeaker&) = delete;
  ~Loudspeaker() override;

  std::optional<int> FramesWanted() override;
  void Write(std::span<const StereoSample> samples) override;

 private:
  std::uint32_t _device;
  float _longestFrame = 0;  ///< seconds, of late
};

}  // namespace velkor
