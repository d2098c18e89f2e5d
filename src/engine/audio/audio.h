#pragma once

#include <memory>
#include <optional>
#include <span>

#include "engine/audio/voice.h"

namespace velkor {

/// Somewhere for the mix to go: a loudspeaker, a file.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;

  /// An output with a clock of its own says how much it needs now, and so sets the pace of the audio clock.
  virtual std::optional<int> FramesWanted() { return std::nullopt; }

  /// Samples stay within -1..1.
  virtual void Write(std::span<const StereoSample> samples) = 0;
};

/// The sound of the world as a whole. The engine mixes by itself, in `Phase::Audio`, because a sound must be able to
/// start and end on an exact sample, and because the same run must give the same samples.
namespace Audio {

inline constexpr int SAMPLE_RATE = 48000;
inline constexpr int MAX_HEARD_VOICES = 48;
inline constexpr float SPEED_OF_SOUND = 340;  ///< metres per second

/// The time of the next sample to be mixed, in seconds. It stands still while the listener is paused.
double Clock();

/// Holds every source but those with `ignoreListenerPause`.
void SetListenerPaused(bool paused);
bool IsListenerPaused();

void SetListenerVolume(float volume);
float ListenerVolume();

/// For the life of the world. With no output nothing is mixed, and sources only move on.
void AddOutput(std::shared_ptr<AudioOutput> output);

}  // namespace Audio
}  // namespace velkor
