#pragma once

#include "engine/scene/component.h"

namespace velkor {

class Turret;

/// Makes an aircraft a gunship: three cannons down its left side, of which the player at the guns fires one at a time.
class AC130 final : public Component {
 public:
  Ref<Turret> cannon20mm;
  Ref<Turret> cannon40mm;
  Ref<Turret> cannon105mm;

  void Describe(Fields& fields);

  Ref<Turret> currentTurret;

  /// The gunship whose guns the player is working, if any.
  static Ref<AC130> GetActivePlayerAC130();
  /// Fires the current cannon, and counts its rounds among the unit's shots.
  void TryFire(Vec3 position) const;
  /// To the next heavier cannon, and from the heaviest to the lightest.
  void ChangeWeapon();

 private:
  void Awake() override { currentTurret = cannon20mm; }
};

}  // namespace velkor
