/*
 * Hands the clock, pause, volume and outputs of the sound on to the one Mixer, keeping no state
 * here. A null output is dropped.
 */
#include "engine/audio/audio.h"

#include "engine/audio/mixer.h"

namespace velkor::Audio {

double Clock() { return Mixer::Get().Clock(); }

void SetListenerPaused(bool paused) { Mixer::Get().paused = paused; }
bool IsListenerPaused() { return Mixer::Get().paused; }

void SetListenerVolume(float volume) { Mixer::Get().volume = volume; }
float ListenerVolume() { return Mixer::Get().volume; }

void AddOutput(std::shared_ptr<AudioOutput> output) {
  if (output) Mixer::Get().outputs.push_back(std::move(output));
}

}  // namespace velkor::Audio
