#pragma once

// Talking over the network: speech from a microphone cut into Opus frames, only while someone speaks, and frames from
// others decoded and played through the mixer. The transport is the caller's; this knows only samples and frames.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/sound_input.h"
#include "engine/scene/component.h"

struct OpusEncoder;
struct OpusDecoder;

namespace velkor {

class AudioSource;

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

  static constexpr float SPEECH_THRESHOLD = 300;  ///< the RMS of a frame that counts as speech, of 32767
  float threshold = SPEECH_THRESHOLD;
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

/// The local microphone of a voice chat: while recording and transmitting it listens, and `Take` hands over the frames
/// of speech since the last call. With voice detection off every frame goes, silence too. The input opens and closes
/// with the flags, at the next `Take`.
class VoiceRecorder final : public Component {
 public:
  bool recordingEnabled = false;
  bool transmitEnabled = true;
  bool voiceDetection = true;

  void Describe(Fields& fields);

  std::vector<std::string> Take();
  /// Closes the input until the next `Take`.
  void Close();
  bool Speaking() const { return _encoder && _encoder->Speaking(); }
  /// Whether the input is open.
  bool Listening() const { return static_cast<bool>(_input); }

 private:
  void OnDestroy() override { Close(); }

  std::unique_ptr<SoundInput> _input;
  std::unique_ptr<VoiceEncoder> _encoder;
};

/// The other speakers of a voice chat: each one's frames decoded and played by a player of its own on this object.
class VoiceClient final : public Component {
 public:
  Ref<VoiceRecorder> primaryRecorder;  ///< the local voice
  bool usePrimaryRecorder = true;

  void Describe(Fields& fields);

  /// Whether the frame decoded and plays.
  bool Hear(int speaker, std::string_view frame);
  /// Stops and drops every speaker's player.
  void Forget();

 private:
  void OnDestroy() override { Forget(); }

  struct Speaker {
    std::unique_ptr<VoiceDecoder> decoder;
    Ref<VoicePlayer> player;
  };
  std::map<int, Speaker> _speakers;
};

}  // namespace velkor
