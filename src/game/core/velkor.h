#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/core/game_types.h"
#include "game/core/loading_screen.h"

namespace velkor {

class CanvasGroup;
class IUnit;
class Item;
class Stage;

/// What the player asked of the next matches on the mode select screen.
struct MatchChoices {
  std::string userMapName;      ///< empty: any
  float userTimeOfDay = -1;     ///< hours; negative: the stage's own
  std::string userWeatherName;  ///< empty: the stage's own
};

/// The main controller. It boots the game, knows what state it is in, and carries out the long transitions: into a play
/// mode, to the result, and back to the menu. A request that comes while one of them runs is dropped.
class Velkor final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -1500;
  static constexpr int BOSS_ROUND_INTERVAL = 4;
  static inline Ref<Velkor> Instance;

  bool isTest = false;           ///< no load step and no saving
  bool isTestingMobile = false;  ///< behave as a phone
  bool isCinematicMode = false;  ///< linger twice as long before the result
  Ref<SceneObject> myPoolManager;
  Ref<CanvasGroup> menuInput;  ///< shut while the game loads

  std::vector<Ref<Stage>> stages;
  std::vector<Ref<Stage>> bossStages;
  std::vector<Ref<Stage>> waveStages;
  std::vector<Ref<Stage>> missileWaveDefenseStages;
  std::vector<Ref<Stage>> christmasEventStages;
  std::vector<Ref<Stage>> freeroamStages;

  // Item ids.
  std::vector<std::string> popupRewardItems;
  std::string christmasGiftItem;
  std::string aprilsFoolT72GiftItem;

  void Describe(Fields& fields);

  GamePlayMode gamePlayMode = GamePlayMode::None;  ///< of the current or the last match
  bool isNavy = false;                             ///< it is played on ships
  int sessionPlayCount = 0;                        ///< mode starts since the last boss round
  std::string customMissionJS;                     ///< the script for the next mode start
  bool autopilot = false;                          ///< the AI takes the seats that would be the player's
  bool keepEquippedVehicle = false;                ///< the next mode start takes it even if the mode has its own
  MatchChoices choices;
  Ref<Stage> stageObject;  ///< the running match, or the menu's backdrop
  LoadingScreen loadingScreen;

  // Safe without a controller, as in a test: the game then counts as being in a match of no mode.
  static GameState CurrentState() { return Instance ? Instance->_gameState : GameState::Stage; }
  static GamePlayMode CurrentMode() { return Instance ? Instance->gamePlayMode : GamePlayMode::None; }
  static bool IsMobile();
  static bool IsOnAutopilot() { return Instance && Instance->autopilot; }

  GameState GetGameState() const { return _gameState; }
  void SetGameState(GameState state);

  /// Matches finished since the game was installed.
  static int PlayCount();
  static void SetPlayCount(int count);

  bool IsBossRound() const { return sessionPlayCount > 0 && sessionPlayCount % BOSS_ROUND_INTERVAL == 0; }
  bool IsNextRoundBoss() const { return sessionPlayCount % BOSS_ROUND_INTERVAL == BOSS_ROUND_INTERVAL - 1; }

  /// The load step has run.
  bool IsLoaded() const { return _loaded; }
  bool IsInTransition() const { return _stageLoadInProgress || _menuMapSwapInProgress || _replayFileSessionStarting; }

  void ModeStart(GamePlayMode mode);
  void GameQuickStart();
  GamePlayMode QuickStartMode(Ref<Item> equippedVehicle) const;
  /// The kind of vehicle a mode seats the player in, after the quick-play aircraft setting.
  static UnitType HandedUnitType(GamePlayMode mode);
  static LoadoutRole ExpectedLoadoutRole(GamePlayMode mode);

  /// Shows the result, at once or after a few seconds.
  void OnGameOver(bool playerWon, bool delay);
  void ToMain();
  void Save(bool forceSave);

  void StartReplayFileSession(std::string replayName);
  void RestoreMainAfterReplayFileSession();

  /// Makes the player a present of one of `popupRewardItems` that they lack.
  void PopupRewardItem();
  void ShowTextPopup(std::string_view text);
  void QuitGame();

  /// Replaces the stage by the list's entry for that level, counted from 1 and round and round.
  void LoadStage(int level, const std::vector<Ref<Stage>>& stageList);
  void LoadStage() { LoadStage(PlayCount(), stages); }
  void CreateStage(Ref<Stage> prefab);
  Ref<Stage> FindStagePrefabByName(std::string_view name) const;

  /// Switches the HUD and the first camera on.
  void InitAndStart();

 private:
  void Awake() override;
  void OnQuit() override;
  void Start() override;
  Task<> LoadGame();

  Task<> RunModeStart(GamePlayMode mode);
  Task<> ModeStartLoad(GamePlayMode mode);
  UnitType EnterMode(GamePlayMode mode);
  Task<> StartMatch(Ref<IUnit> unit, std::string lineupVehicleId);
  void AbandonModeStart(std::string_view reason);
  Task<> RecenterCameraAfterActivation();

  Task<> RunGameOver(bool playerWon, bool delay);
  void ClearMatchFromMenu();
  Task<> ReturnFromBossRound();
  Task<> RebuildMenuStage();
  Task<> RunReplayFileSession(std::string replayName);
  Task<> ReturnFromReplayFile();
  void DestroyStage();

  GameState _gameState = GameState::Main;
  bool _loaded = false;
  bool _stageLoadInProgress = false;
  bool _menuMapSwapInProgress = false;
  bool _replayFileSessionStarting = false;
  int _matchesStarted = 0;  // in this run of the program
  bool _stageHasMatch = false;
  bool _saveFailureShown = false;  // since the last save that worked
};

}  // namespace velkor
