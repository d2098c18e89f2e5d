/*
 * Waits briefly after the scene starts, then finds a vehicle, seats the player, makes that unit
 * the player's current one and moves the game state, panel and camera into play. The order
 * matters: the camera takes its seat from the player's current unit, so the unit has to be handed
 * over first. Singletons that are absent are skipped, while a vehicle that cannot be found ends
 * the setup with an error.
 */
#include "game/devtools/probes/test_scene_setup.h"

#include "engine/base/log.h"
#include "engine/scene/register.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/stage/stage_ui.h"
#include "game/menus/navigation/ui_state_manager.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<TestSceneSetup> registered;

constexpr float SETUP_DELAY = 0.1f;  // seconds, for the scene's units to start

}  // namespace

void TestSceneSetup::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, testUnit, testSeat, enterAsGunner, startWithAI, reduceInputOnZoom);
}

void TestSceneSetup::Awake() { velkor = GetComponent<Velkor>(); }

void TestSceneSetup::Start() {
  if (!velkor || !velkor->isTest) return SetEnabled(false);
  StartTask(SetupSoon());
}

Task<> TestSceneSetup::SetupSoon() {
  co_await Seconds(SETUP_DELAY);
  SetupTestScene();
}

void TestSceneSetup::SetupTestScene() {
  if (velkor && velkor->myPoolManager) velkor->myPoolManager->SetActive(true);

  Ref<IUnit> unit;
  if (testSeat) {
    // A seat wins over a unit when both are set; its vehicle is the one found above it in the
    // scene tree.
    unit = testSeat->Node().GetComponentInParent<IUnit>();
  } else if (testUnit) {
    unit = testUnit->GetComponent<IUnit>();
  }
  if (!unit) return Log::Error("[TestSceneSetup] No test unit or seat assigned!");

  if (testSeat) {
    testSeat->EnterSeat(SeatUser::Player);
  } else if (unit->seatSystem && enterAsGunner) {
    unit->seatSystem->EnterFirstGunnerVehicleSeat(SeatUser::Player);
    // Reached only when the player enters as gunner; with a test seat, or with the player driving,
    // startWithAI has no effect.
    if (startWithAI) unit->seatSystem->EnterFirstDriVehicleSeat(SeatUser::AI);
  } else if (unit->seatSystem) {
    unit->seatSystem->EnterFirstDriVehicleSeat(SeatUser::Player);
  }
  if (Player::Instance) Player::Instance->SetUnit(unit, false);
  if (velkor) velkor->SetGameState(GameState::Stage);
  if (UIStateManager::Instance) UIStateManager::Instance->OpenPanel("Stage");

  if (const auto cameras = CameraManager::Instance) {
    cameras->reduceInputOnZoom = reduceInputOnZoom;
    const auto current = Player::CurrentUnit();
    if (current && current->seatSystem) cameras->SetCamera(current->seatSystem->GetAnySeat());
  }
  if (StageUI::Instance) StageUI::Instance->SetEnabled(true);
  Log::Info("[TestSceneSetup] Test scene ready with unit: {}", unit->Node().Name());
}

}  // namespace velkor
