/*
 * Carries speech both ways between sample buffers and Opus frames. Outgoing, a recorder's `Take`
 * pulls samples from a microphone or a looped WAV file and pushes them through an encoder, which
 * cuts them into frames of fixed length and keeps the loud ones. Incoming, a client's `Hear` finds
 * the speaker's own decoder and player, and the player schedules each decoded frame on the audio
 * clock right behind the one before. Both codec wrappers hold a null handle when Opus fails to
 * start and then yield nothing, so callers see empty results instead of errors.
 */
#include "engine/voice/voice.h"

#include <opus.h>

#include <chrono>
#include <cmath>
#include <optional>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_input.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/platform/microphone.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"

namespace velkor {
namespace {

const RegisterTypes<VoicePlayer, VoiceRecorder, VoiceClient> registered;

constexpr std::size_t PLAYER_SOURCES = 8;

std::optional<std::filesystem::path>& Recording() {
  static std::optional<std::filesystem::path> file;
  return file;
}

/// A recording let out at the pace of the wall clock, as a microphone would give it.
class RecordedInput final : public SoundInput {
 public:
  explicit RecordedInput(std::vector<std::int16_t> samples)
      : _samples(std::move(samples)), _read(std::chrono::steady_clock::now()) {}

  // Hands out as many samples as the time since the last call is worth, whatever the rhythm of the
  // calls.
  std::vector<std::int16_t> Take() override {
    const auto now = std::chrono::steady_clock::now();
    const auto due = static_cast<std::size_t>(std::chrono::duration<double>(now - _read).count() * Audio::SAMPLE_RATE);
    // The time moves on by the whole samples taken, not to `now`, so the fraction carries over. At
    // 48000 Hz, 10.01 ms are worth 480.48 samples: 480 go out and the 0.48 counts towards the next
    // call. Setting it to `now` would lose a little at each call and the recording would lag.
    _read += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(static_cast<double>(due) / Audio::SAMPLE_RATE));
    std::vector<std::int16_t> taken;
    if (_samples.empty()) return taken;
    taken.reserve(due);
    for (std::size_t i = 0; i < due; ++i) {
      taken.push_back(_samples[_at]);
      _at = (_at + 1) % _samples.size();
    }
    return taken;
  }

 private:
  std::vector<std::int16_t> _samples;
  std::size_t _at = 0;
  std::chrono::steady_clock::time_point _read;  ///< up to which the samples were taken
};

// Reads `size` bytes from `at` as a little-endian number, whatever the byte order of the machine.
// The caller sees to it that the bytes are there.
std::uint32_t Little(std::string_view bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  return value;
}

/// The samples of a 16-bit PCM WAV file, mono at the mixer's rate whatever its channels and rate; none for another
/// kind of file.
std::optional<std::vector<std::int16_t>> ReadWav(std::string_view bytes) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return std::nullopt;
  int channels = 0, rate = 0, bits = 0;
  std::string_view data;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const auto id = bytes.substr(at, 4);
    const std::size_t size = Little(bytes, at + 4, 4);
    // The length in the file may exceed what is left of it, so the body is cut to the bytes
    // present; a truncated recording still gives the samples it has.
    const auto body = bytes.substr(at + 8, std::min(size, bytes.size() - at - 8));
    if (id == "fmt " && body.size() >= 16) {
      if (Little(body, 0, 2) != 1) return std::nullopt;  // PCM only
      channels = static_cast<int>(Little(body, 2, 2));
      rate = static_cast<int>(Little(body, 4, 4));
      bits = static_cast<int>(Little(body, 14, 2));
    } else if (id == "data") {
      data = body;
    }
    // RIFF chunks are padded to an even length and the padding is not in their size: a chunk of 5
    // bytes moves `at` by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  if (bits != 16 || channels < 1 || rate < 1000) return std::nullopt;
  // Whole frames only; a partial one at the end is left out.
  const std::size_t frames = data.size() / 2 / static_cast<std::size_t>(channels);
  std::vector<std::int16_t> mono;
  // Input frames for each output sample. A 96000 Hz file gives 2, so every other frame is taken; a
  // 24000 Hz file gives 0.5, so each is taken twice. Nothing is interpolated or filtered.
  const double step = static_cast<double>(rate) / Audio::SAMPLE_RATE;
  for (double at = 0; static_cast<std::size_t>(at) < frames; at += step) {
    int sum = 0;
    for (int c = 0; c < channels; ++c) {
      sum += static_cast<std::int16_t>(Little(data, (static_cast<std::size_t>(at) * channels + c) * 2, 2));
    }
    // The mean of the channels, which fits 16 bits again where their sum may not.
    mono.push_back(static_cast<std::int16_t>(sum / channels));
  }
  return mono;
}

}  // namespace

void VoiceChat::UseRecordingAsMicrophone(std::filesystem::path file) { Recording() = std::move(file); }

std::unique_ptr<SoundInput> VoiceChat::OpenInput() {
  // Once a recording is set, a file that cannot be read gives no input at all; the microphone does
  // not step in.
  if (const auto& file = Recording()) return OpenRecording(*file);
  return OpenMicrophone();
}

std::unique_ptr<SoundInput> OpenRecording(const std::filesystem::path& file) {
  const auto bytes = Files::Read(file);
  auto samples = bytes ? ReadWav(*bytes) : std::nullopt;
  if (!samples) {
    Log::Warning("[Voice] {} is no 16-bit PCM WAV file", file.string());
    return nullptr;
  }
  return std::make_unique<RecordedInput>(std::move(*samples));
}

// Encoding.

VoiceEncoder::VoiceEncoder() {
  int error = 0;
  _encoder = opus_encoder_create(Audio::SAMPLE_RATE, 1, OPUS_APPLICATION_VOIP, &error);
  if (error != OPUS_OK) {
    Log::Error("[Voice] no Opus encoder: {}", opus_strerror(error));
    _encoder = nullptr;
    return;
  }
  opus_encoder_ctl(_encoder, OPUS_SET_BITRATE(VoiceChat::BITRATE));
}

VoiceEncoder::~VoiceEncoder() {
  if (_encoder) opus_encoder_destroy(_encoder);
}

std::vector<std::string> VoiceEncoder::Push(std::span<const std::int16_t> samples) {
  std::vector<std::string> frames;
  if (!_encoder) return frames;
  // Input comes in pieces of any length, so what does not fill a frame waits here for the next
  // call. With 1000 samples pending, one frame of 960 is cut and 40 stay.
  _pending.insert(_pending.end(), samples.begin(), samples.end());
  std::size_t used = 0;
  for (; used + VoiceChat::FRAME_SAMPLES <= _pending.size(); used += VoiceChat::FRAME_SAMPLES) {
    const std::int16_t* frame = _pending.data() + used;
    double energy = 0;
    for (int i = 0; i < VoiceChat::FRAME_SAMPLES; ++i) energy += static_cast<double>(frame[i]) * frame[i];
    const bool loud = std::sqrt(energy / VoiceChat::FRAME_SAMPLES) > threshold;
    // A loud frame refills the count and a quiet one takes 1 off. At 15, the loud frame and the 14
    // quiet ones after it are sent, and the next quiet one brings the count to 0.
    _hangover = loud ? hangoverFrames : std::max(0, _hangover - 1);
    if (_hangover == 0) continue;
    // At 24000 bits a second a frame of 20 ms averages 60 bytes, so the limit leaves ample room
    // for peaks.
    std::string packet(VoiceChat::MAX_FRAME_BYTES, '\0');
    const int size =
        opus_encode(_encoder, frame, VoiceChat::FRAME_SAMPLES, reinterpret_cast<unsigned char*>(packet.data()),
                    static_cast<opus_int32>(packet.size()));
    if (size <= 0) continue;
    packet.resize(static_cast<std::size_t>(size));
    frames.push_back(std::move(packet));
  }
  _pending.erase(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(used));
  return frames;
}

// Decoding.

VoiceDecoder::VoiceDecoder() {
  int error = 0;
  _decoder = opus_decoder_create(Audio::SAMPLE_RATE, 1, &error);
  if (error != OPUS_OK) {
    Log::Error("[Voice] no Opus decoder: {}", opus_strerror(error));
    _decoder = nullptr;
  }
}

VoiceDecoder::~VoiceDecoder() {
  if (_decoder) opus_decoder_destroy(_decoder);
}

std::vector<std::int16_t> VoiceDecoder::Decode(std::string_view frame) {
  if (!_decoder || frame.empty() || frame.size() > VoiceChat::MAX_FRAME_BYTES) return {};
  // The longest frame Opus makes is 120 ms.
  std::vector<std::int16_t> samples(static_cast<std::size_t>(Audio::SAMPLE_RATE * 120 / 1000));
  // Returns the samples decoded, or a negative error code. A 20 ms frame fills 960 of the 5760,
  // hence the resize below.
  const int got =
      opus_decode(_decoder, reinterpret_cast<const unsigned char*>(frame.data()), static_cast<opus_int32>(frame.size()),
                  samples.data(), static_cast<int>(samples.size()), 0);
  if (got <= 0) return {};
  samples.resize(static_cast<std::size_t>(got));
  return samples;
}

// Playing.

void VoicePlayer::Describe(Fields& fields) { VELKOR_FIELDS(fields, volume); }

void VoicePlayer::Play(std::vector<std::int16_t> samples) {
  if (samples.empty()) return;
  if (_sources.empty()) {
    for (std::size_t i = 0; i < PLAYER_SOURCES; ++i) {
      auto source = Node().AddComponent<AudioSource>();
      source->spatialBlend = 0;
      source->ignoreListenerPause = true;
      _sources.push_back(source);
    }
  }
  const double now = Audio::Clock();
  // Speech that runs on starts where the last frame ends; after a gap it starts a latency ahead of
  // now. With the clock at 10.00 and nothing queued, a 20 ms frame plays from 10.08 to 10.10, and
  // one that comes at 10.05 follows at 10.13, as 10.10 would leave it less than the latency.
  const double start = std::max(_end, now + LATENCY_SECONDS);
  // Frames that came in a burst beyond what the sources can hold are dropped rather than cut one another off.
  if (start - now > LATENCY_SECONDS * 2) return;
  const auto clip = Assets::Create<AudioClip>("voice");
  // Read before the samples are moved away, since `_end` needs it below.
  const auto count = samples.size();
  clip->SetSamples(std::move(samples), Audio::SAMPLE_RATE);
  // In turn, so the source reused is the one scheduled longest ago.
  auto& source = _sources[_next++ % _sources.size()];
  source->clip = clip;
  source->volume = volume;
  source->PlayScheduled(start);
  _end = start + static_cast<double>(count) / Audio::SAMPLE_RATE;
}

// Before anything has played `_end` is 0, so this gives the whole clock time.
double VoicePlayer::Silence() const { return Audio::Clock() - _end; }

// The chat's two ends.

void VoiceRecorder::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, recordingEnabled, transmitEnabled, voiceDetection);
}

std::vector<std::string> VoiceRecorder::Take() {
  const bool wanted = recordingEnabled && transmitEnabled;
  // The encoder is new with each opening, so no samples or hangover from before a pause get into
  // the new speech. If no input opens, the next call tries again.
  if (wanted && !_input) {
    _input = VoiceChat::OpenInput();
    _encoder = std::make_unique<VoiceEncoder>();
  } else if (!wanted && _input) {
    _input.reset();
    _encoder.reset();
  }
  if (!_input || !_encoder) return {};
  // An RMS is never below 0, so with -1 every frame counts as loud, even pure silence.
  _encoder->threshold = voiceDetection ? VoiceEncoder::SPEECH_THRESHOLD : -1;
  return _encoder->Push(_input->Take());
}

void VoiceRecorder::Close() {
  _input.reset();
  _encoder.reset();
}

void VoiceClient::Describe(Fields& fields) { VELKOR_FIELDS(fields, primaryRecorder, usePrimaryRecorder); }

bool VoiceClient::Hear(int speaker, std::string_view frame) {
  // The first frame from a speaker creates the entry. Opus decoders carry state from frame to
  // frame, so speakers cannot share one.
  auto& heard = _speakers[speaker];
  if (!heard.decoder) heard.decoder = std::make_unique<VoiceDecoder>();
  if (!heard.player) heard.player = Node().AddComponent<VoicePlayer>();
  auto samples = heard.decoder->Decode(frame);
  if (samples.empty()) return false;
  heard.player->Play(std::move(samples));
  return true;
}

void VoiceClient::Forget() {
  for (auto& [id, speaker] : _speakers) {
    if (speaker.player) Destroy(Ref<Object>(speaker.player.Get()));
  }
  // Frees the decoders too; a speaker heard again starts with a new decoder and player.
  _speakers.clear();
}

}  // namespace velkor
