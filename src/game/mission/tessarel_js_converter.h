#pragma once

#include <memory>

#include "game/core/stage/mission_script.h"
#include "game/mission/mission_context.h"
#include "game/mission/text/mission_text.h"

namespace velkor {

struct MissionSettings;

/// Runs mission scripts for the rest of the game. A script is first read, which calls its `Init` and learns its map and
/// settings; its `SpawnUnits` is called later in the same sandbox, to list its units or to bring them into a match.
/// Nothing here throws for a bad script.
class TessarelJSConverter final : public MissionScript {
 public:
  static constexpr int EXECUTION_ORDER = -500;
  static inline Ref<TessarelJSConverter> Instance;

  Ref<SpawnableUnitDatabase> spawnableUnitDatabase;
  Ref<MissionObjectDatabase> objectDatabase;
  Ref<SceneObject> missilePairSpawnerPrefab;
  Ref<SceneObject> missileWaveSpawnerPrefab;

  void Describe(Fields& fields);

  /// Set on a peer that only shows a mission which another hosts: its script neither spawns nor decides.
  static bool& PresentationMode();

  std::string ParseMapName(std::string_view script) override;

  /// Why the script that was read last cannot be played: it did not compile or run to its end, its `Init` failed, or
  /// it lacks `Init` or `SpawnUnits`. Empty for one that can.
  const std::string& LoadFailure() const override { return _loadFailure; }

  // What the script that was read last declares.
  std::vector<SpawnData> ExecuteSpawnUnits();
  std::vector<ObjectData> GetObjectDataList() const { return _context->objectList; }
  PlayerUnitType GetParsedPlayerType() const override { return _context->playerType.value_or(PlayerUnitType::Ground); }
  std::optional<Team> ScriptedPlayerTeam() const override;
  bool HasExplicitPlayerStart(PlayerUnitType type) const override;
  bool HasExplicitPlayerLoadout() const override { return _context->hasExplicitPlayerLoadout; }

  // In scene coordinates.
  std::optional<StartPoint> TryGetPlayerStartSlot(PlayerUnitType type, int slot) const;
  std::optional<StartPoint> TryGetTeamStartPosition(int team, PlayerUnitType type) const;

  void ApplyMissionSettings(MissionSettings& settings) const;
  void ApplyPlayerStartPositions() const override;
  void ApplyTimeAndWeather() const override;
  void ExecuteSpawnUnitsGameplay() override;

  /// Plays a script without reading it first.
  void ExecuteGameplayMission(std::string_view script, bool callInit);

  // The editor's grid as a script, and back (`MissionGrid`).
  std::string ConvertToJS() const;
  /// Stores what `ConvertToJS` gives under the key, "MissionJS" by default, and saves the preferences.
  void SaveJS(std::string_view key = MissionText::PREFS_KEY) const;
  /// Reads the script stored under "MissionJS" for its map and lays its units out on the grid. One that is missing
  /// does nothing; one that cannot be read, or whose spawning fails, leaves the grid as it is, with an error in the
  /// log.
  void LoadJS();

 private:
  void Awake() override;

  void Promote() const;
  void PushSettingsToStage() const;

  /// The script and `ending` in one function scope, after the common code.
  std::string Wrap(std::string_view script, std::string_view ending) const;

  /// False, with a line that begins with `failure` in the log, if it did not run to its end. `_loadFailure` then says
  /// why.
  bool Evaluate(std::string_view code, std::string_view failure);

  std::string _commonJS;
  std::string _loadFailure;
  std::shared_ptr<MissionContext> _context = std::make_shared<MissionContext>();
};

}  // namespace velkor
