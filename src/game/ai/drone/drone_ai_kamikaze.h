#pragma once

#include "game/ai/drone/terrain_clearance.h"
#include "game/ai/fighter_state.h"
#include "game/ai/flight_ai_interface.h"

namespace velkor {

class DroneFollowController;
class DroneKel;

/// The plain mind of a heavy drone: it waits a moment near the closest enemy, then flies at it and bursts close by. It
/// only sets goals, for the `DroneFollowController` beside it.
class DroneAIKamikaze final : public FlightAIInterface {
 public:
  Vec3 attackOffset{0, 1, 0};  ///< from the target, of the point that it flies at

  void Describe(Fields& fields);

  FighterState state = FighterState::None;

  void SetStateToApproach();
  void SetStateToAttack();

 private:
  void Start() override;
  void LateUpdate() override;
  void OnOriginShift(Vec3 delta) override;

  Ref<IUnit> Target() const { return debugTarget ? debugTarget : closestAliveTarget; }
  void DoApproach();
  void DoAttack();

  Ref<DroneKel> _drone;
  Ref<DroneFollowController> _controller;
  TerrainClearance _clearance;
  Vec3 _approachPosition;
  float _approachWaitTime = 0;
  bool _waiting = false;
};

}  // namespace velkor
