// The way from a chosen play mode to a running match.

#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/base/scope_exit.h"
#include "engine/scene/clock.h"
#include "engine/scene/world.h"
#include "engine/ui/localization.h"
#include "game/core/match_events.h"
#include "game/core/play_modes.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/services/online.h"
#include "game/core/services/panels.h"
#include "game/core/settings/game_settings.h"
#include "game/core/stage/mission_script.h"
#include "game/core/stage/player_spawn.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/stage/stage.h"
#include "game/core/stage/stage_environment.h"
#include "game/core/velkor.h"
#include "game/loadout/vehicle_lineup.h"
#include "game/progress/item.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

constexpr float START_ZOOM_LEVEL = 1.5f;

// A list without a case of its own falls back to the general stages. StageList::None would end up
// there too, so EnterMode tests for it before it calls this.
const std::vector<Ref<Stage>>& StagesOf(const Velkor& game, StageList list) {
  switch (list) {
    case StageList::Waves: return game.waveStages;
    case StageList::MissileWaves: return game.missileWaveDefenseStages;
    case StageList::Christmas: return game.christmasEventStages;
    case StageList::Freeroam: return game.freeroamStages;
    default: return game.stages;
  }
}

/// Known once the stage has read the script.
UnitType CustomMissionUnitType() {
  // Without a script instance the custom mission is played as a ground unit.
  const auto converter = MissionScript::Instance;
  return converter ? UnitTypeOf(converter->GetParsedPlayerType()) : UnitType::Ground;
}

}  // namespace

void Velkor::ModeStart(GamePlayMode mode) {
  // A start requested during a transition is dropped, not queued.
  if (!IsInTransition()) StartDetachedTask(RunModeStart(mode));
}

void Velkor::GameQuickStart() {
  if (VehicleLineup::Instance) ModeStart(QuickStartMode(VehicleLineup::Instance->GetEquippedVehicle()));
}

GamePlayMode Velkor::QuickStartMode(Ref<Item> equippedVehicle) const {
  using enum GamePlayMode;
  // A vehicle that one mode keeps to itself plays that mode: Play with the gunship equipped flies the gunship.
  if (const auto spawner = SpawnManager::Instance; spawner && equippedVehicle) {
    // None means that no mode keeps this vehicle, and the choice then falls to its unit type.
    if (const GamePlayMode keeper = spawner->ModeKeeping(equippedVehicle->ItemId()); keeper != None) return keeper;
  }
  // The item may still be null here, since the test above only guards the lookup of a keeper.
  // Aircraft and helicopters get the same mode whether or not a boss round is next; ships and the
  // rest switch to their 1vs1 mode for it.
  switch (SpawnManager::GetUnitTypeByItem(equippedVehicle)) {
    case UnitType::Air:
    case UnitType::Heli: return Classic_Air2Ground;
    case UnitType::Navy: return IsNextRoundBoss() ? Classic_Navy2Air_1vs1 : Classic_Navy2Air_Easy;
    default: return IsNextRoundBoss() ? Classic_Ground2Air_1vs1 : Classic_Ground2Air_Easy;
  }
}

LoadoutRole Velkor::ExpectedLoadoutRole(GamePlayMode mode) { return RulesOf(mode).expectedLoadoutRole; }

Task<> Velkor::RunModeStart(GamePlayMode mode) {
  _stageLoadInProgress = true;
  // Carries the error text out of the handler, because the exception object is gone once the
  // handler ends.
  std::optional<std::string> failure;
  {
    // Runs when the inner block is left, by success or by exception, so the loading screen cannot
    // stay up and the progress flag cannot stay set after a failed start.
    const ScopeExit finish([this] {
      customMissionJS.clear();
      loadingScreen.HideLoadingScreen();
      _stageLoadInProgress = false;
    });
    try {
      co_await loadingScreen.ShowLoadingScreen();
      co_await ModeStartLoad(mode);
    } catch (const std::exception& error) {
      failure = error.what();
    }
  }
  // Stands outside the inner block on purpose: by now the loading screen is hidden and the flag
  // cleared, so the return to the main screen and its popup do not happen underneath them.
  if (failure) AbandonModeStart(*failure);
}

Task<> Velkor::ModeStartLoad(GamePlayMode mode) {
  // A failure further down ends in AbandonModeStart, which takes this count back.
  ++sessionPlayCount;
  MatchEvents::Get().modeStarting(mode);
  SpawnManager::Instance->ClearPreview();
  Analytics::Get().Report(Analytics::Progression::Start, "GameMode", EnumName(mode));
  if (CameraRig::Instance) CameraRig::Instance->targetZoomLevel = START_ZOOM_LEVEL;

  const UnitType unitType = EnterMode(mode);
  // EnterMode may have replaced the stage object, so the task to wait for is known only after it
  // returns. A mode without a stage list waits on the stage that is already there.
  co_await stageObject->mapLoadingTask;

  // The reset comes before the script's own positions, which it would otherwise wipe out.
  if (StageEnvironment::Instance) StageEnvironment::Instance->ResetPlayerStartPositions();
  if (mode == GamePlayMode::CustomMission && MissionScript::Instance) {
    MissionScript::Instance->ApplyPlayerStartPositions();
  }
  const SpawnedPlayer player = SpawnPlayer(mode, unitType);
  loadingScreen.SetLoadingProgress(LoadingScreen::LOADING_PLAYER_SPAWNED);
  co_await StartMatch(player.unit, player.lineupVehicleId);
}

UnitType Velkor::EnterMode(GamePlayMode mode) {
  const PlayModeRules rules = RulesOf(mode);
  SetGameState(GameState::Stage);
  gamePlayMode = mode;
  // A mode that leaves isNavy open keeps the value of the mode before it. A custom mission settles
  // it further down, from its unit type.
  isNavy = rules.isNavy.value_or(isNavy);
  if (rules.stageList != StageList::None) {
    // This task holds nothing of the last match: what that freed goes back before the next one is read into its place,
    // its unit types too. Those that the next match has as well are read again, rather than kept among what the last
    // match spread over the heap; the heap then does not grow from match to match.
    DestroyStage();
    World::ReturnFreeMemoryNow();
    LoadStage(PlayCount(), StagesOf(*this, rules.stageList));
    World::ReturnFreeMemoryAfterFrame();
  }

  GameSettings& settings = GameSettings::Instance();
  UnitType unitType = rules.playerUnitType;
  if (mode == GamePlayMode::CustomMission) {
    // Has to follow LoadStage, since the script's player type is not known earlier.
    unitType = CustomMissionUnitType();
    isNavy = unitType == UnitType::Navy;
  } else {
    unitType = HandedUnitType(mode);
  }
  // Stores the type that is really handed out: an air mode played with the helicopter setting is
  // remembered as Heli, not Air.
  settings.SetLastPlayedUnitType(unitType);
  return unitType;
}

UnitType Velkor::HandedUnitType(GamePlayMode mode) {
  const UnitType unitType = RulesOf(mode).playerUnitType;
  // Only the Air type is ever exchanged, and AC130_Operation keeps it whatever the setting says. A
  // ground or navy mode passes through unchanged.
  if (unitType == UnitType::Air && mode != GamePlayMode::AC130_Operation &&
      GameSettings::Instance().QuickPlayAircraftOrHeli() == UnitType::Heli) {
    return UnitType::Heli;
  }
  return unitType;
}

Task<> Velkor::StartMatch(Ref<IUnit> unit, std::string lineupVehicleId) {
  // The scale is captured before the next line sets it to 0; in the other order the match would
  // stay frozen. The guard lives in the coroutine's frame, so it restores time after the last step
  // below or when one of them throws.
  const ScopeExit thaw([scale = Time::Scale()] { Time::SetScale(scale); });
  Time::SetScale(0);
  // The callback refers to the two parameters, which are taken by value and so live in this
  // coroutine's frame.
  stageObject->InitAndStart([&] { ApplyAutoLoadoutRole(unit, lineupVehicleId); });
  // Reached only if the stage started without throwing, so a failed start is not counted as a
  // match.
  ++_matchesStarted;
  _stageHasMatch = true;
  loadingScreen.SetLoadingProgress(LoadingScreen::LOADING_MISSION_READY);
  co_await WeatherTimeManager::CaptureStartReflectionAsync();
  InitAndStart();
}

void Velkor::InitAndStart() {
  Panels::Get().OpenPanel("Stage");
  SetGameState(GameState::Stage);
  const Ref<IUnit> unit = Player::CurrentUnit();
  // The camera set-up is skipped if the rig, the unit or its seats are absent, but the match is
  // still announced as ready below.
  if (const auto cameras = CameraRig::Instance; cameras && unit && unit->seatSystem) {
    const auto playerSeat = unit->seatSystem->GetPlayerSeat();
    // A unit without a player seat is viewed from whichever seat it offers.
    cameras->SetCamera(playerSeat ? playerSeat : unit->seatSystem->GetAnySeat());
    if (unit->GetUnitType() == UnitType::Ground) StartDetachedTask(RecenterCameraAfterActivation());
    if (RulesOf(gamePlayMode).cameraToAirSpawn) cameras->SetTPSCameraWatchingAirSpawnPoint();
  }
  MatchEvents::Get().matchReady();
}

Task<> Velkor::RecenterCameraAfterActivation() {
  co_await NextFrame();
  // A frame has passed since the caller checked the rig, so it is looked up afresh.
  if (CameraRig::Instance) CameraRig::Instance->RecenterPOVCamera();
}

void Velkor::AbandonModeStart(std::string_view reason) {
  // Logged before gamePlayMode is cleared, or the message would name None.
  Log::Error("[Velkor] {} could not start: {}", EnumName(gamePlayMode), reason);
  --sessionPlayCount;
  gamePlayMode = GamePlayMode::None;
  ToMain();
  ShowTextPopup(Localization::Get("Match-StartFailed"));
}

}  // namespace velkor
