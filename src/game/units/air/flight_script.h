#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// A flight model as its controls, instruments and moving surfaces see it. Vectors are in the aircraft's own axes.
class FlightScript : public Component {
 public:
  enum class ControlType { Manual, FlyByWire, FlyByWireNavigation, FlyByWireTargeting };

  static inline Ref<FlightScript> Current;  ///< the one enabled last

  // Raised after the change.
  Signal<> gearDelegate;
  Signal<> brakeDelegate;
  Signal<> flapsDelegate;
  Signal<> recoverDelegate;

  virtual ControlType GetMode() const { return ControlType::Manual; }
  virtual int GetCamIndex() const { return 0; }

  /// x puts the nose down, y turns it right, z lifts the right wing; each -1..1.
  virtual Vec3 GetInputTorque() const { return {}; }
  virtual void SetInputTorque(Vec3) {}

  /// z is the throttle lever.
  virtual Vec3 GetInputForce() const { return {}; }
  virtual void SetInputForce(Vec3) {}

  virtual float GetThrottle() const { return 0; }  ///< what the engine gives, which lags behind the lever
  virtual bool GetEngineOn() const { return true; }
  virtual float GetFlapsAngle() const { return 0; }
  virtual float GetFlaps() const { return 0; }  ///< 0..1
  virtual Vec3 GetSpeed() const { return {}; }
  float GetForwardSpeed() const { return GetSpeed().z; }
  virtual Vec3 GetAngularSpeed() const { return {}; }
  virtual float GetAltitude() const { return 0; }
  virtual float GetFuel() const { return 0; }  ///< 0..1
  virtual float GetFuelFlow() const { return 0; }
  virtual bool GetIsDamaged() const { return false; }
  virtual bool GetIsGrounded() const { return false; }
  virtual bool GetIsBraking() const { return false; }
  virtual bool GetIsGearDown() const { return true; }
  virtual bool GetIsBingoFuel() const { return true; }

  virtual void UpdateInputs() {}
  virtual void SetFuel(float) {}
  virtual void AddFuel(float) {}
  virtual void ToogleArcade() {}
  virtual void RecoverAttitude() {}
  virtual void ChangeCamera() {}
  virtual void FlapsDown() {}
  virtual void FlapsUp() {}
  virtual void ToogleGear() {}
  virtual void ToogleBrake() {}
};

}  // namespace velkor
