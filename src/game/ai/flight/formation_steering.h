#pragma once

#include "engine/scene/ref.h"
#include "game/ai/flight/steering_provider.h"

namespace velkor {

class FlightAIController;
class Rigidbody;
class SceneObject;

/// Keeps a wingman in a slot beside a leader: it copies the leader's attitude and power, and corrects from there.
class FormationSteering final : public ISteeringProvider {
 public:
  /// The slot is in the leader's frame. Its body and autopilot are used if it has them.
  void SetLeader(Ref<SceneObject> leader, Vec3 localOffset);
  void Deactivate() { _leader = {}; }

  AttitudeCommand GetAttitudeCommand(const Pose& aircraft, const AircraftCapabilities& capabilities) override;
  bool IsActive() const override { return static_cast<bool>(_leader); }
  Ref<SceneObject> Leader() const { return _leader; }

  /// From the wingman to its slot at the last command, in the leader's frame.
  Vec3 LastError() const { return _lastError; }

 private:
  float TurnCompensation() const;

  Ref<SceneObject> _leader;
  Ref<Rigidbody> _leaderBody;
  Ref<FlightAIController> _leaderController;
  Vec3 _localOffset;
  Vec3 _lastError;
};

}  // namespace velkor
