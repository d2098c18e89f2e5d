#pragma once

#include "game/ai/flight/attitude.h"

namespace velkor {

class Aircraft;

/// What an aeroplane can do at the moment, and how speed, radius and bank go together in a level turn. Speeds are m/s,
/// radii metres and angles degrees.
struct AircraftCapabilities {
  static constexpr float AI_BANK_LIMIT = 80;
  static constexpr float AI_TAN_BANK = 5.6712804f;

  float currentSpeed = 0;
  float minTurnRadius = 0;   ///< at the load limit
  float steadyRollRate = 0;  ///< rad/s
  float maxYawRate = 0;      ///< rad/s

  void UpdateDynamic(const Aircraft& aircraft);

  static float MaxSpeedForRadius(float radius);
  static float RadiusAtBankLimit(float speed);
  float MinTurnRadiusAtBankLimit() const { return RadiusAtBankLimit(currentSpeed); }
  float BankAngleForRadius(float radius) const;
};

/// A way of flying that tells the autopilot, frame by frame, which attitude to hold.
class ISteeringProvider {
 public:
  /// The empty command when there is nothing to fly.
  virtual AttitudeCommand GetAttitudeCommand(const Pose& aircraft, const AircraftCapabilities& capabilities) = 0;
  virtual bool IsActive() const = 0;

  /// The next command plans afresh.
  virtual void Invalidate() {}

 protected:
  ~ISteeringProvider() = default;
};

/// An angle of pitch for a banked aircraft, whose pull goes partly sideways.
inline float PitchInBank(float pitch, float bank) { return CosDeg(bank) > 0.3f ? pitch / CosDeg(bank) : pitch; }

}  // namespace velkor
