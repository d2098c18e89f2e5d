/*
 * Runs a missile from its rail through launch and explosion and back again. Reset clears the last
 * flight and hands the missile to its launcher; Launch starts a task that leaves the rail, waits
 * out the delays and ignites. A contact leads to Detonate once the companion is done, and the
 * reload mode then decides between destruction, the pool and a timed return. The flag _launched
 * guards both ends: Launch does nothing while it is set, Detonate nothing while it is clear. The
 * companion's health, team, seat and place in the stage's bomb list are kept in step throughout.
 */
#include "game/weapons/missiles/missile_orva.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/match_events.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/stage/stage.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/effects/missile_trail_effect_follower.h"
#include "game/weapons/effects/sound_set.h"
#include "game/weapons/guns/explosive.h"
#include "game/weapons/missiles/cold_launcher.h"
#include "game/weapons/missiles/enable_collider_later.h"
#include "game/weapons/missiles/guided_missile.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_rid.h"
#include "game/weapons/missiles/missile_wire.h"
#include "game/weapons/munition_events.h"
#include "game/weapons/player.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "game/weapons/sensors/sensor_kel.h"

namespace velkor {
namespace {

const RegisterTypes<MissileORVA, MissileSoundConfig> registered;

constexpr float PUSH_DOWNWARD_SPEED = 0.5f;  // m/s
constexpr float MAX_ANGULAR_SPEED = 36;      // rad/s
constexpr float SPIN_PRESETS[] = {24, 30, 36};
constexpr float BLIND_COLD_LAUNCH_RANGE = 10000;  // metres
constexpr float COMPANION_POLL_INTERVAL = 0.1f;   // seconds

Ref<SceneObject> StageObject() { return Stage::Instance ? Ref(Stage::Instance->Node()) : Ref<SceneObject>(); }

}  // namespace

void MissileSoundConfig::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, readySound, foundButNotLockedSound, lockedOnSound, reloadSound);
}

void MissileORVA::Describe(Fields& fields) {
  Projectile::Describe(fields);
  VELKOR_FIELDS(fields, missileName, mode, missileLauncher, laucherSlot, target, tracker, nozzle, smokeTarget,
                rigidBody, coll, explosive, coldLauncher, enableColliderLater, guidedMissileForIUnit, seekerSensor,
                preLaunchHiddenRenderers, missileRid, missileParticles, fx, fxPool);
  VELKOR_FIELDS(fields, keepParent, pushDownward, launchOnAwake, inheritLauncherSpeed, preDelay, preDelay2,
                launchSpeed);
  VELKOR_FIELDS(fields, activationDistance, thrust, motorBurnSeconds, maxSpeed, maneuverability, rotates, rotation,
                rotationAngular, lifeSpan, maxRange, minimalTimeToExplode, proximityFuze, reloadMode, reloadTime);
  VELKOR_FIELDS(fields, seekerBand, targetClass, gimbalAngle, targetLead, dispersion, seekerSettleTime, commandGuided,
                semiActive, notchRadialSpeed, decoyResistance, irccmRejectSeconds);
  VELKOR_FIELDS(fields, missileSoundConfig, launchSoundSet, missileRidSnds, flightLoopSource);
}

void MissileORVA::Validate() const {
  if (!doNotDespawn) throw FieldError("doNotDespawn", "must be set, or the missile vanishes in flight");
  if (!target) throw FieldError("target", "is required");
  if (!guidedMissileForIUnit || guidedMissileForIUnit->IsEnabled()) {
    throw FieldError("guidedMissileForIUnit",
                     "must be a companion that starts disabled, or it takes the player's controls");
  }
  if (!enableColliderLater) throw FieldError("enableColliderLater", "is required, or the missile strikes nothing");
  // The bigger collider is the last stage if there is one, else the smaller. With a sphere of
  // radius 1.5 m, a fuze of 1 m passes and one of 1.5 m is refused.
  const auto lastStage =
      enableColliderLater->bigCollider ? enableColliderLater->bigCollider : enableColliderLater->smallCollider;
  const auto sphere = lastStage.As<SphereCollider>();
  if (!sphere || proximityFuze >= sphere->Radius()) {
    throw FieldError("proximityFuze",
                     "must lie within the last collider, a sphere: only a direct hit hurts an aircraft");
  }
}

Ref<IUnit> MissileORVA::LaunchingUnit() const {
  // The missile's own parent comes first, and the launcher's stands in only when that is unset.
  return OwningUnit(parent || !missileLauncher ? parent : missileLauncher->parent);
}

void MissileORVA::Awake() {
  if (!rigidBody) rigidBody = Node().GetComponentInParent<Rigidbody>();
  if (!missileLauncher) missileLauncher = Node().GetComponentInParent<MissileLauncher>();
  // The slot must be noted before the first launch, because Detach moves the object away and
  // ReturnToRail needs the way back.
  if (!laucherSlot) laucherSlot = Node().Parent();
  Listen(FloatingOrigin::Shifted(), &MissileORVA::OnOriginShift);
}

void MissileORVA::OnEnable() {
  if (!missileLauncher) {
    // Only the ghost of another player's missile flies without a launcher: its owner launched it.
    if (!guidedMissileForIUnit || !guidedMissileForIUnit->isNetworkGhost)
      Log::Error("MissileORVA: MissileLauncher is not assigned! Please assign it in the Inspector.");
    return;
  }
  guidedMissileForIUnit->missileORVA = this;
  guidedMissileForIUnit->doNotDespawn = true;
  for (const auto collider : {coll, enableColliderLater->smallCollider, enableColliderLater->bigCollider}) {
    guidedMissileForIUnit->RegisterBodyCollider(collider);
  }
  // Reset must come before Launch: it clears _launched, without which Launch would return at once,
  // and it stops running tasks, which would include the new launch.
  Reset();
  if (launchOnAwake) Launch();
}

void MissileORVA::Update() {
  if (_launched) Age(Time::Delta());  // time on the rail arms nothing
  TickWhiz(Time::Delta(), Time::UnscaledDelta());
}

// A warned unit must not stay warned when the object is switched off without an explosion. After
// Detonate the list is already empty.
void MissileORVA::OnDisable() { LiftWarnings(); }

void MissileORVA::OnDestroy() { whiz.Disarm(); }

void MissileORVA::OnOriginShift(Vec3 delta) {
  // These are stored world positions, so they must move with the origin; otherwise the next
  // comparison with the missile's position would show a jump of the size of delta.
  _lastPosition += delta;
  targetPos += delta;
  if (_targetMotion.position) *_targetMotion.position += delta;
}

void MissileORVA::Warn(IUnit& unit) {
  // Each unit is told once until the warnings are lifted. A unit without a SensorHit is not
  // remembered, so a later call can still warn it.
  if (!unit.sensorHit || std::ranges::count(_warnedUnits, Ref(unit))) return;
  _warnedUnits.push_back(unit);
  unit.sensorHit->UpdateMissileLockedOn(this, true);
}

void MissileORVA::LiftWarnings() {
  // The list is emptied before the units are told, so a call back into this missile meets no
  // half-processed list.
  for (const auto unit : std::exchange(_warnedUnits, {})) {
    if (unit && unit->sensorHit) unit->sensorHit->UpdateMissileLockedOn(this, false);
  }
}

void MissileORVA::Reset() {
  // Tasks go first, or a pending launch could still ignite the missile after it is back on its
  // rail.
  StopTasks();
  LiftWarnings();
  ResetCompanion();
  ResetFlightState();
  _launched = rocketIsOn = isExploded = false;
  _seeker = {};
  triggerHitUnits.clear();
  enableColliderLater->SetEnabled(false);
  if (coll) coll->SetEnabled(false);
  if (coldLauncher) coldLauncher->SetEnabled(false);
  if (explosive) explosive->ResetForRelaunch();
  if (explosive && explosive->damageTrigger) explosive->damageTrigger->SetEnabled(false);
  if (smokeKelInstance) std::exchange(smokeKelInstance, {})->target = {};
  // A rotation from 0 to 2 overwrites rotationAngular: the default of 1 turns 24 into 30 rad/s.
  // Any other value leaves the field as it was set.
  if (rotation >= 0 && rotation < std::ssize(SPIN_PRESETS)) rotationAngular = SPIN_PRESETS[rotation];
  ResetEffectsForReplay();
  ResetRidForReplay();
  // This comes last because it hands the missile to its launcher, which should receive one whose
  // state is already cleared.
  ReturnToRail();
}

void MissileORVA::ResetCompanion() const {
  GuidedMissile& companion = *guidedMissileForIUnit;
  if (companion.seatSystem) companion.seatSystem->EnterFirstDriVehicleSeat(SeatUser::None);
  companion.ResetVisualsForReplay();
  companion.ResetSweepForRelaunch();
  companion.detonateRequested = false;
  companion.currentHp = companion.maxHp;
  ShowOnSensors(false);
  // Leaving the list here lets LeaveRail enter the companion again at the next launch.
  if (Stage::Instance) std::erase(Stage::Instance->bombs, guidedMissileForIUnit);
}

/// On its rail it is no target of its own.
void MissileORVA::ShowOnSensors(bool shown) const {
  if (const auto hit = Node().GetComponentInChildren<SensorHit>()) hit->SetEnabled(shown);
}

// Both Reset and Ignite call this. It leaves _launched, _seeker and actualTarget alone, so a
// target found on the rail survives ignition.
void MissileORVA::ResetFlightState() {
  flightTime = flightDistance = _timeAlive = 0;
  isReady = isTracking = motorBurnedOut = false;
  notchBlind = guidanceLinkLost = drfmSeduced = playerNearMiss = false;
  _ignitionSpeed.reset();
  _targetMotion = {};
}

void MissileORVA::ReturnToRail() {
  if (!missileLauncher) return Destroy(Node());  // its carrier is gone
  rigidBody->SetInterpolate(false);
  // A kinematic body is not moved by forces, so the missile stays where its slot carries it.
  rigidBody->SetKinematic(true);
  rigidBody->SetInertiaTensor(Vec3::ONE);
  rigidBody->SetMaxAngularSpeed(MAX_ANGULAR_SPEED);
  if (laucherSlot) {
    if (Node().Parent() != laucherSlot) Node().SetParent(laucherSlot);
    Node().SetLocalPosition({});
    Node().SetLocalRotation({});
  }
  if (tracker) tracker->SetLocalRotation({});
  if (seekerSensor) seekerSensor->Node().SetActive(!IsRadarBand(seekerBand) && missileLauncher->IsActiveAndEnabled());
  // An active missile is offered for firing, an inactive one goes to the pool. Detonate switches
  // the object off before it resets, so a missile that is not reloaded by itself lands in the
  // pool.
  Node().IsActive() ? missileLauncher->AddMissile(this) : missileLauncher->AddMissilePool(this);
}

void MissileORVA::Launch() {
  if (_launched) return;
  _launched = true;
  StartTask(RunLaunch());
}

// With a preDelay of 1 s and a preDelay2 of 0.5 s, the cold launch starts one second after the
// order and the motor lights half a second later.
Task<> MissileORVA::RunLaunch() {
  LeaveRail();
  co_await Seconds(preDelay);
  if (coldLauncher) StartColdLaunch();
  LaunchParticlesForReplay();
  co_await Seconds(preDelay2);
  Ignite();
}

void MissileORVA::LeaveRail() {
  // For seekers other than IR, decoyResistance is also the chance of a flight without scatter: at
  // 0.3, about three launches in ten. An IR missile takes the full dispersion.
  const bool flawless = seekerBand != SensorBand::IR && Random().Chance(decoyResistance);
  _scatter = flawless ? 0 : dispersion;
  if (pushDownward) {
    // EnableRigidbody overwrites the velocity, so the downward push has to follow it. Ignite finds
    // the body no longer kinematic and therefore keeps the speed of the fall.
    EnableRigidbody();
    rigidBody->SetVelocity(rigidBody->Velocity() - Up() * PUSH_DOWNWARD_SPEED);
    Detach();
  }
  LaunchRidForReplay();
  if (const auto stage = Stage::Instance; stage && !std::ranges::count(stage->bombs, guidedMissileForIUnit)) {
    stage->bombs.push_back(guidedMissileForIUnit);
  }

  const auto shooter = LaunchingUnit();
  // Without a shooter there is no team, camera or sound to set, but RunLaunch still goes on to
  // ignition.
  if (!shooter) return;
  guidedMissileForIUnit->team = shooter->team;
  const bool isPlayers = shooter == Player::CurrentUnit();
  if (isPlayers && mode == MissileMode::Manual) HandControlsToPlayer(*shooter);
  const auto cameras = CameraRig::Instance;
  if (!cameras) return;
  if (cameras->selectedUnit == shooter && !missileRidSnds.empty()) {
    MatchEvents::Get().cueHeard(missileRidSnds[Time::FrameCount() % missileRidSnds.size()]);
  }
  if (isPlayers) cameras->RegisterPlayerLaunchedBomb(guidedMissileForIUnit);
}

void MissileORVA::HandControlsToPlayer(IUnit& shooter) const {
  GuidedMissile& companion = *guidedMissileForIUnit;
  if (CameraRig::Instance && companion.seatSystem) CameraRig::Instance->SetCamera(companion.seatSystem->GetAnySeat());
  companion.parentInputHandler = PlayerInputHandlerOf(shooter);
  // The shooter's own input is switched off, so that the player's controls do not drive the
  // vehicle while they steer the missile.
  if (companion.parentInputHandler) companion.parentInputHandler->SetEnabled(false);
}

void MissileORVA::StartColdLaunch() const {
  coldLauncher->SetEnabled(true);
  // With a target, or without a launcher to point the way, the cold launch heads for the target
  // object. Otherwise it gets a point far out along the designator's forward axis.
  if (actualTarget || !missileLauncher) return coldLauncher->ColdLaunch(target);
  coldLauncher->ColdLaunch(missileLauncher->Designator().GetPose() * Vec3{0, 0, BLIND_COLD_LAUNCH_RANGE});
}

void MissileORVA::Ignite() {
  enableColliderLater->SetEnabled(true);
  ShowMotorEffects();
  // Whatever the counters gathered between the order and ignition is dropped, so the delays do not
  // count as flight.
  ResetFlightState();
  currentGimbalAngle = 0;
  // Until guidance moves it, the steering point lies straight ahead.
  targetPos = PointAhead();
  targetDistance = STRAIGHT_AHEAD;
  _lastPosition = Position();

  if (!pushDownward) Detach();
  if (rigidBody->IsKinematic()) EnableRigidbody();
  // The launch speed is added to what the body already has: 30 m/s on top of an inherited 200 m/s
  // forward gives 230, and 30 without inheritance from a level rail.
  rigidBody->SetVelocity(rigidBody->Velocity() + Forward() * launchSpeed);
  ReadyCompanionForFlight();
  StartSmokeTrail();
  PlaySoundSet(launchSoundSet, Position(), LaunchingUnit());

  // From here on OnContactEnter takes contacts seriously; earlier ones are ignored.
  rocketIsOn = true;
  MissileWireTrail::RocketLit(*this);
  StartFlightLoop();
  whiz.Arm();
  SetSeekerLaunchedForReplay(true);
}

void MissileORVA::ReadyCompanionForFlight() const {
  GuidedMissile& companion = *guidedMissileForIUnit;
  companion.currentHp = companion.maxHp;
  companion.SetParentUnit(parent);
  ShowOnSensors(true);
  // The first test of Shooter() matters: with no shooter and no player unit, two nulls would
  // compare equal and seat the player.
  const bool steered = mode == MissileMode::Manual && Shooter() && Shooter() == Player::CurrentUnit();
  if (steered && companion.seatSystem) companion.seatSystem->EnterFirstDriVehicleSeat(SeatUser::Player);
}

void MissileORVA::StartSmokeTrail() {
  const auto trail = Instantiate(missileTrailEffectFollowerPrefab, Position(), {}, StageObject());
  if (!trail) return;
  smokeKelInstance = trail->GetComponent<MissileTrailEffectFollower>();
  if (smokeKelInstance) smokeKelInstance->StartFollowing(smokeTarget);
  MunitionEvents::Get().smokeTrailStarted(*trail, smokeTarget);
}

void MissileORVA::Detach() const {
  if (!keepParent) Node().SetParent(StageObject());
}

void MissileORVA::EnableRigidbody() const {
  const auto carrier = inheritLauncherSpeed ? LaunchingUnit() : Ref<IUnit>();
  rigidBody->SetKinematic(false);
  rigidBody->SetInterpolate(true);
  // The speed is taken at the missile's position on the carrier. This replaces any earlier
  // velocity, so callers add theirs afterwards.
  rigidBody->SetVelocity(carrier ? carrier->GetPointVelocity(Position()) : Vec3());
  rigidBody->SetAngularVelocity({});
}

/// Its companion judges the impact.
void MissileORVA::OnContactEnter(const Collision&) {
  if (!rocketIsOn || !Node().IsActive()) return;
  enableColliderLater->SetEnabled(false);
  for (const auto collider : {guidedMissileForIUnit->hitCollider, guidedMissileForIUnit->biggerHitCollider}) {
    if (collider) collider->SetEnabled(false);
  }
  StartTask(WaitUntilGuidedMissileExplode());
}

Task<> MissileORVA::WaitUntilGuidedMissileExplode() {
  // At least one interval passes before the first look. If the companion is disabled 0.25 s after
  // the contact, the missile detonates at about 0.3 s.
  do {
    co_await Seconds(COMPANION_POLL_INTERVAL);
  } while (guidedMissileForIUnit->IsEnabled());
  Detonate();
}

void MissileORVA::Detonate() {
  // One explosion per launch. Since _launched is set at the order, the missile can also be
  // detonated before its motor lights.
  if (isExploded || !_launched) return;
  isExploded = true;
  rocketIsOn = drfmSeduced = false;
  actualTarget = {};
  LiftWarnings();
  StopFlightLoop();
  whiz.Disarm();
  if (coll) coll->SetEnabled(false);

  if (explosive) explosive->Explode(Position(), Forward(), rigidBody->Velocity().Length());
  MunitionEvents::Get().missileExploded(*this);
  if (smokeKelInstance) smokeKelInstance->target = {};
  // The last effect, and below it the player's object, are moved out from under the missile first,
  // or they would be switched off or destroyed with it.
  if (_lastUsedFX) _lastUsedFX->SetParent(StageObject());
  if (const auto player = Player::Instance; player && player->Node().IsUnder(Node())) player->Node().SetParent({});
  if (const auto seats = guidedMissileForIUnit->seatSystem) seats->EnterFirstDriVehicleSeat(SeatUser::None);

  Node().SetActive(false);
  reloadMode == ReloadMode::Destroy ? Destroy(Node()) : ResetOrReload();
}

// Without Auto the missile is reset at once and waits in the pool; with it, the reset comes when
// the object is enabled again.
void MissileORVA::ResetOrReload() { reloadMode == ReloadMode::Auto ? Reload() : Reset(); }

void MissileORVA::Reload() { StartDetachedTask(RunReload()); }

Task<> MissileORVA::RunReload() {
  // A missile steered by hand skips the wait, and with it the limit on reload time. For the
  // others, a reloadTime of 1e6 s or more ends the task here and the object stays switched off.
  if (mode != MissileMode::Manual) {
    if (reloadTime >= NEVER_RELOAD_SECONDS) co_return;
    co_await Seconds(reloadTime);
  }
  if (!missileLauncher) co_return Destroy(Node());
  // Detonate left the effect on the stage to burn out; it is now fetched back to the nozzle, or to
  // the missile itself if it has none.
  if (_lastUsedFX && !_lastUsedFX->IsUnder(Node())) {
    _lastUsedFX->SetParent(Node());
    _lastUsedFX->SetPose((nozzle ? *nozzle : Node()).GetPose());
  }
  // Enabling the object runs OnEnable, whose Reset puts the missile on its rail and gives it to
  // the launcher as ready.
  Node().SetActive(true);
}

}  // namespace velkor
