/*
 * Plays one provider's layers on a set of looping sources that outlives it. The pool calls Step on
 * each physics step, which moves the fade, asks the provider to drive the audible layers and
 * scales the result.
 */
#include "game/audio/engines/engine_sound_slot.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "game/audio/engines/engine_sound_config.h"
#include "game/audio/engines/engine_sound_provider.h"
#include "game/audio/hearing.h"

namespace velkor {
namespace {

bool IsHeard(LayerGroup group, const EngineSoundProvider& provider) {
  // Another aircraft seen from outside is heard through its distant and exterior layers together;
  // the selected one through exterior or cockpit layers alone.
  if (group == LayerGroup::Distant) return !provider.IsSelected();
  return (group == LayerGroup::Cockpit) == provider.IsCockpitView();
}

}  // namespace

void EngineSoundSlot::Play(Ref<EngineSoundProvider> provider) {
  Release();
  _provider = provider;
  // The sources stay dressed after a release, so a second aircraft of the same design needs no new
  // setup.
  if (provider->Config() != _config) SwapConfig(provider->Config());
  Follow();
}

void EngineSoundSlot::Release() {
  _provider = {};
  _fadeProgress = 0;
  for (const auto source : _sources) source->Stop();
}

void EngineSoundSlot::SwapConfig(Ref<EngineSoundConfig> config) {
  _config = config;
  for (int layer = 0; layer < std::ssize(config->Roles()); ++layer) {
    if (layer < std::ssize(_sources)) {
      config->Dress(*_sources[layer], layer);
    } else {
      _sources.push_back(config->CreateLoop(layer, *_root));
    }
  }
}

void EngineSoundSlot::Step(float fade) {
  if (!_provider) return;
  _fadeProgress = Clamp01(_fadeProgress + fade);
  // Reaching 0 lets go of the provider, which leaves the slot empty for the next hand-over.
  _fadeProgress > 0 ? ApplyState() : Release();
}

void EngineSoundSlot::ApplyState() const {
  for (int layer = 0; layer < std::ssize(_sources); ++layer) {
    AudioSource& source = *_sources[layer];
    if (!source.clip || !IsHeard(_config->Roles()[layer].group, *_provider)) {
      source.Stop();
      continue;
    }
    _provider->Drive(layer, source);
    // Drive must set the volume afresh each time, or these factors would pile up step after step.
    // A level of 0.8, half faded in, with a silence factor of 0.75, gives 0.3.
    source.volume = Max(source.volume * _fadeProgress * _provider->SilenceFactor(), 0);
    if (source.IsPlaying()) continue;
    // Two wingmen's loops would otherwise run in step, and comb.
    source.SetPlaybackTime(SoundRandom().Value() * source.clip->Length());
    source.Play();
  }
}

void EngineSoundSlot::Follow() const {
  if (_provider) _root->SetPosition(_provider->Position());
}

}  // namespace velkor
