#pragma once

namespace velkor {

/// A plain proportional, integral and derivative controller. It limits and filters nothing: callers do.
class PIDController {
 public:
  float kp, ki, kd;

  constexpr PIDController(float proportional, float integral, float derivative)
      : kp(proportional), ki(integral), kd(derivative) {}

  constexpr float Update(float setpoint, float actualValue, float deltaTime) {
    const float error = setpoint - actualValue;
    const float derivative = (error - _previousError) / deltaTime;
    _integral += error * deltaTime;
    _previousError = error;
    return kp * error + ki * _integral + kd * derivative;
  }

  /// Also forgets the last error, so the next step's derivative is a kick.
  constexpr void ResetIntegral() { _integral = _previousError = 0; }
  constexpr void ResetIntegralKeepDerivative() { _integral = 0; }

 private:
  float _previousError = 0;
  float _integral = 0;
};

}  // namespace velkor
