/*
 * Prepares a match and sets it going. On waking, the stage picks a sky, then a mission script,
 * then starts loading the map, which the script may name. InitAndStart comes later, with the map
 * loaded and the player's unit in place: it brings in the units by script or by play count, lets
 * the stage's modes begin, and starts the clock. The air and ground unit lists are shared by all
 * these steps, and the opening counts and the boss are read from them once they are filled.
 */
#include "game/core/stage/stage.h"

#include "engine/audio/audio_source.h"
#include "engine/base/random.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/match_events.h"
#include "game/core/play_modes.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/enemy_spawners.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/mission_script.h"
#include "game/core/stage/stage_environment.h"
#include "game/core/velkor.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<Stage> registered;

constexpr int SKY_SEED = 0x7FEDCBA9;
constexpr float START_SOUND_DELAY = 2;  // seconds

struct CountRange {
  int min;
  int max;
};

constexpr CountRange ARCADE_ALLY_COUNT{0, 1};
constexpr CountRange ARCADE_ENEMY_COUNT{3, 5};
constexpr CountRange AIR_BATTLE_COUNT{1, 3};

// Levels 0 and 1 give 2 to 2, levels 2 to 9 give 2 to 5, and level 10 onwards gives 3 to 5.
CountRange EnemyCount(int level) {
  return level < 2 ? CountRange{2, 2} : level < 10 ? CountRange{2, 5} : ARCADE_ENEMY_COUNT;
}
CountRange AllyCount(int level) { return level < 2 ? CountRange{0, 0} : ARCADE_ALLY_COUNT; }

void SetTeam(const std::vector<Ref<IUnit>>& units, Team team) {
  for (const auto unit : units) {
    if (unit) unit->team = team;
  }
}

}  // namespace

void Stage::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, winCondition, winConditionSurviveTime, revealAllEnemyPositions, spectateOnDeath, skies,
                sceneBasedMaps, missionScript, startSoundSource, startSoundGround, startSoundAir, startSoundHeli,
                startSoundNavy, startSoundCharacter);
}

std::string Stage::GetMissionScriptName(GamePlayMode mode) {
  return RulesOf(mode).hasScript ? fmt::format("{}.js", EnumName(mode)) : "";
}

// Repeats are not checked here, so a unit added twice is listed twice; AllUnits drops the second
// entry.
void Stage::AddUnit(Ref<IUnit> unit) {
  if (!unit) return;
  if (IsSurface(unit->GetUnitType())) groundUnits.push_back(unit);
  if (IsAircraft(unit->GetUnitType())) airUnits.push_back(unit);
}

const std::vector<Ref<IUnit>>& Stage::AllUnits() const {
  // The lists are public and change without notice, so they are compared with the copies from the
  // last build. The search for repeats below is quadratic but runs only after a change. Rebuilding
  // reuses the same vector, so don't call this again while looping over its result if units may
  // have been added.
  if (airUnits == _listedAirUnits && groundUnits == _listedGroundUnits) return _allUnits;
  _listedAirUnits = airUnits;
  _listedGroundUnits = groundUnits;
  _allUnits.clear();
  for (const auto* list : {&airUnits, &groundUnits}) {
    for (const auto unit : *list) {
      if (std::ranges::find(_allUnits, unit) == _allUnits.end()) _allUnits.push_back(unit);
    }
  }
  return _allUnits;
}

std::vector<Ref<IUnit>> Stage::AllUnitsExceptPlayer() const {
  // A copy, so that the erase leaves the cached list whole.
  std::vector<Ref<IUnit>> units = AllUnits();
  std::erase(units, Player::CurrentUnit());
  return units;
}

// Zero before the start, then running until an end time is set: a start at 100 and an end at 160
// give 60.
double Stage::StageDuration() const { return _startTime ? _endTime.value_or(Time::NowPrecise()) - *_startTime : 0; }

void Stage::Awake() {
  Instance = this;
  FloatingOrigin::AddGroupRoot(Node());
  // The steps below read the program's instance. ChooseScript must come before LoadMap, which
  // takes the map's name from missionJS.
  if (!Velkor::Instance) return;
  RefreshSky();
  ChooseScript();
  mapLoadingTask = LoadMap();
}

void Stage::RefreshSky() const {
  if (skies.empty()) return;
  int total = 0;
  for (const SkyWeather& sky : skies) total += sky.weight;
  // Seeded by the play count, so the same count and list give the same sky. Each weight is
  // subtracted until the draw falls below zero: with weights 3 and 1, a draw of 2 picks the first
  // sky and a draw of 3 the second. If nothing brings it below zero, the first sky is used.
  int draw = SubtractiveRandom(Velkor::PlayCount() ^ SKY_SEED).Next(total);
  const auto chosen = std::ranges::find_if(skies, [&](const SkyWeather& sky) { return (draw -= sky.weight) < 0; });
  WeatherTimeManager::SetSky(chosen == skies.end() ? skies.front() : *chosen);
}

void Stage::ChooseScript() {
  // A custom mission comes first, then the stage's own script, then the mode's. If none is found
  // missionJS stays empty, and the units are spawned by play count.
  missionJS = Velkor::Instance->customMissionJS;
  if (HasMission()) return;
  const auto script =
      missionScript ? missionScript : GameAssetCatalog::GetMissionScript(GetMissionScriptName(Velkor::CurrentMode()));
  if (script) missionJS = script->text;
}

std::vector<Ref<MapSceneConfig>> Stage::Maps() const {
  return sceneBasedMaps.empty() ? MapSceneConfig::All() : sceneBasedMaps;
}

Task<> Stage::LoadMap() {
  MapLoader& loader = MapLoader::Get();
  const auto maps = Maps();
  // A forced scene name overrides the script's wish. A script that names a map outside the list
  // falls through to the automatic choice.
  if (HasMission() && MissionScript::Instance && loader.forceMapSceneName.empty()) {
    const std::string wanted = MissionScript::Instance->ParseMapName(missionJS);
    for (const auto map : maps) {
      if (map->sceneName == wanted) return loader.LoadSpecificMapAsync(map);
    }
  }
  return loader.AutoLoadMapAsync(maps);
}

void Stage::InitAndStart(const std::function<void()>& beforeRecording) {
  MatchEvents::Get().stageStarting();
  if (const auto clip = Random().Pick(GetStartSoundForPlayer())) StartTask(PlayStartSound(clip));
  // Without a script both spawners are needed, because SpawnByPlayCount uses them unchecked.
  if (HasMission() || (GetComponent<AirUnitSpawner>() && GetComponent<GroundUnitSpawner>())) SpawnSetTeam();
  for (const auto mode : Node().GetComponentsInChildren<StageMode>()) mode->Begin(*this);
  // Runs after the script has set its own time and weather, so the player's choices win.
  ApplyExtraModeTimeWeatherOverride();
  // Counted after the modes have begun, so units they list in Begin are included.
  initialAirUnitCount = static_cast<int>(airUnits.size());
  initialGroundUnitCount = static_cast<int>(groundUnits.size());
  FindBoss();
  _startTime = Time::NowPrecise();
  _endTime.reset();
  if (beforeRecording) beforeRecording();
  MatchEvents::Get().stageStarted();
}

// With no player unit the ground sounds are used.
const std::vector<Ref<AudioClip>>& Stage::GetStartSoundForPlayer() const {
  switch (Player::CurrentUnit() ? Player::CurrentUnit()->GetUnitType() : UnitType::Undefined) {
    case UnitType::Navy: return startSoundNavy;
    case UnitType::Air: return startSoundAir;
    case UnitType::Heli: return startSoundHeli;
    case UnitType::FPVDrone:
    case UnitType::Character: return startSoundCharacter;
    default: return startSoundGround;
  }
}

Task<> Stage::PlayStartSound(Ref<AudioClip> clip) {
  co_await Seconds(START_SOUND_DELAY);
  // Checked after the wait, since the player may have gone back to the main state meanwhile.
  if (startSoundSource && Velkor::CurrentState() != GameState::Main) startSoundSource->PlayOneShot(clip);
}

void Stage::SpawnSetTeam() {
  const auto environment = StageEnvironment::Instance;
  if (environment && environment->randomizeAircraftPosition) environment->RandomizeAirSpawnPoint();
  HasMission() ? SpawnByScript() : SpawnByPlayCount();
}

void Stage::SpawnByPlayCount() {
  const int level = Velkor::PlayCount();
  const Ref<IUnit> player = Player::CurrentUnit();
  const UnitType type = player ? player->GetUnitType() : UnitType::Undefined;
  const bool airBattle = Velkor::CurrentMode() == GamePlayMode::Air2AirBattle;
  const auto spawnAir = [&](CountRange count) { GetComponent<AirUnitSpawner>()->Spawn(level, count.min, count.max); };
  const auto spawnBoth = [&](CountRange air, CountRange ground) {
    spawnAir(air);
    GetComponent<GroundUnitSpawner>()->Spawn(level, ground.min, ground.max);
  };

  if (airBattle) {
    spawnAir(AIR_BATTLE_COUNT);
  } else if (!player) {
    // The player's own side gets the ally count and the other side the enemy count. At level 5 a
    // tank meets 2 to 5 aircraft beside 0 to 1 ground allies; for a jet it is the reverse. With no
    // player both sides get the full enemy count.
    spawnBoth(ARCADE_ENEMY_COUNT, ARCADE_ENEMY_COUNT);
  } else if (type == UnitType::Ground || type == UnitType::Navy) {
    spawnBoth(EnemyCount(level), AllyCount(level));
  } else if (type == UnitType::Air || type == UnitType::Heli) {
    spawnBoth(AllyCount(level), EnemyCount(level));
  }

  // Listed before the teams are set, so the player takes the team of their own list. In an air
  // battle that would make a pilot Blue like the opponents, hence the change to Red at the end.
  AddPlayerToUnitList(player);
  SetTeam(airUnits, airBattle ? Team::Blue : Team::Air);
  SetTeam(groundUnits, airBattle ? Team::Red : Team::Ground);
  if (airBattle && player) player->team = Team::Red;
}

void Stage::SpawnByScript() {
  const auto converter = MissionScript::Instance;
  if (converter) {
    converter->ApplyTimeAndWeather();
    converter->ApplyPlayerStartPositions();
    converter->ExecuteSpawnUnitsGameplay();
  }
  const Ref<IUnit> player = Player::CurrentUnit();
  AddPlayerToUnitList(player);
  // A script that names no team leaves the player's as it was.
  if (player && converter) player->team = converter->ScriptedPlayerTeam().value_or(player->team);
}

void Stage::ApplyExtraModeTimeWeatherOverride() const {
  if (!Velkor::Instance || Velkor::CurrentMode() == GamePlayMode::CustomMission) return;
  const MatchChoices& choices = Velkor::Instance->choices;
  // A negative time of day means that none was chosen.
  if (choices.userTimeOfDay >= 0) WeatherTimeManager::SetTimeOfDay(choices.userTimeOfDay);
  WeatherTimeManager::SetWeather(choices.userWeatherName);
}

void Stage::FindBoss() {
  // The boss is sought on the side opposite the player: among aircraft for a ground player,
  // otherwise among ground units. The first one flagged is taken.
  const auto& enemies = Player::Instance && Player::Instance->IsGroundUnit() ? airUnits : groundUnits;
  const auto found = std::ranges::find_if(enemies, [](Ref<IUnit> unit) { return unit && unit->isBoss; });
  boss = found == enemies.end() ? nullptr : *found;
}

}  // namespace velkor
