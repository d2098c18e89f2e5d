/*
 * Answers questions about the units in a running match and turns observed values into verdicts for
 * the test scenarios. The searches read the stage's lists or the mirrored units and return null or
 * an empty list when nothing fits. The armour functions read a damage model through module indices
 * that its moduleHealth list shares. LoiterPoint, FireBesideCrew and JudgeLethal work on their
 * arguments alone. GunHitTally keeps state between calls: Start sets the baseline, each Sample
 * compares against it, and its hit count can then be given to JudgeLethal.
 */
#include "game/devtools/mptest/mp_test_kit.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/enum_names.h"
#include "engine/scene/scene_object.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/damage/armor_types.h"
#include "game/damage/tank_damage_model.h"
#include "game/multiplayer/match/mp_unit_mirror.h"

namespace velkor::mptest {
namespace {

constexpr std::string_view BOT_PREFIX = "BOT ";
constexpr float CREW_FIRE_REACH = 1.2f;  ///< metres between the centres of a crewman and a burning module

// Gives "-" when the vehicle has no such module or the health list is too short to hold its index,
// so a log line can be built for any model.
std::string Health(const TankDamageModel& armor, ModuleKind kind) {
  const int index = armor.FindModule(kind);
  if (index < 0 || index >= static_cast<int>(armor.moduleHealth.size())) return "-";
  return fmt::format("{:.2f}", armor.moduleHealth[index]);
}

}  // namespace

std::string WithoutClone(std::string name) {
  constexpr std::string_view CLONE = "(Clone)";
  // The search restarts from the front after each removal, so a marker formed by an earlier
  // removal goes too: "A(Clo(Clone)ne)" becomes "A(Clone)" and then "A".
  for (std::size_t at; (at = name.find(CLONE)) != std::string::npos;) name.erase(at, CLONE.size());
  return name;
}

std::vector<Ref<IUnit>> CollectAliveBots() {
  std::vector<Ref<IUnit>> bots;
  const Ref<Stage> stage = Stage::Instance;
  if (!stage) return bots;
  for (const auto* list : {&stage->airUnits, &stage->groundUnits}) {
    for (const Ref<IUnit>& unit : *list) {
      // The null test comes first because the list entries may be empty references.
      if (unit && unit->IsAlive() && unit->Node().Name().starts_with(BOT_PREFIX)) bots.push_back(unit);
    }
  }
  return bots;
}

std::string DescribeKiller(const IUnit& unit) {
  const Ref<IUnit> killer = unit.killedBy;
  if (!killer) return "killer=none";
  return fmt::format("killer={} killerTeam={} killerDist={:.0f}", killer->Node().Name(), EnumName(killer->team),
                     Distance(killer->Position(), unit.Position()));
}

Ref<IUnit> NearestEnemyUnit(const IUnit& unit) {
  const Ref<Stage> stage = Stage::Instance;
  if (!stage) return {};
  Ref<IUnit> best;
  float nearest = std::numeric_limits<float>::infinity();
  for (const Ref<IUnit>& other : stage->AllUnits()) {
    // The team test also rules out `unit` itself, which would otherwise win at distance 0.
    if (!other || !other->IsAlive() || other->team == unit.team) continue;
    const float distance = Distance(other->Position(), unit.Position());
    if (distance < nearest) {
      nearest = distance;
      best = other;
    }
  }
  return best;
}

Vec3 NearestEnemyPos(const IUnit& unit) {
  if (const Ref<IUnit> enemy = NearestEnemyUnit(unit)) return enemy->Position();
  // A caller always gets a point to aim at and cannot tell this one from a real enemy's position.
  // A unit at (0, 1000, 0) with forward (0, 0, 1) gets (0, 1200, 500).
  return unit.Position() + unit.Forward() * 500 + Vec3(0, 200, 0);
}

// Searches the mirrors and not the stage lists, and unlike NearestEnemyUnit it does not ask
// whether the unit is alive: a ghost whose object is still active can be returned.
Ref<IUnit> NearestEnemyMirrorGhost(const IUnit& unit) {
  Ref<IUnit> best;
  float nearest = std::numeric_limits<float>::infinity();
  for (const auto& mirror : MpUnitMirror::All) {
    if (!mirror || !mirror->Ghost() || !mirror->Ghost()->IsActiveSelf()) continue;
    const Ref<IUnit> ghost = mirror->GhostUnit();
    if (!ghost || ghost->team == unit.team) continue;
    const float distance = Distance(ghost->Position(), unit.Position());
    if (distance < nearest) {
      nearest = distance;
      best = ghost;
    }
  }
  return best;
}

Ref<TankDamageModel> ArmorOf(const IUnit* unit) {
  if (!unit) return {};
  const Ref<TankDamageModel> armor = unit->Node().GetComponent<TankDamageModel>();
  // A model without a layout is treated as no model, so callers need a single null test before
  // they read modules.
  return armor && armor->HasLayout() ? armor : Ref<TankDamageModel>();
}

bool ArmorKnockedOut(const IUnit* unit) {
  const Ref<TankDamageModel> armor = ArmorOf(unit);
  return armor && armor->knockedOut;
}

bool IsCrewKind(ModuleKind kind) {
  switch (kind) {
    case ModuleKind::Driver:
    case ModuleKind::Gunner:
    case ModuleKind::Commander:
    case ModuleKind::Loader:
    case ModuleKind::Operator: return true;
    default: return false;
  }
}

std::string ArmorState(const TankDamageModel& armor) {
  int crew = 0;
  int down = 0;
  for (int i = 0; i < armor.ModuleCount(); ++i) {
    if (!IsCrewKind(armor.Module(i).kind)) continue;
    ++crew;
    // A crewman whose index lies beyond the health list counts towards the crew but not as down.
    // Five crewmen with one at 0 health give crewDown=1/5.
    down += i < static_cast<int>(armor.moduleHealth.size()) && armor.moduleHealth[i] <= 0 ? 1 : 0;
  }
  return fmt::format("trackL={} driver={} engine={} fire={} crewDown={}/{} ko={}",
                     armor.trackLeftDestroyed ? "True" : "False", Health(armor, ModuleKind::Driver),
                     Health(armor, ModuleKind::Engine), armor.onFire ? "True" : "False", down, crew,
                     armor.knockedOut ? "True" : "False");
}

std::string ArmorTargetShortfall(bool hasLayout, std::span<const ModuleKind> modules) {
  if (!hasLayout) return "the armoured target has no layout of modules";
  // Only the first lack is named, the driver before the engine, and a missing layout is reported
  // ahead of both.
  for (const ModuleKind needed : {ModuleKind::Driver, ModuleKind::Engine}) {
    if (std::ranges::find(modules, needed) == modules.end())
      return fmt::format("the armoured target has no {} module", EnumName(needed));
  }
  return "";
}

std::string ArmorTargetShortfall(const TankDamageModel& armor) {
  std::vector<ModuleKind> kinds;
  kinds.reserve(armor.ModuleCount());
  for (int i = 0; i < armor.ModuleCount(); ++i) kinds.push_back(armor.Module(i).kind);
  return ArmorTargetShortfall(armor.HasLayout(), kinds);
}

CrewBesideFire FireBesideCrew(const std::vector<ModuleSpot>& modules) {
  CrewBesideFire best;
  // Starting at the reach makes one comparison serve as limit and minimum. A pair exactly 1.2 m
  // apart is refused, and of pairs at 1.3, 1.0 and 0.8 m the last wins. With no pair in reach both
  // indices stay -1.
  float nearest = CREW_FIRE_REACH;
  for (std::size_t c = 0; c < modules.size(); ++c) {
    if (!IsCrewKind(modules[c].kind)) continue;
    for (std::size_t f = 0; f < modules.size(); ++f) {
      if (modules[f].kind != ModuleKind::Engine && modules[f].kind != ModuleKind::FuelTank) continue;
      const float distance = Distance(modules[c].centre, modules[f].centre);
      if (distance < nearest) {
        nearest = distance;
        best = {static_cast<int>(c), static_cast<int>(f)};
      }
    }
  }
  return best;
}

/// Where a loitering aircraft steers: far ahead along a circle round its start, so that it turns about the start at
/// the height it holds. Aimed at the start itself, it would pull up into a loop each time it passed over it, and low
/// down that loop ends in the ground.
Vec3 LoiterPoint(Vec3 base, Vec3 at, Vec3 forward, float altitude) {
  constexpr float LOITER_RADIUS_METRES = 1500;
  constexpr float AHEAD_METRES = 2000;
  Vec3 out = at - base;
  out.y = 0;
  const float radius = out.Length();
  // Within 1 m of the start the outward direction is too short to be reliable, so the horizontal
  // heading replaces it. The next line covers a vertical heading, which has no horizontal part.
  Vec3 radial = radius > 1 ? out / radius : Vec3(forward.x, 0, forward.z).Normalized();
  if (radial.LengthSquared() < 1e-6f) radial = Vec3(0, 0, 1);
  // A quarter turn in the horizontal plane, which fixes one sense of rotation whatever the
  // heading. The radial share below is 0 at 1500 m, -1 at 3000 m (45 degrees inwards) and nearly
  // +1 close to the start (45 degrees outwards).
  const Vec3 tangent{radial.z, 0, -radial.x};
  // Inwards when outside the circle, outwards within it.
  const Vec3 way = (tangent + radial * ((LOITER_RADIUS_METRES - radius) / LOITER_RADIUS_METRES)).Normalized();
  Vec3 point = at + way * AHEAD_METRES;
  point.y = altitude;
  return point;
}

void GunHitTally::Start(float hp) {
  _hits = 0;
  _lastHp = hp;
  _biggestDrop = 0;
}

std::optional<float> GunHitTally::Sample(float hp, bool judged) {
  if (!judged) {
    // The baseline moves without being judged, so a change made during this time is not counted by
    // the next judged sample.
    _lastHp = hp;
    return std::nullopt;
  }
  const float drop = _lastHp - hp;
  // The baseline stays put here, so small changes add up: two drops of 0.006 are reported together
  // as 0.012 at the second sample.
  if (std::abs(drop) <= NOISE) return std::nullopt;
  // From 1000 to 950 is a hit. From 950 to 600 is a drop of 350, no hit, though it becomes the
  // biggest drop. A rise to 700 is returned as -100 and changes neither.
  if (drop > 0 && drop < ONE_SHOT) ++_hits;
  _biggestDrop = std::max(_biggestDrop, drop);
  _lastHp = hp;
  return drop;
}

LethalOutcome JudgeLethal(bool exists, bool alive, int gunHits, bool armorKnockedOut) {
  // A living unit is judged first, so hits it survived do not matter. After that, gunfire evidence
  // outweighs the question whether the dead unit's object still exists.
  if (exists && alive) return LethalOutcome::StillAlive;
  if (gunHits > 0 || armorKnockedOut) return LethalOutcome::KilledByGunfire;
  return exists ? LethalOutcome::Collision : LethalOutcome::Vanished;
}

}  // namespace velkor::mptest
