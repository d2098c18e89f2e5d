#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "engine/audio/audio_group.h"

namespace velkor {

class AudioClip;

struct StereoSample {
  float left = 0, right = 0;
};

/// How a voice is to sound for one block of output.
struct VoiceSettings {
  float pitch = 1;
  bool loop = false;
  StereoSample gain;
  float lowPass = LOW_PASS_OPEN;  ///< Hz
  float mono = 0;                 ///< how far a stereo clip is folded into one point, 0..1
};

/// One clip being played. Its waits count output frames, so they stand still whenever it does.
class Voice {
 public:
  static constexpr std::int64_t NEVER = std::numeric_limits<std::int64_t>::max();

  Ref<AudioClip> clip;  ///< none once it has ended
  double position = 0;  ///< frames of the clip
  std::int64_t startsIn = 0;
  std::int64_t endsIn = NEVER;
  float volume = 1;

  /// Moves on without being heard.
  void Skip(int frames, const VoiceSettings& settings);

  /// Moves on, and adds itself to `output`. A change of gain is spread over the block.
  void Mix(std::span<StereoSample> output, const VoiceSettings& settings);

  /// It was heard in the last block, so it must fade before it can be skipped.
  bool IsSounding() const { return _gain.left > 0 || _gain.right > 0; }
  StereoSample LastOutput() const { return _lastOutput; }

 private:
  /// The part of a block that lies between the scheduled start and end.
  struct Stretch {
    int first = 0, count = 0;
  };
  Stretch TakeStretch(int frames);
  void Advance(double clipFrames, bool loop);

  StereoSample _gain, _lastOutput;
  StereoSample _filter[2];
  bool _begun = false;
};

}  // namespace velkor
