/*
 * Turns the state of AI-flown aircraft into lines of a text file that JetCrashRun later parses, so
 * line prefixes and column order are a contract with it. Start empties the file, writes the
 * header, sets the clock and ray masks and then spawns the jets, whose lines must follow the
 * header. From there FixedUpdate paces Sample, which hands the text of Row and MissileLines to
 * Append. Sets and maps keyed by object id remember what earlier samples have already reported.
 */
#include "game/devtools/probes/jet_crash_probe.h"

#include <filesystem>
#include <fstream>

#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/ai/flight/flight_ai_controller.h"
#include "game/ai/flight/flight_ai_fighter.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/game_types.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/enemy_spawners.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/stage/stage.h"
#include "game/devtools/probes/probe_output.h"
#include "game/units/rotor/drone_kel.h"
#include "game/units/rotor/helicopter_kel.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/player.h"
#include "game/weapons/sensors/sensor_hit.h"

namespace velkor {
namespace {

using ProbeOutput::BoolText;
using ProbeOutput::VectorText;

constexpr Vec3 FIRST_JET_OFFSET{400, 600, 1200};  ///< metres from the base point
constexpr float JET_STEP_X = 250;
constexpr float WAY_ROAD_HEIGHT = 450, WAY_ROAD_SCALE = 7;
constexpr float RAY_START_ABOVE = 5, RAY_LENGTH = 30000;

// Drops the height difference, so a jet that starts 600 m above its target still begins level.
// Points closer than 1e-5 horizontally give a zero direction instead of a division by almost
// nothing.
Quat FacingHorizontally(Vec3 from, Vec3 to) {
  Vec3 flat{to.x - from.x, 0, to.z - from.z};
  const float length = flat.Length();
  flat = length <= 1e-5f ? Vec3{} : flat / length;
  return Quat::LookRotation(flat, Vec3::UP);
}

/// What one sample says of one aircraft, for its row or its death line.
struct FlightState {
  Vec3 absolute;
  float speed = 0, vSpeed = 0, pitch = 0;
  // The AI heights are taken over the ground layer alone, the real ones over ground, water and far
  // terrain, so a gap between them shows a surface that the narrow mask misses.
  float aglAI = 0, aglReal = 0, terrAIy = 0, terrRealy = 0;
  std::string lowState, steerMode, fighterState = "-", combatMode = "-";
  bool terrainHit = false;
  float terrainTTI = 0;
  bool skipPullUp = false;
  float climbTmr = -1;
  float ctrlTgtRealAGL = 0;
  std::string targetName = "-";
  float targetDist = -1;
};

}  // namespace

void JetCrashProbe::Describe(Fields& fields) { VELKOR_FIELDS(fields, spawnExtraJets); }

void JetCrashProbe::Start() {
  const auto file = ProbeOutput::FileFor(LOG);
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  // The temporary stream closes at the end of this statement, so Append can open the file again. A
  // directory that could not be created shows up here as a failed open, which clears _writing.
  _writing = static_cast<bool>(std::ofstream(file, std::ios::trunc) << HEADER);
  if (!_writing) Log::Warning("[JetCrashProbe] cannot write {}", file.string());
  _startTime = Time::Now();
  _nextSample = _startTime;
  _groundMask = LayerMask::Of(GROUND_LAYER);
  _broadMask = LayerMask::Of(GROUND_LAYER, WATER_LAYER, FAR_TERRAIN_LAYER);
  SpawnJets();
}

// Opens and closes the file at each call, so earlier lines are already handed over if the game
// stops abruptly. One failure is final: once _writing is false, the && skips the output.
void JetCrashProbe::Append(const std::string& text) {
  std::ofstream out(ProbeOutput::FileFor(LOG), std::ios::app);
  _writing = _writing && static_cast<bool>(out << text);
}

Ref<SceneObject> JetCrashProbe::EnemyJetTemplate() const {
  if (enemyJetPrefabOverride) return enemyJetPrefabOverride;
  const auto spawner = FindComponent<AirUnitSpawner>();
  if (!spawner) return {};
  for (const std::string& id : spawner->newEnemyPrefabs) {
    const auto prefab = GameAssetCatalog::GetUnitPrefab(id);
    if (!prefab || !prefab->GetComponent<IUnit>()) continue;
    if (!prefab->GetComponent<HelicopterKel>() && !prefab->GetComponent<DroneKel>()) return prefab;
  }
  return {};
}

void JetCrashProbe::SpawnJets() {
  if (spawnExtraJets < 1) return;
  // A skip line shares the "# SPAWN" prefix with a success but not "# SPAWNED ", which is how
  // JetCrashRun::Judge tells it from one.
  if (!Stage::Instance || !SpawnManager::Instance) return Append("# SPAWN-SKIP no Stage/SpawnManager\n");
  const auto prefab = EnemyJetTemplate();
  if (!prefab) return Append("# SPAWN-SKIP no enemy jet prefab (override null, no AirUnitSpawner)\n");

  Vec3 base;
  for (const auto& unit : Stage::Instance->groundUnits) {
    if (!unit || !unit->IsAlive()) continue;
    base = unit->Position();
    break;
  }
  // A zero base stands for no living ground unit found. Without a player unit either, it stays
  // zero and the jets are placed relative to the scene origin.
  if (base == Vec3{}) {
    if (const auto player = Player::CurrentUnit()) base = player->Position();
  }
  for (int i = 0; i < spawnExtraJets; ++i) {
    const Vec3 position = base + FIRST_JET_OFFSET + Vec3{JET_STEP_X * i, 0, 0};
    const auto jet = SpawnManager::Instance->SpawnAirUnit(prefab, position, FacingHorizontally(position, base),
                                                          Stage::Root(), WAY_ROAD_HEIGHT, WAY_ROAD_SCALE);
    if (jet) _spawned.push_back(jet);
    Append(fmt::format("# SPAWNED {} at {} aim={}\n", jet ? jet->Node().Name() : "null",
                       VectorText(FloatingOrigin::ToAbsolute(position)), VectorText(FloatingOrigin::ToAbsolute(base))));
  }
}

int JetCrashProbe::RowsOf(const IUnit& unit) const {
  const auto found = _rows.find(unit.Id());
  return found == _rows.end() ? 0 : found->second;
}

void JetCrashProbe::FixedUpdate() {
  if (Time::Now() < _nextSample) return;
  // Counted from now and not from the time that was due, so a delay is not followed by a burst of
  // catch-up samples.
  _nextSample = Time::Now() + SAMPLE_INTERVAL;
  Sample();
}

// The ray starts 5 m above the position so that an aircraft touching the surface, or slightly
// below it, still finds it. It reaches 29995 m below the position; a miss gives NO_GROUND.
float JetCrashProbe::TerrainY(Vec3 position, LayerMask mask) {
  const auto hit = Physics::Raycast({position + Vec3::UP * RAY_START_ABOVE, Vec3::DOWN}, RAY_LENGTH, {.layers = mask});
  return hit ? hit->point.y : NO_GROUND;
}

// The miss marker passes through unconverted, so that it still reads -9999 after the origin has
// moved.
float JetCrashProbe::LogY(float sceneY) { return sceneY == NO_GROUND ? NO_GROUND : FloatingOrigin::AbsoluteY(sceneY); }

Ref<FlightAIFighter> JetCrashProbe::GetFighter(const FlightAIController& controller) {
  const auto found = _fighterCache.find(controller.Id());
  if (found != _fighterCache.end()) return found->second;
  // An empty result is cached too, so a controller without a fighter is searched once and not at
  // each sample.
  return _fighterCache[controller.Id()] = controller.GetComponent<FlightAIFighter>();
}

void JetCrashProbe::Sample() {
  const float t = Time::Now() - _startTime;
  std::string lines;
  for (const auto& controller : FindComponents<FlightAIController>()) {
    const auto unit = controller && controller->flightScript ? controller->GetComponent<IUnit>() : nullptr;
    if (unit) lines += Row(*controller, *unit, t);
  }
  if (!lines.empty()) Append(lines);
  if (const std::string missiles = MissileLines(t); !missiles.empty()) Append(missiles);
}

std::string JetCrashProbe::Row(const FlightAIController& controller, const IUnit& unit, float t) {
  const bool alive = unit.IsAlive();
  // A dead aircraft gets one line, at the first sample that finds it dead, and afterwards leaves
  // here before the ray casts.
  if (!alive && _deadLogged.contains(unit.Id())) return {};
  const Vec3 pos = unit.Position();
  const auto body = unit.rigidbody;
  const Vec3 v = body ? body->Velocity() : Vec3{};
  const float aiGround = TerrainY(pos, _groundMask);
  const float realGround = TerrainY(pos, _broadMask);
  const auto fighter = GetFighter(controller);

  FlightState s;
  s.absolute = FloatingOrigin::ToAbsolute(pos);
  s.speed = v.Length();
  s.vSpeed = v.y;
  // The y of a unit forward vector is the sine of the pitch: 0.5 gives 30 degrees. The clamp keeps
  // rounding such as 1.0000001 from turning the arcsine into NaN.
  s.pitch = AsinDeg(Clamp(unit.Forward().y, -1, 1));
  s.aglAI = pos.y - aiGround;
  // A missed ray makes this very large, 600 - (-9999) = 10599 at a height of 600, so such a death
  // is not taken for a ground crash.
  s.aglReal = pos.y - realGround;
  s.terrAIy = LogY(aiGround);
  s.terrRealy = LogY(realGround);
  s.lowState = EnumName(controller.state);
  s.steerMode = EnumName(controller.GetSteeringMode());
  s.terrainHit = controller.terrainHit.has_value();
  s.terrainTTI = controller.terrainTTI;
  s.skipPullUp = controller.skipEmergencyPullUp;
  const Vec3 steering = controller.controllerTarget;
  s.ctrlTgtRealAGL = steering.y - TerrainY(steering, _broadMask);
  if (fighter) {
    s.fighterState = EnumName(fighter->state);
    s.combatMode = EnumName(fighter->combatMode);
    s.climbTmr = fighter->CollisionClimbTimer();
    if (const auto target = fighter->target) {
      s.targetName = target->Node().Name();
      s.targetDist = Distance(target->Position(), pos);
    }
  }

  if (alive) {
    ++_rows[unit.Id()];
    // Must match HEADER column by column, 23 in all. JetCrashRun takes the name from between the
    // first and second comma.
    return fmt::format(
        "{:.1f},{},{:.0f},{:.1f},{:.0f},{:.0f},{:.1f},{:.0f},{:.1f},{:.1f},{:.1f},{:.1f},{},{},{},{},{},{:.2f},{},{:."
        "2f},"
        "{:.1f},{},{:.0f}\n",
        t, unit.Node().Name(), s.absolute.x, s.absolute.y, s.absolute.z, s.speed, s.vSpeed, s.pitch, s.aglAI, s.aglReal,
        s.terrAIy, s.terrRealy, s.lowState, s.steerMode, s.fighterState, s.combatMode, BoolText(s.terrainHit),
        s.terrainTTI, BoolText(s.skipPullUp), s.climbTmr, s.ctrlTgtRealAGL, s.targetName, s.targetDist);
  }
  _deadLogged.insert(unit.Id());
  return fmt::format(
      "# DEATH t={:.1f} {} pos=({:.0f},{:.1f},{:.0f}) aglAI={:.1f} aglReal={:.1f} speed={:.0f} vSpeed={:.1f} "
      "pitch={:.0f} lowState={} steer={} fighter={} combat={} terrainHit={} TTI={:.2f} skipPullUp={} tgt={} "
      "tgtDist={:.0f}\n",
      t, unit.Node().Name(), s.absolute.x, s.absolute.y, s.absolute.z, s.aglAI, s.aglReal, s.speed, s.vSpeed, s.pitch,
      s.lowState, s.steerMode, s.fighterState, s.combatMode, BoolText(s.terrainHit), s.terrainTTI,
      BoolText(s.skipPullUp), s.targetName, s.targetDist);
}

std::string JetCrashProbe::MissileLines(float t) {
  std::string lines;
  for (const auto& missile : FindComponents<MissileORVA>()) {
    // The || stops before the insertion while the rocket is off, so such a missile is looked at
    // again at the next sample; one already reported is skipped.
    if (!missile->rocketIsOn || !_seenMissiles.insert(missile->Id()).second) continue;
    const auto target = missile->actualTarget;
    const auto hit = target ? target->GetComponentInParent<SensorHit>() : nullptr;
    const std::string_view warning =
        !hit ? "no-sensorHit"
             : (std::ranges::count(hit->missilesLockedOnThis, missile) ? "RWR-REGISTERED" : "RWR-MISSING");
    lines += fmt::format("# MISSILE-FIRED t={:.1f} {} damping={:.2f} target={} {}\n", t, missile->Node().Name(),
                         missile->rigidBody ? missile->rigidBody->LinearDamping() : -1.f, target ? target->Name() : "-",
                         warning);
  }
  return lines;
}

}  // namespace velkor
