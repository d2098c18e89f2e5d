/*
 * Drives a single car on its own, one ray and one set of forces per wheel in each physics step. A
 * step takes one of three ways, keyboard, holding still or heading for the target, and all of them
 * end in ApplyWheel with a speed target and the present forward speed. The steering angle carries
 * over from step to step, and the spring force is worked out beforehand.
 */
#include "game/devtools/fleet/ground_fleet_vehicle.h"

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/devtools/fleet/fleet_wheel_physics.h"

namespace velkor {
namespace {

const RegisterTypes<GroundFleetVehicle> registered;

using namespace FleetWheelPhysics;

constexpr int WHEELS_WHEN_UNSET = 4;  // what the springs are shared out to before the wheels are known

bool EitherDown(Key a, Key b) { return Input::IsDown(a) || Input::IsDown(b); }

}  // namespace

void GroundFleetVehicle::Describe(Fields& fields) {
  FleetVehicle::Describe(fields);
  VELKOR_FIELDS(fields, groundLayers, playerControlled);
}

void GroundFleetVehicle::Awake() {
  _rb = GetComponent<Rigidbody>();
  if (_rb) CentreMassOnWheels(*_rb);
  TakeSpringForce();
}

void GroundFleetVehicle::Start() {
  // Whoever adds the car at run time sets its wheels and mass only after it has woken, so the springs are shared out
  // again before the first step, or they would carry 1500 kg on four wheels whatever the car.
  TakeSpringForce();
  if (selfPickRandomTarget) PickRandomTarget();
}

void GroundFleetVehicle::TakeSpringForce() {
  const int count = wheels.empty() ? WHEELS_WHEN_UNSET : WheelCount();
  _springForcePerWheel = FleetWheelPhysics::SpringForcePerWheel(Physics::Gravity().y, bodyMassForSpringForce, count);
}

// The keyboard comes first, so a player's car pays no heed to its target or to Arrived.
void GroundFleetVehicle::FixedUpdate() {
  if (!_rb) return;
  if (playerControlled) return DriveFromKeyboard();
  if (Arrived) return HoldStill();
  DriveToTarget();
}

void GroundFleetVehicle::DriveToTarget() {
  const Vec3 offset = TargetPoint - _rb->BodyPosition();
  const float distance = std::sqrt(offset.x * offset.x + offset.z * offset.z);
  if (arriveRadius > distance) {
    // From the next step on FixedUpdate goes straight to HoldStill, so a new TargetPoint alone
    // does not set the car moving; Arrived has to be cleared too.
    Arrived = true;
    return HoldStill();
  }
  // The lower bound keeps the division sound when the car is right on its target and the arrival
  // radius is 0.
  const Vec3 direction = Vec3{offset.x, 0, offset.z} / Max(distance, SHORTEST_SPAN);
  const float desired = Clamp(SignedYaw(Forward(), direction), -maxSteer, maxSteer);
  // The wheels turn at a limited rate: 90 degrees per second in a step of 0.02 s is 1.8 degrees,
  // so full lock at 30 takes 17 steps.
  _currentSteer = MoveTowards(_currentSteer, desired, steerSpeed * Time::Delta());
  const float speedTarget = SpeedTarget(distance, arriveRadius, slowDownRadius, minDriveSpeed, maxSpeed);
  const float forwardSpeed = ForwardSpeed();
  for (int i = 0; i < WheelCount(); ++i) ApplyWheel(i, speedTarget, forwardSpeed);
}

// Opposite keys cancel out. The throttle sets a speed to reach, not a force, so with no key down
// the target is 0 and the driven wheels slow the car.
void GroundFleetVehicle::DriveFromKeyboard() {
  const float throttle =
      (EitherDown(Key::W, Key::UpArrow) ? 1.0f : 0.0f) - (EitherDown(Key::S, Key::DownArrow) ? 1 : 0);
  const float steer =
      (EitherDown(Key::D, Key::RightArrow) ? 1.0f : 0.0f) - (EitherDown(Key::A, Key::LeftArrow) ? 1 : 0);
  _currentSteer = MoveTowards(_currentSteer, steer * maxSteer, steerSpeed * Time::Delta());
  const float forwardSpeed = ForwardSpeed();
  for (int i = 0; i < WheelCount(); ++i) ApplyWheel(i, throttle * maxSpeed, forwardSpeed);
}

void GroundFleetVehicle::HoldStill() {
  _rb->SetVelocity({0, _rb->Velocity().y, 0});
  _rb->SetAngularVelocity({});
  // Equal speeds give no traction, but the springs must go on carrying the car and the tyres go on
  // gripping.
  for (int i = 0; i < WheelCount(); ++i) ApplyWheel(i, 0, 0);
}

float GroundFleetVehicle::ForwardSpeed() const {
  const Vec3 forward = Forward();
  // A forward axis of almost no length gives no usable direction, so the speed counts as 0.
  return forward.LengthSquared() > Square(MIN_DIRECTION_LENGTH) ? Dot(_rb->Velocity(), forward) : 0;
}

// Casts from above the wheel so that a closed spring still finds the ground. A wheel that is gone
// or hits nothing adds no force at all.
void GroundFleetVehicle::ApplyWheel(int wheel, float speedTarget, float forwardSpeed) {
  const Ref<SceneObject> node = wheels[wheel];
  if (!node) return;
  const Vec3 up = Up();
  const Vec3 origin = node->Position() + up * RayRise(wheelMaxSuspension, wheelRadius);
  const auto hit =
      Physics::Raycast({origin, -up}, RayLength(wheelMaxSuspension, wheelRadius), {groundLayers, Triggers::Ignore});
  if (!hit) return;
  const Vec3 pointVelocity = _rb->PointVelocity(origin);

  const float compression = Compression(hit->distance, wheelRadius, wheelMaxSuspension);
  const float lift = SuspensionLift(compression, hit->normal.y, pointVelocity.y, _springForcePerWheel, springStiffness);
  // The lift acts straight up in the world at the ground contact, while grip and traction act
  // where the ray starts.
  _rb->AddForceAtPoint({0, lift, 0}, hit->point);

  // Only steering wheels turn, about the car's up axis, so grip and pull follow the wheel's own
  // heading.
  const Quat steer = IsSteering(wheel) ? Quat::AngleAxis(_currentSteer, up) : Quat::IDENTITY;
  const Vec3 forward = steer * Forward();
  const Vec3 right = steer * Right();
  // The sideways slip is the point velocity along the wheel's right axis; the force goes against
  // it.
  const float grip = GripForce(Dot(pointVelocity, right), tireGrip, _rb->Mass(), WheelCount(), Time::Delta());
  _rb->AddForceAtPoint(-right * grip, origin);
  if (IsDriving(wheel)) {
    _rb->AddForceAtPoint(forward * TractionForce(speedTarget - forwardSpeed, accelerationForce, brakeForce), origin);
  }
}

}  // namespace velkor
