#pragma once

#include <optional>

#include "engine/scene/ref.h"

namespace velkor {

class AudioClip;
class AudioSource;
class MissileORVA;

/// The growl and whine of the missile that the followed unit's player would fire next: searching, found, locked.
class SeekerTone {
 public:
  void Update(AudioSource& source);
  void Stop(AudioSource& source);

 private:
  Ref<MissileORVA> _missile;
  std::optional<float> _foundPhaseEndTime;
  bool _hadTarget = false;
};

}  // namespace velkor
