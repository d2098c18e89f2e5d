#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class AircraftKel;
class Rigidbody;
class SuspensionWheel;
class UiRect;

/// The arcade flight model. It knows no aerodynamics: the aircraft goes where its nose points, at a speed that follows
/// the throttle, and rights itself when left alone. The stick turns and pitches it and the rudder banks it; with cursor
/// steering it flies toward where the camera looks.
class Airplane final : public Component {
 public:
  static constexpr float MAX_CURSOR_RANGE = 0.03f;  ///< `pitch` and `yaw` at full stick

  float power = 0;         ///< m/s² forward at full throttle; from the configuration
  float liftPower = 0;     ///< m/s² upward at full throttle
  float turnPower = 0;     ///< scales all three torques
  float acceleration = 0;  ///< how fast `throttleInput` moves the throttle
  float throttleInput = 0;
  float uprightStrength = 0;  ///< per second
  bool invertY = false;

  Ref<SceneObject> graphics;                    ///< leans into a turn, ahead of the body
  std::vector<Ref<SceneObject>> graphicsParts;  ///< moved under `graphics` when this model takes over
  float graphicsTurnAngle = 0;
  float graphicsBankAngle = 0;
  float graphicsDisplacement = 0;  ///< metres
  Ref<SceneObject> elevator;
  Ref<UiRect> cursor;                        ///< shows the stick
  std::vector<Ref<SuspensionWheel>> wheels;  ///< enabled together with this model

  void Describe(Fields& fields);

  // What it is told.
  Vec2 pitchYawInput;  ///< x turns right, y puts the nose down
  float rollInput = 0;
  float currentThrottle = 0;
  float afterburnerMultiplier = 1;
  bool playerCanControlNow = false;
  bool cursorSteering = false;

  // The commands of the current physics step.
  float pitch = 0;
  float yaw = 0;
  float roll = 0;

  float Alpha() const { return _alpha; }
  float G() const { return _smoothedG; }

  void ApplyAircraftConfig();

 private:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDisable() override;
  void OnContactEnter(const Collision& collision) override;

  void SetWheelsEnabled(bool enabled) const;
  void TakeCommands();
  void ApplyTorque();
  void GovernSpeed();
  void DampSideslip();
  void TurnIntoTheFall();
  void RecoverUpright();
  void HoldLevel();
  void FollowStick();
  void UpdateCursorSteering();
  void LeanGraphics();
  void MeasureLoad();
  float WingLift() const;
  void DropNoseWhenSlow();

  Ref<AircraftKel> _parent;
  Ref<Rigidbody> _body;
  Vec2 _stick;  ///< within `MAX_CURSOR_RANGE`

  float _configMaxSpeed = 0;     ///< 0: no speed cap
  float _effectiveMaxSpeed = 0;  ///< the cap, which follows the throttle
  float _accelRate = 0;          ///< shares of the top speed by which it rises and falls in a second
  float _decelRate = 0;
  float _liftSpeed = 0;  ///< forward speed below which the wing carries less than its full lift; 0: always full

  float _rollIdleTime = 0;
  float _cursorAutoRoll = 0;
  float _cursorPhiSign = 1;  ///< the side that it banks to for a point straight below

  float _alpha = 0;
  float _smoothedG = 1;
  std::optional<Vec3> _prevVelocity;
};

}  // namespace velkor
