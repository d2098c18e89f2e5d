#pragma once

#include "engine/scene/component.h"

namespace velkor {

class AudioSource;

/// Plays the music of the menus while the player is in them or reads a match's result, and fades it away while he
/// plays. The playlist is the `SoundController` on `music`'s object, which plays as that object is switched on.
class MenuMusic final : public Component {
 public:
  Ref<AudioSource> music;
  float fadeSeconds = 2;

  void Describe(Fields& fields);

  bool IsPlaying() const { return _on; }

 private:
  void Start() override;
  void Update() override;

  bool _on = false;
  float _volume = 1;  ///< the source's own, which the fades come up to
};

}  // namespace velkor
