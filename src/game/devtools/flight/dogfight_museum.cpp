/*
 * Stages a duel between two AI fighters and records it. Start spawns both and makes each the
 * other's target; each physics step then watches them, logs changes and looks for a death or the
 * time limit. The story grows in memory through AppendLog, and EndMatch adds the statistics,
 * writes it to a file and finishes the scene. The step and the overlay do nothing until both
 * fighters exist. The overlay shows the same counters that the final statistics use.
 */
#include "game/devtools/flight/dogfight_museum.h"

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/platform/screen.h"
#include "engine/render/effects/debug_lines.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/ai/flight/flight_ai_fighter.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/runtime/seat_system.h"
#include "game/devtools/flight/flight_overlay.h"
#include "game/devtools/flight/museum_free_camera.h"
#include "game/loadout/weapon_loadout.h"
#include "game/units/air/aircraft_kel.h"

namespace velkor {
namespace {

const RegisterTypes<DogfightMuseum> registered;

constexpr float STATUS_INTERVAL = 5;  // seconds
constexpr float MAX_SAMPLES = 3600;   // physics steps that the averages cover

// Short names keep the overlay line compact; the log uses the full ones. Any other state falls
// back to its full name.
std::string_view DogfightStateShort(FighterState state) {
  switch (state) {
    case FighterState::DogfightEngage: return "ENGAGE";
    case FighterState::DogfightDefensive: return "DEFEND";
    case FighterState::DogfightExtend: return "EXTEND";
    default: return EnumName(state);
  }
}

// A missing prefab fails here too, so callers need no separate null check.
bool CanDuel(Ref<SceneObject> prefab) { return prefab && prefab->GetComponent<FlightAIFighter>(); }

}  // namespace

bool DogfightMuseum::Fighter::IsDead() const { return !plane.kel->IsAlive(); }

void DogfightMuseum::Fighter::PollCounters() {
  // A defence is counted only on the step that enters the defensive state, which is why this must
  // run before lastState is updated. Switching from one kind of defence to another without leaving
  // the state adds nothing.
  if (ai->state == FighterState::DogfightDefensive && lastState != ai->state) {
    jinks += ai->CurrentDefense() == DogfightDefenseType::Jinking;
    spirals += ai->CurrentDefense() == DogfightDefenseType::Spiral;
    cobras += ai->CurrentDefense() == DogfightDefenseType::Cobra;
  }
  // Each poll counts only a change from inactive to active: off, on, on, off, on makes two.
  yoYos.Poll(ai->YoYoActive());
  lagPursuits.Poll(ai->LagPursuitActive());
  aggressives.Poll(ai->AggressivePursuitActive());
}

std::string DogfightMuseum::Fighter::Status() const {
  return fmt::format("[{}] {:.0f}m/s {:.0f}m hp{:.0f}", EnumName(ai->state), plane.Speed(), plane.go->Position().y,
                     plane.kel->currentHp);
}

void DogfightMuseum::Describe(Fields& fields) {
  FlightScene::Describe(fields);
  VELKOR_FIELDS(fields, aircraftPrefabRed, aircraftPrefabBlue, myPoolManagerPrefab, arenaCenter, spawnSeparation,
                spawnSpeed, matchTimeLimit, invincibleUntil, matchHp);
}

void DogfightMuseum::Start() {
  // Only red can be replaced by the chosen vehicle; blue flies its own prefab.
  const auto redPrefab = ChosenOr(aircraftPrefabRed);
  // Returning here leaves both fighters empty, so BothPresent stays false and no match runs.
  if (!CanDuel(redPrefab) || !CanDuel(aircraftPrefabBlue)) return Log::Error("[DogfightMuseum] Prefabs not assigned!");
  // An existing pool manager is kept, and a new one is made before the fighters spawn.
  if (!MyPoolManager::Instance && myPoolManagerPrefab) Instantiate(myPoolManagerPrefab)->SetActive(true);

  AppendLog("========== DOGFIGHT START ==========");
  _red = SpawnFighter(redPrefab, "RED", Team::Red, Vec3::RIGHT, {1, 0.2f, 0.2f, 0.8f});
  _blue = SpawnFighter(aircraftPrefabBlue, "BLUE", Team::Blue, Vec3::FORWARD, {0.3f, 0.5f, 1, 0.8f});
  // The targets are set only now because each fighter needs the other to exist.
  _red.ai->debugTarget = _blue.plane.kel;
  _blue.ai->debugTarget = _red.plane.kel;
  AppendLog(fmt::format("Separation: {}m, Speed: {}m/s", spawnSeparation, spawnSpeed));
  _matchStartTime = Time::Now();
}

DogfightMuseum::Fighter DogfightMuseum::SpawnFighter(Ref<SceneObject> prefab, std::string label, Team team,
                                                     Vec3 direction, Color trailColor) {
  // Red and blue use axes at right angles, so their paths cross at the centre. With the defaults
  // each starts 1000 m from it, which puts them about 1414 m apart.
  const Vec3 place = arenaCenter - direction * (spawnSeparation / 2);
  const auto plane = MuseumAircraft::Spawn(prefab, Node(),
                                           {.label = label,
                                            .pose = Facing(place, arenaCenter),
                                            .speed = spawnSpeed,
                                            .trail = {.color = trailColor, .seconds = 12},
                                            .fighting = true});
  plane.kel->team = team;
  // Both values are set together so that the fighter starts at full health; Watch later refills
  // from the maximum.
  plane.kel->currentHp = plane.kel->maxHp = matchHp;
  WeaponLoadout::TryApplyRole(*plane.kel, "", LoadoutRole::Multirole);
  plane.kel->seatSystem->EnterFirstDriVehicleSeat(SeatUser::AI);

  const auto ai = plane.go->GetComponent<FlightAIFighter>();
  ai->combatMode = CombatMode::Dogfight;
  // lastState starts as None, so the first Watch logs the opening state as a change.
  ai->state = FighterState::DogfightEngage;
  AppendLog(fmt::format("{}: {} @ ({:.2f}, {:.2f}, {:.2f})", label, prefab->Name(), place.x, place.y, place.z));
  if (freeCamera) freeCamera->AddTarget(plane.go, label);
  return {.plane = plane, .ai = ai};
}

bool DogfightMuseum::BothPresent() const { return _red.ai && _blue.ai; }
float DogfightMuseum::Elapsed() const { return Time::Now() - _matchStartTime; }

void DogfightMuseum::AppendLog(const std::string& message) {
  _log += message + '\n';
  Log::Info("[DogfightMuseum] {}", message);
}

void DogfightMuseum::FixedUpdate() {
  // Once the match is done, the counters and the log stay as they were at its end.
  if (IsDone() || !BothPresent()) return;
  Watch(_red);
  Watch(_blue);
  // The count rises after both fighters have been watched, so it matches the number of values in
  // each sum. It is at least 1 by the time EndMatch can run, which the averages divide by.
  _sampleCount = Min(_sampleCount + 1, MAX_SAMPLES);

  _periodicLogTimer += Time::FIXED_DELTA;
  if (_periodicLogTimer >= STATUS_INTERVAL) {
    _periodicLogTimer = 0;
    AppendLog(fmt::format("[{:.1f}s] STATUS dist={:.0f}m  R:{}  B:{}", Elapsed(),
                          Distance(_red.ai->Position(), _blue.ai->Position()), _red.Status(), _blue.Status()));
  }

  // A death is checked before the time limit, so a kill on the last step still decides the match.
  // Testing blue inside red's case is what finds a draw.
  if (_red.IsDead()) return EndMatch(_blue.IsDead() ? "DRAW (both dead)" : "BLUE wins (RED killed)");
  if (_blue.IsDead()) return EndMatch("RED wins (BLUE killed)");
  if (Elapsed() > matchTimeLimit) EndMatch("TIME OUT");
}

void DogfightMuseum::Watch(Fighter& fighter) {
  // Polling comes first because it compares the new state with the old one, which the exchange
  // below overwrites.
  fighter.PollCounters();
  const FighterState state = fighter.ai->state;
  if (const FighterState before = std::exchange(fighter.lastState, state); before != state) {
    AppendLog(fmt::format("[{:.1f}s] {} state: {} -> {}", Elapsed(), fighter.plane.setup.label, EnumName(before),
                          EnumName(state)));
  }
  // The sums stop together with the count, after 3600 steps, so the averages describe the early
  // part of a longer match.
  if (_sampleCount < MAX_SAMPLES) {
    fighter.altitudeSum += fighter.ai->Position().y;
    fighter.speedSum += fighter.plane.Speed();
  }
  // Health is refilled on every step of the opening seconds, so damage taken then does not carry
  // over.
  if (Elapsed() < invincibleUntil) fighter.plane.kel->currentHp = fighter.plane.kel->maxHp;
}

void DogfightMuseum::EndMatch(std::string_view result) {
  // Everything meant for the file has to be appended before the write. The messages after it go
  // only to the engine's log.
  AppendLog(fmt::format("========== MATCH END: {} ==========", result));
  AppendLog(fmt::format("Duration: {:.1f}s", Elapsed()));
  LogStats(_red);
  LogStats(_blue);
  AppendLog("========================================");

  const auto file = Files::DataFolder() / LocalTimeText("dogfight_%Y%m%d_%H%M%S.log");
  const bool saved = Files::Write(file, _log);
  if (saved) {
    Log::Info("[DogfightMuseum] Full log saved to {}", file.string());
  } else {
    Log::Warning("[DogfightMuseum] Failed to save log: cannot write {}", file.string());
  }
  // The verdict tells whether the log was saved, not who won: a draw or a timeout passes as well.
  Finish(saved);
}

void DogfightMuseum::LogStats(const Fighter& fighter) {
  AppendLog(fighter.plane.setup.label + " stats:");
  AppendLog(fmt::format("  HP: {:.0f}/{:.0f}", fighter.plane.kel->currentHp, fighter.plane.kel->maxHp));
  // Both fighters share one sample count, as they are sampled on the same steps.
  AppendLog(fmt::format("  Avg altitude: {:.0f}m, Avg speed: {:.0f}m/s", fighter.altitudeSum / _sampleCount,
                        fighter.speedSum / _sampleCount));
  AppendLog(fmt::format("  Cobras: {}, Jinks: {}, Spirals: {}, YoYos: {}, Lags: {}, Aggressives: {}", fighter.cobras,
                        fighter.jinks, fighter.spirals, fighter.yoYos.count, fighter.lagPursuits.count,
                        fighter.aggressives.count));
}

void DogfightMuseum::DrawOverlay() {
  if (!BothPresent()) return;
  FlightOverlay::WriteAtRight(10, fmt::format("Dogfight  t={:.1f}s", Elapsed()));
  DrawFighterStatus(_red, 30);
  DrawFighterStatus(_blue, 50);
  DrawEvasion(_red);
  DrawEvasion(_blue);
  if (IsDone()) FlightOverlay::Write(Screen::Size() / 2 - Vec2{70, 80}, "MATCH OVER", Color::YELLOW, 2);
}

// The way out of a defence, from where the fighter is now.
void DogfightMuseum::DrawEvasion(const Fighter& fighter) const {
  // Each line starts where the last one ended, so the points form one chain from the aircraft. An
  // empty plan draws nothing.
  Vec3 from = fighter.plane.go->Position();
  for (const Vec3 point : fighter.ai->PlannedEvasion()) {
    DebugLines::Draw(from, point, fighter.plane.setup.trail.color.WithAlpha(1));
    from = point;
  }
}

void DogfightMuseum::DrawFighterStatus(const Fighter& fighter, float y) const {
  const MuseumAircraft& plane = fighter.plane;
  FlightOverlay::WriteAtRight(
      y,
      fmt::format("{}  HP:{:.0f}/{:.0f}  {:.0f}m  {:.0f}m/s  [{}] {}  C:{} J:{} S:{} Y:{} L:{} A:{}", plane.setup.label,
                  plane.kel->currentHp, plane.kel->maxHp, plane.go->Position().y, plane.Speed(),
                  DogfightStateShort(fighter.ai->state), fighter.ai->dogfightIntent, fighter.cobras, fighter.jinks,
                  fighter.spirals, fighter.yoYos.count, fighter.lagPursuits.count, fighter.aggressives.count),
      plane.setup.trail.color.WithAlpha(1));
}

}  // namespace velkor
