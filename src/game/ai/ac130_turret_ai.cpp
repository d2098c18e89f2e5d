/*
 * Aims a gunship's cannons at the closest living enemy within an arc off the left side and fires
 * the first cannon in timed bursts. `Start` takes the turrets from the first gunner seat, and each
 * `Update` refreshes the target, turns the turrets and then advances the burst. One timer serves
 * both burst and pause, and `_isFiring` tells which of them it measures.
 */
#include "game/ai/ac130_turret_ai.h"

#include <utility>

#include "engine/base/random.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"

namespace velkor {
namespace {
const RegisterTypes<AC130TurretAI> registered;

// Inside the firing arc: yaw is -90 and the depression atan(100 / 500), about 11 degrees.
constexpr Vec3 PARKING_POINT{-500, -100, 0};  // in the gunship's axes
}  // namespace

void AC130TurretAI::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, maxAngleDegree, openFireMin, openFireMax, cooldownMin, cooldownMax, randomYMin, randomYMax,
                targetRefreshFrameInterval, aiOnlyObject);
}

void AC130TurretAI::Validate() const {
  if (targetRefreshFrameInterval < 1) throw FieldError("targetRefreshFrameInterval", "must be at least 1");
}

// Works in the gunship's own axes, so the arc banks with it. A point at local (-100, -100, 0) has
// yaw -90 and depression 45, and passes.
bool AC130TurretAI::IsInFiringArc(Vec3 aimPoint) const {
  const Vec3 local = Rotation().Inverse() * (aimPoint - Position());
  const float yaw = Atan2Deg(local.x, local.z);
  const float depression = Atan2Deg(-local.y, local.XZ().Length());
  return yaw >= FIRE_MIN_YAW && yaw <= FIRE_MAX_YAW && depression >= FIRE_MIN_PITCH && depression <= FIRE_MAX_PITCH;
}

Ref<IUnit> AC130TurretAI::FindClosestEnemy() const {
  if (!Stage::Instance || !_unit) return {};
  Ref<IUnit> closest;
  float least = INF;
  for (const auto unit : Stage::Instance->AllUnits()) {
    if (!unit || unit->team == _unit->team || !unit->IsAlive() || !IsInFiringArc(unit->Position())) continue;
    if (const float distance = Distance(unit->Position(), Position()); distance < least) {
      least = distance;
      closest = unit;
    }
  }
  return closest;
}

void AC130TurretAI::OnEnable() {
  if (aiOnlyObject) aiOnlyObject->SetActive(true);
}

void AC130TurretAI::OnDisable() {
  if (aiOnlyObject) aiOnlyObject->SetActive(false);
}

// Without a unit or an armed gunner seat `_turrets` stays empty, and `Update` relies on that to
// return before it touches `_unit`.
void AC130TurretAI::Start() {
  _unit = GetComponent<IUnit>();
  const Ref<VehicleSeatGunner> seat = _unit && _unit->seatSystem ? _unit->seatSystem->GetFirstGunnerSeat() : nullptr;
  if (!seat || !seat->argumentedWeaponSystem) return;
  _turrets = seat->argumentedWeaponSystem->alwaysReadyTurrets;
  for (const auto turret : _turrets) {
    if (turret) turret->TurretLookAt(Position() + Rotation() * PARKING_POINT, false, /*forceImmediate=*/true);
  }
}

void AC130TurretAI::Update() {
  if (_turrets.empty() || !_unit->IsAlive()) return;
  // A lost target is replaced at once, without waiting for the interval.
  if (Time::FrameCount() % targetRefreshFrameInterval == 0 || !HasLiveTarget()) _target = FindClosestEnemy();
  if (!HasLiveTarget()) return;

  // Runs only while there is a live target, so a pause does not wear off without one.
  _timer -= Time::Delta();
  const Vec3 aimPoint = _target->Position() + Vec3::UP * _aimOffsetY;
  for (const auto turret : _turrets) {
    if (turret) turret->TurretLookAt(aimPoint, /*useLerp=*/true);
  }

  const bool inArc = IsInFiringArc(aimPoint);
  // A new target must spend the full time in the arc itself; it inherits none from the last one.
  if (std::exchange(_lastInArcTarget, _target) != _target) _inArcTime = 0;
  _inArcTime = inArc ? _inArcTime + Time::Delta() : 0;

  // A burst that ends here sets the timer to the pause, which the next line then sees.
  if (_isFiring) ContinueBurst(aimPoint, inArc);
  if (!_isFiring && _timer <= 0 && _inArcTime >= REQUIRED_IN_ARC_SECONDS) BeginBurst();
}

bool AC130TurretAI::HasLiveTarget() const { return _target && _target->IsAlive(); }

void AC130TurretAI::BeginBurst() {
  _isFiring = true;
  _aimOffsetY = Random().Range(randomYMin, randomYMax);
  _timer = Random().Range(openFireMin, openFireMax);
}

void AC130TurretAI::ContinueBurst(Vec3 aimPoint, bool inArc) {
  if (_timer <= 0) {
    _isFiring = false;
    _timer = Random().Range(cooldownMin, cooldownMax);
    return;
  }
  const auto cannon = _turrets.front();
  // The burst's time runs on while fire is held.
  if (!inArc || !cannon || holdFire) return;
  const Vec3 barrel = cannon->muzzle ? cannon->muzzle->Forward() : -cannon->Right();
  // Counted as every other gun's are, so that the gunship's hit rate is of the rounds that it fired.
  if (Angle(barrel, aimPoint - cannon->Muzzle().Position()) <= maxAngleDegree)
    _unit->CountShots(cannon->TryFire(aimPoint));
}

}  // namespace velkor
