/*
 * Turns the state of the watched unit into voice phrases by two routes. A lock, an incoming
 * missile or a countermeasure goes through Report as it happens, while Update polls flight and
 * ground through the subclass's Tick at a fixed interval. Both end in OfferPhrase, which may
 * refuse. Altitude and speed phrases are offered on the change into danger, so they depend on
 * flags that OnEnable resets.
 */
#include "game/audio/warnings/voice_warning_system.h"

#include "engine/physics/physics.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/audio/hearing.h"
#include "game/core/game_types.h"
#include "game/core/match_events.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/velkor.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_kel.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "game/weapons/sensors/sensor_kel.h"

namespace velkor {
namespace {

const RegisterTypes<AircraftVWS, HelicopterVWS> registered;

constexpr float AHEAD_COSINE = 0.6f;
constexpr float HEIGHT_RAY_MARGIN = 5;  ///< metres
constexpr float CRUISE_OVER_STALL = 1.5f;

/// How far along the ray the first ground lies. The sea counts: it is a trigger on its own layer, which a jet dies in
/// as it does on land, and the bed that the ground's layers find lies far under it.
std::optional<float> GroundAlong(const Ray& ray, float length, LayerMask groundLayers) {
  const auto land = Physics::Raycast(ray, length, {groundLayers, Triggers::Ignore});
  const auto sea = Physics::Raycast(ray, length, {LayerMask::Of(WATER_LAYER), Triggers::Hit});
  if (land && sea) return Min(land->distance, sea->distance);
  if (land || sea) return land ? land->distance : sea->distance;
  return std::nullopt;
}

}  // namespace

// The side test is the sign of a horizontal cross product, so height plays no part in it. Facing
// (0, 0, 1), a missile at (3, 0, 4) has a cosine of 0.8 and is Ahead; one at (4, 0, 1) has about
// 0.24, and the positive product makes it Right.
VWSPhrase BearingPhrase(Vec3 forward, Vec3 toMissile) {
  const Vec3 direction = toMissile.Normalized();
  const float ahead = Dot(forward, direction);
  if (std::abs(ahead) > AHEAD_COSINE) return ahead > 0 ? VWSPhrase::Ahead : VWSPhrase::Behind;
  return forward.z * direction.x - forward.x * direction.z > 0 ? VWSPhrase::Right : VWSPhrase::Left;
}

void VoiceWarningSystem::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, config, groundLayers, altitudeMeters, criticalAltitudeMeters, criticalAltitudeVerticalSpeed,
                takeoffClearAltitude, pullUpLeadTimeSec, tickInterval, ejectVoiceDelay);
}

void VoiceWarningSystem::Awake() { _unit = Node().GetComponentInParent<IUnit>(); }

void VoiceWarningSystem::OnEnable() {
  ResetForReplay();
  _nextTick = 0;
  _ejectTime.reset();
  // With the flags false, a unit that starts low isn't taken to have just sunk there.
  _ground = {};
}

void VoiceWarningSystem::ResetForReplay() {
  _deathHandled = false;
  // Taking the present state keeps a unit that is already dead from counting as a fresh death.
  _wasAlive = _unit && _unit->IsAlive();
  _pullUpGate = {};
}

void VoiceWarningSystem::Start() {
  if (!_unit) return;
  Listen(_unit->onCountermeasureEmitted, [this] { Report(VWSPhrase::ChaffFlare); });
  TrySubscribe();
}

void VoiceWarningSystem::TrySubscribe() {
  // The sensor is tested first, so the flag is set only once there is something to listen to;
  // until then Update tries again after each Tick.
  if (!_unit->sensorHit || std::exchange(_hearsSensors, true)) return;
  Listen(_unit->sensorHit->onLockChanged, [this](bool locked) {
    if (locked) Report(PickAttackPhrase());
  });
  Listen(_unit->sensorHit->onIncomingChanged, [this](bool incoming) {
    if (incoming) Report(PickDirectionalPhrase());
  });
}

void VoiceWarningSystem::Update() {
  const bool watched = !_deathHandled && IsCameraWatchedUnit();
  if (watched) WatchForDeath();
  // The camera may have moved on by now.
  if (_ejectTime && Time::Now() >= *_ejectTime) {
    _ejectTime.reset();
    // Report stays silent once a death is handled, so the phrase is offered directly.
    OfferPhrase(VWSPhrase::Eject, config);
  }
  if (!watched || !_wasAlive || Time::Now() < _nextTick) return;
  _nextTick = Time::Now() + tickInterval;
  Tick();
  TrySubscribe();
}

void VoiceWarningSystem::WatchForDeath() {
  if (!std::exchange(_wasAlive, _unit->IsAlive()) || _wasAlive) return;
  _deathHandled = true;
  _ejectTime = Time::Now() + ejectVoiceDelay;
}

bool VoiceWarningSystem::IsCameraWatchedUnit() const {
  const bool replayPaused = Velkor::CurrentState() == GameState::Replay && !ReplayStatus::Get().isReplayPlaying;
  return !replayPaused && Viewpoint::Current().Follows(_unit);
}

void VoiceWarningSystem::Report(VWSPhrase phrase) const {
  if (IsEnabled() && !_deathHandled && IsCameraWatchedUnit() && _unit->IsAlive()) OfferPhrase(phrase, config);
}

VWSPhrase VoiceWarningSystem::PickAttackPhrase() const {
  VWSPhrase phrase = VWSPhrase::Lock;
  for (const auto sensor : _unit->sensorHit->enemiesDetectedThisWithMissileTrackingSensor) {
    const UnitType type = sensor && sensor->Unit() ? sensor->Unit()->GetUnitType() : UnitType::Undefined;
    if (type == UnitType::Air || type == UnitType::Heli) return VWSPhrase::AttackAir;
    // An aircraft wins over ground and naval units wherever it stands in the list, so the search
    // goes on after this.
    if (type == UnitType::Ground || type == UnitType::Navy) phrase = VWSPhrase::AttackSam;
  }
  return phrase;
}

VWSPhrase VoiceWarningSystem::PickDirectionalPhrase() const {
  std::optional<Vec3> nearest;
  for (const auto missile : _unit->sensorHit->noticedMissiles) {
    if (!missile) continue;
    const Vec3 offset = missile->Position() - _unit->Position();
    if (!nearest || offset.Length() < nearest->Length()) nearest = offset;
  }
  return nearest ? BearingPhrase(_unit->Forward(), *nearest) : VWSPhrase::MissileLaunch;
}

// The margin lets a height just over the limit still be measured: with 500 m the ray reaches 505
// m, and beyond that the height is infinite.
float VoiceWarningSystem::HeightAboveGround() const {
  return GroundAlong({_unit->Position(), -Vec3::UP}, altitudeMeters + HEIGHT_RAY_MARGIN, groundLayers).value_or(INF);
}

void VoiceWarningSystem::WatchGround(float height) {
  const Vec3 velocity = _unit->Velocity();
  const bool low = height < altitudeMeters;
  const bool critical = height < criticalAltitudeMeters && velocity.y < criticalAltitudeVerticalSpeed;
  // These run before the takeoff check and the pull-up return, so a crossing is used up even when
  // nothing is said of it.
  const bool becameLow = std::exchange(_ground.wasAboveAltitude, !low) && low;
  const bool becameCritical = std::exchange(_ground.wasAboveCritical, !critical) && critical;
  _ground.everAboveTakeoff |= height > takeoffClearAltitude;
  if (!_ground.everAboveTakeoff) return;

  const float speed = velocity.Length();
  // At 200 m/s and a lead of 5 s this looks 1000 m along the flight path. Near standstill the
  // velocity gives no useful direction.
  const bool groundAhead =
      speed > 1 && GroundAlong({_unit->Position(), velocity}, speed * pullUpLeadTimeSec, groundLayers).has_value();
  _pullUpGate.Tick(groundAhead, VWSPhrase::PullUp, config);
  if (groundAhead) return;
  // With the default limits, sinking through 500 m at 20 m/s offers Altitude, and passing 200 m at
  // that rate offers CriticalAltitude.
  if (becameCritical) OfferPhrase(VWSPhrase::CriticalAltitude, config);
  if (becameLow && !critical) OfferPhrase(VWSPhrase::Altitude, config);
}

void AircraftVWS::Describe(Fields& fields) {
  VoiceWarningSystem::Describe(fields);
  VELKOR_FIELDS(fields, criticalAngleDeg, overGThreshold, criticalSpeedAboveStall);
}

void AircraftVWS::OnEnable() {
  VoiceWarningSystem::OnEnable();
  _everCruising = false;
  _wasAboveCriticalSpeed = true;
}

void AircraftVWS::ResetForReplay() {
  VoiceWarningSystem::ResetForReplay();
  _aoaGate = {};
  _overGGate = {};
}

void AircraftVWS::Tick() {
  const auto jet = _unit.As<AircraftKel>();
  if (!jet) return;
  // The realistic model's word counts only while it is the one that flies.
  const bool grounded = jet->FliesRealistic() && jet->aircraft->isGrounded;
  if (!grounded) WatchGround(HeightAboveGround());
  _aoaGate.Tick(std::abs(jet->Aoa()) > criticalAngleDeg, VWSPhrase::CriticalAngle2, config);
  _overGGate.Tick(std::abs(jet->G()) > overGThreshold, VWSPhrase::OverG, config);
  if (!grounded && jet->aircraft && jet->aircraft->stallSpeed > 0) WatchSpeed(jet->aircraft->stallSpeed);
}

// With a stall speed of 60 m/s and the default margin, the warning is armed above 90 and given on
// falling below 65. Without the arming, a first takeoff run would set it off.
void AircraftVWS::WatchSpeed(float stallSpeed) {
  const float speed = _unit->Velocity().Length();
  _everCruising |= speed > CRUISE_OVER_STALL * stallSpeed;
  const bool slow = speed > 0 && _everCruising && speed < stallSpeed + criticalSpeedAboveStall;
  if (std::exchange(_wasAboveCriticalSpeed, !slow) && slow) OfferPhrase(VWSPhrase::CriticalSpeed, config);
}

HelicopterVWS::HelicopterVWS() {
  altitudeMeters = 200;
  criticalAltitudeMeters = 80;
  criticalAltitudeVerticalSpeed = -5;
  takeoffClearAltitude = 50;
  ejectVoiceDelay = 0;
}

void HelicopterVWS::Describe(Fields& fields) {
  VoiceWarningSystem::Describe(fields);
  VELKOR_FIELDS(fields, groundedAltitudeMeters);
}

void HelicopterVWS::Awake() {
  VoiceWarningSystem::Awake();
  SetEnabled(false);
  Listen(MatchEvents::Get().seatUserChanged, &HelicopterVWS::OnSeatUserChanged);
}

void HelicopterVWS::OnSeatUserChanged(VehicleSeat& seat) {
  if (seat.CurrentUser() == SeatUser::Player && seat.Unit() == _unit) SetEnabled(true);
}

void HelicopterVWS::OnEnable() {
  VoiceWarningSystem::OnEnable();
  // Set after the base call, which clears them. A helicopter taken over at 60 m, already low but
  // clear of takeoff, can thus speak of its altitude at the first tick.
  _ground.wasAboveAltitude = _ground.wasAboveCritical = true;
}

void HelicopterVWS::Tick() {
  // Below the grounded height nothing is updated, so the flags keep their last values through a
  // landing.
  if (const float height = HeightAboveGround(); height >= groundedAltitudeMeters) WatchGround(height);
}

}  // namespace velkor
