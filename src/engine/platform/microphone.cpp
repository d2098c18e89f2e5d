/*
 * Records mono 16-bit sound into SDL's queue, which `Take` empties whenever the caller asks.
 * `OpenMicrophone` starts the recording, and the destructor closes the device before it gives back
 * the audio subsystem.
 */
#include "engine/platform/microphone.h"

#include <SDL.h>

#include "engine/audio/audio.h"
#include "engine/audio/sound_input.h"
#include "engine/base/log.h"

namespace velkor {
namespace {

constexpr int DEVICE_FRAMES = 480;  ///< 10 ms

class Microphone final : public SoundInput {
 public:
  explicit Microphone(SDL_AudioDeviceID device) : _device(device) {}
  Microphone(const Microphone&) = delete;
  Microphone& operator=(const Microphone&) = delete;
  ~Microphone() override {
    SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // The buffer is sized by what is queued at that moment; sound that arrives during the call waits
  // for the next one. The result is cut to the bytes really received, and is empty when nothing
  // has been recorded.
  std::vector<std::int16_t> Take() override {
    std::vector<std::int16_t> samples(SDL_GetQueuedAudioSize(_device) / sizeof(std::int16_t));
    const auto got =
        SDL_DequeueAudio(_device, samples.data(), static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
    samples.resize(got / sizeof(std::int16_t));
    return samples;
  }

 private:
  SDL_AudioDeviceID _device;
};

}  // namespace

std::unique_ptr<SoundInput> OpenMicrophone() {
  const SDL_AudioSpec format{
      .freq = Audio::SAMPLE_RATE, .format = AUDIO_S16SYS, .channels = 1, .samples = DEVICE_FRAMES};
  const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  const SDL_AudioDeviceID device = started ? SDL_OpenAudioDevice(nullptr, 1, &format, nullptr, 0) : 0;
  if (device == 0) {
    Log::Info("[Voice] no microphone: {}", SDL_GetError());
    if (started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // A capture device opens paused too, and would queue nothing until this call.
  SDL_PauseAudioDevice(device, 0);
  return std::make_unique<Microphone>(device);
}

}  // namespace velkor
