#pragma once

#include <optional>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/ui/graphic.h"

namespace velkor {

class BombHolder;
class DropBomb;
class Explosive;
class GuidedMissileHolder;
class IUnit;

/// Marks where the player's selected weapon would strike if it were fired now.
class WeaponImpactIndicatorManager final : public Graphic {
 public:
  static inline Ref<WeaponImpactIndicatorManager> Instance;

  enum class Kind { Rocket, Bomb, GuidedBomb, Homing, Crosshair };

  /// A free-falling bomb's run on a target, along the track over the ground that its impact point follows.
  struct BombRun {
    float miss = 0;         ///< metres that the target lies to the right of the track
    float secondsToGo = 0;  ///< until the impact point reaches the target's place along the track
    float blast = 0;        ///< metres from the impact within which its blast hurts the target
    float groundSpeed = 0;  ///< m/s of the impact point along the track

    /// A bomb released now would land with the target in its blast.
    bool InReachNow() const { return Square(miss) + Square(secondsToGo * groundSpeed) <= Square(blast); }
  };

  struct Mark {
    Kind kind;
    Vec3 position;
    float reach = 0;  ///< metres that a guided bomb can glide aside
    bool targetInReach = false;
    std::optional<BombRun> run;    ///< of a free-falling bomb, on the next target that its impact comes to
    std::optional<BombRun> after;  ///< and on the one after that
  };

  int rocketImpactIndicators = 4;  ///< pods beyond these get no mark

  void Describe(Fields& fields);

  const std::vector<Mark>& CollectMarks();

  /// Where on the screen the marks' rings and crosses lie, in pixels: what the pilot aims with, without a bomb's
  /// release corridor or a guided bomb's reach. None while the indicator is off.
  std::vector<Rect> AimingAreas();
  void Paint(Painter& painter) override;

 private:
  void Awake() override;
  void MarkMissile(const GuidedMissileHolder& holder);
  void MarkBomb(const BombHolder& holder, const IUnit& unit);
  /// Fills in the mark's runs.
  static void PlanRun(Mark& mark, const BombHolder& holder, const IUnit& unit);
  /// Metres from a burst within which the charge hurts the target, by the rules that deal its blast; 0 if it never
  /// does.
  static float BlastReachOn(const IUnit& target, const Explosive& explosive, float radius);
  /// Whether the bomb, let go by the holder's weapons, is still falling free on its way to the ground.
  static bool FallsFreeFrom(Ref<DropBomb> bomb, const BombHolder& holder);

  std::vector<Mark> _marks;
};

}  // namespace velkor
