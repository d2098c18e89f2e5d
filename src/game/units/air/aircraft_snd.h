#pragma once

#include "engine/scene/component.h"

namespace velkor {

class AudioClip;
class AudioSource;

/// Plays the clicks and beeps of an aircraft's buttons and instruments.
class AircraftSnd final : public Component {
 public:
  static inline Ref<AircraftSnd> Current;  ///< the one enabled last

  Ref<AudioSource> audioSource;  ///< the one on its own object unless set
  Ref<AudioClip> clickSND;
  float volume = 1;  ///< of the click
  bool mute = false;

  void Describe(Fields& fields);

  void PlayClip(Ref<AudioClip> clip, float clipVolume) const;

  // On the current one, if there is one.
  static void Play(Ref<AudioClip> clip, float clipVolume);
  static void PlayClick();

 private:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace velkor
