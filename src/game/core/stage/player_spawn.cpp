#include "game/core/stage/player_spawn.h"

#include "engine/base/log.h"
#include "engine/physics/rigidbody.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/stage/mission_script.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/stage/stage.h"
#include "game/core/stage/stage_environment.h"
#include "game/core/velkor.h"
#include "game/loadout/vehicle_lineup.h"
#include "game/loadout/weapon_loadout.h"
#include "game/progress/item.h"
#include "game/units/air/aircraft_kel.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

/// Equips the lineup's first slot that `fits`, unless the equipped one does.
bool EquipSlotThatFits(VehicleLineup& lineup, const auto& fits) {
  for (int slot = 0; slot < lineup.SlotCount() && !fits(lineup.GetEquippedVehicle()); ++slot) {
    if (fits(lineup.GetSlot(slot))) lineup.EquipSlot(slot);
  }
  return fits(lineup.GetEquippedVehicle());
}

SpawnedPlayer InstantiateFor(GamePlayMode mode, UnitType unitType) {
  SpawnManager& spawner = *SpawnManager::Instance;
  const bool chosenFromOutside = std::exchange(Velkor::Instance->keepEquippedVehicle, false);
  if (mode == GamePlayMode::ChristmasGiftDelivery) return {spawner.InstantiateEventB2Spirit()};
  if (mode == GamePlayMode::T72AprilsFool) return {spawner.InstantiateEventT72Heli()};
  if (mode == GamePlayMode::Freeroam || unitType == UnitType::Character) {
    return {spawner.InstantiateEquippedUnitIfErrorGetFallbackUnit(UnitType::Character)};
  }

  const auto lineup = VehicleLineup::Instance;
  // A vehicle asked for from outside is kept only if it is of the mode's kind. One of another kind (a jet for a tank
  // battle) leaves the choice to the mode, as its menu would make it.
  const Ref<Item> asked = lineup && chosenFromOutside ? lineup->GetEquippedVehicle() : nullptr;
  const bool keepAsked = asked && asked->unitType == unitType;
  const std::vector<std::string>& suited = spawner.VehiclesFor(mode);
  if (!suited.empty() && !keepAsked) {
    const auto unit = spawner.InstantiateSuitedVehicle(suited);
    const Ref<Item> equipped = lineup ? lineup->GetEquippedVehicle() : nullptr;
    const bool fromLineup = unit && equipped && std::ranges::count(suited, equipped->ItemId()) > 0;
    return {unit, fromLineup ? std::string(equipped->ItemId()) : ""};
  }
  // A vehicle of the mode's type that another mode keeps to itself (the gunship in an air battle) is passed over for
  // another slot, or failing that for a vehicle lent for the match. One of the kind asked for from outside is taken as
  // it is, even where the mode has vehicles of its own.
  const auto fits = [&](Ref<Item> item) {
    if (!item || item->unitType != unitType) return false;
    const GamePlayMode keeper = spawner.ModeKeeping(item->ItemId());
    return keepAsked ? keeper == GamePlayMode::None || keeper == mode : spawner.Suits(item->ItemId(), mode);
  };
  if (lineup && unitType != UnitType::Undefined && !EquipSlotThatFits(*lineup, fits)) {
    // A ship lent for the match carries the turret chosen for the equipped slot, or failing that its own.
    const auto unit = spawner.InstantiateEquippedOrFallbackFor(unitType, mode);
    if (unit && !SpawnManager::SpawnCIWSAndAttatch(*unit, lineup->GetCIWS(lineup->EquippedSlotIndex()))) {
      SpawnManager::MountDefaultCIWS(*unit);
    }
    return {unit};
  }
  const Ref<Item> equipped = lineup ? lineup->GetEquippedVehicle() : nullptr;
  return {spawner.InstantiateVehicleFromLineupOrFallback(unitType), std::string(equipped ? equipped->ItemId() : "")};
}

void StartInMidAir(IUnit& aircraft) {
  const Vec3 point = StageEnvironment::GetMidAirStrikeSpawnPointAbsolute();
  aircraft.PlaceAt(FloatingOrigin::ToScene(point), Quat::LookRotation(-point.Horizontal()));
  aircraft.rigidbody->SetVelocity(aircraft.Forward() * aircraft.rigidbody->Velocity().Length());
}

void SeatCrew(IUnit& unit, GamePlayMode mode) {
  const UnitType type = unit.GetUnitType();
  if (!unit.seatSystem || type == UnitType::Undefined) return;
  SeatSystem& seats = *unit.seatSystem;
  const SeatUser player = Velkor::IsOnAutopilot() ? SeatUser::AI : SeatUser::Player;
  // In a gunship the player works the guns, and the AI flies the orbit around them.
  const bool gunship = mode == GamePlayMode::AC130_Operation && unit.GetAC130();
  if (!gunship && (IsAirborne(type) || type == UnitType::Character)) {
    seats.EnterFirstDriVehicleSeat(player);
    if (unit.GetAC130()) seats.EnterFirstGunnerVehicleSeat(SeatUser::AI);
  } else if (!gunship && mode == GamePlayMode::TankBattle) {
    seats.EnterFirstDriVehicleSeat(player);
    seats.EnterFirstGunnerVehicleSeat(SeatUser::AI);
  } else {
    seats.EnterFirstGunnerVehicleSeat(player);
    seats.EnterFirstDriVehicleSeat(SeatUser::AI);
  }
}

bool ScriptChoseLoadout() {
  const auto converter = MissionScript::Instance;
  return Stage::Instance->HasMission() && converter && converter->HasExplicitPlayerLoadout();
}

LoadoutRole RoleAgainstEnemiesOf(const IUnit& player) {
  bool air = false;
  bool surface = false;
  for (const auto unit : Stage::Instance->AllUnits()) {
    if (unit && unit->team != player.team) (IsSurface(unit->GetUnitType()) ? surface : air) = true;
  }
  return air == surface ? LoadoutRole::Multirole : air ? LoadoutRole::AirToAir : LoadoutRole::AirToGround;
}

}  // namespace

SpawnedPlayer SpawnPlayer(GamePlayMode mode, UnitType unitType) {
  const SpawnedPlayer spawned = InstantiateFor(mode, unitType);
  if (!spawned.unit) throw std::runtime_error("there is no unit for the player");
  IUnit& unit = *spawned.unit;
  SpawnManager::Instance->SetUnitPositionAndRotationToPlayers(unit);
  Log::Info("{}", SpawnManager::DescribePlacement(unit));

  const auto aircraft = spawned.unit.As<AircraftKel>();
  const bool placedByMode = mode == GamePlayMode::ChristmasGiftDelivery || mode == GamePlayMode::CustomMission;
  if (aircraft && aircraft->arcadeStartAtMidAltitude && !placedByMode) StartInMidAir(unit);

  SeatCrew(unit, mode);
  Player::Instance->SetUnit(unit, /*deletePrevious=*/true);
  return spawned;
}

void ApplyAutoLoadoutRole(Ref<IUnit> lineupUnit, std::string_view lineupVehicleId) {
  const Ref<IUnit> unit = Player::CurrentUnit();
  if (!unit || ScriptChoseLoadout()) return;
  // The gift-delivery event hands its aircraft with the presents that it was built with.
  if (Velkor::Instance && Velkor::Instance->gamePlayMode == GamePlayMode::ChristmasGiftDelivery) return;
  WeaponLoadout::TryApplyRole(*unit, unit == lineupUnit ? lineupVehicleId : "", RoleAgainstEnemiesOf(*unit));
}

}  // namespace velkor
