#pragma once

#include "game/core/runtime/unit.h"

namespace velkor {

class Aircraft;
class AircraftConfig;
class Airplane;
class DropBomb;
class GuidedMissile;
class SimpleDetatchablePart;
class SoundsInterface;

enum class AircraftControllerType { Arcade, SemiRealistic, Realistic, ArcadeCursor };

/// The controls of an aircraft that no flight model flies, as a replay or the network gives them.
struct AircraftReplayData {
  float throttle = 0;
  Vec2 pitchRoll;
  float rudder = 0;
  bool arcade = false;  ///< the stick is on the arcade model's scale, as a player flies it in arcade
};

/// An autopilot on the aircraft's object, which keeps it level while its pilot is busy steering a weapon.
class LevelHoldPilot {
 public:
  /// Switches on, and holds wings and nose level, at that throttle and with the brake in.
  virtual void EngageLevelHold(float throttle) = 0;

  /// Ends any override, goes back to chase-point steering and switches off.
  virtual void ReleaseLevelHold() = 0;

  /// While set, the controls are left to the player.
  virtual void SetPlayerOverride(bool overridden) = 0;

  /// Pulling up, away from ground that it has found ahead or below.
  virtual bool IsPullingUp() const = 0;

  /// Once holding, holds the wings level and the nose at that pitch, in degrees up, at that throttle.
  virtual void HoldPitch(float pitchDeg, float throttle) = 0;

 protected:
  ~LevelHoldPilot() = default;
};

/// The unit of every aeroplane, from the player's jet to a one-way attack drone. It does no flying itself: it passes
/// the controls to one of the two flight models on its object, works throttle, afterburner, air brake and cobra, and
/// takes the hits.
class AircraftKel final : public IUnit {
 public:
  static constexpr float ZOOM_INPUT_EXPONENT = 0.7f;  ///< the stick is divided by the camera's zoom to this power
  static constexpr float AFTERBURNER_MULTIPLIER = 1.25f;

  // Those on its own object unless set.
  Ref<Airplane> airplane;
  Ref<Aircraft> aircraft;
  Ref<GuidedMissile> guidedMissile;
  Ref<SoundsInterface> sounds;

  Ref<AircraftConfig> aircraftConfig;  ///< change it through `SetAircraftConfig`
  float maxSpeedOverride = 0;          ///< above 0, these two replace the configuration's
  float thrustFactorOverride = 0;
  float overrideStartSpeed = -1;  ///< m/s, if above 0
  bool realisticReady = false;    ///< the player may fly it on the realistic model
  bool arcadeStartAtMidAltitude = false;

  Ref<SceneObject> centerOfMassReference;
  std::vector<Ref<SceneObject>> landingGearThings;  ///< shown only on the realistic model
  std::vector<Ref<SimpleDetatchablePart>> detatchableParts;
  Ref<DropBomb> kamikazeBomb;

  void Describe(Fields& fields);

  // What the player's controls last said.
  float throttleDelta = 0;  ///< per second. Pushing on at a stop lights the afterburner, or opens the brake
  Vec2 lastInputPitchRoll;
  float lastInputRudder = 0;
  bool lastInputOnScreen = false;

  AircraftReplayData replayData;
  bool killedByProjectile = false;
  Signal<Ref<AircraftConfig>> onAircraftConfigChanged;

  UnitType GetUnitType() const override { return UnitType::Air; }

  float Throttle() const;
  void SetThrottle(float throttle);

  /// x is to the right, y is nose down. Reading gives the active model's own commands: (roll, pitch) torques of the
  /// realistic one, (pitch, roll) of the arcade one.
  Vec2 PitchRoll() const;
  void SetPitchRoll(Vec2 stick);
  float Rudder() const;
  void SetRudder(float rudder);
  void ToggleLandingGear();

  float G() const;
  float Aoa() const { return _aoa; }  ///< degrees
  bool IsBoosting() const;            ///< the throttle is pushed against its upper stop
  bool HasPilotInput() const;
  bool IsPlayer() const { return _isPlayer; }
  bool IsKamikazeDrone() const { return static_cast<bool>(kamikazeBomb); }
  bool FliesArcade() const;
  bool FliesRealistic() const;

  /// For a copy that no flight model flies, whose angle is measured from how it is moved.
  void SetAoa(float degrees) { _aoa = degrees; }

  AircraftControllerType ControllerType() const { return _aircraftControllerType; }
  /// Whether a player at the stick flies it on the arcade model, by the match's rule or the player's choice.
  bool PlayerFliesArcade() const;
  void SetAirCraftControllerType(AircraftControllerType type);
  void SetPlayerCanControlNow(bool canControl);
  void OnDriverChanged(SeatUser user) override;

  void SetAircraftConfig(Ref<AircraftConfig> config);
  void ApplyAircraftConfig();

  bool CanCobraManeuver() const;
  bool IsCobraMode() const { return _isCobraMode; }
  bool CobraActive() const { return _isCobraMode && CanCobraManeuver(); }
  float CobraAmount() const { return _cobraAmount; }
  void SetCobraMode(bool enabled);
  void ToggleCobraMode() { SetCobraMode(!_isCobraMode); }

  bool IsAutoLevelActive() const { return _autoLevelHold; }
  void SetAutoLevelHold(bool enabled);
  bool IsGuardingAgainstGround() const { return _groundGuard != GroundGuard::Off; }

  void ApplyProjectileHit(Projectile& projectile, Vec3 hitPosition, Ref<Collider> collider) override;
  void Dead(Ref<IUnit> killer, bool doNotDestroyAndNoKillFeed = false, Vec3 firePosition = {}) override;
  void InstantiateRandomDebrisWithSmoke();

 private:
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnContactEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;

  bool FliesAsMissile() const;
  void ApplyConfigToAircraft(Aircraft& model) const;
  void BlendCobra();
  void MoveThrottle();
  void WorkAirBrake();
  void MeasureAngleOfAttack();
  bool IsPilotSteeringWeapon() const;
  void GuardAgainstGround();
  void SteerAwayFromGround();
  bool IsGroundNear(float seconds) const;
  float ClimbToClear() const;

  bool CanBeHurt() const;
  void DieIfSpent(Ref<Projectile> projectile, Ref<Collider> struck);
  Vec3 ShedParts(Ref<Collider> struck, bool explosive);
  void OnWreckHitGround();
  void DetonateKamikazeBomb();

  AircraftControllerType _aircraftControllerType = AircraftControllerType::Realistic;
  bool _isPlayer = false;
  float _aoa = 0;
  bool _isCobraMode = false;
  float _cobraAmount = 0;
  std::optional<float> _autoLevelWantStartTime;
  bool _autoLevelHold = false;
  enum class GroundGuard { Off, Climbing, Levelling };
  GroundGuard _groundGuard = GroundGuard::Off;  ///< the autopilot has the player's realistic jet, away from the ground
  float _throttleBeforeGuard = 0;
  Ref<SceneObject> _kamikazeSmokeInstance;
};

}  // namespace velkor
