// The ways out of a match: to the result, to the menu, and into and out of a saved replay.

#include "engine/base/log.h"
#include "engine/base/scope_exit.h"
#include "game/core/match_events.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/unit.h"
#include "game/core/services/panels.h"
#include "game/core/services/saved_replays.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/stage/stage.h"
#include "game/core/stage/weather_time_manager.h"
#include "game/core/velkor.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

constexpr float RESULT_DELAY = 4;  // scaled seconds

}  // namespace

void Velkor::OnGameOver(bool playerWon, bool delay) {
  // The wait belongs to the stage, so that it cannot end a later match.
  Component& owner = stageObject ? static_cast<Component&>(*stageObject) : *this;
  owner.StartDetachedTask(RunGameOver(playerWon, delay));
}

Task<> Velkor::RunGameOver(bool playerWon, bool delay) {
  if (delay) co_await Seconds(isCinematicMode ? 2 * RESULT_DELAY : RESULT_DELAY);
  if (_gameState == GameState::Stage || _gameState == GameState::Pause) {
    SetPlayCount(PlayCount() + 1);
    SetGameState(GameState::Result);
    MatchEvents::Get().matchEnded(playerWon);
    Panels::Get().OpenPanel("Result");
  }
  if (CameraRig::Instance) CameraRig::Instance->FLIROff();
  if (Player::Instance) Player::Instance->OnGameOver();
}

void Velkor::ToMain() {
  if (_menuMapSwapInProgress) return;
  if (const auto unit = Player::CurrentUnit()) {
    Player::Instance->Node().SetParent({});
    unit->Node().SetActive(false);
  }
  if (CameraRig::Instance) CameraRig::Instance->ResetBombCamStickyState();
  MatchEvents::Get().returningToMenu();
  SetGameState(GameState::Main);
  if (IsBossRound()) {
    StartDetachedTask(ReturnFromBossRound());
  } else {
    ClearMatchFromMenu();
    Panels::Get().OpenPanel("Main");
  }
}

// The menu shows the chosen vehicle alone, as it does at start. What the match left in the world would otherwise stay
// there behind it: units that fight on, drones that fly at it, a target that a script set down on the very spot where
// it stands. They go with the match's stage; the menu's own stage, on which no match runs, keeps the map and the sky.
// A stage that has started had a match on it, whether a mode start began it or the spectator's restart did.
void Velkor::ClearMatchFromMenu() {
  MapLoader& loader = MapLoader::Get();
  const auto map = loader.CurrentMapConfig();
  if (!stageObject || !stageObject->HasStarted() || !map || !loader.IsLoaded()) return;
  const SkyState sky = WeatherTimeManager::CurrentSky();
  const ScopeExit restore([&, forced = loader.forceMapSceneName] {
    loader.forceMapSceneName = forced;
    WeatherTimeManager::RestoreSky(sky);
  });
  loader.forceMapSceneName = map->sceneName;  // the loaded one, so that the new stage has it at once
  LoadStage();
}

Task<> Velkor::ReturnFromBossRound() {
  DestroyStage();
  sessionPlayCount = 0;
  co_await RebuildMenuStage();
  Panels::Get().OpenPanel("Main");
}

Task<> Velkor::RebuildMenuStage() {
  _menuMapSwapInProgress = true;
  const ScopeExit finish([this] {
    _menuMapSwapInProgress = false;
    loadingScreen.HideLoadingScreen();
  });
  co_await loadingScreen.ShowLoadingScreen();
  co_await MapLoader::Get().ClearLoadedMap();
  LoadStage();
  co_await stageObject->mapLoadingTask;
}

void Velkor::StartReplayFileSession(std::string replayName) {
  if (_gameState == GameState::Main && !IsInTransition())
    StartDetachedTask(RunReplayFileSession(std::move(replayName)));
}

Task<> Velkor::RunReplayFileSession(std::string replayName) {
  const auto recordedOn = SavedReplays::Get().Open(replayName);
  if (!recordedOn) co_return Log::Warning("[ReplaySave] No save data for: {}", replayName);

  _replayFileSessionStarting = true;
  const ScopeExit finish([this] {
    MapLoader::Get().forceMapSceneName.clear();
    _replayFileSessionStarting = false;
    loadingScreen.HideLoadingScreen();
  });
  co_await loadingScreen.ShowLoadingScreen();
  SpawnManager::Instance->ClearPreview();
  MapLoader::Get().forceMapSceneName = recordedOn->mapSceneName;
  co_await MapLoader::Get().ClearLoadedMap();
  if (const auto prefab = FindStagePrefabByName(recordedOn->stagePrefabName)) {
    DestroyStage();
    CreateStage(prefab);
  } else {
    LoadStage();
  }
  co_await stageObject->mapLoadingTask;

  if (SavedReplays::Get().Play()) {
    co_await WeatherTimeManager::CaptureStartReflectionAsync();  // its weather is there from the first frame
    Panels::Get().OpenPanel("Replay");
  } else {
    RestoreMainAfterReplayFileSession();
  }
}

void Velkor::RestoreMainAfterReplayFileSession() {
  if (!_menuMapSwapInProgress) StartDetachedTask(ReturnFromReplayFile());
}

Task<> Velkor::ReturnFromReplayFile() {
  co_await RebuildMenuStage();
  SpawnManager::Instance->RefreshPreview();
}

}  // namespace velkor
