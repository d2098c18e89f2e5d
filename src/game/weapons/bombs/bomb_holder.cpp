/*
 * Predicts where a bomb let go now would land, releases it, and reloads after a cooldown. The
 * player's unit predicts in every Update, others when the ScheduleManager calls, and both only
 * while the holder is ready. TryFire checks the lock and range of a guided bomb, then Drop unloads
 * the holder, starts the reload and spawns the bomb through DropInternal. DropForReplay goes
 * straight to DropInternal, so the loaded state, shot count and bombDropped event stay out of it.
 * Cached points are scene coordinates and have to follow each shift of the origin.
 */
#include "game/weapons/bombs/bomb_holder.h"

#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/match_events.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/stage/stage.h"
#include "game/core/stage/stage_environment.h"
#include "game/weapons/ballistics.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/guns/explosive.h"
#include "game/weapons/munition_events.h"

namespace velkor {
namespace {

const RegisterTypes<BombHolder> registered;

constexpr float PREDICTION_INTERVAL = 0.1f;  // seconds, on any unit but the player's
constexpr int PREDICTIONS_PER_FRAME = 3;
constexpr float INHERITED_SPEED_SHARE = 0.5f;  // of the carrier's, for a munition that drives itself

}  // namespace

void BombHolder::Describe(Fields& fields) {
  WeaponSystem::Describe(fields);
  VELKOR_FIELDS(fields, dropBombPrefab, bombData, push, cooldown, model, freefallEstimatedHitPosition, target);
}

void BombHolder::Awake() {
  ready = true;
  Listen(FloatingOrigin::Shifted(), &BombHolder::OnOriginShift);
}

void BombHolder::OnEnable() {
  ScheduleManager::Register(ScheduleGroup::BombImpact, *this, PREDICTION_INTERVAL, PREDICTIONS_PER_FRAME);
}

void BombHolder::OnDisable() {
  ScheduleManager::Unregister(ScheduleGroup::BombImpact, *this);
  // Update no longer runs once the holder is disabled, so the marker has to be hidden here or it
  // would stay at its last place.
  if (freefallEstimatedHitPosition) freefallEstimatedHitPosition->SetActive(false);
}

void BombHolder::Update() {
  if (!parent || IsReplaying()) return;
  // Predicting comes before the marker is placed, so the player sees the impact of this frame and
  // not of the last one.
  if (ready && IsOnPlayerUnit()) PerformImpactCalculation();
  if (!freefallEstimatedHitPosition) return;
  freefallEstimatedHitPosition->SetActive(ready);
  freefallEstimatedHitPosition->SetPosition(cachedFreefallImpact);
}

void BombHolder::OnScheduledUpdate(ScheduleGroup) {
  // The player's unit is left out because Update already predicts for it in each frame.
  if (IsEnabled() && ready && !IsOnPlayerUnit()) PerformImpactCalculation();
}

void BombHolder::OnOriginShift(Vec3 delta) {
  cachedFreefallImpact += delta;
  // Heights are scene coordinates too and take the vertical part of the shift. The allowed range
  // is a distance and stays as it is.
  cachedFreefallHeight += delta.y;
  cachedAdaptiveHeight += delta.y;
}

bool BombHolder::IsOnPlayerUnit() const {
  const auto unit = Unit();
  return unit && unit->IsPlayerUnit();
}

bool BombHolder::HasLockedTarget() const {
  const auto unit = Unit();
  return unit && unit->HasLockedTarget();
}

bool BombHolder::IsStandoff() const { return dropBombPrefab && dropBombPrefab->IsStandoff(); }

Vec3 BombHolder::CarrierVelocity() const {
  const auto unit = Unit();
  return unit ? unit->Velocity() : Vec3();
}

Vec3 BombHolder::ReleaseVelocity() const {
  const Vec3 carried = CarrierVelocity();
  // The push runs along the holder's own down, not the world's: on an aircraft flying inverted it
  // sends the bomb skyward at first.
  return push ? carried - Up() * PUSH_DOWNWARD_SPEED : carried;
}

std::optional<Vec3> BombHolder::ReleaseImpact(float groundHeight) const {
  const auto unit = Unit();
  const Vec3 from = unit ? ReleasePose(*unit).position : Position();
  // Each physics step adds its gravity to the velocity before it moves the bomb: the fall runs as the smooth curve of
  // a bomb that left with half a step's gravity more.
  const float gravity = -Physics::Gravity().y;
  // With a pull of 10 and steps of 0.02 s, this takes 0.1 m/s off the upward speed.
  const Vec3 stepped = ReleaseVelocity() - Vec3::UP * (gravity * Time::FIXED_DELTA / 2);
  return BallisticGroundPoint(from, stepped, groundHeight, gravity);
}

std::optional<Vec3> BombHolder::FreefallImpact(float groundHeight) const {
  // Unlike ReleaseImpact, this starts at the holder's own position with the carrier's velocity
  // alone, without the push or the half-step correction.
  return BallisticGroundPoint(Position(), CarrierVelocity(), groundHeight, -Physics::Gravity().y);
}

Vec3 BombHolder::CalculateBombImpact(float groundHeight) const { return FreefallImpact(groundHeight).value_or(Vec3()); }

float BombHolder::SolveFallTime(float groundHeight) const {
  return FallTime(Position().y - groundHeight, CarrierVelocity().y, -Physics::Gravity().y).value_or(0);
}

bool BombHolder::InReleaseEnvelope(const IUnit& unit) const {
  const Vec3 place = unit.Position();
  const std::optional<Vec3> impact = FreefallImpact(place.y);
  if (!impact || !dropBombPrefab) return false;
  // The impact was computed at the unit's height, so this distance is horizontal. Dropped from
  // 3000 m above with a ratio of 0.7, the unit must lie within 2100 m of the free fall.
  return Distance(*impact, place) <= std::abs(Position().y - place.y) * dropBombPrefab->BombingRangeRatio();
}

// The first source that exists wins: the explicit target, the locked target, the stage's ground
// start, then height zero converted to the scene.
float BombHolder::PredictionHeight(const IUnit& unit) const {
  if (target) return target->Position().y;
  if (unit.HasLockedTarget()) return unit.LockedTarget()->Position().y;
  const auto start = StageEnvironment::Instance ? StageEnvironment::Instance->playerGroundStartPosition : nullptr;
  return start ? start->Position().y : FloatingOrigin::SceneY(0);
}

void BombHolder::PerformImpactCalculation() {
  const auto unit = Unit();
  if (!unit || !unit->rigidbody || !dropBombPrefab) return;
  cachedFreefallHeight = PredictionHeight(*unit);
  cachedFreefallImpact = CalculateBombImpact(cachedFreefallHeight);

  if (unit->HasLockedTarget()) cachedAdaptiveHeight = unit->LockedTarget()->Position().y;
  // The range has its own level: the locked target's height or height zero. The explicit target
  // and the ground start move only the predicted impact.
  const float level = unit->HasLockedTarget() ? cachedAdaptiveHeight : FloatingOrigin::SceneY(0);
  currentAllowedRange = AllowedRange(Position().y - level, SolveFallTime(level), dropBombPrefab->GuidanceDeadTime(),
                                     dropBombPrefab->BombingRangeRatio());
}

int BombHolder::TryFire(Vec3, bool) {
  if (!ready || !dropBombPrefab || !Unit()) return 0;
  // Returning 0 tells the caller that nothing left the holder. An unguided bomb passes without a
  // lock.
  if (dropBombPrefab->IsGuided() && !(HasLockedTarget() && InReleaseEnvelope(*Unit()->LockedTarget()))) return 0;
  Drop(true);
  return 1;
}

void BombHolder::Drop(bool extraLateCollision) {
  if (!ready) return;
  // Unloading comes first, so another call before the reload ends stops at the check above and
  // cannot start a second reload.
  SetLoaded(false);
  StartDetachedTask(Reload());

  // Velocity and carrier speed are read once and go unchanged to both the bomb and the event. They
  // are the same two values that DropForReplay takes.
  const Vec3 velocity = ReleaseVelocity();
  const float carried = CarrierVelocity().Length();
  DropInternal(velocity, carried, extraLateCollision);
  if (const auto carrier = Unit()) carrier->CountShots(1);
  MunitionEvents::Get().bombDropped(*this, velocity, carried);
}

Ref<DropBomb> BombHolder::DropForReplay(Vec3 velocity, float parentSpeed) {
  return DropInternal(velocity, parentSpeed, true);
}

/// A task, since only the holder that fires next is enabled.
Task<> BombHolder::Reload() {
  co_await RealSeconds(cooldown);
  SetLoaded(true);
}

void BombHolder::SetLoaded(bool loaded) {
  ready = loaded;
  if (model) model->SetActive(loaded);
}

/// Where the holder is in the latest physics step, which the drawn aircraft trails.
Pose BombHolder::ReleasePose(const IUnit& unit) const {
  const auto body = unit.rigidbody;
  if (!body) return Node().GetPose();
  // The offset is measured between the two drawn poses, then applied to the physics pose. If the
  // aircraft is drawn at x = 100 with the holder at 103 and the body is already at 102, the bomb
  // leaves from 105.
  const Pose onAircraft = body->Node().GetPose().Inverse() * Node().GetPose();
  return Pose{body->BodyPosition(), body->BodyRotation()} * onAircraft;
}

Ref<DropBomb> BombHolder::DropInternal(Vec3 velocity, float parentSpeed, bool extraLateCollision) {
  const auto unit = Unit();
  if (!unit || !dropBombPrefab) return {};
  const Pose pose = ReleasePose(*unit);
  const auto bomb = Instantiate(dropBombPrefab, pose.position, pose.rotation.Normalized(), Stage::Root());
  // Owner, team, health and velocity are all set before OnDropped and the bombSpawned event, so
  // neither meets a half-prepared bomb.
  bomb->SetParentUnit(parent);
  bomb->team = unit->team;
  bomb->currentHp = unit->IsPlayerUnit() ? bomb->playerMaxHp : bomb->maxHp;
  if (extraLateCollision) bomb->SetExtraLateCollision();
  bomb->rigidbody->SetInterpolate(true);
  bomb->rigidbody->SetVelocity(velocity);
  // Added to the prefab's own speed: a carrier at 200 m/s gives 100 m/s more.
  if (bomb->moveForward) bomb->moveForward->speed += parentSpeed * INHERITED_SPEED_SHARE;
  // The point is fixed at release from the target's place at that moment; without a lock both
  // fields keep what the prefab gave them.
  if (bomb->guidanceType == BombGuidanceType::GPSGuided && unit->HasLockedTarget()) {
    bomb->gpsTarget = unit->LockedTarget();
    bomb->gpsTargetPosition = bomb->gpsTarget->Position();
  }
  bomb->OnDropped();

  if (unit->IsPlayerUnit() && CameraRig::Instance) CameraRig::Instance->RegisterPlayerLaunchedBomb(bomb);
  MunitionEvents::Get().bombSpawned(*bomb, dropBombPrefab->Node());
  return bomb;
}

}  // namespace velkor
