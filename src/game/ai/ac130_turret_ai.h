#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "game/core/runtime/crew_control.h"

namespace velkor {

class IUnit;
class Turret;

/// The gunner of a gunship. It keeps all the cannons on the nearest enemy below the left wing, and fires the first of
/// them in bursts.
class AC130TurretAI final : public Component, public CrewControl {
 public:
  static constexpr float REQUIRED_IN_ARC_SECONDS = 3;
  static constexpr float FIRE_MIN_YAW = -130;
  static constexpr float FIRE_MAX_YAW = -50;
  static constexpr float FIRE_MIN_PITCH = 0;  ///< degrees below the wings
  static constexpr float FIRE_MAX_PITCH = 80;

  float maxAngleDegree = 60;  ///< it holds fire while the cannon is further off the target
  float openFireMin = 0.5f;   ///< seconds that a burst lasts
  float openFireMax = 2;
  float cooldownMin = 12;  ///< seconds between bursts
  float cooldownMax = 25;
  float randomYMin = -0.5f;  ///< metres by which a burst goes high
  float randomYMax = 0.5f;
  int targetRefreshFrameInterval = 15;
  Ref<SceneObject> aiOnlyObject;  ///< active while this is enabled
  bool holdFire = false;          ///< it keeps the cannons on its target and fires none

  void Describe(Fields& fields);
  void Validate() const override;

  InputSeatType ControlledSeat() const override { return InputSeatType::Gunner; }
  bool IsInFiringArc(Vec3 aimPoint) const;
  Ref<IUnit> FindClosestEnemy() const;

 private:
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  bool HasLiveTarget() const;
  void BeginBurst();
  void ContinueBurst(Vec3 aimPoint, bool inArc);

  Ref<IUnit> _unit;
  std::vector<Ref<Turret>> _turrets;
  Ref<IUnit> _target;
  Ref<IUnit> _lastInArcTarget;
  float _inArcTime = 0;
  bool _isFiring = false;
  float _timer = 0;  ///< seconds left of the burst, or of the pause
  float _aimOffsetY = 0;
};

}  // namespace velkor
