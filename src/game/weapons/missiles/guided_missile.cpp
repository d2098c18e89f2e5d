/*
 * Lets the player fly a missile by hand, and moves them into it and back. Enabling it while its
 * launching unit is the player's current one takes over the unit, the camera and the flight
 * controls; disabling it hands them back. In between, Update records the missile's position and
 * aims the launcher's weapons at it, while FixedUpdate turns stick and throttle into force,
 * torque, a speed cap and levelling. The seat stored by TakeControl and the last position are what
 * the return relies on, so both must be set before ReturnControl runs.
 */
#include "game/weapons/missiles/guided_missile.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/crew_control.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/velkor.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/rotor/helicopter_kel.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<GuidedMissile> registered;

constexpr float FATAL_DAMAGE = 1000;
constexpr float STEERED_ANGULAR_DAMPING = 2;
constexpr float MAX_ROLL_INPUT = 0.7f;
constexpr float FULL_AUTHORITY_SPEED = 20;  // m/s
constexpr float DT = Time::FIXED_DELTA;

// A unit that is neither of these two types is left as it is.
void SetFlightControls(IUnit& unit, bool on) {
  if (const auto aircraft = Ref(unit).As<AircraftKel>()) aircraft->SetPlayerCanControlNow(on);
  if (const auto helicopter = Ref(unit).As<HelicopterKel>()) helicopter->SetPlayerCanControlNow(on);
}

}  // namespace

Ref<Component> PlayerInputHandlerOf(const IUnit& unit) {
  const auto seat = unit.seatSystem ? unit.seatSystem->GetPlayerSeat() : Ref<VehicleSeat>();
  return seat ? PlayerControlOf(unit.Node(), seat->SeatType()) : nullptr;
}

void GuidedMissile::Describe(Fields& fields) {
  DropBomb::Describe(fields);
  VELKOR_FIELDS(fields, power, liftPower, acceleration, maxTurnRate, rateResponse, uprightStrength, invertY,
                graphicsTurnAngle, graphicsBankAngle, graphicsDisplacement, cursor, elevator, audio);
}

Ref<IUnit> GuidedMissile::LaunchingUnit() const { return OwningUnit(ParentUnit()); }

void GuidedMissile::DetonateManually() {
  currentHp -= FATAL_DAMAGE;
  if (missileORVA) missileORVA->Detonate();
}

void GuidedMissile::Start() {
  noOnDeadEffect = true;
  IUnit::Start();  // NOLINT(bugprone-parent-virtual-call): not started as a bomb; the launch lists it with the stage
}

void GuidedMissile::OnEnable() {
  DropBomb::OnEnable();
  // It is saved before the next line overwrites it, and OnDisable puts it back.
  _originalAngularDrag = rigidbody->AngularDamping();
  rigidbody->SetAngularDamping(STEERED_ANGULAR_DAMPING);
  // The first test matters: with no launching unit and no current unit, two null references would
  // compare equal.
  if (LaunchingUnit() && LaunchingUnit() == Player::CurrentUnit()) TakeControl();
}

void GuidedMissile::OnDisable() {
  rigidbody->SetAngularDamping(_originalAngularDrag);
  if (biggerHitCollider) biggerHitCollider->SetEnabled(false);
  ReturnControl();
}

void GuidedMissile::TakeControl() {
  currentHp = playerMaxHp;
  pitchYawInput = _cursorOffset = {};
  rollInput = 0;
  _playerSeat = ParentUnit()->parent;
  _lastMissilePosition = Position();
  Player::Instance->currentUnit = this;
  SetFlightControls(*LaunchingUnit(), false);
  if (const auto cameras = CameraRig::Instance) {
    cameras->SetCamera(seatSystem->GetAnySeat());
    cameras->ManualMissileFxOn();
  }
}

void GuidedMissile::ReturnControl() {
  // A missile that never took control, or that the player has already left, must not touch the
  // current unit or the camera.
  if (Player::CurrentUnit() != this) return;
  const auto launcher = LaunchingUnit();
  const auto cameras = CameraRig::Instance;
  Player::Instance->currentUnit = launcher;
  if (cameras) cameras->ManualMissileFxOff();
  if (!launcher) return;

  // This needs _playerSeat and the last position, so it comes before the seat is cleared below.
  // Without lerp the turrets are sent there in one go, not eased as in Update.
  AimLauncherAtMissile(false);
  if (cameras) {
    LeaveCameraLookingAtMissile(*launcher);
    cameras->SetCamera(_playerSeat);
  }
  SetFlightControls(*launcher, true);
  // The exchange forgets the handler in either case, but a dead launcher does not get its input
  // back.
  if (const auto handler = std::exchange(parentInputHandler, {}); handler && launcher->IsAlive())
    handler->SetEnabled(true);
  _playerSeat = {};
}

void GuidedMissile::AimLauncherAtMissile(bool lerp) const {
  const auto weapons = _playerSeat ? _playerSeat->argumentedWeaponSystem : Ref<ArgumentedWeaponSystem>();
  if (!weapons) return;
  weapons->AllDefaultTurretLookAt(_lastMissilePosition, lerp);
  weapons->aimingAt = _lastMissilePosition;
}

void GuidedMissile::LeaveCameraLookingAtMissile(const IUnit& launcher) const {
  // The direction is first turned into the launcher's own frame, so the angles are relative to its
  // attitude and not to the world.
  const Vec3 angles =
      Quat::LookRotation(launcher.Node().InverseTransformDirection(_lastMissilePosition - launcher.Position()))
          .EulerAngles();
  CameraRig& cameras = *CameraRig::Instance;
  cameras.returningFromGuidedMissile = true;
  cameras.missileLastHorizontalAngle = WrapAngle(angles.y);
  cameras.missileLastVerticalAngle = WrapAngle(angles.x);
}

void GuidedMissile::Update() {
  DropBomb::Update();
  if (!IsAlive() || !_playerSeat) return;
  _lastMissilePosition = Position();
  // Losing the launcher ends the flight: the missile is detonated instead of flying on without a
  // seat to return to.
  if (const auto launcher = _playerSeat->Unit(); launcher && !launcher->IsAlive()) return DetonateManually();
  AimLauncherAtMissile(true);
}

void GuidedMissile::OnGuidanceOriginShift(Vec3 delta) {
  DropBomb::OnGuidanceOriginShift(delta);
  // The position is kept between frames, so it must move with the origin, or the launcher would be
  // aimed at a place off by delta.
  _lastMissilePosition += delta;
}

void GuidedMissile::OnTriggerEnter(Collider& other) {
  if (!IsEnabled() || !IsAlive()) return;
  // Without a missileORVA it counts as armed from the start. Other than the ground, a contact ends
  // the flight only when the health has already run out.
  const bool armed = !missileORVA || missileORVA->flightTime > minimalTimeToExplode;
  if (armed && other.Node().HasTag(GROUND_TAG)) currentHp -= FATAL_DAMAGE;
  if (currentHp > 0) return;
  rigidbody->SetUseGravity(true);
  rigidbody->SetFreezeRotation(false);
  Dead({}, true);
}

void GuidedMissile::FixedUpdate() {
  if (!IsAlive() || rigidbody->IsKinematic()) return;
  // ReadStick runs later in the step, so this command comes from the cursor offset of the step
  // before.
  const Vec3 command{invertY ? -_cursorOffset.y : _cursorOffset.y, _cursorOffset.x,
                     -Clamp(rollInput, -MAX_ROLL_INPUT, MAX_ROLL_INPUT)};
  rigidbody->AddLocalForce(Vec3{0, liftPower, power} * currentThrottle);
  Steer(command);
  LimitSpeed();
  Level();
  ReadStick();
  Animate(command);
}

/// `command` is pitch, yaw and roll. The stick asks for a rate of turn, and the torque makes up what is missing of it.
void GuidedMissile::Steer(Vec3 command) const {
  // Below 20 m/s the authority falls with speed: at 10 m/s a maxTurnRate of 90 allows 45 degrees a
  // second, about 0.79 rad/s.
  const float fullRate = maxTurnRate * DEG_TO_RAD * Min(1, rigidbody->Velocity().Length() / FULL_AUTHORITY_SPEED);
  // An offset of 0.03 asks for the full rate. Roll is capped at 0.7 and halved, so it reaches at
  // most 0.35 of it.
  const Vec3 wanted = Vec3{command.x / MAX_CURSOR_RANGE, command.y / MAX_CURSOR_RANGE, command.z / 2} * fullRate;
  const Vec3 rates = Node().InverseTransformDirection(rigidbody->AngularVelocity());
  rigidbody->AddLocalTorque((wanted - rates) * rateResponse, ForceMode::Acceleration);
}

void GuidedMissile::LimitSpeed() const {
  if (!missileORVA || missileORVA->maxSpeed <= 0) return;
  // The throttle counts as at least 0.2, so the cap never falls to zero. A maxSpeed of 600 gives
  // 300 at full throttle and 60 at a throttle of 0.1.
  const float cap = missileORVA->maxSpeed * MANUAL_SPEED_FACTOR * Clamp(currentThrottle, 0.2f, 1);
  rigidbody->SetVelocity(ClampLength(rigidbody->Velocity(), cap));
}

void GuidedMissile::Level() const {
  Quat attitude = rigidbody->BodyRotation();
  // A rotation built from the nose direction alone has no roll, so blending toward it levels the
  // wings and keeps the heading and pitch.
  attitude = Lerp(attitude, Quat::LookRotation(attitude.Forward()), uprightStrength * DT);
  // Outside the stage the pitch is drawn to zero as well, while yaw and roll keep their values.
  if (Velkor::CurrentState() != GameState::Stage) {
    const Vec3 angles = attitude.EulerAngles();
    attitude = Lerp(attitude, Quat::Euler(0, angles.y, angles.z), 0.8f * DT);
  }
  rigidbody->MoveRotation(attitude);
}

void GuidedMissile::ReadStick() {
  const float zoom = CameraRig::Instance ? CameraRig::Instance->ActualZoomLevel() : 1;
  // Zoom makes the stick finer: at zoom 2 full input gives an offset of 0.015, half the turn rate.
  // Outside the stage the stick reads as centred.
  _cursorOffset = Velkor::CurrentState() == GameState::Stage ? pitchYawInput * (MAX_CURSOR_RANGE / zoom) : Vec2();
  currentThrottle = Clamp01(currentThrottle + throttleInput * acceleration * DT);
}

void GuidedMissile::Animate(Vec3 command) const {
  const auto [x, y] = _cursorOffset;
  if (audio) audio->pitch = 0.2f + 0.9f * currentThrottle;
  if (elevator) elevator->SetLocalRotation(Quat::Euler(command.x * 900, 0, 0));
  if (cursor) cursor->SetLocalPosition(Lerp(cursor->LocalPosition(), Vec3{x, y, 0} * 3000, 20 * DT));
  if (!graphics) return;

  const Vec3 sway = Scale(command, {1, 0.5f, 0.1f}) * graphicsTurnAngle - Vec3{0, 0, graphicsBankAngle * command.y};
  // Each step adds a small kick from the command, and the next line pulls the model back toward
  // rest, so a held command settles into a steady lean instead of spinning it.
  graphics->RotateLocal(Quat::Euler(sway * (currentThrottle * 100 * DT)));
  graphics->SetLocalRotation(Slerp(graphics->LocalRotation(), Quat(), 5 * DT));
  // The throttle enters the third component twice, here and in the scale below: at 0.5 the model
  // is drawn back by 0.125 of graphicsDisplacement.
  const Vec3 slip{x / MAX_CURSOR_RANGE, y / MAX_CURSOR_RANGE, currentThrottle / 2};
  graphics->SetLocalPosition(Lerp(graphics->LocalPosition(), slip * (-graphicsDisplacement * currentThrottle), DT));
}

}  // namespace velkor
