#pragma once

#include "engine/scene/component.h"

namespace velkor {

class SoundSet;
class Turret;

/// The sound of a gun whose every shot is a bang of its own.
class TurretSingleSound final : public Component {
 public:
  Ref<Turret> turret;  ///< unless set, the nearest on or above its object
  Ref<SoundSet> firingSounds;

  void Describe(Fields& fields);

  void RegisterFiringSound();

 private:
  void Awake() override;
};

}  // namespace velkor
