#pragma once

#include "engine/scene/component.h"
#include "game/weapons/missiles/missile_rules.h"

namespace velkor {

class GuidedMissileHolder;

/// The guidance that the player has chosen for all the missiles of one seat.
class MissileModeSelector final : public Component {
 public:
  bool used = true;  ///< the HUD offers the choice
  bool useHoming = true;
  bool useManual = false;
  bool useLaser = false;
  MissileMode currentMode = MissileMode::Homing;

  void Describe(Fields& fields);

  Ref<GuidedMissileHolder> currentGuidedMissileHolder;

  bool Offers(MissileMode mode) const;

  /// The next one on offer, in the order laser, homing, manual.
  void SelectNextMode();
  void SetLaserMode() { currentMode = MissileMode::Laser; }
  void SetHomingMode() { currentMode = MissileMode::Homing; }
  void SetManualMode() { currentMode = MissileMode::Manual; }
  void SetMissileORVAInstance(Ref<GuidedMissileHolder> holder) { currentGuidedMissileHolder = holder; }
};

}  // namespace velkor
