// The two cameras that leave the seat's view and come back to it: the bomb camera and the fly-by camera.

#include "engine/camera/virtual_camera.h"
#include "engine/scene/clock.h"
#include "game/core/match_events.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/camera/flyby_cam_controller.h"
#include "game/hud/camera/munition_timeline.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/weapon_system.h"

namespace velkor {
namespace {

using enum GameCameraType;

constexpr float BOMB_CAM_AUTO_RETURN_DELAY = 3;  ///< seconds

bool Lists(const std::vector<Ref<IUnit>>& units, Ref<IUnit> unit) {
  return std::ranges::find(units, unit) != units.end();
}
// Gives -1 for an empty list, so callers make sure that a bomb is listed before they pass this on
// to ShowBomb.
int LastIndex(const std::vector<Ref<IUnit>>& units) { return static_cast<int>(units.size()) - 1; }

}  // namespace

// A null weapon counts as dead. One that is not a DropBomb is judged by IsTargetable alone; for a
// bomb in a replay the timeline decides, not its isExploded flag.
bool CameraManager::BombIsDeadOrExploded(Ref<IUnit> weapon) {
  if (!weapon || !weapon->IsTargetable()) return true;
  const auto bomb = weapon.As<DropBomb>();
  return bomb && (IsReplaying() ? !MunitionTimeline::Get().IsInFlight(*bomb) : bomb->isExploded);
}

void CameraManager::PruneDeadBombs() {
  std::erase_if(activePlayerBombs, BombIsDeadOrExploded);
  std::erase_if(_bombCam.stickyExcluded, BombIsDeadOrExploded);
  if (BombIsDeadOrExploded(lastPlayerLaunchedBomb)) lastPlayerLaunchedBomb = {};
}

bool CameraManager::HasActivePlayerBomb() {
  PruneDeadBombs();
  return !activePlayerBombs.empty();
}

// While the bomb view is up, a new bomb only joins the list, where ToggleBombCam can reach it.
void CameraManager::RegisterPlayerLaunchedBomb(Ref<IUnit> weapon, bool affectsSticky) {
  if (!weapon) return;
  PruneDeadBombs();
  if (!Lists(activePlayerBombs, weapon)) activePlayerBombs.push_back(weapon);
  if (!affectsSticky) _bombCam.stickyExcluded.push_back(weapon);
  if (currentGameCameraType == BOMB_CAM) return;  // the one that is shown is watched to its end

  lastPlayerLaunchedBomb = weapon;
  if (affectsSticky && _bombCam.sticky) ShowBomb(LastIndex(activePlayerBombs));
}

// With no bomb left this only turns sticky off. If the shown bomb has died, it jumps to the last
// one listed; a lone bomb already in view stays as it is.
void CameraManager::ToggleBombCam() {
  onBombCamAsked();
  if (!HasActivePlayerBomb()) {
    _bombCam.sticky = false;
  } else if (currentGameCameraType != BOMB_CAM || !lastPlayerLaunchedBomb) {
    ShowBomb(LastIndex(activePlayerBombs));
  } else if (activePlayerBombs.size() > 1) {
    const auto shown = std::ranges::find(activePlayerBombs, lastPlayerLaunchedBomb) - activePlayerBombs.begin();
    // Wraps round: with three bombs, index 2 leads to (2 + 1) % 3 = 0.
    ShowBomb(static_cast<int>((shown + 1) % std::ssize(activePlayerBombs)));
  }
}

void CameraManager::ShowBomb(int index) {
  // Hopping from bomb to bomb keeps the view that was left first, so that ExitBombCam can still
  // return to it.
  if (!_bombCam.previousType && currentGameCameraType != BOMB_CAM) {
    _bombCam.previousType = currentGameCameraType;
    _bombCam.previousUnit = selectedUnit;
  }
  // Set before the switch, because MountOf takes the camera's mount from it.
  lastPlayerLaunchedBomb = activePlayerBombs[index];
  // Noted now, since PruneDeadBombs takes a dead bomb off the excluded list before the auto-return
  // asks.
  _bombCam.targetExcluded = Lists(_bombCam.stickyExcluded, lastPlayerLaunchedBomb);
  _bombCam.targetDeathTime.reset();
  SetCameraByType(BOMB_CAM);
}

void CameraManager::ExitBombCam() {
  if (currentGameCameraType != BOMB_CAM) return;
  ResetBombCamStickyState();
  // Taken out before the switch, in which LeaveType clears it. If another unit has been selected
  // meanwhile, the old view is dropped for the seat's own.
  const auto previous = std::exchange(_bombCam.previousType, {});
  ReturnTo(_bombCam.previousUnit == selectedUnit ? previous : std::nullopt);
}

void CameraManager::ResetBombCamStickyState() {
  _bombCam.sticky = false;
  _bombCam.targetDeathTime.reset();
}

void CameraManager::UpdateBombCamAutoReturn() {
  if (currentGameCameraType != BOMB_CAM) return _bombCam.targetDeathTime.reset();
  if (lastPlayerLaunchedBomb && MunitionTimeline::Get().IsBeforeLaunchOf(*lastPlayerLaunchedBomb)) return ExitBombCam();
  // A death time still set means that the camera has let go of its bomb, so the view is entered
  // again to attach it.
  if (!BombIsDeadOrExploded(lastPlayerLaunchedBomb)) {
    // A replay has been wound back to its flight.
    if (std::exchange(_bombCam.targetDeathTime, {})) SetCameraByType(BOMB_CAM);
    return;
  }

  if (!_bombCam.targetDeathTime) {
    // Stay on the spot, even if the pool hands that object out again.
    _bombCam.targetDeathTime = Time::Now();
    if (_current) _current->follow = {};
    // Null counts as dead, so the wait goes on without the reference. A replay keeps it, to find
    // the bomb again when wound back.
    if (!IsReplaying()) lastPlayerLaunchedBomb = {};
  }
  // A bomb lost at 40 s holds the picture until 43 s; then another live bomb is shown, or the view
  // returns.
  if (Time::Now() - *_bombCam.targetDeathTime < BOMB_CAM_AUTO_RETURN_DELAY) return;
  if (HasActivePlayerBomb()) return ShowBomb(LastIndex(activePlayerBombs));

  // Worked out before ExitBombCam, which clears sticky. A bomb that was not excluded leaves it on,
  // so the next such launch opens the view by itself.
  const bool sticky = _bombCam.sticky || !_bombCam.targetExcluded;
  ExitBombCam();
  _bombCam.sticky = sticky;
}

void CameraManager::RefreshReplayBombCamPool() {
  if (Velkor::CurrentState() != GameState::Replay) return;
  activePlayerBombs.clear();
  _bombCam.stickyExcluded.clear();
  if (!selectedUnit) return;
  for (const Ref<DropBomb> bomb : DropBomb::Active()) {
    if (!BombIsDeadOrExploded(bomb) && OwningUnit(bomb->ParentUnit()) == selectedUnit)
      activePlayerBombs.push_back(bomb);
  }
}

void CameraManager::ToggleFlybyCam() {
  onFlybyCamAsked();
  if (currentGameCameraType != FLYBY_CAM) {
    // May be BOMB_CAM: LeaveType then keeps that camera's own way back, so both can be left in
    // turn.
    _preFlybyCameraType = currentGameCameraType;
    SetCameraByType(FLYBY_CAM);
  } else if (flybyCamController) {
    flybyCamController->RepositionNow();
  }
}

void CameraManager::ExitFlybyCam() {
  if (currentGameCameraType == FLYBY_CAM) ReturnTo(std::exchange(_preFlybyCameraType, {}));
}

bool CameraManager::ExitPassingCamera() {
  // Read once, as leaving the bomb view may lead back to the fly-by, which must not be left in the
  // same call.
  const GameCameraType type = currentGameCameraType;
  if (type == BOMB_CAM) ExitBombCam();
  if (type == FLYBY_CAM) ExitFlybyCam();
  return type == BOMB_CAM || type == FLYBY_CAM;
}

// Without a seat nothing changes. A missing type, NOTHING or the type already shown would not lead
// out of the view, so the seat chooses instead.
void CameraManager::ReturnTo(std::optional<GameCameraType> type) {
  if (!selectedSeat) return;
  if (type && type != NOTHING && type != currentGameCameraType) return SetCameraByType(*type);
  SetCamera(selectedSeat);
}

}  // namespace velkor
