#pragma once

#include "game/ai/flight/steering_provider.h"

namespace velkor {

/// One set manoeuvre toward a fixed heading: roll in, pull, roll out. Its time passes only while it is flown.
class ManeuverSteering final : public ISteeringProvider {
 public:
  enum class Phase { Idle, RollIn, Pull, RollOut, Complete };

  /// The angles are degrees, as in an `AttitudeCommand`.
  void Execute(float rollTarget, float pitchInput, Vec3 direction);
  void Deactivate() { _phase = Phase::Idle; }

  AttitudeCommand GetAttitudeCommand(const Pose& aircraft, const AircraftCapabilities& capabilities) override;
  bool IsActive() const override { return _phase != Phase::Idle && !IsComplete(); }
  bool IsComplete() const { return _phase == Phase::Complete; }
  Phase CurrentPhase() const { return _phase; }
  float Elapsed() const { return _elapsed; }

 private:
  Phase _phase = Phase::Idle;
  float _rollTarget = 0;
  float _pitchInput = 0;
  float _heading = 0;
  float _elapsed = 0;
};

}  // namespace velkor
