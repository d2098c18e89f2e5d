/*
 * Plays one-shot clips through a single current instance, so callers of the static methods need no
 * reference to it. Enabling an instance makes it current, and with none the static calls do
 * nothing.
 */
#include "game/units/air/aircraft_snd.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {
const RegisterTypes<AircraftSnd> registered;
}  // namespace

void AircraftSnd::Describe(Fields& fields) { VELKOR_FIELDS(fields, audioSource, clickSND, volume, mute); }

void AircraftSnd::PlayClip(Ref<AudioClip> clip, float clipVolume) const {
  if (!mute && clip && audioSource) audioSource->PlayOneShot(clip, clipVolume);
}

void AircraftSnd::Play(Ref<AudioClip> clip, float clipVolume) {
  if (Current) Current->PlayClip(clip, clipVolume);
}

void AircraftSnd::PlayClick() {
  if (Current) Current->PlayClip(Current->clickSND, Current->volume);
}

void AircraftSnd::OnEnable() {
  if (!audioSource) audioSource = GetComponent<AudioSource>();
  Current = this;
}

// Another instance may have taken over since, and must keep its place.
void AircraftSnd::OnDisable() {
  if (Current == this) Current = {};
}

}  // namespace velkor
