/*
 * Takes a helicopter from flight to wreck and runs its automatic hover. `Update` decides in each
 * frame whether the hover holds, and clears or overwrites the inputs in the `FlightController`
 * that the flight model reads. Rounds, contacts and triggers lower `currentHp`; at zero a living
 * unit goes through `Dead`, and a touch of ground or sea then leads to `SettleWreck`. A unit
 * without a `helicopterController`, such as a drone, skips the hover and the engine steps but
 * takes damage the same way.
 */
#include "game/units/rotor/helicopter_kel.h"

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/match_events.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/crew_control.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/runtime/seat_system.h"
#include "game/units/parts/detatchable_part.h"
#include "game/units/parts/sea_water.h"
#include "game/units/parts/spinning.h"
#include "game/units/rotor/drone_flight_assist.h"
#include "game/units/rotor/flight_controller.h"
#include "game/units/rotor/helicopter_physics.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<HelicopterKel> registered;

constexpr float CRASH_DAMAGE = 1000;
constexpr float CRASH_SPEED = 15;         // m/s
constexpr float WRECK_SPEED_KEPT = 0.3f;  // at each touch of the ground
constexpr float PILOT_INPUT_THRESHOLD = 0.05f;

constexpr float GUNNER_YAW_FOLLOW_DEADZONE = 30;  // degrees
constexpr float GUNNER_YAW_FOLLOW_RAMP = 30;
constexpr float GUNNER_YAW_FOLLOW_MAX_INPUT = 0.6f;

Ref<DetatchablePart> LoosePartOf(Ref<Collider> collider) {
  return collider ? collider->GetComponent<DetatchablePart>() : nullptr;
}

}  // namespace

float GunnerFollowYaw(float bearing) {
  // Up to 30 degrees the hull stays put, and from there the pedal grows to its limit at 60. A
  // bearing of 45 gives a share of 0.5 and a pedal of 0.3; -75 gives -0.6.
  const float share = Clamp01((std::abs(bearing) - GUNNER_YAW_FOLLOW_DEADZONE) / GUNNER_YAW_FOLLOW_RAMP);
  return Sign(bearing) * share * GUNNER_YAW_FOLLOW_MAX_INPUT;
}

void HelicopterKel::Describe(Fields& fields) {
  IUnit::Describe(fields);
  VELKOR_FIELDS(fields, helicopterController, detatchableParts);
}

void HelicopterKel::Awake() {
  IUnit::Awake();
  if (!helicopterController) helicopterController = GetComponent<HelicopterPhysics1>();
  if (detatchableParts.empty()) detatchableParts = Node().GetComponentsInChildren<SimpleDetatchablePart>();
}

void HelicopterKel::Start() {
  IUnit::Start();
  if (helicopterController) helicopterController->engineStatus = EngineStatus::ON;
}

Ref<IUnit> HelicopterKel::OperatorUnit() const {
  const auto drone = GetComponent<DroneFlightAssist>();
  return drone ? drone->operatorSoldier : nullptr;
}

void HelicopterKel::OnDriverChanged(SeatUser user) {
  SetPlayerCanControlNow(user == SeatUser::Player);
  // Looked up on the object and not through `helicopterController`, because a drone has none and
  // its controls need the flag too.
  if (const auto controls = GetComponent<FlightController>()) controls->playerCanControlNow = isPlayer;
}

void HelicopterKel::SetPlayerCanControlNow(bool value) {
  isPlayer = value;
  playerInputPaused = !value;
  EnablePlayerDriving(Node(), value);
  if (!helicopterController) return;
  if (helicopterController->inputs) helicopterController->inputs->CenterCyclicAndPedals();
  if (!value) helicopterController->SetAltitudeHold(false);
}

void HelicopterKel::Update() {
  if (!helicopterController) return;
  // The wish must last without a break for the whole delay: one frame without it clears the start
  // time. Pilot input suspends the hold but keeps the start time, so the hold returns as soon as
  // the controls are released.
  if (!WantsAutoLevel()) {
    _autoLevelWantStartTime.reset();
  } else if (!_autoLevelWantStartTime) {
    _autoLevelWantStartTime = Time::Now();
  }
  const bool due = _autoLevelWantStartTime && Time::Now() - *_autoLevelWantStartTime >= AUTO_LEVEL_ENGAGEMENT_DELAY;
  const bool hold = due && !HasPilotInput();
  helicopterController->SetAutoLevelHold(hold);

  FlightController& controls = *helicopterController->inputs;
  const bool engineRuns = helicopterController->engineStatus == EngineStatus::ON;
  // This comes after `HasPilotInput`, which would otherwise find the controls already centred.
  if (hold || !engineRuns || (isPlayer && playerInputPaused)) {
    controls.liftInput = 0;
    controls.CenterCyclicAndPedals();
  }

  // `HasPilotInput` subtracts this in the next frame, so it is cleared before the early return; a
  // stale value would pass for pilot input.
  _gunnerAimFollowYaw = 0;
  const auto gunner = PlayerGunnerSeat();
  if (!hold || !engineRuns || !gunner || !gunner->argumentedWeaponSystem) return;
  const Vec3 aim = (gunner->argumentedWeaponSystem->aimingAt - Position()).Horizontal();
  const Vec3 nose = Forward().Horizontal();
  // An aim point within a metre on the level, or a nose that points almost straight up or down,
  // gives no usable bearing, and the pedals stay centred.
  if (aim.LengthSquared() > 1 && nose.LengthSquared() > 0.001f) {
    controls.yawInput = _gunnerAimFollowYaw = GunnerFollowYaw(SignedAngle(nose, aim, Vec3::UP));
  }
}

Ref<VehicleSeat> HelicopterKel::PlayerGunnerSeat() const {
  return !isPlayer && IsPlayerUnit() && seatSystem ? seatSystem->GetPlayerSeat().As<VehicleSeatGunner>() : nullptr;
}

bool HelicopterKel::WantsAutoLevel() const {
  const auto cameras = CameraRig::Instance;
  if (isPlayer && cameras && cameras->currentGameCameraType == GameCameraType::BOMB_CAM) return true;
  const auto steered = Player::CurrentUnit();
  return PlayerGunnerSeat() || (steered && steered->IsGuidedMissile() && steered->LaunchingUnit() == this);
}

bool HelicopterKel::HasPilotInput() const {
  // A follow pedal of 0.3 from the last frame gives 0.3 - 0.3 = 0, so it does not end the hold
  // that wrote it.
  const FlightController& controls = *helicopterController->inputs;
  return std::ranges::any_of(
      std::array{controls.liftInput, controls.rollInput, controls.pitchInput, controls.yawInput - _gunnerAimFollowYaw},
      [](float input) { return std::abs(input) > PILOT_INPUT_THRESHOLD; });
}

bool HelicopterKel::CanBeHurt() const { return IsEnabled() && !IsReplaying(); }

/// True if it leaves no hit points.
bool HelicopterKel::TakeRound(Projectile& projectile) {
  // Its own rounds neither hurt nor count, and give false even when no hit points are left.
  const auto shooter = projectile.Shooter();
  if (shooter == this) return false;
  currentHp -= projectile.damage;
  projectile.CountHit(*this);
  return currentHp <= 0;
}

void HelicopterKel::ApplyProjectileHit(Projectile& projectile, Vec3 hitPosition, Ref<Collider> collider) {
  // The round is taken before the test for life, so a wreck still loses hit points and counts hits
  // but does not die twice.
  if (!CanBeHurt() || !TakeRound(projectile) || !IsAlive()) return;
  if (const auto part = LoosePartOf(collider)) part->Detatch(Velocity());
  ShedPartAt(hitPosition);
  DeadByProjectile(projectile, projectile.Shooter(), {});
}

void HelicopterKel::OnContactEnter(const Collision& collision) {
  if (!CanBeHurt() || !collision.collider) return;
  const Vec3 point = collision.contacts.empty() ? Position() : collision.contacts.front().point;
  if (const auto projectile = collision.collider->GetComponent<Projectile>()) {
    ApplyProjectileHit(*projectile, point, collision.ownCollider);
    const auto part = LoosePartOf(collision.ownCollider);
    // On a wreck `ApplyProjectileHit` returns before it sheds anything, so this is what knocks the
    // struck part off, with the push of the impact.
    if (part && currentHp <= 0) part->Detatch(Velocity(), point, collision.impulse);
    return;
  }

  const bool onGround = collision.collider->Node().HasTag(GROUND_TAG);
  if (onGround) StrikeGround(collision);
  if (currentHp <= 0 && IsAlive() && initialized) {
    ShedPartAt(point);
    Dead({});
  }
  // Comes after `Dead`, which would otherwise set the engine back from `OFF` to `EngineDamage`.
  if (onGround && !IsAlive()) SettleWreck();
}

void HelicopterKel::StrikeGround(const Collision& collision) {
  // The two penalties add up: a propeller that meets the ground at 20 m/s costs 2000.
  if (collision.ownCollider && collision.ownCollider->GetComponent<Propeller>()) currentHp -= CRASH_DAMAGE;
  if (collision.relativeVelocity.Length() > CRASH_SPEED) currentHp -= CRASH_DAMAGE;  // by now the ground has stopped it
}

// A helicopter cannot set down on the sea: it ditches there, and the water holds the wreck up.
void HelicopterKel::OnTriggerEnter(Collider& other) {
  if (!CanBeHurt() || !initialized) return;
  const bool sea = SeaWater::IsSea(other);
  if (sea || other.Node().HasTag(GROUND_TAG)) currentHp -= CRASH_DAMAGE;
  if (currentHp <= 0 && IsAlive()) Dead({});
  if (sea && !IsAlive()) SettleWreck();
}

void HelicopterKel::ShedPartAt(Vec3 point) {
  if (const auto part = SimpleDetatchablePart::Nearest(detatchableParts, point)) part->Detatch(Velocity());
}

void HelicopterKel::Dead(Ref<IUnit> killer, bool doNotDestroyAndNoKillFeed, Vec3 firePosition) {
  if (rigidbody) {
    rigidbody->SetUseGravity(true);
    rigidbody->SetFreezeRotation(false);
  }
  if (const auto model = helicopterController) {
    // The model leaves `currentLift` alone under `EngineDamage`, so this zero stays and gravity
    // brings the wreck down.
    model->inputs->liftInput = model->currentLift = 0;
    model->engineStatus = EngineStatus::EngineDamage;
    model->SetAltitudeHold(false);
  }
  IUnit::Dead(killer, doNotDestroyAndNoKillFeed, firePosition);
}

void HelicopterKel::SettleWreck() {
  // `OFF` lets the model run the rotor down, while `EngineDamage` leaves it at its last speed.
  if (helicopterController) helicopterController->engineStatus = EngineStatus::OFF;
  // The effect and the event belong to the first touch. Later ones just slow the wreck: 10 m/s
  // becomes 3, then 0.9.
  if (!std::exchange(deadAndHitGround, true)) {
    if (const auto pools = MyPoolManager::Instance; pools && !noOnDeadEffect)
      MyPoolManager::Spawn(pools->aircraftOnCrashEffects.GetRandom(), Position());
    MatchEvents::Get().unitHitGround(*this);
  }
  rigidbody->SetVelocity(rigidbody->Velocity() * WRECK_SPEED_KEPT);
  rigidbody->SetAngularVelocity(rigidbody->AngularVelocity() * WRECK_SPEED_KEPT);
}

}  // namespace velkor
