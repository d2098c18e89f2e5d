#include "game/ai/flight/flight_ai_controller.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/ai/flight/pid_configuration_asset.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/units/air/aircraft.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"

namespace velkor {
namespace {

const RegisterTypes<FlightAIController, PIDConfigurationAsset> registered;

constexpr float FIRST_CHASE_DISTANCE = 100'000;  // metres: straight on until told otherwise
constexpr float AOA_TRIM_TAU = 1;                // seconds

constexpr float PROBE_INTERVAL = 0.2f;  // seconds
constexpr int PROBES_PER_FRAME = 2;
constexpr float TERRAIN_CAST_RADIUS = 5;  // metres
constexpr float TERRAIN_CAST_TIME = 3;    // seconds of flight
constexpr float AGL_PROBE_MAX = 2000;     // metres

constexpr float EMERGENCY_PULLUP_TTI_MIN = 2;             // seconds, when level
constexpr float EMERGENCY_PULLUP_TTI_MAX = 3.5f;          // and in a vertical dive
constexpr float EMERGENCY_PULLUP_EXIT_PITCH_MARGIN = 10;  // degrees
constexpr float AGL_HARD_FLOOR = 120;                     // metres
constexpr float AGL_PREDICT_TTI = 4;                      // seconds
constexpr float PULLUP_STEEP_DESCENT = 35;                // m/s
constexpr float PULLUP_SHED_SPEED = 1.5f;                 // of the stall speed, above which a steep dive sheds speed
constexpr float PULLUP_FULL_STICK_SPEED = 120;            // m/s
constexpr float PULLUP_LEAST_STICK = 0.4f;
constexpr float ROLL_OUT_RATE = 20;    // degrees a second, as the roll gains bring the wings back from inverted
constexpr float PULL_OUT_RATE = 6;     // degrees a second that a slow jet's flight path turns up by in a pull-up
constexpr float PULL_OUT_MARGIN = 50;  // metres

// Of the stall speed: below the first, low down, the wing is given speed before it is asked to climb, until it has the
// second. Higher up a slow jet has the room to fly its way out as it is told.
constexpr float RECOVERY_ENTRY_SPEED = 0.8f;
constexpr float RECOVERY_EXIT_SPEED = 1.2f;
constexpr float RECOVERY_HEIGHT = 600;  // metres above the ground
constexpr float RECOVERY_PITCH = -12;   // degrees
constexpr float RECOVERY_AOA = 10;      // degrees of the nose above the flight path, at most

// Degrees.
constexpr float STABLE_ENTER_ANGLE = 15;
constexpr float DYNAMIC_ENTER_ANGLE = 25;
constexpr float DYNAMIC_PULL_ANGLE = 10;  // off the plane of symmetry
constexpr float ROLL_DYNAMIC_THRESHOLD = 20;
constexpr float DYNAMIC_ROLL_GAIN = 1.0f / 30;

// Stick for each rad/s.
constexpr float STABLE_RATE_DAMPING = 0.1f;
constexpr float VELOCITY_BASIS_RATE_DAMPING = 0.3f;
constexpr float DYNAMIC_ROLL_RATE_DAMPING = 0.43f;
constexpr float ATTITUDE_ROLL_DAMPING = 0.15f;
constexpr float ATTITUDE_PITCH_DAMPING = 0.1f;

constexpr float UPRIGHT_FOR_RUDDER = 0.3f;  // of the up axis, for holding a heading
constexpr float AOA_LOOK_AHEAD = 0.25f;     // seconds
constexpr float AOA_LIMIT_BAND = 5;         // degrees short of the stall over which the pull is let go

/// The output that drives `error` to zero, of the same sign.
float Correct(PIDController& pid, float error) { return pid.Update(error, 0, Time::FIXED_DELTA); }

/// Metres that a dive at that speed and angle (degrees below the horizon) loses before it is level again.
float PullOutHeight(float speed, float diveDeg) {
  if (diveDeg <= 0) return 0;
  const float radius = speed / (PULL_OUT_RATE * DEG_TO_RAD);
  return radius * (1 - CosDeg(diveDeg));
}

}  // namespace

void PIDConfigurationAsset::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, pitchP, pitchI, pitchD, yawP, yawI, yawD, rollP, rollI, rollD);
  VELKOR_FIELDS(fields, pitchScore, yawScore, rollScore);
}

void FlightAIController::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, urgent, notUrgentMultiplier, angleMultiplier, lockState, pidConfig);
}

void FlightAIController::Awake() {
  flightScript = GetComponent<AircraftKel>();
  controllerTarget = Position() + Forward() * FIRST_CHASE_DISTANCE;
  Listen(FloatingOrigin::Shifted(), &FlightAIController::OnOriginShift);
  if (!pidConfig) return;
  _pitchPID = {pidConfig->pitchP, pidConfig->pitchI, pidConfig->pitchD};
  _yawPID = {pidConfig->yawP, pidConfig->yawI, pidConfig->yawD};
  _rollPID = {pidConfig->rollP, pidConfig->rollI, pidConfig->rollD};
}

void FlightAIController::OnEnable() {
  ScheduleManager::Register(ScheduleGroup::TerrainCast, *this, PROBE_INTERVAL, PROBES_PER_FRAME);
}

void FlightAIController::OnDisable() {
  ScheduleManager::Unregister(ScheduleGroup::TerrainCast, *this);
  terrainHit.reset();  // it will be somewhere else when it is next switched on
  groundBelowY.reset();
  if (state == LowLevelState::EmergencyPullUp) EndPullUp();
}

void FlightAIController::Start() {
  const auto seat = flightScript->seatSystem ? flightScript->seatSystem->GetFirstDriverSeat() : nullptr;
  if (!seat || !seat->argumentedWeaponSystem) return;
  const auto& guns = seat->argumentedWeaponSystem->alwaysReadyTurrets;
  if (!guns.empty() && guns.front()) _baseTransform = guns.front()->muzzle;
}

void FlightAIController::OnOriginShift(Vec3 delta) {
  controllerTarget += delta;
  if (terrainHit) terrainHit->point += delta;
  if (groundBelowY) *groundBelowY += delta.y;
}

void FlightAIController::SetAttitudeCommand(const AttitudeCommand& command) {
  SetSteeringMode(SteeringMode::AttitudeHold);
  _attitudeCommand = command;
  flightScript->SetThrottle(command.throttle);
  SetAirBrake(command.airBrake);
}

void FlightAIController::SetSteeringMode(SteeringMode mode) {
  if (std::exchange(_steeringMode, mode) != mode) ResetControllers();
}

void FlightAIController::ResetControllers() {
  for (PIDController* pid : {&_pitchPID, &_yawPID, &_rollPID}) pid->ResetIntegral();
}

void FlightAIController::SetAirBrake(bool open) {
  if (flightScript->aircraft->isBraking != open) flightScript->aircraft->ToogleBrake();
}

void FlightAIController::EngageLevelHold(float throttle) {
  _levelHold = true;
  SetEnabled(true);
  SetAttitudeCommand({.throttle = throttle});
}

void FlightAIController::HoldPitch(float pitchDeg, float throttle) {
  if (!_levelHold) return;
  // The pull-up works the throttle itself.
  if (state != LowLevelState::EmergencyPullUp) _attitudeCommand.throttle = throttle;
  _attitudeCommand.pitchDeg = pitchDeg;
  if (state != LowLevelState::EmergencyPullUp) flightScript->SetThrottle(throttle);
}

void FlightAIController::ReleaseLevelHold() {
  _levelHold = false;
  playerOverride = false;
  SetChasePointMode();
  SetEnabled(false);
}

void FlightAIController::OnScheduledUpdate(ScheduleGroup) {
  if (!flightScript->IsAlive()) return;
  const QueryFilter ground{GROUND_LAYER_MASK};
  const Vec3 velocity = flightScript->Velocity();
  const float speed = velocity.Length();
  terrainHit = speed > 0.1f ? Physics::SphereCast({Position(), velocity / speed}, TERRAIN_CAST_RADIUS,
                                                  speed * TERRAIN_CAST_TIME, ground)
                            : std::nullopt;
  terrainTTI = terrainHit ? terrainHit->distance / speed : INF;

  const auto below = Physics::Raycast({Position(), Vec3::DOWN}, AGL_PROBE_MAX, ground);
  groundBelowY = below ? std::optional(below->point.y) : std::nullopt;
}

void FlightAIController::FixedUpdate() {
  if (!flightScript->IsAlive() || playerOverride) return;
  UpdateAimPoint();
  GuardAgainstTerrain();
  GuardAgainstLowSpeed();
  const bool pullingUp = state == LowLevelState::EmergencyPullUp;
  torqueInput = _recovering && (!pullingUp || IsBelowStall()) ? RecoveryLaw()
                : pullingUp                                   ? PullUpLaw()
                : _steeringMode == SteeringMode::AttitudeHold ? AttitudeLaw()
                                                              : ChaseLaw();
  torqueInput.x = KeepWingFlying(torqueInput.x);
  flightScript->aircraft->SetInputTorque(torqueInput * angleMultiplier);
}

void FlightAIController::UpdateAimPoint() {
  aimPoint = controllerTarget;
  if (!useVelocityBasis) {
    _aoaTrim = {};
    return;
  }
  const Vec3 from = BaseTransform().Position();
  if (const Vec3 velocity = flightScript->Velocity(); velocity.Length() > 1)
    _aoaTrim = Lerp(_aoaTrim, BaseTransform().Forward() - velocity.Normalized(), Time::FIXED_DELTA / AOA_TRIM_TAU);
  if (const Vec3 way = controllerTarget - from; way.Length() > 1)
    aimPoint = from + (way.Normalized() + _aoaTrim).Normalized() * way.Length();
}

void FlightAIController::GuardAgainstTerrain() {
  const bool pulling = state == LowLevelState::EmergencyPullUp;
  if (pulling && (skipEmergencyPullUp || IsClearOfTerrain())) return EndPullUp();
  if (!pulling && (skipEmergencyPullUp || !MustPullUp())) return;

  // A steep dive is stopped sooner when slow; anything else needs power to climb away. So does a steep dive that has
  // little speed left: near the stall, idle and the brake leave the wing nothing to pull with, and it sinks on into
  // the ground.
  state = LowLevelState::EmergencyPullUp;
  const bool steep = IsDivingSteeply() && HasSpeedToShed();
  flightScript->SetCobraMode(steep);
  flightScript->SetThrottle(steep ? 0 : 1);
  SetAirBrake(steep);
}

bool FlightAIController::MustPullUp() const {
  if (terrainHit && terrainTTI < Lerp(EMERGENCY_PULLUP_TTI_MIN, EMERGENCY_PULLUP_TTI_MAX, -GetSignedPitch() / 90))
    return true;
  const Vec3 velocity = flightScript->Velocity();
  const float sink = -velocity.y;
  if (!groundBelowY || sink <= 1) return false;
  const float height = Position().y - *groundBelowY;
  // A steep dive gives too little warning by its sink alone when the jet is slow to turn its flight path up.
  return height / sink < AGL_PREDICT_TTI + RollOutTime() ||
         height < PullOutHeight(velocity.Length(), -PitchOf(velocity)) + PULL_OUT_MARGIN;
}

// Upside down the pull-up law only rolls until the wings are within 90 degrees of level, and the roll gains take
// about this long to get them there.
float FlightAIController::RollOutTime() const { return Max(std::abs(GetSignedRoll()) - 90, 0) / ROLL_OUT_RATE; }

bool FlightAIController::IsClearOfTerrain() const {
  const float obstacle = terrainHit ? PitchOf(terrainHit->point - BaseTransform().Position()) : 0;
  return GetSignedPitch() >= Max(obstacle, 0) + EMERGENCY_PULLUP_EXIT_PITCH_MARGIN &&
         (!groundBelowY || Position().y - *groundBelowY >= AGL_HARD_FLOOR);
}

bool FlightAIController::IsDivingSteeply() const { return flightScript->Velocity().y < -PULLUP_STEEP_DESCENT; }

bool FlightAIController::HasSpeedToShed() const {
  const auto model = flightScript->aircraft;
  return !model || flightScript->Velocity().Length() > PULLUP_SHED_SPEED * model->stallSpeed;
}

// Slowed well below the stall, the wing has too little lift to climb with and the controls too little bite, and a nose
// held up only keeps it in the stall as it sinks. So the nose goes down with full power and the wings level until the
// jet has its speed back, and until it has the stall speed a pull-up waits too. The cobra's hang and a player's level
// hold are flown slow on purpose.
void FlightAIController::GuardAgainstLowSpeed() {
  const auto model = flightScript->aircraft;
  const bool deliberate = !model || model->isGrounded || flightScript->IsCobraMode() || _levelHold;
  const float speed = flightScript->Velocity().Length();
  const bool low = groundBelowY && Position().y - *groundBelowY < RECOVERY_HEIGHT;
  const bool recovering = !deliberate && (_recovering ? speed < RECOVERY_EXIT_SPEED * model->stallSpeed
                                                      : low && speed < RECOVERY_ENTRY_SPEED * model->stallSpeed);
  if (std::exchange(_recovering, recovering) != recovering) ResetControllers();
  if (!recovering) return;
  flightScript->SetThrottle(1);
  SetAirBrake(false);
}

bool FlightAIController::IsBelowStall() const {
  return flightScript->Velocity().Length() < flightScript->aircraft->stallSpeed;
}

// The nose goes no higher above the flight path than the wing can fly at, or a steep fall would be held in the stall.
Vec3 FlightAIController::RecoveryLaw() {
  const float path = PitchOf(flightScript->Velocity());
  const float pitchError = Min(RECOVERY_PITCH, path + RECOVERY_AOA) - GetSignedPitch();
  return Limited({Correct(_pitchPID, -pitchError) - ATTITUDE_PITCH_DAMPING * TurnRates().x, 0, LevelWings()});
}

void FlightAIController::EndPullUp() {
  flightScript->SetCobraMode(false);
  SetAirBrake(false);
  state = LowLevelState::Dynamic;
}

Vec3 FlightAIController::PullUpLaw() {
  const float bySpeed =
      IsDivingSteeply() ? 1 : Clamp(flightScript->Velocity().Length() / PULLUP_FULL_STICK_SPEED, PULLUP_LEAST_STICK, 1);
  const float byBank = Up().y > 0 ? 1 - Min(std::abs(GetSignedRoll()) / 90, 1) : 0;
  return {-byBank * bySpeed, 0, LevelWings()};
}

Vec3 FlightAIController::ChaseLaw() {
  const Vec3 toAim = (aimPoint - BaseTransform().Position()).Normalized();
  const float off = Angle(toAim, BaseTransform().Forward());
  const bool stable = state == LowLevelState::Stable;
  if (!lockState && (stable ? off > DYNAMIC_ENTER_ANGLE : off < STABLE_ENTER_ANGLE)) {
    state = stable ? LowLevelState::Dynamic : LowLevelState::Stable;
    ResetControllers();
  }
  return Limited(state == LowLevelState::Stable ? StableLaw(toAim) : DynamicLaw(toAim));
}

Vec3 FlightAIController::StableLaw(Vec3 toAim) {
  const Quat base = BaseTransform().Rotation();
  Vec3 torque{Correct(_pitchPID, SignedAngle(base.Forward(), toAim, base.Right())) * attackPIDMultiplier,
              Correct(_yawPID, SignedAngle(base.Forward(), toAim, base.Up())) * yawMultiplier * attackPIDMultiplier,
              LevelWings()};
  if (attackPIDMultiplier > 1) {
    const float damping = STABLE_RATE_DAMPING + (useVelocityBasis ? VELOCITY_BASIS_RATE_DAMPING : 0);
    torque -= Scale(TurnRates(), {damping, damping, 0});
  }
  return torque;
}

Vec3 FlightAIController::DynamicLaw(Vec3 toAim) const {
  const Quat base = BaseTransform().Rotation();
  const float bankToGo = SignedAngle(base.Up(), ProjectOnPlane(toAim, base.Forward()), base.Forward());
  const bool inPlaneOfPull = std::abs(90 - Angle(toAim, base.Right())) <= DYNAMIC_PULL_ANGLE;
  return {inPlaneOfPull ? -1.0f : 0, 0, bankToGo * DYNAMIC_ROLL_GAIN - DYNAMIC_ROLL_RATE_DAMPING * TurnRates().z};
}

Vec3 FlightAIController::AttitudeLaw() {
  const AttitudeCommand& command = _attitudeCommand;
  const float rollError = DeltaAngle(GetSignedRoll(), -(command.rollDeg + command.rollCorrectionDeg));
  const float pitchError = DeltaAngle(GetSignedPitch(), command.pitchDeg + command.pitchCorrectionDeg);

  float roll = Correct(_rollPID, -rollError);
  if (std::abs(rollError) > ROLL_DYNAMIC_THRESHOLD) {
    _rollPID.ResetIntegralKeepDerivative();
    roll = -Sign(rollError);
  }
  float yaw = 0;
  if (command.headingDeg) {
    yaw = Correct(_yawPID, DeltaAngle(HeadingOf(BaseTransform().Forward()), *command.headingDeg)) * attackPIDMultiplier;
    if (Up().y <= UPRIGHT_FOR_RUDDER) yaw = 0;
  }
  const Vec3 rates = TurnRates();
  return Limited({Correct(_pitchPID, -pitchError) * attackPIDMultiplier - ATTITUDE_PITCH_DAMPING * rates.x, yaw,
                  roll + ATTITUDE_ROLL_DAMPING * rates.z});
}

float FlightAIController::LevelWings() { return Correct(_rollPID, GetSignedRoll()); }

Vec3 FlightAIController::Limited(Vec3 torque) const {
  return Max(Min(torque, Vec3::ONE), -Vec3::ONE) * (urgent ? 1 : notUrgentMultiplier);
}

// In cobra mode nothing in the airframe stops the nose at the stall, so the autopilot must.
float FlightAIController::KeepWingFlying(float pitch) const {
  const Aircraft& model = *flightScript->aircraft;
  if (model.cobraTransition <= 0) return pitch;
  const float alpha = model.Alpha() - TurnRates().x * RAD_TO_DEG * AOA_LOOK_AHEAD;
  return Clamp(pitch, Min((alpha - model.maxAOAStall) / AOA_LIMIT_BAND, 1),
               Max((alpha + model.maxAOAStall) / AOA_LIMIT_BAND, -1));
}

Vec3 FlightAIController::TurnRates() const {
  return BaseTransform().Rotation().Inverse() * flightScript->AngularVelocity();
}

}  // namespace velkor
