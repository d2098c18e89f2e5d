#pragma once

#include "game/weapons/bombs/drop_bomb.h"

namespace velkor {

class AudioSource;
class VehicleSeat;

/// What takes the player's input for the seat that they have in that unit.
Ref<Component> PlayerInputHandlerOf(const IUnit& unit);

/// A missile as a unit of the match, and the vehicle that the player flies when steering one by hand. Its seat enables
/// it for such a flight only: it then takes the camera and the controls, and gives both back when it is disabled.
class GuidedMissile final : public DropBomb {
 public:
  static constexpr float MAX_CURSOR_RANGE = 0.03f;
  static constexpr float MANUAL_SPEED_FACTOR = 0.5f;  ///< of the missile's top speed, at full throttle

  float power = 0;            ///< newtons along the nose at full throttle
  float liftPower = 0;        ///< newtons upwards
  float acceleration = 0;     ///< throttle a second, for a `throttleInput` of 1
  float maxTurnRate = 90;     ///< degrees a second
  float rateResponse = 10;    ///< 1/s
  float uprightStrength = 0;  ///< 1/s, of the levelling in roll
  bool invertY = false;
  float graphicsTurnAngle = 0;  ///< these three make the model sway
  float graphicsBankAngle = 0;
  float graphicsDisplacement = 0;
  Ref<SceneObject> cursor;
  Ref<SceneObject> elevator;
  Ref<AudioSource> audio;

  void Describe(Fields& fields);

  // The stick, written by its input handler.
  Vec2 pitchYawInput;  ///< +x turns it right, +y down
  float rollInput = 0;
  float throttleInput = 0;

  float currentThrottle = 0.8f;
  Ref<Component> parentInputHandler;  ///< the launching unit's, which is off meanwhile

  bool IsGuidedMissile() const override { return true; }
  Ref<IUnit> LaunchingUnit() const override;

  void DetonateManually();

 private:
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;
  void OnGuidanceOriginShift(Vec3 delta) override;

  void TakeControl();
  void ReturnControl();
  void AimLauncherAtMissile(bool lerp) const;
  void LeaveCameraLookingAtMissile(const IUnit& launcher) const;

  void Steer(Vec3 command) const;
  void LimitSpeed() const;
  void Level() const;
  void ReadStick();
  void Animate(Vec3 command) const;

  Vec2 _cursorOffset;
  float _originalAngularDrag = 0;
  Ref<VehicleSeat> _playerSeat;  ///< in the launching unit, while the player flies this
  Vec3 _lastMissilePosition;
};

}  // namespace velkor
