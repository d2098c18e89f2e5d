/*
 * Carries a unit through its death, from credit and kill feed to effects and the game-over check.
 * Dead runs the steps in a fixed order, and DeadByProjectile wraps it, leaving the projectile in
 * _killingProjectile so that the range records can tell a gun kill from others. Scores go to the
 * unit that KillCreditUnit names, while team, distance and feed name are taken from the killer
 * itself. Other systems hear of the death through MatchEvents.
 */
#include "game/core/match_events.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/settings/game_settings.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/missiles/guided_missile.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/player.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

constexpr float DEATH_SHAKE = 0.3f;

// A multiplayer name wins over whatever fallback the caller offers.
std::string NameInFeed(const IUnit& unit, std::string_view otherwise) {
  return unit.mpPlayerName.empty() ? std::string(otherwise) : unit.mpPlayerName;
}

/// The profile's name; "Player" until one is chosen.
std::string CallSign() {
  const std::string& name = GameSettings::Instance().profilePlayerName;
  return name.empty() ? "Player" : name;
}

/// Also while the player is away, steering one of its missiles.
bool IsPlayers(const IUnit& killer) {
  const auto current = Player::CurrentUnit();
  return current && (current == &killer || current->LaunchingUnit() == &killer);
}

bool IsDart(const Projectile& projectile) {
  // The round index is checked against the ammo's list first, so a projectile without ammo or with
  // an index outside the list simply counts as no dart.
  if (!projectile.ammo || projectile.roundIndex < 0 || projectile.roundIndex >= std::ssize(projectile.ammo->rounds))
    return false;
  return projectile.ammo->rounds[projectile.roundIndex].kind == AmmoKind::APFSDS;
}

// Missiles still on the launcher are units with sensors of their own, so switching off the
// carrier's sensor does not reach them.
void SilenceLoadedMissiles(const ArgumentedWeaponSystem& weapons) {
  for (const auto weapon : weapons.weaponSystems) {
    const auto holder = weapon.As<GuidedMissileHolder>();
    if (!holder || !holder->missileLauncher) continue;
    for (const auto missile : holder->missileLauncher->missiles) {
      const Ref<IUnit> unit = missile ? missile->guidedMissileForIUnit : nullptr;
      if (unit && unit->sensor) unit->sensor->SetEnabled(false);
    }
  }
}

}  // namespace

// Follows one step only: the operator's own operator is not looked up. A null killer comes back as
// null, but a call with `this` always yields a unit, which is why CountShots and CountHit use the
// result unchecked.
Ref<IUnit> IUnit::KillCreditUnit(Ref<IUnit> killer) {
  return killer && killer->OperatorUnit() ? killer->OperatorUnit() : killer;
}

void IUnit::CountShots(int rounds) { KillCreditUnit(this)->shootCount += rounds; }
void IUnit::CountHit() { ++KillCreditUnit(this)->hitCount; }

// The projectile is held only while Dead runs. Clearing it afterwards keeps a later death by other
// means from being recorded as a gun kill.
void IUnit::DeadByProjectile(Ref<Projectile> projectile, Ref<IUnit> killer, Vec3 firePosition) {
  _killingProjectile = projectile;
  Dead(killer, false, firePosition);
  _killingProjectile = {};
}

// The score is raised before the feed and unitDied go out, so listeners already see the new
// counts. SetAlive(false) comes before the game-over check, which thus finds this unit dead. With
// doNotDestroyAndNoKillFeed the kill is still credited, but AnnounceDeath is skipped, and with it
// the range records.
void IUnit::Dead(Ref<IUnit> killer, bool doNotDestroyAndNoKillFeed, Vec3 firePosition) {
  if (IsReplaying()) return;  // a replay says who dies
  killedBy = killer;
  SilenceSensors();
  CreditKill(killer);
  if (!doNotDestroyAndNoKillFeed) AnnounceDeath(killer);
  MatchEvents::Get().unitDied(*this, killer);
  if (!noOnDeadEffect) SpawnDeathEffects(firePosition);
  if (missileTarget) missileTarget->SetActive(false);
  if (Player::Instance) Player::Instance->TryStopTrackingAfterKill(*this);
  SetAlive(false);
  // The callback is moved out before it runs, so it fires once, and it may set a new onDeadOnce
  // without that being wiped.
  if (const auto callback = std::exchange(onDeadOnce, {})) callback();
  if (Stage::Instance) Stage::Instance->CheckIfGameOver2();
}

void IUnit::SilenceSensors() {
  if (sensor) sensor->SetEnabled(false);
  if (!seatSystem) return;
  for (const auto seat : seatSystem->vehicleSeats) {
    if (seat && seat->argumentedWeaponSystem) SilenceLoadedMissiles(*seat->argumentedWeaponSystem);
  }
}

// A death without a killer, or by the same team, earns nothing; that covers a unit that killed
// itself.
void IUnit::CreditKill(Ref<IUnit> killer) const {
  if (!killer || killer->team == team) return;
  IUnit& credited = *KillCreditUnit(killer);
  ++credited.killCount;
  if (IsAircraft(GetUnitType())) ++credited.airKillCount;
  if (IsSurface(GetUnitType())) ++credited.groundKillCount;
}

void IUnit::CreditBlastKill(Ref<IUnit> killer) const {
  if (killer && killer->team != team) ++KillCreditUnit(killer)->killCountUsingBombOrMissile;
}

// Without a killer the notice keeps its default distance, killer name and delivery flag, and is
// still announced.
void IUnit::AnnounceDeath(Ref<IUnit> killer) const {
  KillNotice notice{.targetName = NameInFeed(*this, unitName), .relay = mpPlayerName.empty()};
  if (killer) {
    const bool byPlayer = IsPlayers(*killer);
    notice.distance = Distance(Position(), killer->Position());
    notice.killerName = NameInFeed(*killer, byPlayer ? CallSign() : killer->unitName);
    // The gift event arms the player with presents only, and each truck that one lands on has been served.
    notice.delivery = byPlayer && Velkor::CurrentMode() == GamePlayMode::ChristmasGiftDelivery;
    if (byPlayer && killer->team != team) RecordPlayerKill(*KillCreditUnit(killer), notice.distance);
  }
  MatchEvents::Get().killAnnounced(notice);
}

// Expects a kill already known to be the player's and against another team. Each record only
// grows: after a kill at 2500, one at 1800 changes nothing. Without a killing projectile only the
// overall range is touched.
void IUnit::RecordPlayerKill(IUnit& credited, float distance) const {
  credited.longestKillRange = Max(credited.longestKillRange, distance);
  if (!_killingProjectile) return;
  credited.longestGunKillRange = Max(credited.longestGunKillRange, distance);
  if (GetUnitType() == UnitType::Heli && IsDart(*_killingProjectile)) ++credited.tankGunHeliKillCount;
}

void IUnit::SpawnDeathEffects(Vec3 firePosition) {
  const auto pools = MyPoolManager::Instance;
  if (!pools) return;
  const auto [burning, blast] = DeathEffects();
  if (burning) {
    // A zero firePosition means that none was given, and the fire then starts at the unit's own
    // position.
    MyPoolManager::Spawn(pools->aircraftOnFireEffects.GetRandom(), firePosition == Vec3{} ? Position() : firePosition,
                         {}, Node());
  }
  if (blast) {
    MyPoolManager::Spawn(pools->aircraftOnExplosionEffects.GetRandom(), Position());
    MatchEvents::Get().explosionFelt(Position(), DEATH_SHAKE);
  }
}

}  // namespace velkor
