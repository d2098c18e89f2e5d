/*
 * Keeps the mixer's listeners in the order they were enabled, and makes it forget measured
 * distances whenever the ears may have jumped.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/mixer.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {
const RegisterTypes<AudioListener> registered;
}  // namespace

void AudioListener::OnEnable() {
  Mixer::Get().listeners.push_back(this);
  Mixer::Get().ForgetMotion();
}

void AudioListener::OnDisable() {
  std::erase(Mixer::Get().listeners, Ref(this));
  Mixer::Get().ForgetMotion();
}

void AudioListener::OnReparented() { Mixer::Get().ForgetMotion(); }

}  // namespace velkor
