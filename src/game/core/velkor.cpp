#include "game/core/velkor.h"

#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/base/memory_use.h"
#include "engine/base/preferences.h"
#include "engine/base/random.h"
#include "engine/base/scope_exit.h"
#include "engine/platform/screen.h"
#include "engine/scene/asset.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/localization.h"
#include "engine/ui/ui.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/services/online.h"
#include "game/core/services/panels.h"
#include "game/core/settings/game_settings.h"
#include "game/core/settings/set_resolution_and_fps.h"
#include "game/core/settings/unit_prefs.h"
#include "game/core/stage/stage.h"
#include "game/loadout/vehicle_lineup.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/item.h"
#include "game/progress/player_progress.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<Velkor> registered;

constexpr std::string_view PLAY_COUNT_KEY = "PlayCount";
constexpr int LOAD_STEP_FRAMES = 20;

// Pixels that a finger must move before it drags.
constexpr float MATCH_DRAG_THRESHOLD = 3;
constexpr float MENU_DRAG_THRESHOLD = 10;

}  // namespace

void Velkor::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, isTest, isTestingMobile, isCinematicMode, myPoolManager, menuInput, stages, bossStages,
                waveStages, missileWaveDefenseStages, christmasEventStages, freeroamStages, popupRewardItems,
                christmasGiftItem, aprilsFoolT72GiftItem);
}

bool Velkor::IsMobile() { return Device::IsTouch() || (Instance && Instance->isTestingMobile); }

void Velkor::SetGameState(GameState state) {
  if (std::exchange(_gameState, state) == state) return;
  Ui::SetDragThreshold(state == GameState::Stage ? MATCH_DRAG_THRESHOLD : MENU_DRAG_THRESHOLD);
}

int Velkor::PlayCount() { return Preferences::GetInt(PLAY_COUNT_KEY); }
void Velkor::SetPlayCount(int count) { Preferences::SetInt(PLAY_COUNT_KEY, count); }

// A player whose progress is not being kept is told, once until a save works again; and the cloud is sent nothing that
// the device has not kept.
void Velkor::Save(bool forceSave) {
  if (!IsEnabled() || isTest) return;
  UnitPrefs::SavePrefs();
  if (PlayerProgress::Instance && !PlayerProgress::Instance->Save()) {
    if (!std::exchange(_saveFailureShown, true)) ShowTextPopup(Localization::Get("Save-Failed"));
    return;
  }
  _saveFailureShown = false;
  CloudSave::Get().Save(forceSave);
}

// The cameras and displays chosen in a match that is never finished are kept too.
void Velkor::OnQuit() {
  if (IsEnabled() && !isTest) UnitPrefs::SavePrefs();
}

void Velkor::PopupRewardItem() {
  std::vector<Ref<Item>> missing;
  for (const std::string& id : popupRewardItems) {
    if (const auto item = Item::Find(id); item && !InventoryWrapper::HasItem(item)) missing.push_back(item);
  }
  const Ref<Item> item = Random().Pick(missing);
  if (!item) return;
  Panels::Get().ShowItemPopup(*item, Panels::Reward::Present);
  InventoryWrapper::AddItem(item);
  Save(true);
}

void Velkor::ShowTextPopup(std::string_view text) { Panels::Get().ShowTextPopup(text); }
void Velkor::QuitGame() { World::RequestQuit(); }

void Velkor::LoadStage(int level, const std::vector<Ref<Stage>>& stageList) {
  if (stageList.empty()) throw std::runtime_error("this mode has no stage");
  DestroyStage();
  CreateStage(stageList[Modulo(level - 1, static_cast<int>(stageList.size()))]);
}

void Velkor::CreateStage(Ref<Stage> prefab) {
  FloatingOrigin::ResetToZero();
  stageObject = Instantiate(prefab);
}

Ref<Stage> Velkor::FindStagePrefabByName(std::string_view name) const {
  for (const auto* list :
       {&stages, &bossStages, &waveStages, &missileWaveDefenseStages, &christmasEventStages, &freeroamStages}) {
    for (const auto stage : *list) {
      if (stage && stage->Name() == name) return stage;
    }
  }
  return {};
}

void Velkor::DestroyStage() {
  if (!stageObject) return;
  if (Player::Instance) {
    Player::Instance->Node().SetParent({});
    Player::Instance->currentUnit = {};
  }
  MatchEvents::Get().stageClosing();
  MyPoolManager::DespawnAll();
  MyPoolManager::ShrinkToPreload();
  DestroyImmediate(stageObject->Node());
  // The unit types that nothing is a copy of any more, once this match's copies are gone (or at once, when the next
  // stage is built in this frame after returning free memory).
  Assets::FreeUnusedAfterFrame("units");
  Assets::FreeUnusedAfterFrame("weapons");
  // What the match used is spread over the heap between what stays; its free pages go back to the system once it is
  // freed at the end of this frame, so that the next stage's loading starts from what the game holds and not from the
  // busiest moment of the last match. What is resident then is what a match leaves behind, which must not grow.
  if (!std::exchange(_stageHasMatch, false)) return World::ReturnFreeMemoryAfterFrame();
  World::ReturnFreeMemoryAfterFrame(
      [match = _matchesStarted] { Log::Info("Match {} over: {:.1f} MB resident", match, ResidentMegabytes()); });
}

void Velkor::Awake() {
  Instance = this;
  Time::SetScale(1);
  FloatingOrigin::Bootstrap();
}

void Velkor::Start() {
  if (!isTest) StartDetachedTask(LoadGame());
}

Task<> Velkor::LoadGame() {
  // The map takes a few seconds, and nothing else could be shown over it.
  co_await loadingScreen.ShowLoadingScreen();
  const ScopeExit shown([this] { loadingScreen.HideLoadingScreen(); });
  Analytics::Get().Start();
  UnitPrefs::LoadPrefs();
  GameSettings::Instance().LoadSettings();
  Audio::SetListenerVolume(GameSettings::Instance().optionSFXVolume);
  InventoryWrapper::CleanupNullItems();
  if (VehicleLineup::Instance) VehicleLineup::Instance->LoadFromPreferences();

  if (menuInput) menuInput->interactable = false;
  loadingScreen.SetLoadingProgress(LoadingScreen::LOADING_UNLOADED);
  LoadStage();
  loadingScreen.SetLoadingProgress(LoadingScreen::LOADING_READ);
  co_await Frames(LOAD_STEP_FRAMES);
  co_await stageObject->mapLoadingTask;
  loadingScreen.SetLoadingProgress(LoadingScreen::LOADING_MAP_READY);

  if (myPoolManager) myPoolManager->SetActive(true);
  ToMain();
  WeatherTimeManager::SetToDeviceClock();
  if (SetResolutionAndFPS::Instance) SetResolutionAndFPS::Instance->OnGameLoaded();
  if (menuInput) menuInput->interactable = true;
  _loaded = true;
  MatchEvents::Get().gameLoaded();
}

}  // namespace velkor
