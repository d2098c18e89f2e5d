/*
 * Runs the extras of a player's drone around the flight script that actually moves it. Each frame
 * reports to the goggles' feed, drains the battery and deals with a bomb that has gone off; each
 * physics step adds the altitude hold's force. Contacts and the sea's trigger work the fuse, and
 * both end in AfterDetonation, which Update also calls for as long as the bomb stays exploded.
 * Replays take no part in the battery, the fuse or the hold. The two free functions for the bomb
 * also serve the drones that an AI flies.
 */
#include "game/units/rotor/drone_flight_assist.h"

#include <array>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/object_lists.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/units/parts/sea_water.h"
#include "game/units/rotor/drone_main_script.h"
#include "game/units/rotor/flight_controller.h"
#include "game/units/rotor/helicopter_kel.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/guns/explosive.h"

namespace velkor {
namespace {

const RegisterTypes<DroneFlightAssist> registered;
WorldLocal<DroneFeed> feed;

constexpr float IDLE_AMPS = 3;
constexpr float MAX_THROTTLE_AMPS = 45;  // on top of that
constexpr float SAG_OHMS_PER_CELL = 0.006f;
constexpr float AMP_SECONDS_PER_MAH = 3.6f;
constexpr float KNEE_CHARGE = 0.1f;  // below it the voltage collapses
constexpr float EMPTY_VOLT = 3, KNEE_VOLT = 3.55f, FULL_VOLT = 4.2f;

constexpr float TURTLE_UP_DOT = -0.25f;
constexpr float TURTLE_STILL_SPEED = 1;  // m/s
constexpr float TURTLE_DELAY = 1.5f;     // seconds
constexpr float TURTLE_HOP = 0.4f;       // metres
constexpr float EMPTY_STILL_SPEED = 0.5f;
constexpr float EMPTY_STILL_DELAY = 1.5f;

constexpr float IMPACT_PREDICT_DISTANCE = 2;  // metres, at least
constexpr float IMPACT_PREDICT_FRAMES = 3;
constexpr float FRAME_TIME_FILTER = 0.2f;

}  // namespace

DroneFeed& DroneFeed::Get() { return *feed; }

// The current grows with the square of the throttle: half throttle draws 3 + 45 * 0.25 = 14.25 A,
// which takes about 4 mAh in a second. At full throttle, 48 A, the pack lasts 180 seconds.
void DroneBattery::Drain(float throttle01, float seconds) {
  amps = IDLE_AMPS + MAX_THROTTLE_AMPS * Square(throttle01);
  mahDrawn += seconds * amps / AMP_SECONDS_PER_MAH;
  const float charge = 1 - mahDrawn / CAPACITY_MAH;
  // Two straight lines meet at the knee: a charge of 0.55 rests at 3.875 V, halfway from 3.55 to
  // 4.2, while the last tenth falls from 3.55 to 3.
  const float restingVolt = charge <= KNEE_CHARGE ? Lerp(EMPTY_VOLT, KNEE_VOLT, charge / KNEE_CHARGE)
                                                  : Lerp(KNEE_VOLT, FULL_VOLT, InverseLerp(KNEE_CHARGE, 1, charge));
  // The sag follows the present current, so the voltage recovers when the throttle is eased: 48 A
  // costs each cell 0.288 V, 3 A only 0.018 V.
  cellVolt = restingVolt - amps * SAG_OHMS_PER_CELL;
}

void ClaimCarriedBomb(IUnit& drone, DropBomb& bomb) {
  const auto seat = drone.seatSystem ? drone.seatSystem->GetFirstDriverSeat() : nullptr;
  // Without a driver's seat the bomb still gets the drone's team, but no parent weapon system.
  if (seat) bomb.SetParentUnit(seat->argumentedWeaponSystem);
  bomb.team = drone.team;
}

void DetonateCarriedBomb(IUnit& drone, DropBomb& bomb, Vec3 velocity) {
  ClaimCarriedBomb(drone, bomb);  // again: the seat may have changed hands
  // At 1 m/s or less the direction of travel means little, and at zero there is none, so the bomb
  // keeps its attitude.
  if (velocity.LengthSquared() > 1) bomb.Node().SetRotation(Quat::LookRotation(velocity));
  bomb.Explode();
  // The trigger is part of the drone's body, which would take the ground inside it for a crash.
  if (bomb.explosive && bomb.explosive->damageTrigger) bomb.explosive->damageTrigger->SetEnabled(false);
}

void DroneFlightAssist::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, bomb, bombRearmDelay, hideOnDetonation, liftGainP, liftGainD, stickDeadzone);
}

void DroneFlightAssist::Awake() {
  _droneMain = GetComponent<DroneMainScript>();
  _flightInputs = GetComponent<FlightController>();
  _unit = GetComponent<HelicopterKel>();
  droneRigidbody = GetComponent<Rigidbody>();
  // The held height is a world coordinate, so a shift of the origin would otherwise send the drone
  // climbing or sinking after it.
  Listen(FloatingOrigin::Shifted(), [this](Vec3 delta) { _holdAltitude += delta.y; });
}

void DroneFlightAssist::Start() {
  if (bomb) ClaimCarriedBomb(*_unit, *bomb);
  // The pilot sees from the camera's mount itself.
  const auto seat = _unit->seatSystem ? _unit->seatSystem->GetFirstDriverSeat() : nullptr;
  if (seat && seat->povCam) {
    seat->povCam->SetLocalPosition({});
    seat->povCam->SetLocalRotation({});
  }
  _droneMain->suppressCollisionSnd = [this](const Collision& collision) {
    return FoleySuppressedForContact(collision);
  };
}

// This is raised whether or not the player was flying it, so listeners must accept it without a
// preceding shown.
void DroneFlightAssist::OnDisable() { feed->hidden(*this); }

bool DroneFlightAssist::AcroMode() const { return _droneMain->mode == DroneMainScript::ControlType::Manual; }

void DroneFlightAssist::SetAcroMode(bool acro) {
  _droneMain->mode = acro ? DroneMainScript::ControlType::Manual : DroneMainScript::ControlType::FlyByWire;
  // With the hover throttle a centred stick carries the drone's weight; in acro the pilot has to
  // find that throttle himself.
  _droneMain->hoverThrottle = !acro;
}

void DroneFlightAssist::SetAltitudeHold(bool on) {
  // The height is taken only when the setting changes, so asking again for a hold that is already
  // on does not move its target.
  if (std::exchange(_altitudeHold, on) != on) _holdAltitude = Position().y;
}

bool DroneFlightAssist::BombExploded() const { return bomb && bomb->isExploded; }

bool DroneFlightAssist::FoleySuppressedForContact(const Collision& collision) const {
  // The flight script and the fuse both hear of the same contact, in either order. The first test
  // covers a bomb that has already gone off, the second a contact that is about to set it off.
  return kamikazeSortie &&
         (BombExploded() || (_unit->IsAlive() && collision.relativeVelocity.Length() >= IMPACT_FUSE_SPEED));
}

void DroneFlightAssist::Update() {
  // One long frame moves the average by only a fifth of the difference, so a hitch does not
  // stretch the impact prediction much.
  _smoothedFrameTime = Lerp(_smoothedFrameTime, Time::Delta(), FRAME_TIME_FILTER);
  UpdateFeed();
  if (IsReplaying()) return;
  if (_unit->IsAlive()) UpdateBattery();
  if (BombExploded()) AfterDetonation();
  // This comes last because the battery or the detonation may have killed the drone earlier in
  // this same frame.
  if (!_unit->IsAlive()) StopMotors();
}

void DroneFlightAssist::UpdateFeed() {
  const bool flying = !IsReplaying() && _unit->IsAlive() && _unit->IsPlayerUnit();
  // The previous state turns the end of flying into a single event. If the drone died, the loss of
  // signal is told before the feed is hidden; if the player merely left it or a replay began, it
  // is only hidden.
  const bool wasFlying = std::exchange(_wasPlayerFlying, flying);
  if (flying) {
    feed->shown(*this);
    if (ImpactAhead()) feed->impactPredicted(*this);
  } else if (wasFlying) {
    if (!IsReplaying() && !_unit->IsAlive()) NotifySignalLost();
    feed->hidden(*this);
  }
}

/// Within the next few frames, and too near to stop.
bool DroneFlightAssist::ImpactAhead() const {
  const Vec3 velocity = droneRigidbody->Velocity();
  const float speed = velocity.Length();
  // A slower contact would not set off the fuse, and past this test the velocity is never zero, so
  // it can serve as the ray's direction.
  if (BombExploded() || speed < IMPACT_FUSE_SPEED) return false;
  // This is v² / 2a, with the thrust as the braking. At 8 m/s and a thrustFactor of 3 it is about
  // 1.1 m, which then shortens the 2 m minimum: an obstacle farther off could still be avoided.
  const float stoppingDistance = Square(speed) / (2 * _droneMain->thrustFactor * Physics::Gravity().Length());
  const float reach =
      Min(Max(IMPACT_PREDICT_DISTANCE, IMPACT_PREDICT_FRAMES * speed * _smoothedFrameTime), stoppingDistance);
  // The sea is a trigger, yet as hard as the ground at this speed.
  std::array<RayHit, 16> buffer;
  const auto hits = Physics::RaycastAll({droneRigidbody->BodyPosition(), velocity}, reach, buffer);
  return std::ranges::any_of(hits, [this](const RayHit& hit) {
    return hit.body != droneRigidbody && hit.collider && (!hit.collider->IsTrigger() || SeaWater::IsSea(*hit.collider));
  });
}

void DroneFlightAssist::UpdateBattery() {
  flyTime += Time::Delta();
  // The stick runs from -1 to 1, so a centred one counts as half throttle.
  throttle01 = Clamp01((_flightInputs->liftInput + 1) / 2);
  battery.Drain(throttle01, Time::Delta());
  if (!battery.IsEmpty()) return RightIfUpsideDown();
  StopMotors();
  if (!BombExploded()) DieOnceStill();
}

void DroneFlightAssist::RightIfUpsideDown() {
  // An up component below -0.25 means tipped more than about 104 degrees. Any moment upright or
  // moving restarts the count, so a roll in flight does not trigger it.
  const bool stuck = Up().y < TURTLE_UP_DOT && droneRigidbody->Velocity().Length() < TURTLE_STILL_SPEED;
  _turtleTime = stuck ? _turtleTime + Time::Delta() : 0;
  if (_turtleTime <= TURTLE_DELAY) return;
  _turtleTime = 0;
  // The hop gives the frame room to turn over above the ground, and only the heading is kept.
  droneRigidbody->SetPose(Position() + Vec3::UP * TURTLE_HOP, Quat::Euler(0, Rotation().EulerAngles().y, 0));
  droneRigidbody->SetVelocity({});
  droneRigidbody->SetAngularVelocity({});
}

void DroneFlightAssist::DieOnceStill() {
  // An empty drone may still be falling or sliding, so it has to stay slow for the whole delay
  // before it counts as dead.
  _emptyStillTime = droneRigidbody->Velocity().Length() < EMPTY_STILL_SPEED ? _emptyStillTime + Time::Delta() : 0;
  if (_emptyStillTime > EMPTY_STILL_DELAY) _unit->Dead({}, /*doNotDestroyAndNoKillFeed=*/true);
}

// Besides ending the thrust, this silences the engine and stops the propellers through the
// script's OnDisable.
void DroneFlightAssist::StopMotors() const { _droneMain->SetEnabled(false); }

void DroneFlightAssist::AfterDetonation() {
  if (kamikazeSortie) {
    // Both the fuse and later frames of Update arrive here, and this lets the ending happen once.
    if (!_unit->IsAlive()) return;
    droneRigidbody->SetKinematic(true);
    SetAllActive(hideOnDetonation, false);
    _unit->Dead({}, /*doNotDestroyAndNoKillFeed=*/true);
    MatchEvents::Get().droneDetonated(*_unit);
    return;
  }
  // The first call after a blast sets the time, and later frames wait for it: a blast at 10 s with
  // a delay of 3 rearms at 13 s. Clearing it afterwards lets the next blast start a new wait.
  if (!_rearmAt) _rearmAt = Time::Now() + bombRearmDelay;
  if (Time::Now() < *_rearmAt) return;
  _rearmAt.reset();
  bomb->SetEnabled(false);  // it rearms itself on being enabled
  bomb->SetEnabled(true);
}

void DroneFlightAssist::FixedUpdate() {
  if (!_altitudeHold || !_unit->IsAlive() || battery.IsEmpty() || IsReplaying()) return;
  const float height = droneRigidbody->BodyPosition().y;
  if (std::abs(_flightInputs->liftInput) > stickDeadzone) {
    // While the pilot climbs or sinks the target follows him, so letting go holds the height
    // reached.
    _holdAltitude = height;
    return;
  }
  // Being 4 m low and sinking at 1 m/s asks for 0.2 + 0.06 = 0.26 g upwards. The limit of 1 g
  // either way is reached at 20 m of error, and the damping term keeps the drone from swinging
  // about the target.
  const float pull = (_holdAltitude - height) * liftGainP - droneRigidbody->Velocity().y * liftGainD;
  droneRigidbody->AddForce(Vec3::UP * (Clamp(pull, -1, 1) * Physics::Gravity().Length()), ForceMode::Acceleration);
}

bool DroneFlightAssist::FuseIsLive() const {
  // Once the bomb has exploded or the unit is dead, further contacts of the same crash find the
  // fuse spent.
  return !IsReplaying() && kamikazeSortie && _unit->IsAlive() && bomb && !bomb->isExploded;
}

void DroneFlightAssist::OnContactEnter(const Collision& collision) {
  if (!FuseIsLive() || collision.relativeVelocity.Length() < IMPACT_FUSE_SPEED) return;
  // The blast then starts from the surface that was hit instead of from the bomb's mount.
  if (!collision.contacts.empty()) bomb->Node().SetPosition(collision.contacts.front().point);
  feed->detonating(*this);
  DetonateCarriedBomb(*_unit, *bomb, -collision.relativeVelocity);
  AfterDetonation();  // before the unit can take this contact for a crash
}

// The sea stops nothing, so it makes no contact: the fuse hears of it here, at the speed that it would of the ground.
void DroneFlightAssist::OnTriggerEnter(Collider& other) {
  const Vec3 velocity = droneRigidbody->Velocity();
  if (!FuseIsLive() || !SeaWater::IsSea(other) || velocity.Length() < IMPACT_FUSE_SPEED) return;
  DetonateCarriedBomb(*_unit, *bomb, velocity);
  AfterDetonation();  // before the unit drowns
}

}  // namespace velkor
