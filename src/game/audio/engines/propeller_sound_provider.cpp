/*
 * Plays one loop whose volume and pitch ease towards targets set by throttle and speed. `Start`
 * finds the aircraft and the source and sets the loop going; `Update` does nothing unless both
 * were found.
 */
#include "game/audio/engines/propeller_sound_provider.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/units/air/aircraft_kel.h"

namespace velkor {
namespace {
const RegisterTypes<PropellerSoundProvider> registered;
}  // namespace

void PropellerSoundProvider::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, audioSource, propellerLoop, minVolume, maxVolume, volumeLerpSpeed, minPitch, maxPitch,
                pitchLerpSpeed, speedPitchMin, speedPitchMax, speedPitchMaxVelocity);
}

void PropellerSoundProvider::Start() {
  _aircraft = Node().GetComponentInParent<AircraftKel>();
  if (!audioSource) audioSource = GetComponent<AudioSource>();
  // Without a clip the source keeps its own settings and is not started here.
  if (!audioSource || !propellerLoop) return;
  audioSource->clip = propellerLoop;
  audioSource->loop = true;
  audioSource->spatialBlend = 1;
  audioSource->Play();
}

void PropellerSoundProvider::Update() {
  if (!_aircraft || !audioSource) return;
  float volume = 0;
  float pitch = 0;
  if (_aircraft->IsAlive()) {
    const float speed = InverseLerp(0, speedPitchMaxVelocity, _aircraft->Velocity().Length());
    volume = Lerp(minVolume, maxVolume, _aircraft->Throttle());
    // Throttle sets the pitch and speed scales it: with the defaults, half throttle at 100 m/s
    // gives 1.125 * 1.1, about 1.24.
    pitch = Lerp(minPitch, maxPitch, _aircraft->Throttle()) * Lerp(speedPitchMin, speedPitchMax, speed);
  }
  // Easing from the source's present value is what makes a dead aircraft run down gradually, as
  // both targets are then 0.
  audioSource->volume = Lerp(audioSource->volume, volume, volumeLerpSpeed * Time::Delta());
  audioSource->pitch = Lerp(audioSource->pitch, pitch, pitchLerpSpeed * Time::Delta());
}

}  // namespace velkor
