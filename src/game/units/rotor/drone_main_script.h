#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/units/rotor/drone_powerplant.h"

namespace velkor {

class AudioClip;
class AudioSource;
class FlightController;
class Rigidbody;
class Spinning;

/// The flight model of a multirotor: it turns the inputs of the `FlightController` beside it into thrust and torque.
/// Thrusts are in weights of the drone, and torques in N m for each kg. Disabling it stops the motors.
class DroneMainScript final : public Component {
 public:
  enum class ControlType {
    Manual,     ///< the sticks set rates of turn
    FlyByWire,  ///< the sticks set the attitude
    Arcade,     ///< and a bank turns the nose too
  };

  bool isActive = true;
  ControlType mode = ControlType::Arcade;
  bool biDirThrottle = false;  ///< the lower half of the collective pulls down
  bool hoverThrottle = true;   ///< the centre of the collective hovers
  float deadZoneHT = 0.1f;
  bool allowDamage = true;     ///< a trigger contact is a propeller strike
  float groundHeight = 0.26f;  ///< metres within which it counts as landed

  Vec3 torqueFactor{1, 1, 1};  ///< pitch, yaw and roll
  float throttleFactor = 2;
  float thrustFactor = 2;  ///< horizontal, at full stick
  float thrustAssist = 1;  ///< `Manual`: share of that with which a tilt pushes

  float fbwPitchAngle = 15;  ///< degrees at full stick
  float fbwRollAngle = 30;
  float coordinatedTurn = 0.25f;
  float fbwResponseFactor = 0.05f;
  float dampResponseFactor = 0.05f;

  bool useTurbulence = true;
  float turbIntensity = 0.05f;
  float turbVelFactor = 0.1f;  ///< its growth for each m/s
  bool useWind = false;
  float windVel = 0.125f;
  Vec3 windDir{1, 0, 0};

  bool clampInput = true;
  Vec3 axisFactor{1, 1, 1};  ///< gains of the pitch, yaw and roll inputs
  float throttleAxisFactor = 1;

  DronePowerplant powerplant;
  std::vector<Ref<Spinning>> propellers;
  Ref<AudioSource> engineAS;
  float minPitch = 0.25f;  ///< of that sound
  float maxPitch = 2;

  Ref<AudioSource> contactSource;
  Ref<AudioClip> touchSND;
  Ref<AudioClip> hitSND;
  Ref<AudioClip> damageSND;
  std::string touchMSG = "Touch";
  std::string hitMSG = "Hit!";
  std::string damageMSG = "Propeller Damage!";

  void Describe(Fields& fields);

  std::function<bool(const Collision&)> suppressCollisionSnd;

  bool IsGrounded() const { return _isGrounded; }
  bool IsBlocked() const { return _isBlocked; }  ///< by damage or a flat battery, until it is recovered

  /// The share of `throttleFactor` that a collective of -1..1 asks for.
  float Collective(float liftInput, bool upright) const;

  void ToogleArcade();
  void RecoverAttitude();
  void SetBattery(float charge, bool useFilter = true);

 private:
  void Awake() override;
  void OnEnable() override { SetPropellersTurning(true); }
  void OnDisable() override;
  void FixedUpdate() override;
  void Update() override;
  void OnContactEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;

  void SampleInputs();
  void FlyByRates(Vec3 ahead, Vec3 right) const;
  void FlyByAttitude(Vec3 ahead, Vec3 right, Vec3 lastAngle) const;
  void AddWeather() const;
  void PaceEngineSound() const;
  float EngineDemand() const;
  void SetPropellersTurning(bool turning) const;
  void Tell(std::string_view message, float seconds, Ref<AudioClip> sound = {}) const;

  Ref<Rigidbody> _body;
  Ref<FlightController> _inputs;
  bool _isGrounded = true;
  bool _isBlocked = false;
  Vec3 _angle;        ///< pitch, heading and roll in -180..180
  Vec3 _inputTorque;  ///< pitch, yaw and roll
  float _inputLift = 0;
  float _linearDrag = 0;  ///< the body's damping when it is whole
  float _angularDrag = 0;
};

}  // namespace velkor
