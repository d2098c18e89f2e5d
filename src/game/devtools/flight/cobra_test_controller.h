#pragma once

#include <optional>
#include <string>

#include "engine/scene/component.h"

namespace velkor {

class Aircraft;
class AircraftKel;
class Rigidbody;

/// How a cobra is flown. Speeds are m/s, angles degrees, times seconds, and pitches shares of the stick's travel.
struct CobraParameters {
  float targetEntrySpeed = 168;
  float speedTolerance = 5;
  float speedMatchMaxDuration = 10;
  float pitchP = 2;
  float rollP = 2;

  float noseDropPitch = 0.7f;
  float noseDropDuration = 1.3f;

  float pullPitch = 1;
  float pullMaxDuration = 5;
  float pullAOAThreshold = 70;
  float pullHangDuration = 3;  ///< from reaching that

  float recoveryMaxDuration = 12;
  float recoveryAOAThreshold = 8;
  float recoveryAltBias = -50;  ///< metres above the entry line that it aims for
  float recoveryPitchP = 2.5f;
  float recoveryPitchD = 3;

  float postDonePitchP = 2;
  float postDonePitchI = 1.5f;
  float postDonePitchIGrowth = 4;
  float postDonePitchD = 1;
  float postDonePitchInitial = -0.05f;  ///< of the integral
  float postDoneRollP = 1.5f;
  float postDoneRollD = 0.6f;
  float postDoneTargetFwdY = 0;
  float stabilityWindowSec = 4;

  void Describe(Fields& fields);
};

/// Marks out of 100.
struct CobraScore {
  float pathDev = 0;
  float altMatch = 0;
  float headingMatch = 0;
  float peakAOA = 0;
  float highAOADuration = 0;
  float stability = 0;
  float level = 0;
};

/// A test pilot who flies one cobra with the aircraft's own stick and throttle, and then marks it.
class CobraTestController final : public Component {
 public:
  enum class Phase { SpeedMatch, NoseDrop, CobraPull, Recovery, Done };

  struct Run {
    Phase phase = Phase::SpeedMatch;
    float currentAOA = 0;
    float peakAOA = 0;
    float highAOADuration = 0;  ///< seconds past 90 degrees
    CobraScore score;
    bool stabilityMeasured = false;  ///< the marks are final
    std::string transitionLog;

    /// 0 for one that tumbled.
    float ScoreTotal() const;
  };

  CobraParameters parameters;

  void Describe(Fields& fields);

  const Run& GetRun() const { return _run; }
  void ResetTest();

 private:
  void Awake() override;
  void FixedUpdate() override;

  void MeasureAngleOfAttack();
  void TransitionTo(Phase next);
  float PhaseTime() const;
  float LevelWings(float limit) const;

  void MatchSpeed();
  void DropNose();
  void Pull();
  void Recover();
  Vec3 RecoveryStick() const;
  void ComputeScore();
  void HoldLevel();
  void MeasureStability();

  Ref<AircraftKel> _kel;
  Ref<Aircraft> _aircraft;
  Ref<Rigidbody> _rb;

  Run _run;
  float _phaseStartTime = 0;
  Pose _entry;
  std::optional<float> _pullThresholdReachedTime;
  float _pitchIntegral = 0;

  struct Calm {
    float elapsed = 0;
    float maxAngularSpeed = 0;
    float levelDeviationSum = 0;
    float samples = 0;
  } _calm;
};

}  // namespace velkor
