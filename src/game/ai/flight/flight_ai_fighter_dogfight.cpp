// How a `FlightAIFighter` fights another aircraft: pursuit, the four defences, and getting clear to start again.

#include "engine/base/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "game/ai/flight/flight_ai_controller.h"
#include "game/ai/flight/flight_ai_fighter.h"
#include "game/ai/flight/maneuver_path.h"
#include "game/ai/flight/pursuit.h"
#include "game/core/runtime/floating_origin.h"
#include "game/units/air/aircraft_config.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/sensors/sensor_hit.h"

namespace velkor {
namespace {

// Distances are metres, times seconds and angles degrees. A "dot" is the cosine of an angle off a nose.
constexpr float AHEAD_DOT = 0.3f;
constexpr float BEHIND_DOT = -0.3f;
constexpr float ENEMY_AIMS_AT_US_DOT = 0.85f;

constexpr float COMBAT_CEILING = 15000;
constexpr float MIN_AGL = 200;
constexpr float AIM_FLOOR = 800;       // absolute; below it,
constexpr float AIM_FLOOR_DROP = 200;  // the aim is never more than this below the fighter

constexpr float GUN_RANGE = 2000;
constexpr float GUN_ANGLE = 3;
constexpr float BURST_MIN = 0.5f, BURST_MAX = 1.5f;
constexpr float BURST_PAUSE_MIN = 0.3f, BURST_PAUSE_MAX = 0.8f;
// A jet's nose swings through less than 30 degrees a second in a fight; a burst looks for friends in a cone as wide as
// it could swing through at twice that.
constexpr float MISSILE_MIN_RANGE = 1000;
constexpr float MISSILE_CONE = 12;

constexpr float LAG_DEFENDER_TURN_RATE = 10;  // degrees a second
constexpr float LAG_MIN_RANGE = 300;
constexpr float LAG_PULL_THROUGH_ANGLE = 20;  // from the nose to the lead, within gun range
constexpr float LAG_DEFENDER_DOT = 0;  // of the enemy's nose on it: below, the enemy has turned its back, and defends
constexpr float AGGRESSIVE_PURSUIT_DURATION = 3;
constexpr float AGGRESSIVE_PURSUIT_COOLDOWN = 4;

constexpr float YOYO_TTC_TRIGGER = 4;
constexpr float YOYO_CLOSING_MIN = 50;  // m/s
constexpr float YOYO_CLOSING_EXIT = 30;
constexpr float YOYO_MAX_DURATION = 2.5f;
constexpr float YOYO_MIN_RANGE = 400, YOYO_MAX_RANGE = 2500;
constexpr float YOYO_HEAD_ON_DOT = 0.5f;

constexpr float HEAD_ON_TTC = 1.5f;
// Nose to nose, the two chase each other's lead onto one line until the break, which turns them too little in its
// 1.5 s to pass clear. For a second before it, and within the least range of a missile, each aims above or below the
// other by this much: a gun's shot from nearer would not be worth the collision.
constexpr float MERGE_OFFSET_TIME = 2.5f;
constexpr float MERGE_OFFSET = 50;
constexpr float HEAD_ON_CLOSING_MIN = 10;  // m/s
constexpr float TOO_CLOSE_DISTANCE = 200;
constexpr float EXTEND_DISTANCE = 1200;
constexpr float EXTEND_TIME = 3;
constexpr float ENGAGE_TRAFFIC_LOOK_TIME = 1.5f;  // seconds ahead in which it gives way to others in the fight

// Two that cannot hurt each other would fight on for ever at full power, each turning as wide as its speed makes it:
// they circle kilometres apart, or meet nose to nose, part by kilometres and turn back to meet again. After this long
// without hurting its enemy, a jet pursues it at its corner speed, where its wing turns it the fastest, and its nose
// comes round onto the enemy.
constexpr float STALEMATE_TIME = 40;
constexpr float CORNER_SPEED_OVER_TAKEOFF = 3;  // the wing holds (speed / takeoffSpeed)² g: nine, the most any pulls
constexpr float CORNER_THROTTLE_GAIN = 0.05f;   // per m/s off the corner speed, from half power

constexpr float LOOSE_DEFENSE_DISTANCE = 1500;
constexpr float LOOSE_DEFENSE_COOLDOWN = 6;
constexpr int MAX_DEFENSES_IN_A_ROW = 2;
constexpr float FORCED_ENGAGE_DURATION = 10;
constexpr float BREAK_ANGLE = 45;
constexpr float JINK_TIME = 1.2f;
constexpr float NOTCH_STEER_DISTANCE = 600;
constexpr float NOTCH_DESCENT = 40;

float TimeLimitOf(DogfightDefenseType defense) {
  return defense == DogfightDefenseType::Cobra ? 40 : defense == DogfightDefenseType::Notch ? 20 : 3;
}

/// How squarely one unit points at another.
float NoseDot(const IUnit& unit, const IUnit& other) {
  return Dot(unit.Forward(), (other.Position() - unit.Position()).Normalized());
}

Motion MotionOf(const IUnit& unit) { return {unit.Position(), unit.Velocity(), unit.Forward()}; }

/// Level, and at a right angle to the line from the missile; zero without one.
Vec3 AcrossLineOf(Ref<MissileORVA> missile, Vec3 position) {
  return missile ? Cross(position - missile->Position(), Vec3::UP).Normalized() : Vec3{};
}

}  // namespace

bool FlightAIFighter::AboveCombatCeiling() const {
  return !_cobraActive && FloatingOrigin::AbsoluteY(Position().y) > COMBAT_CEILING;
}

// Ahead on the level, not along the nose: 800 m along a nose pitched up by more than some 37 degrees would rise by
// more than the 600 m it goes down, and keep a jet that is climbing out of the fight climbing.
bool FlightAIFighter::EnforceCombatCeiling() {
  if (!AboveCombatCeiling()) return false;
  Chase(Position() + LevelDirection(Forward()) * 800 + Vec3::DOWN * 600, 1);
  return true;
}

void FlightAIFighter::WatchForStalemate() {
  if (!HasLiveTarget()) return;
  if (_stalemate.enemy != target || target->currentHp < _stalemate.enemyHp) _stalemate = {target, Time::Now()};
  _stalemate.enemyHp = target->currentHp;
}

bool FlightAIFighter::Stalemated() const {
  return target && _stalemate.enemy == target && Time::Now() - _stalemate.since > STALEMATE_TIME;
}

float FlightAIFighter::PursuitThrottle() const {
  const auto& config = parent->aircraftConfig;
  if (!Stalemated() || !config || config->takeoffSpeed <= 0) return 1;
  const float cornerSpeed = CORNER_SPEED_OVER_TAKEOFF * config->takeoffSpeed;
  return Clamp01(0.5f + (cornerSpeed - parent->Velocity().Length()) * CORNER_THROTTLE_GAIN);
}

void FlightAIFighter::Engage() {
  if (!HasLiveTarget()) return Chase(Position() + Forward() * 500, 0.8f);
  const float closing = Dot(ToTarget().Normalized(), parent->Velocity() - target->Velocity());
  if (DefendIfThreatened() || ExtendIfTooClose(closing)) return;

  if (const Vec3 lastForward = std::exchange(_pursuit.lastEnemyForward, target->Forward());
      lastForward.LengthSquared() >= 1e-10f)
    _pursuit.enemyTurnRate = Angle(lastForward, target->Forward()) / Max(Time::Delta(), 0.001f);
  if (FlyYoYo(closing)) return EndAggressivePursuit();

  const Vec3 aim = KeptAboveGround(PursuitPoint());
  Chase(KeptAboveGround(PassingClear(aim, closing)), PursuitThrottle());
  // Others converge on the same merge; its own enemy it meets by the head-on break. It gives way only to those that
  // are close to passing too near, so as not to spoil its aim for each jet that flies in the same fight.
  KeepChasePointClear(target, ENGAGE_TRAFFIC_LOOK_TIME);
  SetGains(2, 2);
  if (_aggression.active) parent->throttleDelta = 1;
  ShootAt(aim);
}

// The one now the higher aims over its enemy, the other under it (of two at one height, the one to the east, then to
// the north, goes over), so each comes to the opposite answer. They pass some 45 m apart, where they passed 10 m.
Vec3 FlightAIFighter::PassingClear(Vec3 aim, float closing) const {
  const float distance = ToTarget().Length();
  const bool nosesOn = NoseDot(*parent, *target) > AHEAD_DOT && NoseDot(*target, *parent) > AHEAD_DOT;
  const bool near =
      distance < MISSILE_MIN_RANGE && closing > HEAD_ON_CLOSING_MIN && distance / closing < MERGE_OFFSET_TIME;
  if (!nosesOn || !near) return aim;
  const Vec3 own = Position(), other = target->Position();
  const bool over = own.y != other.y ? own.y > other.y : own.x != other.x ? own.x > other.x : own.z > other.z;
  return aim + Vec3::UP * (over ? MERGE_OFFSET : -MERGE_OFFSET);
}

bool FlightAIFighter::ShouldGoDefensive() const {
  return target && NoseDot(*parent, *target) <= BEHIND_DOT && ToTarget().Length() <= GUN_RANGE &&
         NoseDot(*target, *parent) > ENEMY_AIMS_AT_US_DOT;
}

bool FlightAIFighter::DefendIfThreatened() {
  if (Time::Now() < _defense.forcedEngageUntil) return false;
  const bool aimedAt = ShouldGoDefensive();
  const bool uneasy = NoseDot(*parent, *target) < AHEAD_DOT && ToTarget().Length() < LOOSE_DEFENSE_DISTANCE &&
                      Time::Now() - _defense.lastLooseTime > LOOSE_DEFENSE_COOLDOWN;
  if (!aimedAt && !uneasy) return false;
  if (!aimedAt) _defense.lastLooseTime = Time::Now();
  EnterDefensive(/*allowCobra=*/aimedAt);
  return true;
}

bool FlightAIFighter::ExtendIfTooClose(float closing) {
  const float distance = ToTarget().Length();
  const bool headOn =
      NoseDot(*parent, *target) > AHEAD_DOT && closing > HEAD_ON_CLOSING_MIN && distance / closing < HEAD_ON_TTC;
  const bool onItsTail = NoseDot(*target, *parent) < BEHIND_DOT;
  if (!headOn && (distance >= TOO_CLOSE_DISTANCE || onItsTail)) return false;
  EnterExtend(headOn, ToTarget());
  return true;
}

// Trades speed for height, so as not to overshoot.
bool FlightAIFighter::FlyYoYo(float closing) {
  auto& startTime = _pursuit.yoYoStartTime;
  if (!startTime) {
    const float distance = ToTarget().Length();
    if (NoseDot(*parent, *target) > AHEAD_DOT && NoseDot(*target, *parent) <= YOYO_HEAD_ON_DOT &&
        distance > YOYO_MIN_RANGE && distance < YOYO_MAX_RANGE && closing > YOYO_CLOSING_MIN &&
        distance / closing < YOYO_TTC_TRIGGER) {
      startTime = Time::Now();
    }
  } else if (closing < YOYO_CLOSING_EXIT || Time::Now() - *startTime >= YOYO_MAX_DURATION) {
    startTime.reset();
  }
  if (!startTime) return false;
  Chase(Position() + Forward() * 300 + Vec3::UP * 500, 0.7f);
  SetGains(2, 1);
  return true;
}

// Lagging keeps it from overshooting an enemy that turns away from it, and pulling through to the lead once that is
// near the nose takes the shot. An enemy that turns to meet it would only be passed again and again without one, as
// the nose lags behind it and the gun waits for the lead.
Vec3 FlightAIFighter::PursuitPoint() {
  const float distance = ToTarget().Length();
  const Vec3 lead = GunLeadPoint();
  const bool shotAtHand = distance < GUN_RANGE && Angle(Forward(), lead - Position()) < LAG_PULL_THROUGH_ANGLE;
  _pursuit.lagging = distance > LAG_MIN_RANGE && _pursuit.enemyTurnRate > LAG_DEFENDER_TURN_RATE &&
                     NoseDot(*target, *parent) < LAG_DEFENDER_DOT && !shotAtHand;
  _pursuit.lagging ? EndAggressivePursuit() : TickAggressivePursuit();
  const Vec3 point = _pursuit.lagging ? LagPoint(MotionOf(*target)) : lead;
  return point.WithY(Max(point.y, Min(FloatingOrigin::SceneY(AIM_FLOOR), Position().y - AIM_FLOOR_DROP)));
}

Vec3 FlightAIFighter::GunLeadPoint() const {
  return LeadPoint(MotionOf(*parent), MotionOf(*target), RoundsOf(turret.Get(), 0).speed);
}

void FlightAIFighter::GatherFriendsInReach(float seconds) {
  if (!turret) return _friendsInReach.Clear();
  _friendsInReach.GatherForNoseGun(*parent, *turret, seconds);
}

bool FlightAIFighter::FriendInLineOfFire() const { return turret && _friendsInReach.InNoseGunLine(*parent, *turret); }

Vec3 FlightAIFighter::KeptAboveGround(Vec3 point) const {
  return point.WithY(Max(point.y, flightAIController->groundBelowY.value_or(-INF) + MIN_AGL));
}

// The nose follows `aim`, which lags behind a turning enemy; the rounds must still go where the enemy will be, so the
// guns look at the lead and a burst waits until the nose is on it.
void FlightAIFighter::ShootAt(Vec3 aim) {
  const auto weapons = DriverWeapons();
  if (!weapons) return;
  const Vec3 lead = GunLeadPoint();
  weapons->aimingAt = lead;
  weapons->AllDefaultTurretLookAt(lead, false);

  const float now = Time::Now();
  const float distance = ToTarget().Length();
  if (distance >= MISSILE_MIN_RANGE && Angle(Forward(), aim - Position()) < MISSILE_CONE) TryFireGuidedMissile(target);
  if (distance < GUN_RANGE && Angle(Forward(), lead - Position()) < GUN_ANGLE && now >= _pursuit.nextBurstTime) {
    const float burst = Random().Range(BURST_MIN, BURST_MAX);
    _pursuit.burstUntil = now + burst;
    _pursuit.nextBurstTime = _pursuit.burstUntil + Random().Range(BURST_PAUSE_MIN, BURST_PAUSE_MAX);
    GatherFriendsInReach(burst);
  }
  // A wingman on the enemy's tail, or one that crosses the line, is let through before the trigger is pulled again.
  if (now >= _pursuit.burstUntil || !turret || doNotShoot || FriendInLineOfFire()) return;
  weapons->TryDefaultTurretsFire({}, false);
  _aggression.fired = true;
}

void FlightAIFighter::TickAggressivePursuit() {
  if (_aggression.active) {
    if (Time::Now() >= _aggression.until && _aggression.fired) return EndAggressivePursuit();
    parent->SetCobraMode(true);
  } else if (Time::Now() > _aggression.nextDrawTime) {
    _aggression.nextDrawTime = Time::Now() + AGGRESSIVE_PURSUIT_COOLDOWN;
    if (Random().Chance(0.5f)) BeginAggressivePursuit();
  }
}

void FlightAIFighter::BeginAggressivePursuit() {
  _aggression = {true, false, Time::Now() + AGGRESSIVE_PURSUIT_DURATION, _aggression.nextDrawTime};
  parent->SetCobraMode(true);
}

void FlightAIFighter::EndAggressivePursuit() {
  if (std::exchange(_aggression.active, false)) parent->SetCobraMode(false);
}

void FlightAIFighter::EnterDefensive(bool allowCobra) {
  EndAggressivePursuit();
  if (_defense.inARow >= MAX_DEFENSES_IN_A_ROW) {
    _defense.inARow = 0;
    _defense.forcedEngageUntil = Time::Now() + FORCED_ENGAGE_DURATION;
    state = FighterState::DogfightEngage;
    return;
  }
  ++_defense.inARow;

  constexpr DogfightDefenseType CHOICES[] = {DogfightDefenseType::Spiral, DogfightDefenseType::Jinking,
                                             DogfightDefenseType::Cobra};
  const bool cobra = allowCobra && parent->aircraftConfig && parent->aircraftConfig->aiCobraDefensive;
  DogfightDefenseType type = _defense.type;
  while (type == _defense.type) type = CHOICES[Random().RangeInt(0, cobra ? 3 : 2)];
  if (type == DogfightDefenseType::Cobra) return StartCobra();
  BeginDefense(type);
  if (type != DogfightDefenseType::Jinking) return;
  _defense.jinkTimer = 0;
  _defense.side = Random().Chance(0.5f) ? 1 : -1;
}

void FlightAIFighter::EnterMissileEvade() {
  BeginDefense(DogfightDefenseType::Notch);
  _defense.side = Sign(Dot(AcrossLineOf(ClosestInboundMissile(), Position()), Forward()));
}

void FlightAIFighter::BeginDefense(DogfightDefenseType type) {
  EndAggressivePursuit();
  _defense.type = type;
  _defense.startTime = Time::Now();
  state = FighterState::DogfightDefensive;
}

void FlightAIFighter::StartCobra() {
  BeginDefense(DogfightDefenseType::Cobra);
  _cobra.Start(parent);
  _cobraActive = true;
  flightAIController->SetEnabled(false);
}

void FlightAIFighter::EndCobra() {
  if (!std::exchange(_cobraActive, false)) return;
  parent->SetCobraMode(false);
  flightAIController->SetEnabled(true);
}

void FlightAIFighter::ExitDefensive() {
  EndCobra();
  state = FighterState::DogfightEngage;
  if (_defense.type != DogfightDefenseType::Cobra) return;
  BeginAggressivePursuit();
  _aggression.nextDrawTime = _aggression.until + AGGRESSIVE_PURSUIT_COOLDOWN;
}

void FlightAIFighter::Defend() {
  if (Time::Now() - _defense.startTime > TimeLimitOf(_defense.type)) return ExitDefensive();
  if (_defense.type == DogfightDefenseType::Notch) return MissileInbound() ? FlyNotch() : ExitDefensive();
  if (_defense.type == DogfightDefenseType::Cobra) {
    if (_cobraActive) _cobra.Execute();
    if (!_cobraActive || _cobra.Phase() == CobraPhase::Done) ExitDefensive();
    return;
  }
  if (!HasLiveTarget() || NoseDot(*parent, *target) > AHEAD_DOT) return ExitDefensive();
  if (_defense.type == DogfightDefenseType::Jinking) return Jink();
  Chase(Position() + TurnedAboutUp(LevelDirection(Forward()), BREAK_ANGLE) * 400 + Vec3::UP * 200, 1);
  flightAIController->attackPIDMultiplier = 2;
}

void FlightAIFighter::Jink() {
  _defense.jinkTimer -= Time::Delta();
  if (_defense.jinkTimer <= 0) {
    _defense.jinkTimer = JINK_TIME;
    _defense.side = -_defense.side;
  }
  Chase(Position() + TurnedAboutUp(LevelDirection(Forward()), _defense.side * BREAK_ANGLE) * 500 + Vec3::UP * 20, 1);
  SetGains(2, 2);
}

// Side-on to the missile and sinking, where a radar loses it among the ground's echoes.
void FlightAIFighter::FlyNotch() {
  const Vec3 across = AcrossLineOf(ClosestInboundMissile(), Position()) * _defense.side;
  const Vec3 direction = across == Vec3{} ? LevelDirection(Forward()) : across;
  Chase(KeptAboveGround(Position() + direction * NOTCH_STEER_DISTANCE + Vec3::DOWN * NOTCH_DESCENT), 1);
  SetGains(2, 2);
}

Ref<MissileORVA> FlightAIFighter::ClosestInboundMissile() const {
  if (!parent->sensorHit) return {};
  Ref<MissileORVA> closest;
  float closestDistance = INF;
  for (const auto missile : parent->sensorHit->noticedMissiles) {
    if (!missile || !missile->rigidBody) continue;
    const Vec3 way = Position() - missile->Position();
    if (Dot(way, missile->rigidBody->Velocity()) > 0 && way.Length() < closestDistance) {
      closest = missile;
      closestDistance = way.Length();
    }
  }
  return closest;
}

void FlightAIFighter::EnterExtend(bool breakSideways, Vec3 toEnemy) {
  EndCobra();
  EndAggressivePursuit();
  _defense.inARow = 0;
  state = FighterState::DogfightExtend;
  _extendStartTime = Time::Now();
  _extendBreakDirection.reset();
  if (!breakSideways) return;
  const Vec3 side = Cross(toEnemy.LengthSquared() < 0.01f ? Forward() : toEnemy, Vec3::UP).Normalized();
  _extendBreakDirection = side * Sign(Dot(side, Right()));  // both break to their right, and so apart
}

void FlightAIFighter::Extend() {
  const bool breaks = _extendBreakDirection.has_value();
  Chase(Position() + _extendBreakDirection.value_or(Forward()) * 600 + Vec3::UP * (breaks ? 200 : 50), 1);
  flightAIController->attackPIDMultiplier = breaks ? 3 : 1.5f;
  if (!HasLiveTarget() || ToTarget().Length() > EXTEND_DISTANCE || Time::Now() - _extendStartTime > EXTEND_TIME) {
    state = FighterState::DogfightEngage;
  } else if (ShouldGoDefensive()) {
    EnterDefensive();
  }
}

std::vector<Vec3> FlightAIFighter::PlannedEvasion() const {
  using namespace ManeuverPathGenerator;
  const float speed = parent->Velocity().Length();
  if (state == FighterState::DogfightExtend && _extendBreakDirection) {
    const bool right = Dot(*_extendBreakDirection, Right()) > 0;
    return GenerateBreakTurn(Position(), Forward(), speed, right).waypoints;
  }
  if (state != FighterState::DogfightDefensive || _cobraActive) return {};
  if (_defense.type == DogfightDefenseType::Spiral)
    return GenerateSpiral(Position(), Forward(), speed, /*climb=*/true, /*clockwise=*/true).waypoints;
  if (_defense.type == DogfightDefenseType::Jinking)
    return {GetJinkTarget(Position(), Forward(), speed, _defense.side > 0)};
  return {};
}

}  // namespace velkor
