#pragma once

#include "engine/scene/component.h"
#include "game/core/runtime/unit_sound.h"

namespace velkor {

class AircraftKel;
class AudioClip;
class AudioSource;

/// A propeller aircraft's voice: one loop of its own, which follows throttle and speed and runs down at its death.
class PropellerSoundProvider final : public Component, public UnitSound {
 public:
  Ref<AudioSource> audioSource;  ///< the one on its own object unless set
  Ref<AudioClip> propellerLoop;
  float minVolume = 0.1f;  ///< with the throttle closed, and open
  float maxVolume = 0.8f;
  float volumeLerpSpeed = 3;  ///< per second
  float minPitch = 0.25f;
  float maxPitch = 2;
  float pitchLerpSpeed = 2;
  float speedPitchMin = 1;  ///< on the pitch at a standstill, and at `speedPitchMaxVelocity`
  float speedPitchMax = 1.2f;
  float speedPitchMaxVelocity = 200;  ///< m/s

  void Describe(Fields& fields);

 private:
  void Start() override;
  void Update() override;

  Ref<AircraftKel> _aircraft;
};

}  // namespace velkor
