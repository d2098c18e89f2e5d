/*
 * Sets up game tests, from a bare arena with single units to the whole game in a match. StartMatch
 * boots the game itself when none is running, whereas spawning a unit needs a scene that already
 * holds the spawner. Waits have time limits, and the loading ones fail the test when they run out.
 */
#include "tests/game/support/test_game.h"

#include "engine/scene/scene.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/stage/stage.h"
#include "game/damage/tank_damage_model.h"
#include "game/hud/camera/camera_types.h"
#include "game/input/player_input_manager.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

constexpr float LOAD_SECONDS = 10;

}  // namespace

void TestGame::OpenArena() { Scenes::Load("scenes/arena"); }

Ref<IUnit> TestGame::SpawnAnyUnit(std::string_view id, const Pose& pose, Team team, SeatUser crew) {
  const auto prefab = GameAssetCatalog::GetUnitPrefab(id);
  if (!prefab) throw std::runtime_error(fmt::format("no unit is named \"{}\"", id));
  const auto unit = SpawnManager::Instance->SpawnUnit(prefab, pose.position, pose.rotation, {}, crew == SeatUser::AI);
  unit->team = team;
  SpawnManager::MountDefaultCIWS(*unit);
  if (crew == SeatUser::Player) {
    unit->seatSystem->EnterFirstDriVehicleSeat(SeatUser::Player);
    // The previous unit stays in the world, so a test can launch one drone after another and still
    // look at the earlier one.
    Player::Instance->SetUnit(unit, /*deletePrevious=*/false);
  }
  return unit;
}

void TestGame::Boot() {
  Scenes::Load("scenes/boot");
  ASSERT_TRUE(RunUntil([] { return Velkor::Instance && Velkor::Instance->IsLoaded(); }, LOAD_SECONDS));
}

bool TestGame::LaunchDrone() {
  const bool flying = RunUntil(
      [] {
        PlayerInputManager::SetFire(true);
        return IsDrone(*PlayerUnit());
      },
      10);
  // The trigger is released whether or not the drone took off, so that it does not stay pulled for
  // what follows.
  PlayerInputManager::SetFire(false);
  return flying;
}

void TestGame::StartMatch(const MatchRequest& request) {
  if (!Velkor::Instance) Boot();
  request.Start();
  ASSERT_TRUE(RunUntil([] { return !Velkor::Instance->IsInTransition(); }, LOAD_SECONDS));
}

void TestGame::MakeLasting(IUnit& unit) {
  DestroyImmediate(unit.GetComponent<TankDamageModel>());
  unit.maxHp = unit.currentHp = 1e5f;
}

Ref<IUnit> TestGame::PlayerUnit() { return Player::CurrentUnit(); }

Ref<IUnit> TestGame::NearestEnemy() {
  const Ref<IUnit> player = PlayerUnit();
  if (!player || !Stage::Instance) return {};
  Ref<IUnit> nearest;
  // No unit counts as infinitely far, so the first living enemy is taken at once; of two at equal
  // range the earlier in the list stays.
  const auto range = [&](Ref<IUnit> unit) { return unit ? Distance(unit->Position(), player->Position()) : INF; };
  for (const auto unit : Stage::Instance->AllUnits()) {
    if (unit && unit->IsAlive() && unit->team != player->team && range(unit) < range(nearest)) nearest = unit;
  }
  return nearest;
}

}  // namespace velkor
