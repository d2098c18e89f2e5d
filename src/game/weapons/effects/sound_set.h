#pragma once

#include <vector>

#include "engine/base/vector.h"
#include "engine/scene/asset.h"

namespace velkor {

class AudioClip;
class IUnit;

/// The layers of one bang. One clip of each list is picked, and the listener's place decides which are heard.
class SoundSet final : public Asset {
 public:
  std::vector<Ref<AudioClip>> nearSounds;
  std::vector<Ref<AudioClip>> farSounds;
  std::vector<Ref<AudioClip>> cockpitSounds;
  std::vector<Ref<AudioClip>> tailSounds;

  void Describe(Fields& fields);
};

/// Lets the set be heard from that place. Nothing happens without a set.
void PlaySoundSet(Ref<SoundSet> sounds, Vec3 position, Ref<IUnit> cause);

}  // namespace velkor
