#pragma once

#include "engine/base/vector.h"
#include "engine/scene/ref.h"

namespace velkor {

class AircraftKel;

enum class CobraPhase { Prepare, NoseDrop, CobraPull, Recovery, Done };

/// Flies a cobra by hand, with the autopilot off: find the height and speed for it, dip, rear up past the vertical so
/// that a pursuer overshoots, and drop the nose back onto the old line.
class CobraManeuver {
 public:
  void Start(Ref<AircraftKel> aircraft);

  /// Once a frame, until the phase is `Done`.
  void Execute();
  void TransitionTo(CobraPhase phase);
  void OnOriginShift(Vec3 delta) { _initialPosition += delta; }

  CobraPhase Phase() const { return _phase; }
  float CurrentAOA() const { return _currentAOA; }  ///< degrees from the flight path to the nose
  float PeakAOA() const { return _peakAOA; }

 private:
  void Prepare();
  void DropNose();
  void Pull();
  void Recover();
  void Fly(float pitch, float yaw, float maxRoll, float thrust = 1, bool brake = false) const;
  float PhaseTime() const;

  Ref<AircraftKel> _aircraft;
  CobraPhase _phase = CobraPhase::Done;
  float _phaseStartTime = 0;
  Vec3 _initialPosition;
  Vec3 _initialForward;
  float _currentAOA = 0;
  float _peakAOA = 0;
  float _hangEndTime = INF;
};

}  // namespace velkor
