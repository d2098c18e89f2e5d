/*
 * Spawns pairs of AI aircraft around the player, writes their flight state to a text file at a
 * fixed interval, and marks the moments when one is pitched steeply at low speed. `Run` lets this
 * go on for `traceSeconds`, then reads the file back and judges the trace itself: its header, its
 * spawn lines, and whether each spawned aircraft got rows. How well the aircraft fly is recorded
 * but does not affect the verdict. `Begin` must come before any sample, since it empties the file
 * and writes the header.
 */
#include "game/devtools/probes/dogfight_stall_probe.h"

#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/dev_overlay.h"
#include "game/ai/flight/flight_ai_controller.h"
#include "game/ai/flight/flight_ai_fighter.h"
#include "game/core/game_types.h"
#include "game/core/match_events.h"
#include "game/core/match_request.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/devtools/probes/probe_match.h"
#include "game/devtools/probes/probe_output.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_kel.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<DogfightStallProbe> registered;

using ProbeOutput::BoolText;
using ProbeOutput::VectorText;

constexpr LayerMask TERRAIN_ONLY{8};
constexpr float STALL_PITCH = 60, STALL_MARGIN = 1.5f, STALL_EVENT_GAP = 5;
constexpr float ENEMY_X = 600, ENEMY_STEP_X = 400, ENEMY_Z = 1500, ENEMY_STEP_Z = 300;
constexpr float FRIEND_X = 200, FRIEND_Z = 2500, FRIEND_BELOW = 800, FRIEND_LOWEST = 250;
constexpr float ROAD_HEIGHT = 350, ROAD_SCALE = 7;

/// Horizontal and of unit length, or zero.
Vec3 Heading(Vec3 from, Vec3 to) {
  const Vec3 flat{to.x - from.x, 0, to.z - from.z};
  const float length = flat.Length();
  return length <= 1e-5f ? Vec3{} : flat / length;
}

// A zero heading has no direction to look along, so it gives the identity rotation.
Quat LookAlong(Vec3 heading) { return heading == Vec3{} ? Quat{} : Quat::LookRotation(heading, Vec3::UP); }

/// Metres above the terrain below, or the absolute height when there is none.
float HeightAboveTerrain(Vec3 position) {
  // The ray starts 5 m above the position, so an aircraft at or slightly under the surface still
  // finds it. The height is taken from the position itself and can therefore be slightly negative.
  const auto hit = Physics::Raycast({position + Vec3::UP * 5, Vec3::DOWN}, 30000, {.layers = TERRAIN_ONLY});
  return hit ? position.y - hit->point.y : FloatingOrigin::AbsoluteY(position.y);
}

}  // namespace

void DogfightStallProbe::Describe(Fields& fields) {
  FlightScene::Describe(fields);
  VELKOR_FIELDS(fields, spawnJets, enemyJet, jet, traceSeconds);
}

void DogfightStallProbe::Start() { StartTask(Run()); }

// Looks up the component once per node and keeps the answer, null included, so an aircraft without
// a fighter AI is not searched again at every sample.
Ref<FlightAIFighter> DogfightStallProbe::GetFighter(const FlightAIController& controller) {
  const SceneObject* key = &controller.Node();
  const auto found = _fighterCache.find(key);
  if (found != _fighterCache.end()) return found->second;
  return _fighterCache[key] = controller.GetComponent<FlightAIFighter>();
}

// Opens and closes the file on each call, so everything appended is already written out when `Run`
// reads the file back.
void DogfightStallProbe::Append(const std::string& text) {
  std::ofstream(ProbeOutput::FileFor(LOG), std::ios::app) << text;
}

Task<> DogfightStallProbe::Run() {
  const bool ready =
      co_await StartProbeMatch({.mode = GamePlayMode::Air2AirBattle, .vehicle = vehicle.empty() ? jet : vehicle});
  // Returns its argument, so a verdict can be logged, listed for the overlay and combined with
  // others in one expression.
  const auto check = [this](bool passed, std::string text) {
    Log::Info("[DFS] CHECK {} {}", passed ? "PASS" : "FAIL", text);
    _verdicts.push_back(fmt::format("{} {}", passed ? "PASS" : "FAIL", text));
    return passed;
  };
  if (!check(ready && Player::CurrentUnit(), "match with a player aircraft")) co_return Finish(false);

  enemyJetPrefabOverride = enemyJet;
  Begin();
  _step = "tracing";
  co_await Seconds(traceSeconds);
  // Sampling stops before the file is read, so the row counts and the trace no longer change while
  // they are judged.
  _tracing = false;

  std::ifstream trace(ProbeOutput::FileFor(LOG));
  std::string header, spawnLines;
  std::getline(trace, header);
  // Starting from `spawnJets > 0` keeps a run that was asked for no pairs from passing just
  // because no line contradicts it.
  bool spawnedAll = spawnJets > 0;
  for (std::string line; std::getline(trace, line);) {
    if (!line.starts_with("# SPAWN")) continue;
    spawnLines += line + "\n";
    // The prefix also matches "# SPAWN-SKIP", which fails the first test here. An aircraft that
    // did not spawn is written as "null" between spaces, as in "friendly null at", and fails the
    // second.
    spawnedAll = spawnedAll && line.starts_with("# SPAWNED") && line.find(" null ") == line.npos;
  }
  bool passed = check(header.starts_with("t,name,team,speed,stall,pitch,aoa,"), "trace header");
  // `check` stands to the left of `&&`, so it runs and reports even after an earlier failure.
  passed = check(spawnedAll, fmt::format("{} pair(s) spawned", spawnJets)) && passed;
  int traced = 0;
  for (const auto& jet : _spawned) {
    // An aircraft that failed to spawn, or is gone by now, has no node to look up and is not
    // counted. Two pairs need all 4 aircraft here.
    const auto rows = jet ? _rows.find(&jet->Node()) : _rows.end();
    traced += rows != _rows.end() && rows->second > 0 ? 1 : 0;
  }
  passed = check(traced >= 2 * spawnJets, fmt::format("spawned aircraft traced={} (of {}), stall events={}", traced,
                                                      2 * spawnJets, _stallEvents)) &&
           passed;
  Log::Info("[DFS] trace {}: {}", ProbeOutput::FileFor(LOG).string(), passed ? "PASS" : "FAIL");
  _step = passed ? "PASS" : "FAILED";
  Finish(passed);
}

// The order matters: the file is emptied and given its header first, because `SpawnJets` appends
// to it, and tracing is switched on last. The column names must stay in step with the format
// string in `Sample`.
void DogfightStallProbe::Begin() {
  std::filesystem::create_directories(ProbeOutput::FileFor(LOG).parent_path());
  std::ofstream(ProbeOutput::FileFor(LOG), std::ios::trunc)
      << "t,name,team,speed,stall,pitch,aoa,throttle,throttleDelta,cobra,fighterState,lowState,steerMode,aimElev,"
         "tgtDist,tgtName,agl\n";
  _startTime = Time::Now();
  _nextSample = _startTime;
  _spawned = SpawnJets();
  _tracing = true;
}

std::vector<Ref<IUnit>> DogfightStallProbe::SpawnJets() {
  std::vector<Ref<IUnit>> jets;
  const auto player = Player::CurrentUnit();
  if (spawnJets <= 0 || !Stage::Instance || !SpawnManager::Instance || !Player::Instance || !player) return jets;
  if (!enemyJetPrefabOverride) {
    // This line is what makes the spawn check in `Run` fail.
    Append("# SPAWN-SKIP no prefab override\n");
    return jets;
  }
  const Vec3 p = player->Position();
  for (int i = 0; i < spawnJets; ++i) {
    // Each pair is set farther out so that they do not spawn on top of each other: relative to the
    // player, pair 0 has its enemy at x 600, z 1500 and pair 1 at x 1000, z 1800.
    const Vec3 enemyAt{p.x + ENEMY_X + ENEMY_STEP_X * i, p.y, p.z + ENEMY_Z + ENEMY_STEP_Z * i};
    // 800 m under the player, but not below an absolute height of 250: with the player at 900, the
    // 100 that would result is raised to 250. `SceneY` brings that floor into scene coordinates,
    // which `p.y` is in.
    const Vec3 friendAt{enemyAt.x + FRIEND_X, std::max(p.y - FRIEND_BELOW, FloatingOrigin::SceneY(FRIEND_LOWEST)),
                        enemyAt.z + FRIEND_Z};
    const auto enemy = SpawnManager::Instance->SpawnAirUnit(
        enemyJetPrefabOverride, enemyAt, LookAlong(Heading(enemyAt, p)), Stage::Root(), ROAD_HEIGHT, ROAD_SCALE);
    // The enemy faces the player and the friendly faces the enemy, so each starts out pointing at
    // an opponent.
    const auto friendly =
        SpawnManager::Instance->SpawnAirUnit(enemyJetPrefabOverride, friendAt, LookAlong(Heading(friendAt, enemyAt)),
                                             Stage::Root(), ROAD_HEIGHT, ROAD_SCALE);
    if (friendly) friendly->team = player->team;
    const std::string enemyName = enemy ? enemy->Node().Name() : "null";
    const std::string friendName = friendly ? friendly->Node().Name() : "null";
    Append(fmt::format("# SPAWNED pair {0}: enemy {1} at {2}, friendly {3} at {4}\n", i, enemyName, VectorText(enemyAt),
                       friendName, VectorText(friendAt)));
    // Nulls are stored too; `Run` skips them, which leaves its count short of two per pair.
    jets.push_back(enemy);
    jets.push_back(friendly);
  }
  return jets;
}

void DogfightStallProbe::FixedUpdate() {
  if (!_tracing || Time::Now() < _nextSample) return;
  // Counted from now and not from the time that was due, so a long frame is not followed by a
  // burst of samples to catch up.
  _nextSample = Time::Now() + SAMPLE_INTERVAL;
  Sample();
}

// Writes one row for each AI aircraft in the scene, not only the spawned ones, and adds an event
// line below the row when the stall conditions hold.
void DogfightStallProbe::Sample() {
  const float t = Time::Now() - _startTime;
  std::string lines;
  for (const auto& controller : FindComponents<FlightAIController>()) {
    const auto script = controller->flightScript;
    const auto unit = controller->GetComponent<IUnit>();
    // A controller without a unit is still traced, with "-" as its team; only units known to be
    // dead are left out.
    if (!script || (unit && !unit->IsAlive())) continue;
    const SceneObject& node = controller->Node();
    const auto body = node.GetComponent<Rigidbody>();
    const float speed = body ? body->Velocity().Length() : 0;
    const auto model = script->aircraft;
    const float stall = model ? model->stallSpeed : 0;
    // The y part of a unit forward vector is the sine of the pitch: 0.5 is 30 degrees nose up.
    const float pitch = AsinDeg(Clamp(node.Forward().y, -1, 1));
    const Vec3 toGoal = controller->controllerTarget - node.Position();
    // Within a metre of the goal the direction means little, so the elevation is given as 0.
    const float aimElev = toGoal.Length() > 1 ? AsinDeg(Clamp(toGoal.Normalized().y, -1, 1)) : 0;
    const auto fighter = GetFighter(*controller);
    const auto target = fighter ? fighter->target : nullptr;
    const std::string tgtName = target ? target->Node().Name() : "-";
    const float tgtDist = target ? Distance(target->Position(), node.Position()) : -1;
    const float agl = HeightAboveTerrain(node.Position());
    const std::string fighterState = fighter ? std::string(EnumName(fighter->state)) : "-";
    const std::string team = unit ? std::string(EnumName(unit->team)) : "-";
    lines +=
        fmt::format("{:.1f},{},{},{:.0f},{:.0f},{:.0f},{:.0f},{:.2f},{:.1f},{},{},{},{},{:.0f},{:.0f},{},{:.0f}\n", t,
                    node.Name(), team, speed, stall, pitch, script->Aoa(), script->Throttle(), script->throttleDelta,
                    BoolText(script->IsCobraMode()), fighterState, EnumName(controller->state),
                    EnumName(controller->GetSteeringMode()), aimElev, tgtDist, tgtName, agl);
    ++_rows[&node];
    const auto last = _lastStallFlag.find(&node);
    // With a stall speed of 60, an aircraft pitched above 60 degrees counts once it is slower than
    // 90. The gap limits one long steep climb to an event every five seconds or so, kept
    // separately for each aircraft.
    if (pitch > STALL_PITCH && stall > 0 && speed < STALL_MARGIN * stall &&
        (last == _lastStallFlag.end() || t - last->second > STALL_EVENT_GAP)) {
      _lastStallFlag[&node] = t;
      ++_stallEvents;
      // The leading "#" sets this line apart from the data rows, and since it does not begin with
      // "# SPAWN", the read-back in `Run` passes over it.
      lines += fmt::format(
          "# STALL-EVENT t={0:.1f} {1} pitch={2:.0f} speed={3:.0f} stall={4:.0f} aoa={5:.0f} cobra={6} aggressive={7} "
          "throttle={8:.2f} state={9}/{10} aimElev={11:.0f} tgtDist={12:.0f} agl={13:.0f}\n",
          t, node.Name(), pitch, speed, stall, script->Aoa(), BoolText(script->IsCobraMode()),
          fighter ? BoolText(fighter->AggressivePursuitActive()) : "-", script->Throttle(), fighterState,
          EnumName(controller->state), aimElev, tgtDist, agl);
    }
  }
  // One write for the whole sample, so the file is not reopened for every aircraft.
  if (!lines.empty()) Append(lines);
}

void DogfightStallProbe::DrawOverlay() {
  DevOverlay::Window("Dogfight stall probe", {10, 330, 0, 0}, [&] {
    std::string text = fmt::format("Step: {}\nAircraft: {}  Stall events: {}", _step, _rows.size(), _stallEvents);
    for (const std::string& verdict : _verdicts) text += "\n" + verdict;
    DevOverlay::Label(text);
  });
}

}  // namespace velkor
