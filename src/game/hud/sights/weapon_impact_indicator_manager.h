#pragma once

#include <vector>

#include "engine/ui/graphic.h"

namespace velkor {

class BombHolder;
class GuidedMissileHolder;
class IUnit;

/// Marks where the player's selected weapon would strike if it were fired now.
class WeaponImpactIndicatorManager final : public Graphic {
 public:
  static inline Ref<WeaponImpactIndicatorManager> Instance;

  enum class Kind { Rocket, Bomb, GuidedBomb, Homing, Crosshair };

  struct Mark {
    Kind kind;
    Vec3 position;
    float reach = 0;  ///< metres that a guided bomb can glide aside
    bool targetInReach = false;
  };

  int rocketImpactIndicators = 4;  ///< pods beyond these get no mark

  void Describe(Fields& fields);

  const std::vector<Mark>& CollectMarks();
  void Paint(Painter& painter) override;

 private:
  void Awake() override;
  void MarkMissile(const GuidedMissileHolder& holder);
  void MarkBomb(const BombHolder& holder, const IUnit& unit);

  std::vector<Mark> _marks;
};

}  // namespace velkor
