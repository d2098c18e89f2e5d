/*
 * Moves a soldier, works out the point his rounds fly to, and takes him through hits, death and
 * replay. Each update steers him, turns him to his aim, works the trigger and passes on a shot, in
 * that order. For the player, aiming and the shot move to the camera's own event whenever the view
 * was placed in the frame before. Both ways meet in _aimWorldPoint, which the AI sets from outside
 * and the player's camera sets here. Death and replay share StandDown, which takes him out of the
 * hands of player and AI.
 */
#include "game/units/infantry/character_kel.h"

#include "engine/camera/camera_brain.h"
#include "engine/character/character.h"
#include "engine/character/figure.h"
#include "engine/character/ragdoll.h"
#include "engine/character/shooter.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/ai/ground/soldier_ai.h"
#include "game/core/match_events.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/crew_control.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/stage/stage.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/units/infantry/soldier_weapon.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/explosive.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/guns/turret.h"

namespace velkor {
namespace {

const RegisterTypes<CharacterKel> registered;

constexpr float RESTING_AIM_DISTANCE = 100;  // metres
constexpr float GROUND_SEARCH_RISE = 500;    // metres
constexpr float CHEST_HEIGHT = 1.1f;         // metres, standing
constexpr float DEATH_SHOVE = 1.8f;          // m/s

// May be null, so callers test it before they steer or aim by it.
Ref<Camera> PlayerCamera() { return CameraRig::Instance ? CameraRig::Instance->mainCamera : Camera::Main(); }

}  // namespace

void CharacterKel::Describe(Fields& fields) {
  IUnit::Describe(fields);
  VELKOR_FIELDS(fields, weapon, loadout, sprintMultiplier, crouchStandLevel, fireAimDistance, faceTurnSpeed, soldierAI,
                inputHandler, fireTurret, aws, weaponSeat, bodyColliders);
}

void CharacterKel::Awake() {
  _body = Node().GetOrAddComponent<Character>();
  _figure = Node().GetOrAddComponent<Figure>();
  _ragdoll = Node().GetOrAddComponent<Ragdoll>();
  _shooter = Node().GetOrAddComponent<Shooter>();
  IUnit::Awake();
  // These points are kept in world space and must move with the origin. Left behind, the aim and
  // the move order would be off by the whole shift, and a replayed soldier would seem to have
  // leapt.
  Listen(FloatingOrigin::Shifted(), [this](Vec3 delta) {
    _aimWorldPoint += delta;
    _replayPrevPos += delta;
    if (_aiMoveTarget) *_aiMoveTarget += delta;
  });
  Listen(CameraBrain::Updated(), &CharacterKel::OnViewPlaced);
}

void CharacterKel::OnEnable() {
  _body->StopMoving();
  // Until somebody aims him he looks straight ahead, instead of at whatever point was left from
  // before.
  _aimWorldPoint = Position() + Forward() * RESTING_AIM_DISTANCE;
}

void CharacterKel::Start() {
  IUnit::Start();
  noOnDeadEffect = true;
  // He may be in the list already, and must not be entered twice.
  if (Stage::Instance && !std::ranges::count(Stage::Instance->groundUnits, Ref<IUnit>(*this)))
    Stage::Instance->AddUnit(*this);
  if (loadout.empty() && weapon) loadout = {weapon};
}

void CharacterKel::OnDisable() { moveInput = {}; }

void CharacterKel::OnDestroy() {
  IUnit::OnDestroy();
  Destroy(_droppedWeaponModel);
}

Figure& CharacterKel::GetFigure() const { return *_figure; }

// Sinks with his stance: 1.1 m above his position when standing, 0.66 m at a stand level of 0.6.
Vec3 CharacterKel::AimPoint() const { return Position() + Vec3::UP * (CHEST_HEIGHT * _body->StandLevel()); }

void CharacterKel::Update() {
  if (IsReplaying()) return FollowReplayMotion();
  // Comes before the check for life, because a dead soldier's drone has to be brought down too.
  WatchDrone();
  if (!IsAlive()) return;

  if (_isAIControlled) {
    FollowMoveOrder();
  } else if (const auto camera = PlayerCamera()) {
    SteerByCamera(camera->Node());
  }
  if (_aiming) FaceAim();
  // Needs a weapon fully drawn and time that runs; in a pause, a held trigger does nothing.
  if (_firing && _isEquipped && !_equipBusy && Time::Delta() > 0) HoldTrigger();
  // The player's shot waits for OnViewPlaced if the view is expected later in this frame. Should
  // it fail to come, the shot is not lost: RelayShot still finds it new in the next update.
  if (_isAIControlled || !ViewComesAfter()) RelayShot();
}

/// He has moved and his rifle has been shouldered by now, and the picture will show this view. Aimed and fired in his
/// update, his rounds would go where the view was a frame ago: at a few frames a second, well beside the crosshair.
void CharacterKel::OnViewPlaced(CameraBrain& brain) {
  const auto camera = PlayerCamera();
  // Every camera brain raises this event, but only the one on the player's camera may aim him.
  if (IsReplaying() || !IsAlive() || _isAIControlled || !camera || &camera->Node() != &brain.Node()) return;
  _viewPlacedFrame = Time::FrameCount();
  TakeAim(brain.Node());
  RelayShot();
}

// With the view last placed in frame 99, this is true in frame 100, and Update leaves the aim to
// the event. If frame 100 then brings no view, it is false in frame 101 and Update aims by itself.
bool CharacterKel::ViewComesAfter() const { return _viewPlacedFrame == Time::FrameCount() - 1; }

/// A replay only places him; his legs follow from that. What is faster than anybody runs is a seek.
void CharacterKel::FollowReplayMotion() {
  constexpr float LEAST_DELTA = 0.0001f, LEAST_SPEED = 0.4f, MOST_SPEED = 20;
  // The old position is replaced even when the next line returns, so a move made while time stands
  // still is not taken for speed later. In a frame of 0.02 s, 0.05 m gives 2.5 m/s and he walks; 1
  // m gives 50 m/s and he stands.
  const Vec3 moved = (Position() - std::exchange(_replayPrevPos, Position())).Horizontal();
  if (Time::Delta() <= LEAST_DELTA) return;
  const Vec3 velocity = moved / Time::Delta();
  const bool walks = velocity.Length() > LEAST_SPEED && velocity.Length() < MOST_SPEED;
  _body->MoveToDirection(walks ? ClampLength(velocity, _body->linearSpeed) : Vec3{});
}

// A stick at (1, 1) is 45 degrees off and may sprint; (1, 0.9) is 48 degrees off and may not. A
// centred stick has no direction, hence the test of its length.
bool CharacterKel::SprintDirectionAllowed(Vec2 stick) {
  return stick.LengthSquared() >= 0.0001f && Angle(stick, Vec2{0, 1}) <= SPRINT_MAX_ANGLE;
}

void CharacterKel::SteerByCamera(const SceneObject& camera) {
  const bool sprints = _sprinting && SprintDirectionAllowed(moveInput);
  // Sprinting wins over crouching: at a linear speed of 4 he does 7.2 m/s in a sprint, crouched or
  // not, and 2.4 m/s crouched without one.
  const float speed = _body->linearSpeed * (sprints ? sprintMultiplier : _crouched ? CROUCH_SPEED_FACTOR : 1);
  const Vec3 right = camera.Right().Horizontal().Normalized(), forward = camera.Forward().Horizontal().Normalized();
  _body->MoveToDirection((right * moveInput.x + forward * moveInput.y) * speed);
  if (!ViewComesAfter()) TakeAim(camera);
  // A sprint takes the weapon off the aim, unless he fires while running. During a draw or a
  // holster the aim is left alone.
  if (_isEquipped && !_equipBusy && weapon->UsesFrameworkStance()) SetAiming(!sprints || _firing);
}

void CharacterKel::TakeAim(const SceneObject& camera) {
  currentTargetUnit = HasLockedTarget() ? LockedTarget() : nullptr;
  const float range =
      currentTargetUnit ? Distance(camera.Position(), currentTargetUnit->Position()) : CrosshairRange(camera);
  // A locked target gives only the distance. The point stays on the camera's line, so it lies
  // under the crosshair and not necessarily on the target.
  _aimWorldPoint = camera.Position() + camera.Forward() * range;
}

void CharacterKel::FollowMoveOrder() {
  if (!_aiMoveTarget) return;
  const Vec3 offset = (*_aiMoveTarget - Position()).Horizontal();
  // Only the horizontal distance counts, or a target above or below him might never be reached.
  // Arriving also clears the order.
  if (offset.Length() <= _aiStopDistance) return StopMoving();
  _body->MoveToDirection(AroundWalls(offset.Normalized()) * (_body->linearSpeed * _aiInputScale));
}

/// How far the camera's line runs to the first thing under the crosshair that lies beyond him, himself and triggers
/// aside. His rounds fly to that point: aimed at a fixed point far behind, they would pass beside a man who stands
/// under the crosshair.
float CharacterKel::CrosshairRange(const SceneObject& camera) const {
  RayHit hits[8];
  const float nearest = Distance(camera.Position(), Position());
  const auto found =
      Physics::RaycastAll({camera.Position(), camera.Forward()}, fireAimDistance, hits, {.triggers = Triggers::Ignore});
  // With the camera 3 m behind him, a hit at 1 m is skipped and one at 40 m gives a range of 40.
  // The first match is taken as the nearest, so the hits must come in order of distance.
  const auto first = std::ranges::find_if(
      found, [&](const RayHit& hit) { return hit.distance > nearest && IUnit::Of(*hit.collider) != this; });
  return first == found.end() ? fireAimDistance : first->distance;
}

/// No map says the way round, so he keeps to a wall that stands in his way until the way ahead is free. He follows it
/// to the side that lies nearer his heading, and keeps to that side for as long as the wall is there.
Vec3 CharacterKel::AroundWalls(Vec3 heading) {
  constexpr float LOOK_AHEAD = 1.2f, PROBE_HEIGHT = 0.6f, PROBE_RADIUS = 0.25f;  // metres; clear of a kerb
  constexpr float STEEPEST_FLOOR_UP = 0.5f;                                      // of a wall's normal
  RayHit hits[4];
  const QueryFilter filter{~TerrainSurface::MASK, Triggers::Ignore};
  const auto found =
      Physics::SphereCastAll({Position() + Vec3::UP * PROBE_HEIGHT, heading}, PROBE_RADIUS, LOOK_AHEAD, hits, filter);
  const auto wall = std::ranges::find_if(found, [this](const RayHit& hit) {
    // The normal's height is the cosine of the slope, so only surfaces steeper than 60 degrees are
    // walls; gentler ramps and flat undersides are not.
    return std::abs(hit.normal.y) < STEEPEST_FLOOR_UP && IUnit::Of(*hit.collider) != this;
  });
  if (wall == found.end()) {
    _wallSide = 0;
    return heading;
  }
  const Vec3 along = Cross(Vec3::UP, wall->normal.Horizontal().Normalized());
  // For a wall with normal (0, 0, -1), along is (-1, 0, 0). A heading of (0.6, 0, 0.8) gives -0.6,
  // so the side is -1 and he goes towards +x. Head-on gives 0 and side 1.
  if (_wallSide == 0) _wallSide = Dot(along, heading) >= 0 ? 1 : -1;
  return along * static_cast<float>(_wallSide);
}

void CharacterKel::FaceAim() {
  const Vec3 offset = (_aimWorldPoint - Position()).Horizontal();
  // Within 0.1 m the direction means little, so he keeps his facing. At an input scale of 0.5 the
  // AI turns him at 360 degrees a second instead of 720.
  if (offset.LengthSquared() > 0.01f)
    _body->TurnTowards(offset, faceTurnSpeed * Time::Delta() * (_isAIControlled ? _aiInputScale : 1));
}

void CharacterKel::OnDriverChanged(SeatUser user) {
  if (!IsAlive()) return;
  SetAIControlled(user == SeatUser::AI);
  if (user == SeatUser::Player) EquipWeapon();
}

// Player input and AI are switched against each other, so that only one of them gives him orders.
void CharacterKel::SetAIControlled(bool ai) {
  _isAIControlled = ai;
  if (inputHandler) inputHandler->SetEnabled(!ai);
  if (soldierAI) soldierAI->SetEnabled(ai);
}

void CharacterKel::Jump() { _body->Jump(); }

void CharacterKel::ToggleCrouch() {
  _crouched = !_crouched;
  _body->SetStandLevel(_crouched ? crouchStandLevel : 1);
}

void CharacterKel::MoveTo(Vec3 target, float stopDistance) {
  _aiMoveTarget = target;
  _aiStopDistance = stopDistance;
}

void CharacterKel::StopMoving() {
  // Without this, FollowMoveOrder would set him walking again in the next update.
  _aiMoveTarget.reset();
  _wallSide = 0;
  _body->StopMoving();
}

void CharacterKel::SnapToGround() { _body->SetPosition(TerrainSurface::PointBelow(Position(), GROUND_SEARCH_RISE)); }

void CharacterKel::SetFacingMotionDirection() { _body->facing = Character::Facing::MotionDirection; }

void CharacterKel::SetFacingObjectDirection() { _body->facing = Character::Facing::ObjectDirection; }

/// True if that has killed him.
bool CharacterKel::LoseHp(float damage) {
  currentHp -= damage;
  // Hits on a body still lower currentHp, but the test for life keeps them from reporting a second
  // death.
  return currentHp <= 0 && IsAlive();
}

void CharacterKel::ApplyProjectileHit(Projectile& projectile, Vec3, Ref<Collider>) {
  if (IsReplaying() || projectile.Shooter() == this) return;
  projectile.CountHit(*this);
  if (LoseHp(projectile.damage)) DeadByProjectile(projectile, projectile.Shooter(), {});
}

void CharacterKel::OnTriggerEnter(Collider& other) {
  const auto explosive = other.GetComponent<Explosive>();
  // The blast counts only if the explosive grants the claim; a refused one costs him nothing.
  const bool hurt = explosive && explosive->Claim(*this);
  if (hurt) explosive->CountBlastHit(*this);
  if (hurt && LoseHp(static_cast<float>(explosive->damage))) {
    const auto killer = explosive->Shooter();
    Dead(killer);
    CreditBlastKill(killer);
  }
  if (const auto projectile = PassingRound(other)) ApplyProjectileHit(*projectile, other.Position(), other);
}

void CharacterKel::Dead(Ref<IUnit> killer, bool doNotDestroyAndNoKillFeed, Vec3 firePosition) {
  IUnit::Dead(killer, doNotDestroyAndNoKillFeed, firePosition);
  StandDown();
  // He falls away from his killer, or backwards if there is none. Collapse flattens the direction,
  // so a shot from above does not press him into the ground.
  Collapse(killer ? Position() - killer->Position() : -Forward());
}

void CharacterKel::Collapse(Vec3 direction) {
  _ragdoll->StartRagdoll(direction.Horizontal().Normalized() * DEATH_SHOVE);
  DropWeaponModel();
}

void CharacterKel::PrepareForReplayPlayback() {
  _ragdoll->StartRecover();
  ReattachWeaponModel();
  StandDown();
  // The first replayed step is measured from here, not from where he stood long before.
  _replayPrevPos = Position();
}

void CharacterKel::StandDown() {
  // Switching off input and AI would not release a trigger already pulled or drop a standing
  // order, so both are undone here as well.
  LowerWeapon();
  if (soldierAI) soldierAI->SetEnabled(false);
  if (inputHandler) inputHandler->SetEnabled(false);
  StopMoving();
}

}  // namespace velkor
