/*
 * Plays stereo sound through SDL's queue, with no callback. `FramesWanted` says how many sample
 * frames would bring the queue up to its target, and the caller hands them to `Write`. The target
 * follows the longest recent game frame, so that the queue outlasts the wait for the next call.
 */
#include "engine/platform/loudspeaker.h"

#include <SDL.h>

#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/base/scalar.h"
#include "engine/scene/clock.h"

namespace velkor {
namespace {

constexpr int DEVICE_FRAMES = 512;
constexpr float MARGIN_SECONDS = 0.025f;  ///< queued beyond what the longest frame needs
constexpr float RECOVERY = 0.02f;         ///< how fast a long frame is forgotten, in seconds per second

class Loudspeaker final : public AudioOutput {
 public:
  explicit Loudspeaker(SDL_AudioDeviceID device) : _device(device) {}
  Loudspeaker(const Loudspeaker&) = delete;
  Loudspeaker& operator=(const Loudspeaker&) = delete;
  ~Loudspeaker() override;

  std::optional<int> FramesWanted() override;
  void Write(std::span<const StereoSample> samples) override;

 private:
  SDL_AudioDeviceID _device;
  float _longestFrame = 0;  ///< seconds, of late
};

}  // namespace

std::shared_ptr<AudioOutput> OpenLoudspeaker() {
  const SDL_AudioSpec format{
      .freq = Audio::SAMPLE_RATE, .format = AUDIO_F32SYS, .channels = 2, .samples = DEVICE_FRAMES};
  const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  // Allowing no changes makes SDL convert from this format if the hardware uses another.
  const SDL_AudioDeviceID device = started ? SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0) : 0;
  if (device == 0) {
    Log::Info("[Audio] no sound device: {}", SDL_GetError());
    if (started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL opens devices paused, so nothing would play without this.
  SDL_PauseAudioDevice(device, 0);
  return std::make_shared<Loudspeaker>(device);
}

Loudspeaker::~Loudspeaker() {
  SDL_CloseAudioDevice(_device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::optional<int> Loudspeaker::FramesWanted() {
  if (SDL_GetAudioDeviceStatus(_device) != SDL_AUDIO_PLAYING) return std::nullopt;
  const float frame = Min(Time::UnscaledDelta(), Time::MAX_DELTA);
  // A long frame raises the target at once, and it then sinks by only 0.02 s each second.
  _longestFrame = Max(frame, _longestFrame - RECOVERY * frame);
  const auto queued = static_cast<int>(SDL_GetQueuedAudioSize(_device) / sizeof(StereoSample));
  // At 48000 frames a second, a longest frame of 0.015 s asks for 0.04 s, or 1920 frames; with
  // 1500 queued, 420 are wanted. A queue beyond the target gives 0.
  return std::max(0, RoundToInt((_longestFrame + MARGIN_SECONDS) * Audio::SAMPLE_RATE) - queued);
}

void Loudspeaker::Write(std::span<const StereoSample> samples) {
  if (SDL_GetAudioDeviceStatus(_device) != SDL_AUDIO_PLAYING) return;
  SDL_QueueAudio(_device, samples.data(), static_cast<Uint32>(samples.size_bytes()));
}

}  // namespace velkor
