#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/core/game_types.h"
#include "game/core/stage/weather_time_manager.h"

namespace velkor {

class AudioClip;
class AudioSource;
class IUnit;
class MapSceneConfig;
class MissileWaveSpawner;
class TextAsset;

/// The running match: it picks the script and the map, brings in the enemies, lists every unit, and ends the match
/// once, with its rewards, when somebody has decided the outcome.
class Stage final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -400;
  static inline Ref<Stage> Instance;

  WinConditionType winCondition = WinConditionType::EliminateAllEnemies;
  float winConditionSurviveTime = 0;    ///< seconds
  bool revealAllEnemyPositions = true;  ///< markers and targeting pods know every unit, detected or not
  bool spectateOnDeath = false;         ///< a dead player watches a teammate instead of losing
  std::vector<SkyWeather> skies;
  std::vector<Ref<MapSceneConfig>> sceneBasedMaps;  ///< empty: every map
  Ref<TextAsset> missionScript;                     ///< in place of the mode's own
  Ref<AudioSource> startSoundSource;
  std::vector<Ref<AudioClip>> startSoundGround;
  std::vector<Ref<AudioClip>> startSoundAir;
  std::vector<Ref<AudioClip>> startSoundHeli;
  std::vector<Ref<AudioClip>> startSoundNavy;
  std::vector<Ref<AudioClip>> startSoundCharacter;

  void Describe(Fields& fields);

  // Who takes part, the player included. Entries may be dead or destroyed.
  std::vector<Ref<IUnit>> airUnits;
  std::vector<Ref<IUnit>> groundUnits;
  std::vector<Ref<IUnit>> bombs;  ///< munitions that count as targets
  std::vector<Ref<MissileWaveSpawner>> missileWaveSpawners;
  Ref<IUnit> boss;
  int initialAirUnitCount = 0;
  int initialGroundUnitCount = 0;

  std::string missionJS;  ///< this match's script; empty for none
  Task<> mapLoadingTask;  ///< started with the stage

  // How it ends.
  bool winConditionManual = false;  ///< a mode or the script has decided; the outcome is `winFlag`
  bool winFlag = false;
  bool forceQuitFlag = false;  ///< end without lingering
  bool isGameOver = false;
  bool won = false;  ///< as the game-over check found
  bool gameOverDone = false;
  bool spectating = false;
  int reward = 0;  ///< gold
  int expReward = 0;
  std::string missileDefenceResultText;
  std::string defeatReasonKey;  ///< the string that says why the mode ended the match in a loss, if it did

  /// The unit whose results are the player's: the player's own, or whoever sent out the missile or drone they steer.
  static Ref<IUnit> RewardUnit();

  /// The parent for whatever must go when the match does. None without a stage.
  static Ref<SceneObject> Root() { return Instance ? &Instance->Node() : nullptr; }
  static std::string GetMissionScriptName(GamePlayMode mode);

  /// Starts the match, once the map is loaded and the player's unit in place.
  void InitAndStart(const std::function<void()>& beforeRecording = {});

  /// Lists a unit by its type; munitions are not listed.
  void AddUnit(Ref<IUnit> unit);
  void AddPlayerToUnitList(Ref<IUnit> unit) { AddUnit(unit); }

  /// The air units and then the ground units, each once. Good until the next call.
  const std::vector<Ref<IUnit>>& AllUnits() const;
  std::vector<Ref<IUnit>> AllUnitsExceptPlayer() const;

  std::vector<Ref<MapSceneConfig>> Maps() const;  ///< those that it may load
  bool HasMission() const { return !missionJS.empty(); }
  bool HasStarted() const { return _startTime.has_value(); }
  /// Seconds of play on the game's own clock, which pauses and frames too slow to keep up hold back as they hold back
  /// the match. It stops once the match is decided, so the result reads the time the match took.
  double StageDuration() const;
  bool PlayerWon() const { return winFlag || won; }

  /// Sets the outcome, for the next frame to act on. Too late once the match has ended.
  void Decide(bool playerWon);

  /// The same from outside the match, with the rewards granted at once.
  void GameOverManually(bool win);

  /// True when the match is over.
  bool CheckIfGameOver2();
  bool CheckIfPlayerDead() const;
  bool CheckIfAllEnemiesDead() const;
  /// The units of the match that are alive and not of the player's team; none while there is no player.
  int CountLivingEnemies() const;
  bool AnyTeammateAlive() const { return static_cast<bool>(ClosestAliveTeammate()); }
  Ref<IUnit> ClosestAliveTeammate() const;

 private:
  void Awake() override;
  void Update() override;

  void ChooseScript();
  Task<> LoadMap();
  void RefreshSky() const;
  void ApplyExtraModeTimeWeatherOverride() const;
  const std::vector<Ref<AudioClip>>& GetStartSoundForPlayer() const;
  Task<> PlayStartSound(Ref<AudioClip> clip);
  void SpawnSetTeam();
  void SpawnByPlayCount();
  void SpawnByScript();
  void FindBoss();

  bool EndWith(bool playerWon);
  void StopClock();
  bool TryEnterSpectate();
  Task<> Spectate();
  void FinishMatch();

  std::optional<double> _startTime, _endTime;  ///< scaled seconds
  int _refreshCount = 0;
  mutable std::vector<Ref<IUnit>> _allUnits;
  mutable std::vector<Ref<IUnit>> _listedAirUnits;  ///< as it was when `_allUnits` was made
  mutable std::vector<Ref<IUnit>> _listedGroundUnits;
};

/// A component on a stage that runs a match of its own kind and decides its outcome.
class StageMode : public Component {
 public:
  /// The map is loaded and the player is in place.
  virtual void Begin(Stage& stage) = 0;
};

}  // namespace velkor
