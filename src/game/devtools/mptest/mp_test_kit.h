#pragma once

// What the later scenarios of the multiplayer test driver ask of a running match (its bots, the nearest enemy, an
// armoured vehicle's state) and the rules by which they judge what they saw, as plain functions that tests reach.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/vector.h"
#include "engine/scene/ref.h"

namespace velkor {

class IUnit;
class SceneObject;
class TankDamageModel;
enum class ModuleKind;

namespace mptest {

/// A name without the "(Clone)" that a copy of a template carries.
std::string WithoutClone(std::string name);

/// The bots of the stage's air list and then its ground list that live: a bot's object name begins with "BOT ".
std::vector<Ref<IUnit>> CollectAliveBots();

/// "killer=none", or the killer's name, team and distance.
std::string DescribeKiller(const IUnit& unit);

/// Of the stage's units, the alive one of another team nearest to `unit`; a later one wins only when strictly nearer.
Ref<IUnit> NearestEnemyUnit(const IUnit& unit);
/// Its position, or 500 m ahead of `unit` and 200 m up.
Vec3 NearestEnemyPos(const IUnit& unit);
/// The nearest ghost of a mirrored unit of another team, shown and registered as a unit.
Ref<IUnit> NearestEnemyMirrorGhost(const IUnit& unit);

/// The armoured vehicle's damage model, when it has a layout of modules.
Ref<TankDamageModel> ArmorOf(const IUnit* unit);
bool ArmorKnockedOut(const IUnit* unit);

// The armour scenario's view of a damage model.
bool IsCrewKind(ModuleKind kind);
/// "trackL=… driver=… engine=… fire=… crewDown=a/b ko=…".
std::string ArmorState(const TankDamageModel& armor);
/// Empty when the steps can run on a vehicle with these modules; else what it lacks, as the FAIL line says it.
std::string ArmorTargetShortfall(bool hasLayout, std::span<const ModuleKind> modules);
std::string ArmorTargetShortfall(const TankDamageModel& armor);

/// The crewman and the engine or fuel tank nearest to each other, when closer than 1.2 m.
struct CrewBesideFire {
  int crew = -1;
  int fire = -1;
};
struct ModuleSpot {
  ModuleKind kind;
  Vec3 centre;
};
CrewBesideFire FireBesideCrew(const std::vector<ModuleSpot>& modules);

/// Where a loitering aircraft at `at`, heading along `forward`, steers to circle `base` at `altitude`.
Vec3 LoiterPoint(Vec3 base, Vec3 at, Vec3 forward, float altitude);

/// The lethal scenario's count of gunfire hits: every change of a unit's hit points by more than 0.01 is noted, and a
/// drop of less than 300 (a one-shot or a removed buffer is none) counts as a hit of gunfire.
class GunHitTally {
 public:
  static constexpr float NOISE = 0.01f;
  static constexpr float ONE_SHOT = 300;

  void Start(float hp);
  /// The change since the last sample, when it is to be logged. Unjudged samples only take the new value.
  std::optional<float> Sample(float hp, bool judged = true);
  /// From the bait on, only what hits the unit there counts.
  void Restart(float hp) { Start(hp); }

  int Hits() const { return _hits; }
  float LastHp() const { return _lastHp; }
  float BiggestDrop() const { return _biggestDrop; }

 private:
  int _hits = 0;
  float _lastHp = 0;
  float _biggestDrop = 0;
};

/// What a bait that ended tells of the unit: dead of gunfire, still alive, or dead otherwise.
enum class LethalOutcome { KilledByGunfire, StillAlive, Collision, Vanished };
LethalOutcome JudgeLethal(bool exists, bool alive, int gunHits, bool armorKnockedOut);

}  // namespace mptest
}  // namespace velkor
