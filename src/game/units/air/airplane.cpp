#include "game/units/air/airplane.h"

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/ui_rect.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/velkor.h"
#include "game/units/air/aerodynamics.h"
#include "game/units/air/aircraft_config.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/parts/suspension_wheel.h"

namespace velkor {
namespace {

const RegisterTypes<Airplane> registered;

constexpr float MASS = 10000;  // kg
constexpr float START_THROTTLE = 0.8f;

// Per second.
constexpr float START_DAMPING = 0.25f;
constexpr float IDLE_DAMPING = 0.1f;
constexpr float FULL_THROTTLE_DAMPING = 2;
constexpr float ANGULAR_DAMPING = 7.5f;
constexpr float SIDESLIP_DECAY = 5;
constexpr float SPEED_HOLD_RATE = 4;
constexpr float LEVEL_HOLD_RATE = 0.8f;
constexpr float STICK_DECAY = 10;

constexpr float RESPONSE_SCALE = 5;
constexpr float PITCH_MUL = 2.2f;
constexpr float PITCH_DOWN_MUL = 0.5f;
constexpr float YAW_MUL = 0.6f;
constexpr float ROLL_MUL = 2;
constexpr float ROLL_SCALE = 0.1f;  // brings the bank command nearer to the range of the other two
constexpr float MAX_ROLL_INPUT = 1.1f;
constexpr float ROLL_DEAD_ZONE = 0.01f;
constexpr float FULL_AUTHORITY_SPEED = 20;       // m/s
constexpr float ROLL_IDLE_AUTO_LEVEL_DELAY = 5;  // seconds

constexpr float MANEUVER_DRAG_RATE = 0.25f;
constexpr float MANEUVER_FULL_THRESHOLD = 1;  // rad/s
constexpr float LEAST_FIRST_CAP = 50;         // m/s
constexpr float LEAST_HELD_SPEED = 10;        // m/s

// Per radian.
constexpr float CURSOR_STEER_GAIN = 6;
constexpr float CURSOR_ROLL_ALIGN_GAIN = 2;
constexpr float CURSOR_LEVEL_GAIN = 2;

constexpr float STALL_NOSE_DROP = 12;  // per second squared, at a standstill in the air, more than the stick's pull
constexpr float WRECK_SLOWING = 0.7f;
constexpr float WRECK_WEATHERCOCK = 5;  // per second squared for each radian between the nose and the way it goes

float Saturate(float command) { return Clamp(command, -1, 1); }

/// "Level" means nothing when the nose points straight up or down, so whatever seeks it fades out toward there.
float LevelMeaning(Quat attitude) { return 1 - InverseLerp(0.85f, 0.95f, std::abs(attitude.Forward().y)); }

bool IsCameraAway() {
  const auto cameras = CameraRig::Instance;
  if (!cameras) return false;
  const GameCameraType type = cameras->currentGameCameraType;
  return type == GameCameraType::BOMB_CAM || type == GameCameraType::FLYBY_CAM;
}

float ZoomDivisor() {
  const auto cameras = CameraRig::Instance;
  if (!cameras || !cameras->reduceInputOnZoom || IsCameraAway()) return 1;
  return std::pow(cameras->ActualZoomLevel(), AircraftKel::ZOOM_INPUT_EXPONENT);
}

bool IsMatchRunning() { return Velkor::CurrentState() == GameState::Stage; }

}  // namespace

void Airplane::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, power, liftPower, turnPower, acceleration, throttleInput, uprightStrength, invertY, graphics,
                graphicsParts, graphicsTurnAngle, graphicsBankAngle, graphicsDisplacement, elevator, cursor, wheels);
}

void Airplane::ApplyAircraftConfig() {
  if (!_parent || !_parent->aircraftConfig) return;
  const float thrust = _parent->aircraftConfig->thrustFactor / 0.9f;  // of a strong fighter's
  power = 450 * thrust;
  _decelRate = 0.04f * thrust + 0.03f;
  _accelRate = 0.015f * thrust;
  _configMaxSpeed = _parent->aircraftConfig->maxSpeed;
  _liftSpeed = _parent->aircraftConfig->takeoffSpeed;
}

void Airplane::Awake() {
  _parent = GetComponent<AircraftKel>();
  _body = GetComponent<Rigidbody>();
  SetWheelsEnabled(IsEnabled());
}

void Airplane::OnEnable() {
  _body->SetMass(MASS);
  _body->SetLinearDamping(START_DAMPING);
  _body->SetAngularDamping(ANGULAR_DAMPING);
  _prevVelocity.reset();
  SetWheelsEnabled(true);
}

void Airplane::Start() {
  currentThrottle = START_THROTTLE;
  for (const auto part : graphicsParts) {
    if (graphics && part && part->Parent() == &Node()) part->SetParent(graphics);
  }
}

void Airplane::OnDisable() {
  SetWheelsEnabled(false);
  if (!graphics) return;
  graphics->SetLocalPosition({});
  graphics->SetLocalRotation({});
}

void Airplane::SetWheelsEnabled(bool enabled) const {
  for (const auto wheel : wheels) {
    if (wheel) wheel->SetEnabled(enabled);
  }
}

void Airplane::FixedUpdate() {
  const bool alive = _parent->IsAlive();
  TakeCommands();
  ApplyTorque();
  _body->SetLinearDamping(Lerp(IDLE_DAMPING, FULL_THROTTLE_DAMPING, alive ? currentThrottle : 0));
  if (alive) {
    const Vec3 thrust{0, liftPower * WingLift(), power * afterburnerMultiplier};
    _body->AddLocalForce(thrust * currentThrottle, ForceMode::Acceleration);
    if (_configMaxSpeed > 0) GovernSpeed();
    DampSideslip();
    DropNoseWhenSlow();
  } else if (!_parent->deadAndHitGround) {
    TurnIntoTheFall();
  }
  RecoverUpright();
  HoldLevel();
  if (elevator) elevator->SetLocalRotation(Quat::Euler(pitch * 900, 0, 0));
  if (!alive) return;

  cursorSteering ? UpdateCursorSteering() : FollowStick();
  if (!IsMatchRunning()) _stick = {};
  currentThrottle = Clamp01(currentThrottle + (playerCanControlNow ? throttleInput * acceleration * Time::Delta() : 0));
  if (cursor) cursor->SetAnchoredPosition(Lerp(cursor->AnchoredPosition(), _stick * 3000, 20 * Time::Delta()));
  if (graphics) LeanGraphics();
  MeasureLoad();
}

void Airplane::OnContactEnter(const Collision& collision) {
  if (IsEnabled() && !_parent->IsAlive() && collision.collider->Node().HasTag(GROUND_TAG)) {
    _body->SetVelocity(_body->Velocity() * WRECK_SLOWING);
  }
}

void Airplane::TakeCommands() {
  const float zoom = cursorSteering ? 1 : ZoomDivisor();
  const bool rolling = std::ranges::any_of(wheels, [](auto wheel) { return wheel && wheel->IsGrounded(); });
  pitch = (invertY ? -_stick.y : _stick.y) / zoom;
  yaw = rolling ? _stick.x : _stick.x / zoom;

  if (!playerCanControlNow || !_parent->IsAlive()) {
    roll = 0;
  } else if (cursorSteering && std::abs(rollInput) < ROLL_DEAD_ZONE) {
    roll = _cursorAutoRoll;
  } else {
    roll = -Clamp(rollInput, -MAX_ROLL_INPUT, MAX_ROLL_INPUT);
  }
}

void Airplane::ApplyTorque() {
  const float authority = Min(_body->Velocity().Length() / FULL_AUTHORITY_SPEED, 1);
  const Vec3 command{pitch * PITCH_MUL * (pitch > 0 ? PITCH_DOWN_MUL : 1), yaw * YAW_MUL, roll * ROLL_SCALE * ROLL_MUL};
  _body->AddLocalTorque(command * (turnPower * authority * RESPONSE_SCALE), ForceMode::Acceleration);
}

// The speed is held at a cap, which creeps after the throttle and is worn down by hard turns and climbs.
void Airplane::GovernSpeed() {
  const float dt = Time::Delta();
  const float speed = _body->Velocity().Length();
  const Vec3 direction = _body->Velocity().Normalized();
  float& cap = _effectiveMaxSpeed;
  if (cap < 1) cap = Max(speed, LEAST_FIRST_CAP);

  if (speed > 1) {
    const float turnRate = (_body->BodyRotation().Inverse() * _body->AngularVelocity()).XY().Length();
    const float drag =
        MANEUVER_DRAG_RATE * Square(Min(turnRate / MANEUVER_FULL_THRESHOLD, 1) * speed) / _configMaxSpeed;
    _body->AddForce(direction * -drag, ForceMode::Acceleration);
    cap -= drag * dt;
  }

  // Climbing costs speed and diving gives it back, as gravity's pull along the path: without it the hold below would
  // make up for any climb, and a held stick would take the jet up for ever. A dive gains up to the top speed.
  const float climb = -Dot(Physics::Gravity(), direction);
  cap = Min(cap - climb * dt, Max(cap, _configMaxSpeed));

  // A cap below 1 m/s would pass for one that was never set, and jump back up.
  const float target = _configMaxSpeed * currentThrottle;
  cap = Max(MoveTowards(cap, target, _configMaxSpeed * (target < cap ? _decelRate : _accelRate) * dt), 1);

  const float thrust = currentThrottle * power;
  const float damping = _body->LinearDamping();
  if (speed > cap) {
    _body->SetVelocity(direction * cap);
  } else if (speed > LEAST_HELD_SPEED && currentThrottle > 0.01f && speed > 0.8f * thrust / damping) {
    const float push = Max(speed * damping - thrust, 0) + (cap - speed) * SPEED_HOLD_RATE;
    _body->AddForce(direction * push, ForceMode::Acceleration);
  }
}

// Below the speed at which it can take off, the wing holds up less and less of the jet, as the square of the speed: one
// that has climbed until it is slow sinks and noses over, instead of hanging in the air on its engine.
float Airplane::WingLift() const {
  if (_liftSpeed <= 0) return 1;
  const float forward = Max(Dot(_body->Velocity(), _body->BodyRotation().Forward()), 0);
  return Min(Square(forward / _liftSpeed), 1);
}

// A wing too slow to hold the jet up lets its nose fall toward the ground whatever the stick asks, so that the jet
// dives for the speed that it has lost. Not on its wheels, where the ground holds the nose up.
void Airplane::DropNoseWhenSlow() {
  const float slack = 1 - WingLift();
  if (slack <= 0 || std::ranges::any_of(wheels, [](auto wheel) { return wheel && wheel->IsGrounded(); })) return;
  const Vec3 down = Physics::Gravity().Normalized();
  _body->AddTorque(Cross(_body->BodyRotation().Forward(), down) * (slack * STALL_NOSE_DROP), ForceMode::Acceleration);
}

void Airplane::DampSideslip() {
  const Vec3 slip = Project(_body->Velocity(), _body->BodyRotation().Right());
  _body->SetVelocity(_body->Velocity() - slip * (1 - std::exp(-SIDESLIP_DECAY * Time::Delta())));
}

// What is left of the tail still turns the nose into the air, so a wreck noses over into its fall instead of
// dropping flat. Against the body's angular damping, it closes the angle in some one and a half seconds.
void Airplane::TurnIntoTheFall() {
  const Vec3 velocity = _body->Velocity();
  const float speed = velocity.Length();
  if (speed < 1) return;
  const Vec3 nose = _body->BodyRotation().Forward();
  const Vec3 axis = Cross(nose, velocity / speed);
  const float sine = axis.Length();
  if (sine < 1e-5f) return;  // on its way, or tail first, from where any side will do as well
  const float angle = std::atan2(sine, Dot(nose, velocity) / speed);
  const float authority = Min(speed / FULL_AUTHORITY_SPEED, 1);
  _body->AddTorque(axis / sine * (angle * WRECK_WEATHERCOCK * authority), ForceMode::Acceleration);
}

void Airplane::RecoverUpright() {
  _rollIdleTime = std::abs(rollInput) > ROLL_DEAD_ZONE ? 0 : _rollIdleTime + Time::Delta();
  if (_rollIdleTime < ROLL_IDLE_AUTO_LEVEL_DELAY) return;

  // Whoever flies within five degrees of inverted means to.
  const Quat attitude = _body->BodyRotation();
  const float strength = LevelMeaning(attitude) * InverseLerp(-0.9962f, 0.5f, attitude.Up().y);
  if (strength <= 0.001f) return;
  _body->MoveRotation(
      Slerp(attitude, Quat::LookRotation(attitude.Forward()), strength * uprightStrength * Time::Delta()));
}

void Airplane::HoldLevel() {
  if (_parent->HasPilotInput() || (!_parent->IsAutoLevelActive() && IsMatchRunning())) return;
  const Quat attitude = _body->BodyRotation();
  _body->MoveRotation(Lerp(attitude, Quat::Euler(0, attitude.EulerAngles().y, 0), LEVEL_HOLD_RATE * Time::Delta()));
}

// A thumb moves smoothly by itself; keys need easing in.
void Airplane::FollowStick() {
  const Vec2 input = playerCanControlNow ? pitchYawInput : Vec2{};
  if (Velkor::IsMobile()) {
    _stick = input * MAX_CURSOR_RANGE;
    return;
  }
  const Vec2 limit{MAX_CURSOR_RANGE, MAX_CURSOR_RANGE};
  _stick = Min(Max(Lerp(_stick + input * Time::Delta(), Vec2{}, STICK_DECAY * Time::Delta()), -limit), limit);
}

void Airplane::UpdateCursorSteering() {
  const auto camera = Camera::Main();
  if (!playerCanControlNow || !camera || IsCameraAway()) {
    _stick = {};
    _cursorAutoRoll = 0;
    return;
  }
  const Quat attitude = _body->BodyRotation();
  const Vec3 goal = attitude.Inverse() * camera->Forward();
  const float azimuth = std::atan2(goal.x, goal.z);
  const float elevation = std::atan2(goal.y, goal.XZ().Length());
  _stick =
      Vec2{Saturate(CURSOR_STEER_GAIN * azimuth), Saturate(CURSOR_STEER_GAIN * (invertY ? elevation : -elevation))} *
      MAX_CURSOR_RANGE;

  // It rolls a far goal overhead, and levels its wings as the nose comes onto it.
  const float phi = std::atan2(goal.x, goal.y);
  if (std::abs(phi) < 2.9f) _cursorPhiSign = Sign(phi);
  const float toGoal = Saturate(-CURSOR_ROLL_ALIGN_GAIN * std::abs(phi) * _cursorPhiSign);
  const Vec3 sky = attitude.Inverse() * Vec3::UP;
  const float toLevel = Saturate(-CURSOR_LEVEL_GAIN * std::atan2(sky.x, sky.y)) * LevelMeaning(attitude);
  _cursorAutoRoll = Lerp(toLevel, toGoal, InverseLerp(0.07f, 0.35f, std::acos(Saturate(goal.z))));
  if (std::abs(_cursorAutoRoll) > 0.05f) _rollIdleTime = 0;
}

void Airplane::LeanGraphics() {
  const float dt = Time::Delta();
  const Vec3 lean{graphicsTurnAngle * pitch, graphicsTurnAngle * yaw / 2,
                  graphicsTurnAngle * roll * ROLL_SCALE - graphicsBankAngle * yaw};
  const Quat leaning = graphics->LocalRotation() * Quat::Euler(lean * (currentThrottle * 100 * dt));
  graphics->SetLocalRotation(Slerp(leaning, Quat::IDENTITY, 5 * dt));

  const Vec3 trail{_stick.x / MAX_CURSOR_RANGE, _stick.y / MAX_CURSOR_RANGE, currentThrottle / 2};
  graphics->SetLocalPosition(Lerp(graphics->LocalPosition(), trail * (-graphicsDisplacement * currentThrottle), dt));
}

void Airplane::MeasureLoad() {
  const Vec3 velocity = _body->Velocity();
  const Quat attitude = _body->BodyRotation();
  _alpha = AlphaOf(attitude.Inverse() * velocity);

  const Vec3 felt = (velocity - _prevVelocity.value_or(velocity)) / Time::Delta() - Physics::Gravity();
  if (const float gravity = Physics::Gravity().Length(); gravity > 0) {
    _smoothedG = Lerp(_smoothedG, Dot(felt, attitude.Up()) / gravity, 10 * Time::Delta());
  }
  _prevVelocity = velocity;
}

}  // namespace velkor
