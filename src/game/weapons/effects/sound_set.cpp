/*
 * Registers the sound asset and raises a match event that carries the set, the place and the
 * cause; picking and playing clips is left to whoever listens to it.
 */
#include "game/weapons/effects/sound_set.h"

#include "engine/audio/audio_clip.h"
#include "engine/scene/register.h"
#include "game/core/match_events.h"

namespace velkor {
namespace {
const RegisterTypes<SoundSet> registered;
}  // namespace

void SoundSet::Describe(Fields& fields) { VELKOR_FIELDS(fields, nearSounds, farSounds, cockpitSounds, tailSounds); }

void PlaySoundSet(Ref<SoundSet> sounds, Vec3 position, Ref<IUnit> cause) {
  if (sounds) MatchEvents::Get().explosionHeard({.unit = cause, .sounds = sounds, .position = position});
}

}  // namespace velkor
