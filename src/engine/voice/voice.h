#pragma once

// Talking over the network: speech from a microphone cut into Opus frames, only while someone speaks, and frames from
// others decoded and played through the mixer. The transport is the caller's; this knows only samples and frames.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/component.h"

struct OpusEncoder;
struct OpusDecoder;

namespace velkor {

class AudioSource;
class SoundInput;

namespace VoiceChat {

inline constexpr int FRAME_SAMPLES = 960;  ///< 20 ms at the mixer's rate
inline constexpr int BITRATE = 24000;
inline constexpr std::size_t MAX_FRAME_BYTES = 400;

/// From then on `OpenInput` reads this WAV file, round and round, in place of the microphone (`--mic FILE`).
void UseRecordingAsMicrophone(std::filesystem::path file);
/// The microphone, or the recording that stands in for it; none when there is neither.
std::unique_ptr<SoundInput> OpenInput();

}  // namespace VoiceChat

/// A WAV file that sounds as if it were spoken into a microphone, round and round at the pace of the wall clock.
std::unique_ptr<SoundInput> OpenRecording(const std::filesystem::path& file);

/// Speech in, Opus frames out. A frame is sent only while the input is louder than the threshold, and for a moment
/// after it falls silent, so that words are not cut.
class VoiceEncoder {
 public:
  VoiceEncoder();
  VoiceEncoder(const VoiceEncoder&) = delete;
  VoiceEncoder& operator=(const VoiceEncoder&) = delete;
  ~VoiceEncoder();

  /// The frames of speech that these samples complete.
  std::vector<std::string> Push(std::span<const std::int16_t> samples);
  bool Speaking() const { return _hangover > 0; }

  float threshold = 300;    ///< the RMS of a frame that counts as speech, of 32767
  int hangoverFrames = 15;  ///< 300 ms

 private:
  OpusEncoder* _encoder = nullptr;
  std::vector<std::int16_t> _pending;
  int _hangover = 0;
};

class VoiceDecoder {
 public:
  VoiceDecoder();
  VoiceDecoder(const VoiceDecoder&) = delete;
  VoiceDecoder& operator=(const VoiceDecoder&) = delete;
  ~VoiceDecoder();

  /// The samples of one frame; none for a frame that does not decode.
  std::vector<std::int16_t> Decode(std::string_view frame);

 private:
  OpusDecoder* _decoder = nullptr;
};

/// Plays one speaker's samples as they come, end to end on the mixer's clock, a little behind so that late frames
/// still fit.
class VoicePlayer final : public Component {
 public:
  static constexpr double LATENCY_SECONDS = 0.08;
  float volume = 1;

  void Describe(Fields& fields);

  void Play(std::vector<std::int16_t> samples);
  /// Seconds since what was handed over finished playing; below 0 while it plays.
  double Silence() const;

 private:
  std::vector<Ref<AudioSource>> _sources;
  std::size_t _next = 0;
  double _end = 0;  ///< the clock time at which what is scheduled ends
};

}  // namespace velkor
