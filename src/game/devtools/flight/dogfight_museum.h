#pragma once

#include "game/ai/fighter_state.h"
#include "game/core/game_types.h"
#include "game/devtools/flight/flight_scene.h"
#include "game/devtools/flight/museum_aircraft.h"

namespace velkor {

class FlightAIFighter;

/// Two AI fighters in a duel with real weapons. It counts their manoeuvres, and writes the story of the match to a
/// file.
class DogfightMuseum final : public FlightScene {
 public:
  Ref<SceneObject> aircraftPrefabRed;
  Ref<SceneObject> aircraftPrefabBlue;
  Ref<SceneObject> myPoolManagerPrefab;  ///< for a scene that has no pools
  Vec3 arenaCenter{0, 1500, 0};
  float spawnSeparation = 2000;  ///< m; each starts half of it from the centre
  float spawnSpeed = 150;        ///< m/s
  float matchTimeLimit = 180;    ///< seconds
  float invincibleUntil = 3;     ///< seconds
  float matchHp = 100;

  void Describe(Fields& fields);

 private:
  /// Counts the times that something begins.
  struct Spells {
    int count = 0;
    bool going = false;

    void Poll(bool now) { count += !std::exchange(going, now) && now; }
  };

  struct Fighter {
    MuseumAircraft plane;
    Ref<FlightAIFighter> ai;
    FighterState lastState = FighterState::None;
    int cobras = 0, jinks = 0, spirals = 0;
    Spells yoYos, lagPursuits, aggressives;
    float altitudeSum = 0, speedSum = 0;

    bool IsDead() const;
    void PollCounters();
    std::string Status() const;
  };

  void Start() override;
  void FixedUpdate() override;
  void DrawOverlay() override;

  Fighter SpawnFighter(Ref<SceneObject> prefab, std::string label, Team team, Vec3 direction, Color trailColor);
  bool BothPresent() const;
  float Elapsed() const;
  void AppendLog(const std::string& message);
  void Watch(Fighter& fighter);
  void EndMatch(std::string_view result);
  void LogStats(const Fighter& fighter);
  void DrawFighterStatus(const Fighter& fighter, float y) const;
  void DrawEvasion(const Fighter& fighter) const;

  Fighter _red, _blue;
  float _matchStartTime = 0;
  float _periodicLogTimer = 0;
  float _sampleCount = 0;
  std::string _log;
};

}  // namespace velkor
