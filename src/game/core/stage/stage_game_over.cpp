// When a match is over, and who has won it.

#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "game/core/match_events.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/services/online.h"
#include "game/core/stage/rewards.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/weapons/missiles/missile_wave_spawner.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

constexpr int HOUSEKEEPING_FRAMES = 600;
constexpr double SHORTEST_MATCH = 1.5;  // seconds
constexpr float SPECTATE_DELAY = 3;     // seconds
constexpr float SPECTATE_INTERVAL = 1;

bool IsLiving(Ref<IUnit> unit) { return unit && unit->IsAlive(); }

}  // namespace

// A unit that was launched by another gives way to its launcher; otherwise KillCreditUnit picks
// who is rewarded.
Ref<IUnit> Stage::RewardUnit() {
  const Ref<IUnit> unit = Player::CurrentUnit();
  return unit && unit->LaunchingUnit() ? unit->LaunchingUnit() : IUnit::KillCreditUnit(unit);
}

// Only records the outcome. CheckIfGameOver2 or Update acts on it later, and until the match is
// finished a later call replaces an earlier one.
void Stage::Decide(bool playerWon) {
  if (gameOverDone) return;  // the result must show the outcome that was paid for
  winFlag = playerWon;
  winConditionManual = true;
}

// Finishes within the call, without the SHORTEST_MATCH wait that Update keeps.
void Stage::GameOverManually(bool win) {
  if (gameOverDone) return;
  Decide(win);
  won = win;
  FinishMatch();
}

// The order settles ties: the player's death is looked at before a decided win, the timer or the
// enemies. A player with living teammates to watch falls through to those tests, so the match can
// still be won after death.
bool Stage::CheckIfGameOver2() {
  if (isGameOver) return true;
  if (CheckIfPlayerDead()) {
    // When the online match deals with the death, the stage leaves all its other conditions for a
    // later check.
    if (OnlineMatch::Get().HandlePlayerDeath()) return false;
    // The first check after a death tries to start spectating; later ones see the flag and only
    // ask whether a teammate is left. Without that, each check would start another Spectate task.
    if (spectating ? !AnyTeammateAlive() : !TryEnterSpectate()) return EndWith(false);
  }
  if (winConditionManual) return EndWith(winFlag);
  if (winCondition == WinConditionType::SurviveForTime && StageDuration() > winConditionSurviveTime)
    return EndWith(true);
  if (winCondition == WinConditionType::EliminateAllEnemies && CheckIfAllEnemiesDead()) return EndWith(true);
  return false;
}

bool Stage::EndWith(bool playerWon) {
  won = playerWon;
  StopClock();
  return isGameOver = true;
}

void Stage::StopClock() {
  // The first stop counts, so FinishMatch may call this again after EndWith without lengthening
  // the match.
  if (_startTime && !_endTime) _endTime = Time::NowPrecise();
}

bool Stage::CheckIfPlayerDead() const {
  const Ref<IUnit> player = Player::CurrentUnit();
  // A dead unit that is not in the stage's list does not count here. WaveSpawner keeps characters
  // out of that list and watches for their death itself.
  return player && !player->IsAlive() && std::ranges::count(AllUnits(), player) > 0;
}

int Stage::CountLivingEnemies() const {
  const Ref<IUnit> player = Player::CurrentUnit();
  // With no player there is no side to compare with. CheckIfAllEnemiesDead asks for the player
  // first, so that this 0 is not taken for a victory.
  if (!player) return 0;
  const auto isEnemy = [&](Ref<IUnit> unit) { return IsLiving(unit) && unit->team != player->team; };
  return static_cast<int>(std::ranges::count_if(AllUnits(), isEnemy));
}

bool Stage::CheckIfAllEnemiesDead() const {
  // A missile spawner that still has launches to make holds back the win, even when no enemy is
  // alive at the moment.
  const auto isLaunching = [](Ref<MissileWaveSpawner> spawner) { return spawner && !spawner->IsFinished(); };
  return Player::CurrentUnit() && CountLivingEnemies() == 0 && std::ranges::none_of(missileWaveSpawners, isLaunching);
}

Ref<IUnit> Stage::ClosestAliveTeammate() const {
  const Ref<IUnit> player = Player::CurrentUnit();
  if (!player) return {};
  // Nearness is measured from the camera, so the view jumps to whoever is closest to what is on
  // screen; the player's unit stands in when there is no camera.
  const Vec3 eye = Camera::Main() ? Camera::Main()->Position() : player->Position();
  Ref<IUnit> closest;
  for (const auto unit : AllUnits()) {
    if (!IsLiving(unit) || unit == player || unit->team != player->team) continue;
    if (!closest || DistanceSquared(unit->Position(), eye) < DistanceSquared(closest->Position(), eye)) closest = unit;
  }
  return closest;
}

bool Stage::TryEnterSpectate() {
  spectating = spectateOnDeath && AnyTeammateAlive();
  if (spectating) StartTask(Spectate());
  return spectating;
}

Task<> Stage::Spectate() {
  co_await Seconds(SPECTATE_DELAY);
  while (!isGameOver) {
    const auto cameras = CameraRig::Instance;
    // The view changes only when the watched unit is dead or missing. If no teammate has a seat
    // system to look from, the next round tries again.
    if (cameras && !IsLiving(cameras->selectedUnit)) {
      const Ref<IUnit> teammate = ClosestAliveTeammate();
      if (teammate && teammate->seatSystem) cameras->SetCamera(teammate->seatSystem->GetAnySeat());
    }
    co_await Seconds(SPECTATE_INTERVAL);
  }
}

void Stage::Update() {
  // Every death runs the check too; this catches what ends without one.
  if (HasStarted() && !IsReplaying() && Time::FrameCount() % HOUSEKEEPING_FRAMES == 0) {
    std::erase_if(bombs, [](Ref<IUnit> bomb) { return !bomb; });
    // The first housekeeping pass only counts; the outcome is checked from the second pass on.
    if (++_refreshCount >= 2) CheckIfGameOver2();
  }
  const GameState state = Velkor::CurrentState();
  if (!Velkor::Instance || (state != GameState::Stage && state != GameState::Pause)) return;
  // On the running clock: a match decided early has stopped its own, which would never reach the wait's end.
  const double sinceStart = _startTime ? Time::NowPrecise() - *_startTime : 0;
  // A match decided in its first 1.5 seconds is finished once they are over. Without a start time
  // the elapsed time stays 0, so nothing is finished here.
  if (gameOverDone || sinceStart <= SHORTEST_MATCH) return;
  if (forceQuitFlag || isGameOver || winConditionManual) FinishMatch();
}

void Stage::FinishMatch() {
  StopClock();
  // Set before the rewards and OnGameOver, so that Decide and GameOverManually change nothing from
  // here on.
  isGameOver = gameOverDone = true;
  const Reward granted = GrantRewards(Velkor::CurrentMode(), PlayerWon());
  reward = granted.gold;
  expReward = granted.exp;
  // A forced quit reports the recorded flag and skips the delay.
  if (Velkor::Instance) Velkor::Instance->OnGameOver(forceQuitFlag ? winFlag : PlayerWon(), /*delay=*/!forceQuitFlag);
}

}  // namespace velkor
