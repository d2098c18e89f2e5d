#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/vector.h"
#include "engine/scene/task.h"
#include "game/devtools/flight/flight_scene.h"

namespace velkor {

class IUnit;
class Turret;

/// Plays a mode with the AI in every seat, by default an air battle at a match count that brings wingmen and several
/// bandits, and watches the AI jets' guns and the opening merge. For each burst that an AI jet fires, it logs how near
/// the burst's nearest round passes to the target and where it then lies from it: ahead or behind, above or below, to
/// one side; and how far from the one it aimed at the nose was when it opened fire. Against a vehicle it also logs
/// where the rounds came down: how far short or beyond, and to the side. For the first `mergeSeconds` it logs each
/// pair of aircraft that pass within `touchDistance` or touch, and counts the pairs that shoot each other down. Over
/// the whole watch it counts what the AI jets shoot down, and logs each friend among them and each burst that passed
/// within a strike of one. Every round is followed along the straight line on which the guns of an aircraft send it.
class AirCombatProbe final : public FlightScene {
 public:
  std::string mode = "Air2AirBattle";  ///< a play mode's name
  int matchCount = 12;                 ///< matches played before: how many fly, and on which side
  float watchSeconds = 60;             ///< of the match
  float mergeSeconds = 30;             ///< the opening, in which touches and trades are counted
  float touchDistance = 20;            ///< metres between two aircraft's centres: they have met

  void Describe(Fields& fields);

 private:
  /// One round, as it was fired, and how near it has come to the shooter's target.
  struct Round {
    Vec3 position;
    Vec3 velocity;
    Ref<IUnit> target;
    Vec3 lastTargetPosition;
    float age = 0;
    float nearest = 1e9f;
    Vec3 offset;  ///< the round from the target where it came nearest
    Vec3 targetVelocity, targetUp;
    Vec3 straightTarget, straightVelocity;  ///< the target as it would fly on without turning
    float nearestStraight = 1e9f;           ///< to that: what the aim alone would have missed by
    std::optional<Vec3> groundHit;          ///< where it struck the ground
    bool passedFriend = false;              ///< within a strike of one of the shooter's friends

    /// For its first seconds, until it strikes the ground or its target is gone.
    bool IsFollowed() const;
  };

  /// The rounds that one shooter fires without a pause.
  struct Burst {
    Ref<IUnit> shooter;
    Ref<IUnit> target;
    bool atAircraft = true;
    float start = 0, last = 0;
    float range = 0;
    float noseOffLead = 0;  ///< degrees, when it opened fire
    float aspect = 0;       ///< how squarely the target then faced the shooter: 1 nose on, -1 tail on
    std::vector<Round> rounds;
    std::vector<Ref<IUnit>> friends;  ///< the shooter's, in the air as it opened fire
    std::vector<Vec3> friendPositions;
    bool closed = false;
  };

  void Start() override;
  void FixedUpdate() override;
  void DrawOverlay() override {}

  Task<> Run();
  void OnFired(Turret& turret);
  void Follow(Round& round) const;
  void NoteFriendsPassed(Burst& burst) const;
  void Report(Burst& burst);
  void ReportGroundStrikes(const Burst& burst);
  void CountKill(const IUnit& victim, Ref<IUnit> killer);
  void WatchMerge();
  void Summarise();

  bool _watching = false;
  float _startTime = 0;
  std::vector<Burst> _bursts;
  std::map<std::pair<const void*, const void*>, float> _touchedAt;
  int _touches = 0;
  std::map<std::pair<const void*, const void*>, Vec3> _lastGap;
  std::map<std::pair<const void*, const void*>, float> _nearestMeeting;
  std::map<std::pair<const void*, const void*>, float> _contactAt;
  int _contacts = 0;
  struct Death {
    float time;
    const void* victim;
    const void* killer;
  };
  std::vector<Death> _deaths;
  std::vector<float> _misses;
  std::vector<float> _groundShort;
  int _hits = 0;
  int _friendBursts = 0;             ///< with a round that passed within a strike of a friend
  int _kills = 0, _friendKills = 0;  ///< by AI jets, over the whole watch
  float _lastBurstStart = 0;         ///< seconds into the watch
};

}  // namespace velkor
