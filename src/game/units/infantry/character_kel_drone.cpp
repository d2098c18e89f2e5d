#include "engine/scene/clock.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/crew_control.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/stage/stage.h"
#include "game/units/infantry/character_kel.h"
#include "game/units/rotor/drone_flight_assist.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

constexpr float LAUNCH_DISTANCE = 2.5f;  // metres ahead of him
constexpr float LAUNCH_HEIGHT = 1.8f;

}  // namespace

float CharacterKel::SecondsSinceSortie() const { return Time::Now() - _fpvSortieEndTime; }

/// A launch hands the player's seat and camera to the drone. Once the match is decided nothing may: the crew who take
/// the soldier over under the result hold the trigger as any crew would, and their drone would take the screen.
bool CharacterKel::DeployFPVDrone(Ref<SceneObject> dronePrefab, float cooldown) {
  const bool matchOver = Stage::Instance && Stage::Instance->isGameOver;
  if (_activeFPVDrone || SecondsSinceSortie() < cooldown || !IsAlive() || !IsPlayerUnit() || matchOver) return false;
  // The player's goes the way he looks, which his body need not face.
  const Vec3 toAim = _isAIControlled ? Vec3{} : (_aimWorldPoint - Position()).Horizontal();
  const Vec3 ahead = toAim.LengthSquared() > 0.01f ? toAim.Normalized() : Forward().Horizontal().Normalized();
  const Vec3 start = Position() + ahead * LAUNCH_DISTANCE + Vec3::UP * LAUNCH_HEIGHT;
  const auto drone =
      SpawnManager::Instance->SpawnUnit(dronePrefab, start, Quat::LookRotation(ahead), {}, /*setupAI=*/false);
  if (!drone) return false;

  LowerWeapon();
  moveInput = {};
  if (inputHandler) inputHandler->SetEnabled(false);

  drone->team = team;
  const auto seat = drone->seatSystem->EnterFirstDriVehicleSeat(SeatUser::Player);
  if (const auto assist = drone->GetComponent<DroneFlightAssist>()) {
    assist->operatorSoldier = *this;
    assist->kamikazeSortie = true;
  }
  drone->onDeadOnce = [soldier = Ref(*this)] {
    if (soldier) soldier->ReturnFromFPVDrone();
  };
  Player::Instance->currentUnit = _activeFPVDrone = drone;

  if (const auto cameras = CameraRig::Instance) {
    cameras->SetCamera(seat);
    cameras->SetCameraByType(GameCameraType::UNIT_FPS_POV);
  }
  return true;
}

void CharacterKel::WatchDrone() {
  if (_activeFPVDrone.WasDestroyed() || (_activeFPVDrone && !_activeFPVDrone->IsAlive())) return ReturnFromFPVDrone();
  if (_activeFPVDrone && !IsAlive()) _activeFPVDrone->Dead({});
}

void CharacterKel::ReturnFromFPVDrone() {
  const auto drone = std::exchange(_activeFPVDrone, {});
  _fpvSortieEndTime = Time::Now();
  if (drone && drone->seatSystem) drone->seatSystem->EnterFirstDriVehicleSeat(SeatUser::None);

  const auto player = Player::Instance;
  if (!player || (player->currentUnit && player->currentUnit != drone)) return;
  player->currentUnit = *this;
  if (!drone || drone->IsAlive()) return TakeControlsBack();
  if (const auto assist = drone->GetComponent<DroneFlightAssist>()) assist->NotifySignalLost();
  StartDetachedTask(TakeControlsBackOnceDrawn());
}

/// The display freezes on the drone's last picture, so that must be drawn first.
Task<> CharacterKel::TakeControlsBackOnceDrawn() {
  co_await EndOfFrame();
  TakeControlsBack();
}

void CharacterKel::TakeControlsBack() {
  if (CameraRig::Instance && seatSystem) CameraRig::Instance->SetCamera(seatSystem->GetFirstDriverSeat());
  if (inputHandler && IsAlive() && !_isAIControlled) inputHandler->SetEnabled(true);
}

}  // namespace velkor
