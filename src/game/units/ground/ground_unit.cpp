/*
 * Turns hits, blasts and roll-overs into damage and death, parks the unit when nobody drives it,
 * and swaps the turret in its close-in weapon slot. A strike is priced by the unit's
 * TankDamageModel, if it has one, LoseHp takes that off and reports a death, and Dead then settles
 * the wreck. Awake fills in the drive and hull colliders that Start and Update rely on. A swap
 * changes the gunner's weapon lists through TowerModule, the old turret leaving before the new one
 * joins.
 */
#include "game/units/ground/ground_unit.h"

#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/ai/ground/ground_unit_driving_ai.h"
#include "game/core/match_events.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/stage/stage.h"
#include "game/damage/tank_damage_model.h"
#include "game/units/ground/geared_vehicle_physics.h"
#include "game/units/ground/simple_vehicle_physics.h"
#include "game/units/ground/tower_module.h"
#include "game/units/ground/trailer_hitch.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/explosive.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/guns/turret.h"

namespace velkor {
namespace {

const RegisterTypes<GroundUnit> registered;

constexpr int WRECK_WHEEL_LAYER = 20;  // touches the ground
constexpr int LIVE_WHEEL_LAYER = 21;   // touches nothing

Ref<VehicleSeatGunner> GunnerSeat(const IUnit& unit) {
  return unit.seatSystem ? unit.seatSystem->GetFirstGunnerSeat() : nullptr;
}

Ref<ArgumentedWeaponSystem> GunnerWeapons(const IUnit& unit) {
  const auto seat = GunnerSeat(unit);
  return seat ? seat->argumentedWeaponSystem : nullptr;
}

std::vector<Ref<Collider>> HullColliders(const IUnit& unit) {
  auto colliders = unit.Node().GetComponentsInChildren<Collider>();
  std::erase_if(colliders, [&](Ref<Collider> collider) {
    return collider->IsTrigger() || collider->Node().Layer() != unit.Node().Layer() ||
           collider->Node().GetComponentInParent<Rigidbody>() != unit.rigidbody;
  });
  return colliders;
}

void SetLayers(const std::vector<Ref<Collider>>& colliders, int layer) {
  for (const auto collider : colliders) {
    if (collider) collider->Node().SetLayer(layer);
  }
}

}  // namespace

void GroundUnit::Describe(Fields& fields) {
  IUnit::Describe(fields);
  VELKOR_FIELDS(fields, isNavy, useCIWS, ciwsPosition, defaultCIWS, gearedVehicle, wreckWheelColliders, solidColliders);
}

Vec3 GroundUnit::AimPoint() const { return Node().TransformPoint(_aimLocalOffset); }

void GroundUnit::PlaceAt(Vec3 position, Quat rotation) {
  IUnit::PlaceAt(position, rotation);
  if (const auto hitch = GetComponent<TrailerHitch>()) hitch->SnapToTruck();
}

void GroundUnit::Awake() {
  IUnit::Awake();
  if (!gearedVehicle) gearedVehicle = GetComponent<GearedVehiclePhysics>();
  if (solidColliders.empty()) solidColliders = HullColliders(*this);
  _drivingAI = GetComponent<GroundUnitDrivingAI>();
}

void GroundUnit::Start() {
  IUnit::Start();
  FindAimPoint();
  // Without a drive of its own the unit stands where it is put; the simple drive moves the body by its velocity.
  if (!gearedVehicle && !GetComponent<SimpleVehiclePhysics>() && rigidbody) rigidbody->SetKinematic(true);
  if (const auto stage = Stage::Instance; stage && std::ranges::count(stage->groundUnits, Ref<IUnit>(this)) == 0) {
    stage->groundUnits.emplace_back(this);
  }
  const auto weapons = GunnerWeapons(*this);
  if (!useCIWS && weapons && !weapons->alwaysReadyTurrets.empty()) SetCIWS(weapons->alwaysReadyTurrets.front());
}

// Takes the centre of the box around the hull colliders and keeps it in the unit's own space, so
// that AimPoint follows the unit as it moves and turns. With no colliders the offset stays as it
// was.
void GroundUnit::FindAimPoint() {
  Bounds hull;
  for (const auto collider : solidColliders) {
    if (collider) hull.Include(collider->WorldBounds());
  }
  if (!hull.IsEmpty()) _aimLocalOffset = Node().InverseTransformPoint(hull.Center());
}

void GroundUnit::Update() {
  if (!gearedVehicle) return;
  // Up().y falls below 0 once the hull tilts past 90 degrees: at 80 it is about 0.17 and the unit
  // lives, at 100 about -0.17 and it dies. The flag is set before Dead, so code that runs during
  // the death already sees RolledOver() as true.
  if (IsAlive() && Up().y < 0 && !IsReplaying()) {
    _rolledOver = true;
    Dead({});
  }
  UpdateParkingBrake();
}

void GroundUnit::UpdateParkingBrake() {
  const Ref<VehicleSeatDriver> seat = seatSystem ? seatSystem->GetFirstDriverSeat() : nullptr;
  const bool playerDrives = seat && seat->CurrentUser() == SeatUser::Player;
  // The exchange stores the new state and returns the old, so the timer starts only on the frame
  // in which the player has left. It runs down from 10 with the handbrake at 0; after that the
  // brake goes to 1 unless the AI drives. While a player drives, the handbrake is not written
  // here.
  if (std::exchange(_wasDriverPlayer, playerDrives) && !playerDrives) _brakeGraceTimer = BRAKE_GRACE_PERIOD;
  if (!playerDrives) gearedVehicle->handbrakeInput = _brakeGraceTimer > 0 || IsAIDriving() ? 0 : 1;
  _brakeGraceTimer = Max(0, _brakeGraceTimer - Time::Delta());
}

bool GroundUnit::IsAIDriving() const { return _drivingAI && _drivingAI->IsDriving(); }

// Hit points also fall on a wreck, but the IsAlive test lets only a living unit die: 20 left less
// 20 gives 0 and true, a further hit on the wreck false.
bool GroundUnit::LoseHp(float damage) {
  currentHp -= damage;
  return currentHp <= 0 && IsAlive();
}

void GroundUnit::OnTriggerEnter(Collider& other) {
  if (IsReplaying()) return;
  if (const auto explosive = other.GetComponent<Explosive>()) TakeBlast(*explosive);
  if (const auto projectile = PassingRound(other)) TakePassingRound(*projectile);
}

// Only a model with a layout works out the blast; otherwise the explosive's flat damage counts.
// For a wreck LivingArmor gives none, so it takes the flat damage too, without dying again.
void GroundUnit::TakeBlast(Explosive& explosive) {
  if (!explosive.Claim(*this)) return;
  const auto killer = explosive.Shooter();
  if (isNetworkGhost) lastGhostAttacker = killer;
  const auto armor = LivingArmor();
  const float damage = armor && armor->HasLayout() ? armor->ResolveExplosion(explosive, killer, !isNetworkGhost)
                                                   : static_cast<float>(explosive.damage);
  if (damage > 0) explosive.CountBlastHit(*this);
  if (!LoseHp(damage)) return;
  Dead(killer);
  CreditBlastKill(killer);
}

// A unit whose armour has a layout, wreck or not, takes nothing from a passing round. For the
// others triggerHitUnits admits a round once, since a hull of several colliders can report the
// same round repeatedly.
void GroundUnit::TakePassingRound(Projectile& projectile) {
  if (const auto armor = GetComponent<TankDamageModel>(); armor && armor->HasLayout()) return;
  const auto killer = projectile.Shooter();
  if (killer == this || std::ranges::count(projectile.triggerHitUnits, Ref<IUnit>(this)) > 0) return;
  projectile.triggerHitUnits.emplace_back(this);
  if (LoseHp(projectile.damage)) DeadByProjectile(projectile, killer, {});
}

void GroundUnit::OnContactEnter(const Collision& collision) {
  const Ref<Projectile> projectile = collision.collider ? collision.collider->GetComponent<Projectile>() : nullptr;
  if (!projectile) return;
  const Vec3 point = collision.contacts.empty() ? Position() : collision.contacts.front().point;
  ApplyProjectileHit(*projectile, point, collision.ownCollider);
}

void GroundUnit::ApplyProjectileHit(Projectile& projectile, Vec3 hitPosition, Ref<Collider> collider) {
  const auto killer = projectile.Shooter();
  if (IsReplaying() || killer == this) return;
  const auto armor = LivingArmor();
  const float damage = armor
                           ? armor->ResolveKineticHit(projectile, hitPosition, projectile.lastHitNormal, collider, true)
                           : projectile.damage;
  // The outcome is read after ResolveKineticHit has dealt with this round. An armoured unit counts
  // a hit that was not stopped even if it cost no hit points; one without armour needs damage
  // above 0.
  if (armor ? !IsStopped(projectile.lastArmorOutcome) : damage > 0) projectile.CountHit(*this);
  if (LoseHp(damage)) DeadByProjectile(projectile, killer, hitPosition);
}

void GroundUnit::Dead(Ref<IUnit> killer, bool doNotDestroyAndNoKillFeed, Vec3 firePosition) {
  // The model goes first because DeathEffects reads its burnt and detonated flags for the look of
  // the death.
  if (const auto armor = GetComponent<TankDamageModel>()) armor->Dying();
  IUnit::Dead(killer, doNotDestroyAndNoKillFeed, firePosition);
  if (gearedVehicle) RestWreckOnWheels();
}

IUnit::DeathLook GroundUnit::DeathEffects() const {
  const auto armor = GetComponent<TankDamageModel>();
  return armor ? DeathLook{.burning = armor->burnt, .blast = armor->detonated} : DeathLook{};
}

Ref<TankDamageModel> GroundUnit::LivingArmor() const { return IsAlive() ? GetComponent<TankDamageModel>() : nullptr; }

void GroundUnit::RestWreckOnWheels() { SetLayers(wreckWheelColliders, WRECK_WHEEL_LAYER); }
void GroundUnit::ResetWreckWheels() { SetLayers(wreckWheelColliders, LIVE_WHEEL_LAYER); }

void GroundUnit::SetCIWS(Ref<Turret> turret) {
  const auto weapons = GunnerWeapons(*this);
  if (!weapons) return Log::Error("argumentedWeaponSystem is null");
  // A null turret is ignored rather than emptying the slot. The current one must stop here too, or
  // RemoveCIWS would destroy it before it is mounted again.
  if (!turret || turret == ciws) return;

  RemoveCIWS();
  ciws = turret;
  if (ciwsPosition) {
    SceneObject& mount = turret->Node();
    mount.SetParent(ciwsPosition, Keep::LocalPose);
    mount.SetLocalPosition({});
    mount.SetLocalRotation({});
    mount.SetLocalScale(Vec3::ONE);
  }
  Refresh();
  if (const auto module = TowerModule::Of(turret)) module->Join(*this, *weapons);
  if (weapons->parent) {
    weapons->ReinitWeaponSystems();
  } else {
    weapons->Init(GunnerSeat(*this));
  }
  if (const auto armor = GetComponent<TankDamageModel>()) armor->AttachSlotWeapon(turret);
  MatchEvents::Get().weaponsRemounted(*this);
}

// Needs a gunner's weapon system, which SetCIWS has checked. The module leaves before the turret
// is destroyed, as its lists say what to take out; the erase also covers a turret without a
// module.
void GroundUnit::RemoveCIWS() {
  if (!ciws) return;
  ArgumentedWeaponSystem& weapons = *GunnerWeapons(*this);
  if (const auto module = TowerModule::Of(ciws)) module->Leave(*this, weapons);
  std::erase(weapons.alwaysReadyTurrets, ciws);
  DestroyImmediate(ciws->Node());
}

}  // namespace velkor
