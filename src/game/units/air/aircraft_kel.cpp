/*
 * Flies a unit on whichever model is enabled, arcade, guided missile or realistic, and passes
 * stick, rudder and throttle to it; with none enabled they go to `replayData`. Each frame blends
 * the cobra into the realistic model, moves the throttle, works the player's air brake and reads
 * the angle of attack. Each physics step of a living unit decides whether the autopilot should
 * hold the jet, because the pilot is steering a weapon or because the ground is near. The pilot's
 * last input is kept apart from the model's controls, so that it can be put back when the hold
 * ends.
 */
#include "game/units/air/aircraft_kel.h"

#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/object_lists.h"
#include "engine/scene/register.h"
#include "game/core/match_events.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/crew_control.h"
#include "game/core/settings/game_settings.h"
#include "game/units/air/aerodynamics.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_config.h"
#include "game/units/air/airplane.h"
#include "game/units/air/sounds_interface.h"
#include "game/units/parts/detatchable_part.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/missiles/guided_missile.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<AircraftKel> registered;

constexpr float START_THROTTLE = 0.8f;
constexpr float MAX_START_SPEED = 150;  // m/s
constexpr float THROTTLE_STOP = 1e-4f;  // this near to an end of its travel, the lever is at the stop
constexpr float WRECK_THROTTLE = 0.05f;
constexpr float WRECK_THROTTLE_RATE = 0.5f;  // per second

constexpr float ROLL_EXP_BLEND = 0.5f;
constexpr float ON_SCREEN_EXP_BLEND = 0.6f;
constexpr float INPUT_DEAD_ZONE = 0.05f;

// The player's jet on the realistic model is taken by its autopilot when its path meets the ground within the first
// time, and climbs away until a level path is clear for the second.
constexpr float GROUND_GUARD_AHEAD = 6;           // seconds
// Longer than the warning time, so that the climb is not broken off the moment the alarm falls
// silent, only to start again.
constexpr float GROUND_GUARD_CLEAR = 8;           // seconds
constexpr float GROUND_GUARD_BELOW_SHARE = 1.5f;  // of those seconds, for the ground under a sinking jet
constexpr float GROUND_GUARD_LEAST_CLIMB = 10;    // degrees
constexpr float GROUND_GUARD_CLIMB_MARGIN = 5;    // degrees over the least climb that clears
constexpr float GROUND_GUARD_CLIMB_STEP = 5;      // degrees
constexpr float GROUND_GUARD_STEEPEST = 45;       // degrees
constexpr float GROUND_GUARD_LEVEL = 3;           // degrees of pitch and bank at which it is given back
constexpr float GROUND_GUARD_LEAST_SPEED = 30;    // m/s: slower, it is taking off or landing
constexpr QueryFilter GROUND_GUARD_SURFACE{LayerMask::Of(GROUND_LAYER, FAR_TERRAIN_LAYER, WATER_LAYER),
                                           Triggers::Ignore, Bodies::Ignore};

constexpr float COBRA_TRANSITION_DURATION = 5;        // seconds
constexpr float COBRA_AUTO_BRAKE_AOA_THRESHOLD = 15;  // degrees
constexpr float COBRA_AUTO_BRAKE_G_MARGIN = 0.1f;
constexpr float AUTO_LEVEL_ENGAGEMENT_DELAY = 1;  // seconds

// Zero or less means not set, so an override cannot ask for 0.
float OverrideOr(float override, float usual) { return override > 0 ? override : usual; }

}  // namespace

void AircraftKel::Describe(Fields& fields) {
  IUnit::Describe(fields);
  VELKOR_FIELDS(fields, airplane, aircraft, guidedMissile, sounds, aircraftConfig, maxSpeedOverride,
                thrustFactorOverride, overrideStartSpeed, realisticReady, arcadeStartAtMidAltitude,
                _aircraftControllerType);
  VELKOR_FIELDS(fields, centerOfMassReference, landingGearThings, detatchableParts, kamikazeBomb);
}

void AircraftKel::Awake() {
  IUnit::Awake();
  // What the content has set is kept; just the empty references are looked up on the object.
  if (!airplane) airplane = GetComponent<Airplane>();
  if (!aircraft) aircraft = GetComponent<Aircraft>();
  if (!guidedMissile) guidedMissile = GetComponent<GuidedMissile>();
  if (!sounds) sounds = GetComponent<SoundsInterface>();
  if (centerOfMassReference && rigidbody) rigidbody->SetCenterOfMass(centerOfMassReference->LocalPosition());
}

void AircraftKel::Start() {
  IUnit::Start();
  // Must come before the launch speed below, which reads `maxSpeed`: a jet with 300 m/s starts at
  // the cap of 150 unless overridden.
  ApplyAircraftConfig();
  BlendCobra();  // the first physics step may come before the first frame
  SetThrottle(aircraft && aircraft->isGearDown ? 0 : START_THROTTLE);
  // A launch speed is for a jet that starts in the air with its gear up; a parked or kinematic one
  // is left alone.
  if (aircraft && !aircraft->isGrounded && !aircraft->isGearDown && !aircraft->rigidBody->IsKinematic()) {
    aircraft->rigidBody->SetVelocity(Forward() *
                                     OverrideOr(overrideStartSpeed, Min(aircraft->maxSpeed, MAX_START_SPEED)));
  }
  if (sounds) sounds->StartIdleSounds();
}

void AircraftKel::Update() {
  BlendCobra();
  // The throttle moves before the air brake is worked, as the brake depends on where the lever now
  // stands. The brake sees the angle of attack of the frame before.
  MoveThrottle();
  if (_isPlayer && aircraft) WorkAirBrake();
  MeasureAngleOfAttack();
}

void AircraftKel::FixedUpdate() {
  if (!IsAlive()) return;
  if (!IsPilotSteeringWeapon()) {
    // The delay has to be served in one stretch: a single step without steering a weapon starts it
    // anew.
    _autoLevelWantStartTime.reset();
  } else if (!_autoLevelWantStartTime) {
    _autoLevelWantStartTime = Time::Now();
  }
  // Runs before the hold is set, since its state is one of the two reasons for holding. When it
  // ends, it has restored the throttle before the release gives back stick and rudder.
  GuardAgainstGround();
  const bool steeringWeapon =
      _autoLevelWantStartTime && Time::Now() - *_autoLevelWantStartTime >= AUTO_LEVEL_ENGAGEMENT_DELAY;
  SetAutoLevelHold(steeringWeapon || _groundGuard != GroundGuard::Off);
  if (!_autoLevelHold) return;
  if (_groundGuard != GroundGuard::Off) return SteerAwayFromGround();
  // In a plain level hold any stick or rudder beyond the dead zone overrides the autopilot, unlike
  // the ground guard, which yields to a pull alone.
  if (auto* autopilot = Node().GetInterface<LevelHoldPilot>()) autopilot->SetPlayerOverride(HasPilotInput());
}

// A new pilot on the realistic model flies into the hills or holds a dive too long, as a real one would without the
// automatic pull-up of a modern fighter: so his jet has one. When the ground is near, the autopilot climbs away on full
// power until a level path is clear, levels off, and gives the jet back with the throttle where he had it.
void AircraftKel::GuardAgainstGround() {
  auto* autopilot = Node().GetInterface<LevelHoldPilot>();
  const bool guarded = _isPlayer && FliesRealistic() && autopilot;
  if (!guarded) {
    // Covers a guard cut short, as when the player leaves the jet. The exchange makes sure that
    // the throttle is put back once and not on every step.
    if (std::exchange(_groundGuard, GroundGuard::Off) != GroundGuard::Off) SetThrottle(_throttleBeforeGuard);
    return;
  }
  const bool near = IsGroundNear(GROUND_GUARD_AHEAD);
  switch (_groundGuard) {
    case GroundGuard::Off:
      if (!near) return;
      // Saved on leaving `Off` and at no other time. A return from levelling to climbing must not
      // overwrite it, or the pilot's setting would be lost.
      _throttleBeforeGuard = Throttle();
      _groundGuard = GroundGuard::Climbing;
      break;
    case GroundGuard::Climbing:
      // The climb goes on until the path ahead is clear, the autopilot has finished pulling up,
      // and a level path is open as well. The cheap tests come first, to spare the casts of
      // `ClimbToClear`.
      if (near || autopilot->IsPullingUp() || ClimbToClear() > 0) break;
      _groundGuard = GroundGuard::Levelling;
      break;
    case GroundGuard::Levelling: {
      if (near || ClimbToClear() > 0) {
        _groundGuard = GroundGuard::Climbing;
        break;
      }
      // The nose must be within 3 degrees of the horizon. `Up().y` above cos 3, about 0.9986, also
      // rules out a bank and a jet on its back.
      const bool level = std::abs(Forward().y) < SinDeg(GROUND_GUARD_LEVEL) && Up().y > CosDeg(GROUND_GUARD_LEVEL);
      // By now a level path is clear, so a pilot who moves the controls gets the jet back early.
      if (!level && !HasPilotInput()) break;
      _groundGuard = GroundGuard::Off;
      SetThrottle(_throttleBeforeGuard);
      return;
    }
  }
}

void AircraftKel::SteerAwayFromGround() {
  auto* autopilot = Node().GetInterface<LevelHoldPilot>();
  if (!autopilot || _groundGuard == GroundGuard::Off) return;
  const bool climbing = _groundGuard == GroundGuard::Climbing;
  // Where 10 degrees would clear, it holds 15; where level would do, it still climbs at 10.
  // Levelling holds 0 degrees at the throttle the pilot had.
  autopilot->HoldPitch(climbing ? Max(ClimbToClear() + GROUND_GUARD_CLIMB_MARGIN, GROUND_GUARD_LEAST_CLIMB) : 0,
                       climbing ? 1 : _throttleBeforeGuard);
  // One who pulls up himself is left to it: the guard stops a dive or a flight into a hill, not a loop.
  autopilot->SetPlayerOverride(lastInputPitchRoll.y < -INPUT_DEAD_ZONE);
}

/// Whether the ground is within `seconds` along the flight path, or below by the sink.
bool AircraftKel::IsGroundNear(float seconds) const {
  // With the gear down the pilot means to land, so the ground does not count as near.
  if (!aircraft || aircraft->GetIsGrounded() || aircraft->GetIsGearDown()) return false;
  const Vec3 velocity = Velocity();
  if (velocity.Length() < GROUND_GUARD_LEAST_SPEED) return false;
  const Vec3 from = Position();
  if (Physics::LinecastAny(from, from + velocity * seconds, GROUND_GUARD_SURFACE)) return true;
  // Catches ground under a shallow descent that the path ahead misses. Sinking at 20 m/s with 6
  // seconds to look ahead, it searches 20 * 6 * 1.5 = 180 m straight down.
  const float sink = -velocity.y;
  return sink > 1 && Physics::LinecastAny(from, from + Vec3{0, -sink * seconds * GROUND_GUARD_BELOW_SHARE, 0},
                                          GROUND_GUARD_SURFACE);
}

/// The least climb, in steps of degrees, that clears the ground for the guard's clear time at the jet's speed along
/// its heading: 0 where a level path is clear.
float AircraftKel::ClimbToClear() const {
  const Vec3 flat = Velocity().Horizontal();
  // In a near vertical dive or climb the velocity has no heading to speak of, so the nose supplies
  // it.
  const Vec3 heading = flat.Length() > 1 ? flat.Normalized() : Forward().Horizontal().Normalized();
  // At 200 m/s this is 1600 m. The least speed keeps it from falling below 240 m.
  const float reach = Max(Velocity().Length(), GROUND_GUARD_LEAST_SPEED) * GROUND_GUARD_CLEAR;
  const Vec3 side = Cross(Vec3::UP, heading);
  // Tries 0 to 40 degrees, so at most nine casts, and stops at the first clear one. The steepest
  // climb is returned without a test when all of them are blocked.
  for (float climb = 0; climb < GROUND_GUARD_STEEPEST; climb += GROUND_GUARD_CLIMB_STEP) {
    // The minus raises the path, as a positive turn about this side axis lowers it.
    const Vec3 path = Quat::AngleAxis(-climb, side) * heading;
    if (!Physics::LinecastAny(Position(), Position() + path * reach, GROUND_GUARD_SURFACE)) return climb;
  }
  return GROUND_GUARD_STEEPEST;
}

// The getters and setters ask in this order, arcade first, so it would win if two models were
// enabled together.
bool AircraftKel::FliesArcade() const { return airplane && airplane->IsEnabled(); }
bool AircraftKel::FliesAsMissile() const { return guidedMissile && guidedMissile->IsEnabled(); }
bool AircraftKel::FliesRealistic() const { return aircraft && aircraft->IsEnabled(); }

float AircraftKel::Throttle() const {
  if (FliesArcade()) return airplane->currentThrottle;
  if (FliesAsMissile()) return guidedMissile->currentThrottle;
  // The lever, not the engine: `Aircraft` spools its own throttle towards this value.
  return FliesRealistic() ? aircraft->GetInputForce().z : replayData.throttle;
}

void AircraftKel::SetThrottle(float throttle) {
  if (FliesArcade()) {
    airplane->currentThrottle = throttle;
  } else if (FliesAsMissile()) {
    guidedMissile->currentThrottle = throttle;
  } else if (FliesRealistic()) {
    aircraft->SetInputForce({0, 0, throttle});
  } else {
    replayData.throttle = throttle;
  }
}

Vec2 AircraftKel::PitchRoll() const {
  if (FliesArcade()) return {airplane->pitch, airplane->roll};
  if (FliesAsMissile()) return {};
  return FliesRealistic() ? Vec2{aircraft->GetInputTorque().z, aircraft->GetInputTorque().x} : replayData.pitchRoll;
}

void AircraftKel::SetPitchRoll(Vec2 stick) {
  if (FliesArcade()) {
    airplane->pitchYawInput = stick;
  } else if (FliesAsMissile()) {
    guidedMissile->pitchYawInput = stick;
  } else if (FliesRealistic()) {
    if (!IsAlive()) return;  // a wreck's controls are slack, as on the arcade model
    aircraft->SetInputTorqueX(Expo(stick.y, lastInputOnScreen ? ON_SCREEN_EXP_BLEND : 0));
    // The roll axis runs against the stick, hence the minus. An ordinary stick is curved in roll
    // alone, an on-screen one equally in both axes.
    aircraft->SetInputTorqueZ(-Expo(stick.x, lastInputOnScreen ? ON_SCREEN_EXP_BLEND : ROLL_EXP_BLEND));
  } else {
    replayData.pitchRoll = stick;
  }
}

float AircraftKel::Rudder() const {
  if (FliesArcade()) return airplane->yaw;
  if (FliesAsMissile()) return 0;
  return FliesRealistic() ? aircraft->GetInputTorque().y : replayData.rudder;
}

void AircraftKel::SetRudder(float rudder) {
  if (FliesArcade()) {
    // The stick already steers pitch and yaw on the arcade model and the missile, which leaves
    // roll for the rudder.
    airplane->rollInput = rudder;
  } else if (FliesAsMissile()) {
    guidedMissile->rollInput = rudder;
  } else if (FliesRealistic()) {
    if (IsAlive()) aircraft->SetInputTorqueY(rudder);
  } else {
    replayData.rudder = rudder;
  }
}

void AircraftKel::ToggleLandingGear() {
  if (FliesArcade() || FliesAsMissile() || !FliesRealistic()) return;
  aircraft->ToogleGear();
  MatchEvents::Get().gearMoved(*this, aircraft->isGearDown);
}

float AircraftKel::G() const { return FliesRealistic() ? aircraft->G() : FliesArcade() ? airplane->G() : 1; }
// Being at the stop is not enough: the pilot must still be pushing, so the afterburner goes out
// when he lets go.
bool AircraftKel::IsBoosting() const { return Throttle() >= 1 - THROTTLE_STOP && throttleDelta > 0; }

bool AircraftKel::HasPilotInput() const {
  return lastInputPitchRoll.Length() > INPUT_DEAD_ZONE || std::abs(lastInputRudder) > INPUT_DEAD_ZONE;
}

void AircraftKel::SetAirCraftControllerType(AircraftControllerType type) {
  _aircraftControllerType = type;
  // One flag drives both switches, so `airplane` and `aircraft` are never left enabled together.
  // The gear objects are shown with the realistic model.
  const bool arcade = type == AircraftControllerType::Arcade || type == AircraftControllerType::ArcadeCursor;
  if (airplane) {
    airplane->SetEnabled(arcade);
    airplane->cursorSteering = type == AircraftControllerType::ArcadeCursor;
  }
  if (aircraft) aircraft->SetEnabled(!arcade);
  SetAllActive(landingGearThings, !arcade);
}

void AircraftKel::SetPlayerCanControlNow(bool canControl) {
  _isPlayer = canControl;
  // Otherwise a throttle movement begun by the last pilot would run on under the next.
  throttleDelta = 0;
  EnablePlayerDriving(Node(), canControl);
  if (airplane) {
    airplane->playerCanControlNow = canControl;
    airplane->pitch = airplane->roll = 0;
  }
}

bool AircraftKel::PlayerFliesArcade() const {
  return !(realisticReady && GameSettings::Instance().PlayRealisticAircraft());
}

void AircraftKel::OnDriverChanged(SeatUser user) {
  const bool player = user == SeatUser::Player;
  // The arcade model is for the player alone; with any other user of the seat the jet flies on the
  // realistic one.
  const bool arcade = player && PlayerFliesArcade();
  SetAirCraftControllerType(arcade ? AircraftControllerType::Arcade : AircraftControllerType::Realistic);
  SetPlayerCanControlNow(player);
}

void AircraftKel::SetAircraftConfig(Ref<AircraftConfig> config) {
  // Setting the same config again does nothing, and listeners are not told. For a new one they are
  // called after the figures are in the models.
  if (std::exchange(aircraftConfig, config) == config) return;
  ApplyAircraftConfig();
  onAircraftConfigChanged(config);
}

void AircraftKel::ApplyAircraftConfig() {
  if (!aircraftConfig) return;
  if (aircraft) ApplyConfigToAircraft(*aircraft);
  if (airplane) airplane->ApplyAircraftConfig();
}

void AircraftKel::ApplyConfigToAircraft(Aircraft& model) const {
  // Starts from the config's figure, not the model's last one, so applying it again does not
  // multiply the speed twice.
  model.maxSpeed = OverrideOr(maxSpeedOverride, aircraftConfig->maxSpeed) * model.maxSpeedMultiplier;
  model.wingAlpha = OverrideOr(aircraftConfig->wingAlpha, model.wingAlpha);
  // The model counts lift in hundredths of a g, so this gives 1 g at takeoff speed on full lift:
  // for 70 m/s, 100 / 4900 is about 0.0204, and 4900 * 0.0204 * 0.01 is 1.
  if (aircraftConfig->takeoffSpeed > 0) model.wingLiftFactor = 100 / Square(aircraftConfig->takeoffSpeed);
}

bool AircraftKel::CanCobraManeuver() const { return aircraftConfig && aircraftConfig->canCobraManeuver; }

void AircraftKel::SetCobraMode(bool enabled) {
  if (CanCobraManeuver() && std::exchange(_isCobraMode, enabled) != enabled) ApplyAircraftConfig();
}

void AircraftKel::BlendCobra() {
  if (!aircraftConfig) return;
  // The cobra comes in at once and fades out over 5 seconds: a second after it ends, 0.8 is left.
  _cobraAmount = CobraActive() ? 1 : MoveTowards(_cobraAmount, 0, Time::Delta() / COBRA_TRANSITION_DURATION);
  if (!aircraft) return;

  const AircraftConfig& config = *aircraftConfig;
  Aircraft& model = *aircraft;
  model.pitchAOAFactor = Lerp(config.pitchAOAFactor, config.cobraPitchAOAFactor, _cobraAmount);
  model.pitchFactor = Lerp(config.pitchFactor, config.cobraPitchFactor, _cobraAmount);
  model.rollFactor = Lerp(config.rollFactor, config.cobraRollFactor, _cobraAmount);
  model.yawFactor = Lerp(config.yawFactor, config.cobraYawFactor, _cobraAmount);
  model.stallSpeed = Lerp(config.stallSpeed, config.cobraStallSpeed, _cobraAmount);
  // An override replaces the normal thrust, and the cobra adds its gain on top: 0.9 with config
  // figures of 0.5 and 0.6 becomes 1.0 in full cobra.
  model.thrustFactor = OverrideOr(thrustFactorOverride, config.thrustFactor) +
                       _cobraAmount * (config.cobraThrustFactor - config.thrustFactor);
  model.autoWingAlpha = config.autoWingAlpha && IsAlive();
  // The normal stall speed and not the blended one, so the cobra does not change the speed the
  // trim reckons with at the least.
  model.autoWingAlphaMinSpeed = config.stallSpeed;
  model.cobraTransition = _cobraAmount;
}

// A falling wreck's engine runs on at a whisper, and dies when it comes down: a wreck afloat lies still.
void AircraftKel::MoveThrottle() {
  const float wreckThrottle = deadAndHitGround ? 0 : WRECK_THROTTLE;
  // The pilot's rate is per second, within 0 and 1. A wreck at 0.8 takes 1.5 seconds to sink to
  // 0.05.
  SetThrottle(IsAlive() ? Clamp01(Throttle() + throttleDelta * Time::Delta())
                        : MoveTowards(Throttle(), wreckThrottle, WRECK_THROTTLE_RATE * Time::Delta()));
  // Read after the lever has moved, so that the boost belongs to this frame's throttle.
  const float boost = IsBoosting() ? AFTERBURNER_MULTIPLIER : 1;
  if (FliesArcade()) {
    airplane->afterburnerMultiplier = boost;
  } else if (FliesRealistic()) {
    aircraft->afterburnerMultiplier = boost;
  }
}

void AircraftKel::WorkAirBrake() {
  const bool heldAtIdle = Throttle() <= THROTTLE_STOP && throttleDelta < 0;
  // The wing is within 0.1 g of its limit while the nose has not yet swung 15 degrees out: braking
  // sheds the speed that holds the cobra back.
  const bool tooFastForCobra = CobraActive() && aircraft->G() >= aircraft->maxG - COBRA_AUTO_BRAKE_G_MARGIN &&
                               std::abs(_aoa) < COBRA_AUTO_BRAKE_AOA_THRESHOLD;
  // Toggles on a difference alone. As this runs every frame for the player, a brake set elsewhere
  // lasts until the next one.
  if ((heldAtIdle || tooFastForCobra) != aircraft->isBraking) aircraft->ToogleBrake();
}

void AircraftKel::MeasureAngleOfAttack() {
  if (FliesRealistic()) {
    _aoa = aircraft->Alpha();
  } else if (FliesArcade()) {
    _aoa = airplane->Alpha();
  } else if (rigidbody && rigidbody->IsKinematic()) {
    // A body moved from outside has no model to ask, so the angle comes from its velocity in its
    // own axes. In the remaining cases the last value stands.
    _aoa = AlphaOf(Node().InverseTransformDirection(Velocity()));
  }
}

bool AircraftKel::IsPilotSteeringWeapon() const {
  const auto steered = Player::CurrentUnit();
  if (!steered) return false;
  // The player's current unit is then the missile and not this jet, so the jet knows it by who
  // launched it.
  if (steered->IsGuidedMissile()) return steered->LaunchingUnit() == this;
  const auto cameras = CameraRig::Instance;
  return steered == this && cameras && cameras->currentGameCameraType == GameCameraType::BOMB_CAM;
}

void AircraftKel::SetAutoLevelHold(bool enabled) {
  // Acts on a change alone, so the physics step may call it every time without engaging the
  // autopilot anew.
  if (std::exchange(_autoLevelHold, enabled) == enabled) return;
  auto* autopilot = Node().GetInterface<LevelHoldPilot>();
  if (enabled) {
    if (autopilot && FliesRealistic()) autopilot->EngageLevelHold(Throttle());  // the arcade model levels itself
    return;
  }
  if (autopilot) autopilot->ReleaseLevelHold();
  // The model may still hold the autopilot's last commands, so after the release the pilot's
  // latest stick and rudder replace them.
  SetPitchRoll(lastInputPitchRoll);
  SetRudder(lastInputRudder);
}

}  // namespace velkor
