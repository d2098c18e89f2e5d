/*
 * Turns an authored sound design into ready sources. Layers are written by role name; OnLoaded
 * lays them out in the order of Roles(), so one index means the same layer in the roles, in
 * _byRole and in a slot's sources. Gain and Dress read that list, so they need OnLoaded to have
 * run. Loops and one-shots both go through Route for their settings and mixer group.
 */
#include "game/audio/engines/engine_sound_config.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_group.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {
float LengthOf(const SoundLayer& layer) { return layer.clip ? layer.clip->Length() : 0; }
}  // namespace

void SoundLayer::Describe(Fields& fields) { VELKOR_FIELDS(fields, clip, volume); }

void EngineSoundConfig::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, layers, volExtNorm, volCptNorm, startupClips, shutdownClips, cockpitStartupClip,
                cockpitShutdownClip);
  VELKOR_FIELDS(fields, audioSourceExternal, audioSourceDistant, audioSourceCockpit, mixerExtAround, mixerExtFront,
                mixerExtBack, mixerDistant, mixerCockpit);
}

void EngineSoundConfig::Validate() const {
  for (const auto& [name, layer] : layers) {
    // A misspelt role would otherwise load quietly and never be looked up.
    if (std::ranges::count(Roles(), name, &LayerRole::name) == 0) throw FieldError("layers", "has no role " + name);
  }
}

void EngineSoundConfig::OnLoaded() {
  _byRole.clear();
  // The lookup adds a default layer for a role that was left out, so the indices stay aligned.
  // Such a layer has no clip, and a slot keeps its source stopped.
  for (const LayerRole& role : Roles()) _byRole.push_back(layers[std::string(role.name)]);
}

// Zero without a clip, which ends a helicopter's start-up on its first step.
float EngineSoundConfig::StartupSeconds() const { return LengthOf(cockpitStartupClip); }

float EngineSoundConfig::ShutdownSeconds() const { return LengthOf(cockpitShutdownClip); }

void EngineSoundConfig::Route(AudioSource& source, const LayerRole& role) const {
  const bool cockpit = role.group == LayerGroup::Cockpit;
  const bool distant = role.group == LayerGroup::Distant;
  if (const auto settings = cockpit ? audioSourceCockpit : distant ? audioSourceDistant : audioSourceExternal) {
    source.CopySettings(*settings);
  }
  switch (role.facing) {
    case LayerFacing::Around: source.group = mixerExtAround; break;
    case LayerFacing::Front: source.group = mixerExtFront; break;
    case LayerFacing::Back: source.group = mixerExtBack; break;
  }
  // The switch has already given a distant layer an exterior group, and that one stays when there
  // is no distant mixer.
  if (distant && mixerDistant) source.group = mixerDistant;
  if (cockpit) source.group = mixerCockpit;
}

Ref<AudioSource> EngineSoundConfig::CreateLoop(int layer, SceneObject& parent) const {
  const auto source = SceneObject::Create(Roles()[layer].name, parent)->AddComponent<AudioSource>();
  Dress(*source, layer);
  return source;
}

void EngineSoundConfig::Dress(AudioSource& source, int layer) const {
  // A source may come here still set up for another design, so it is stopped before its clip is
  // changed.
  source.Stop();
  Route(source, Roles()[layer]);
  source.clip = _byRole[layer].clip;
  source.loop = true;
  source.volume = 0;
}

Ref<AudioSource> EngineSoundConfig::CreateOneShotSource(std::string_view name, LayerGroup group,
                                                        SceneObject& parent) const {
  const auto source = SceneObject::Create(name, parent)->AddComponent<AudioSource>();
  Route(*source, {name, group});
  return source;
}

void EngineSoundConfig::PlaySequence(bool startup, LayerGroup group, AudioSource& source) const {
  // A clip at 0.5 under a norm of 0.8 plays at 0.4.
  const auto play = [&](const SoundLayer& shot) { source.PlayOneShot(shot.clip, shot.volume * Norm(group)); };
  if (group == LayerGroup::Cockpit) return play(startup ? cockpitStartupClip : cockpitShutdownClip);
  std::ranges::for_each(startup ? startupClips : shutdownClips, play);
}

}  // namespace velkor
