/*
 * Stages one of four trials in a match of its own and turns what it measures into PASS and FAIL
 * lines. Start launches the coroutine Run, which starts the match, prepares the player's unit and
 * the camera and then awaits the trial that `trial` names. The trials spawn units through SpawnAt,
 * wait on game time and judge through Check, which feeds the log and the overlay. Unit positions
 * and terrain heights are in scene coordinates, while logged places, the carried jet's line and
 * the attack's path are absolute. Only the carried jet is moved outside the coroutine: a trial
 * fills _carry and FixedUpdate acts on it.
 */
#include "game/devtools/probes/ai_field_probe.h"

#include <algorithm>
#include <optional>

#include "engine/base/enum_names.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/primitives.h"
#include "engine/scene/asset.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/dev_overlay.h"
#include "game/ai/flight/flight_ai_fighter.h"
#include "game/ai/ground/ai_ground_unit.h"
#include "game/ai/ground/ground_unit_driving_ai.h"
#include "game/ai/heli/helicopter_ai_fighter.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/stage/stage.h"
#include "game/core/stage/stage_environment.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/damage/tank_damage_model.h"
#include "game/devtools/probes/probe_match.h"
#include "game/devtools/probes/probe_output.h"
#include "game/mission/cinematic_manager.h"
#include "game/units/ground/geared_vehicle_physics.h"
#include "game/units/ground/ground_unit.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<AiFieldProbe> registered;

using ProbeOutput::VectorText;

// Hit points for units that have to outlive the fire at them, so that damage can be read off as a
// loss instead of ending the trial with a wreck.
constexpr float LASTING_HP = 1e5f;
// Seconds from placing the camera to saving the picture, and seconds for the first hand-over of
// the camera to settle.
constexpr float PICTURE_DELAY = 0.3f, CAMERA_BLEND = 3;

// The crossing jet: the line it flies past the gun, and how many times.
constexpr int CROSSINGS = 12;
// The jet comes abreast of the gun after 4000 / 200 = 20 s, 300 m up and 300 m to the side, and is
// 2,000 m beyond it when the 30 s end.
constexpr Vec3 CROSSING_FROM{-4000, 300, 300}, CROSSING_VELOCITY{200, 0, 0};
// PLAYER_JET_HP is the loss from which a pass counts as a downing; the jet itself carries
// LASTING_HP and survives a loss of that size.
constexpr float CROSSING_SECONDS = 30, PLAYER_JET_HP = 40;
// The bomb: dropped from up the line while the gun fires at a tank 1 km off.
constexpr Vec3 BOMB_FROM{-1800, 900, 0}, BOMB_VELOCITY{150, 0, 0};
constexpr float TANK_RANGE = 1000, TURN_LIMIT = 0.7f;

// The tank that backs out: a wall 12 m ahead, on the way to a goal 500 m ahead.
constexpr float WALL_AHEAD = 12, GOAL_AHEAD = 500, BACK_OUT = 2;
// In the wall's own axes: 60 m across the tank's way, 10 m high and 2 m thick. With the centre 12
// m ahead, the near face stands 11 m from the tank's starting point.
constexpr Vec3 WALL_SIZE{60, 10, 2};
// The tank at the shore, on the island that has a bay to the south-west of its start.
constexpr Vec3 SHORE_TANK_FROM{920, 0, -1610};
// The tank has 400 s to come to rest and must then hold for 20 s on end; the ground at its goal
// may lie up to 2 m above or below the sea.
constexpr float SHORE_SECONDS = 400, SHORE_HEIGHT = 2, SHORE_HELD = 20;
constexpr float SHORE_STOP = 380;  // the driver stops 300 m short of its goal, and sets off again past 380 m

// The helicopter: 1,200 m short of its target and 120 m up, for an attack run.
constexpr Vec3 HELICOPTER_FROM{0, 120, -1200};
// Metres. The run-in is measured with height included, the break-away over the ground and along
// the direction of the run.
constexpr float RUN_IN_CLOSEST = 101, BREAK_AWAY = 200;

// The jet's attack: from 2 km short, 500 m up; the shift comes 8 s after it turns away from its pass.
constexpr Vec3 ATTACK_FROM{0, 500, -2000};
// Whole seconds, as FlyAttack takes one sample a second: 8 before the shift and 10 after it.
// SHIFT_JUMP allows the jet's absolute place to differ by one centimetre.
constexpr float SHIFT_AFTER = 8, FLOWN_AFTER = 10, SHIFT_JUMP = 0.01f;
constexpr std::uint64_t ATTACK_SEED = 7;

float GroundAt(Vec3 scene) { return TerrainSurface::HeightAt(scene.x, scene.z); }
// Drops the point's own height and puts it `above` metres over the terrain, so callers may pass
// offsets whose y has no meaning.
Vec3 OnGround(Vec3 scene, float above = 1) { return scene.WithY(GroundAt(scene) + above); }

// Without the tank damage model the plain hit points are left as the measure of damage. Setting
// both figures alike makes Lost start from zero; raising maxHp alone would look like a loss at
// once.
void MakeLasting(IUnit& unit) {
  if (const auto damage = unit.GetComponent<TankDamageModel>()) DestroyImmediate(damage);
  unit.maxHp = unit.currentHp = LASTING_HP;
}

float Lost(const IUnit& unit) { return unit.maxHp - unit.currentHp; }

// Null when the unit has no seats, no gunner's seat, no AI in it or an AI of another kind, so
// callers test the result before they use the gunner.
Ref<AiGroundUnit> GunnerOf(const IUnit& unit) {
  const auto seat = unit.seatSystem ? unit.seatSystem->GetFirstGunnerSeat() : nullptr;
  return seat && seat->ai ? seat->ai.As<AiGroundUnit>() : nullptr;
}

/// A place for the camera a little behind and above `near`, so that it shows in front of `far`.
Vec3 Behind(Vec3 near, Vec3 far) { return near - (far - near).WithY(0).Normalized() * 30 + Vec3{0, 8, 0}; }

// Absolute coordinates in whole metres, so that logged places stay comparable when the origin
// moves in mid-trial.
std::string Absolute(Vec3 scene) { return VectorText(FloatingOrigin::ToAbsolute(scene), 0); }

}  // namespace

void AiFieldProbe::Describe(Fields& fields) {
  FlightScene::Describe(fields);
  VELKOR_FIELDS(fields, trial, map, shift);
}

void AiFieldProbe::Start() { StartTask(Run()); }

// Hands `passed` back so that it can be tested or combined at once. Trials write `passed =
// Check(...) && passed` with the call first: the other way round, one failure would short-circuit
// the later checks and they would leave no line.
bool AiFieldProbe::Check(bool passed, const std::string& text) {
  Log::Info("{} CHECK {} {}", TAG, passed ? "PASS" : "FAIL", text);
  _verdicts.push_back(fmt::format("{} {}", passed ? "PASS" : "FAIL", text));
  return passed;
}

// One sweep over the units on the stage at this moment. Run calls it before a trial spawns
// anything; a later call would still spare the probe's units, because SpawnAt lists them in _own.
void AiFieldProbe::Quiet() {
  if (!Stage::Instance) return;
  for (const auto& unit : Stage::Instance->AllUnitsExceptPlayer()) {
    if (unit && std::ranges::find(_own, unit) == _own.end()) unit->Node().SetActive(false);
  }
}

// Null when the id has no prefab, there is no spawn manager or the spawn fails. The position is in
// scene coordinates and the heading in degrees, 0 along +z and 90 along +x. Pure targets are
// spawned with `crewed` false.
Ref<IUnit> AiFieldProbe::SpawnAt(std::string_view id, Vec3 position, float heading, Team team, bool crewed) {
  const auto prefab = GameAssetCatalog::GetUnitPrefab(id);
  if (!prefab || !SpawnManager::Instance) return nullptr;
  const auto unit = SpawnManager::Instance->SpawnUnit(prefab, position, Quat::Euler(0, heading, 0), {}, crewed);
  if (!unit) return nullptr;
  unit->team = team;
  SpawnManager::MountDefaultCIWS(*unit);
  _own.push_back(unit);
  return unit;
}

// Begins the cinematic only if none is playing, so that later calls just move the camera. The
// points come in scene coordinates and are handed on as absolute ones. Without a manager the
// camera stays as it is.
void AiFieldProbe::LookAt(Vec3 from, Vec3 at) {
  if (const auto cinematic = CinematicManager::Instance()) {
    if (!CinematicManager::IsPlaying()) cinematic->Begin();
    cinematic->SetCamera(FloatingOrigin::ToAbsolute(from), FloatingOrigin::ToAbsolute(at));
  }
}

// Returns only after PICTURE_DELAY has passed in the game, so a trial that times a step has to
// take that off its own wait.
Task<> AiFieldProbe::Picture(std::string_view name, Vec3 from, Vec3 at) {
  const std::string file = fmt::format("ai_{}.png", name);
  LookAt(from, at);
  co_await Seconds(PICTURE_DELAY);
  ProbeOutput::Screenshot(file);
}

// Works out the jet's place from its start and the time gone by instead of adding up steps, so
// errors do not pile up. The line is absolute and converted here, so it stays put if the origin
// moves. After 5 s at 200 m/s the jet is 1,000 m along, with 3,000 m to go until it is abreast of
// the gun.
void AiFieldProbe::FixedUpdate() {
  if (!_carry.unit || !_carry.unit->IsAlive()) return;
  const Vec3 at = FloatingOrigin::ToScene(_carry.from + _carry.velocity * (Time::Now() - _carry.startTime));
  _carry.unit->PlaceAt(at, Quat::LookRotation(_carry.velocity));
  // The body's velocity is kept equal to the motion shown, so that whatever reads it, such as
  // aiming with a lead, finds the speed at which the jet is really moved.
  if (_carry.unit->rigidbody) _carry.unit->rigidbody->SetVelocity(_carry.velocity);
}

Task<> AiFieldProbe::Run() {
  // An empty `map` falls back to the trial's own: Island1 for the tank, which needs a shore, and
  // Kuwait for the rest.
  const std::string trialMap = !map.empty() ? map : trial == "tank" ? std::string("Island1") : std::string("Kuwait");
  MatchRequest request{.mode = GamePlayMode::Classic_Ground2Air_Easy, .vehicle = vehicle.empty() ? "t-72" : vehicle};
  request.choices.userMapName = trialMap;
  const bool ready = co_await StartProbeMatch(request);
  const auto player = Player::CurrentUnit();
  if (!Check(ready && player, fmt::format("match on {} with the player on the ground", trialMap))) {
    co_return Finish(false);
  }
  // The trials measure out their places from the player's unit, so it has to stay alive until they
  // have begun.
  MakeLasting(*player);
  player->team = Team::Blue;
  Quiet();
  // The camera is lent once and for all, so that each picture later cuts to its place at once.
  LookAt(player->Position() + Vec3{0, 20, -40}, player->Position());
  // Waiting the blend out here keeps it out of the trial's first picture.
  co_await Seconds(CAMERA_BLEND);
  _step = trial;
  Log::Info("{} trial {} on {}", TAG, trial, trialMap);
  bool passed = false;
  if (trial == "air-defence") {
    passed = co_await AirDefence();
  } else if (trial == "tank") {
    passed = co_await Tank();
  } else if (trial == "helicopter") {
    passed = co_await Helicopter();
  } else if (trial == "origin-shift") {
    passed = co_await OriginShift();
  } else {
    // An unknown name is a failed check of its own, so a misspelt trial ends the probe with FAIL
    // and says why.
    Check(false, fmt::format("a trial named \"{}\"", trial));
  }
  Log::Info("{} trial {}: {}", TAG, trial, passed ? "PASS" : "FAIL");
  _step = passed ? "PASS" : "FAILED";
  Finish(passed);
}

// Two parts with one gun. First uncrewed jets are carried past it and their losses counted pass by
// pass; then the gunner is followed from the tank to the bomb and back by its State and
// attackTarget. A failed step that later ones build on returns at once, while the others go into
// `passed` and let the trial run on.
Task<bool> AiFieldProbe::AirDefence() {  // NOLINT(readability-function-size): one trial, told in the order it runs
  const auto player = Player::CurrentUnit();
  const Vec3 base = OnGround(player->Position() + Vec3{60, 0, 0});
  const auto gun = SpawnAt("m163-vads", base, 0, Team::Blue, true);
  const auto gunner = gun ? GunnerOf(*gun) : nullptr;
  if (!Check(gunner != nullptr, "an air-defence gun with its gunner")) co_return false;
  // With the chance of a missile at zero, what the jets lose is put down to the gun, whose bursts
  // shootCount counts.
  gunner->useMissileProbability = 0;
  co_await Seconds(2);

  int hurtPasses = 0, downedPasses = 0;
  for (int pass = 0; pass < CROSSINGS; ++pass) {
    // Kept absolute, as FixedUpdate expects of _carry.from; only the spawn below gets scene
    // coordinates.
    const Vec3 from = FloatingOrigin::ToAbsolute(base) + CROSSING_FROM;
    const auto jet = SpawnAt("f-16", FloatingOrigin::ToScene(from), 90, Team::Red, false);
    if (!jet) co_return Check(false, "a jet to cross the gun");
    MakeLasting(*jet);
    _carry = {jet, from, CROSSING_VELOCITY, Time::Now()};
    // The count runs on through the passes, so each pass is reported as a difference.
    const int roundsBefore = gun->shootCount;
    std::optional<float> firstHit;
    float firstHitRange = 0;
    for (float time = 0; time < CROSSING_SECONDS; time += 0.1f) {
      co_await Seconds(0.1f);
      if (!firstHit && Lost(*jet) > 0) {
        firstHit = time;
        firstHitRange = Distance(jet->Position(), gun->Position());
      }
      // The jet is abreast of the gun 20 s in. `time` is a sum of float tenths and may miss 20 by
      // a hair, so the window reaches half a step to either side and catches one sample.
      if (pass == 0 && std::abs(time - 20) < 0.05f) {
        co_await Picture("air_defence_crossing", Behind(gun->Position(), jet->Position()), jet->Position());
      }
    }
    // The carry is let go before the jet is destroyed, so that FixedUpdate has nothing left to
    // move.
    _carry = {};
    // A bool added to an int: a pass counts once, however much was lost. A loss of 55 counts as
    // hurt and as downed, one of 12 as hurt alone. With 12 crossings the gun must hurt at least 4
    // jets and may down at most 2.
    hurtPasses += Lost(*jet) > 0;
    downedPasses += Lost(*jet) >= PLAYER_JET_HP;
    Log::Info("{} crossing {}: the jet lost {:.0f} hit points to {} bursts{}", TAG, pass + 1, Lost(*jet),
              gun->shootCount - roundsBefore,
              firstHit ? fmt::format(", the first hit {:.1f} s in at {:.0f} m", *firstHit, firstHitRange)
                       : std::string(", no hit"));
    Destroy(jet->Node());
    co_await Seconds(1);
  }
  // It is meant to hurt a jet that flies straight past, but seldom to down it.
  bool passed = Check(hurtPasses >= CROSSINGS / 3 && downedPasses <= CROSSINGS / 6,
                      fmt::format("the gun hit a crossing jet in {} of {} passes (at least {}), and would have downed "
                                  "the player's in {} (at most {})",
                                  hurtPasses, CROSSINGS, CROSSINGS / 3, downedPasses, CROSSINGS / 6));

  const float tankHeading = 0;
  const auto tank = SpawnAt("t-72", OnGround(base + Vec3{0, 0, TANK_RANGE}), tankHeading, Team::Red, false);
  if (!tank) co_return Check(false, "a tank to fire at");
  MakeLasting(*tank);
  const float attackBegan = Time::Now();
  // Waits 15 s at most. The state alone could belong to an attack on something else, so the check
  // asks for the tank as the target too.
  co_await Until([&] { return gunner->State() == AiState::Attacking || Time::Now() > attackBegan + 15; });
  if (!Check(gunner->State() == AiState::Attacking && gunner->attackTarget == tank,
             fmt::format("the gun takes the tank on, {:.1f} s after it appears", Time::Now() - attackBegan))) {
    co_return false;
  }
  co_await Seconds(1);
  // The bomb starts 1,800 m up the line and 900 m above the gun; at 150 m/s level it would take 12
  // s to get over it.
  const auto bombObject = Instantiate(Assets::LoadTemplate("weapons/bombs/mk-82-bomb"),
                                      FloatingOrigin::ToScene(FloatingOrigin::ToAbsolute(base) + BOMB_FROM), {});
  const auto bomb = bombObject ? bombObject->GetComponent<DropBomb>() : nullptr;
  if (!Check(bomb != nullptr, "a bomb")) co_return false;
  bomb->team = Team::Red;
  // A kinematic body is moved by code and not by its velocity, so that is switched off before the
  // speed is set. OnDropped comes last, when side and speed are in place.
  bomb->rigidbody->SetKinematic(false);
  bomb->rigidbody->SetVelocity(BOMB_VELOCITY);
  bomb->OnDropped();
  const float dropped = Time::Now();
  // Waits up to 3 s though the limit is 0.7 s, so that a slow turn is still measured: one after
  // 1.2 s fails, but with its time in the log.
  co_await Until(
      [&] { return gunner->State() == AiState::EmergencyIntercept || Time::Now() > dropped + 3 || !bomb->IsAlive(); });
  const float turnedAfter = Time::Now() - dropped;
  const bool turned = gunner->State() == AiState::EmergencyIntercept && gunner->attackTarget == bomb;
  const float bombRange = Distance(bomb->Position(), gun->Position());
  passed = Check(turned && turnedAfter <= TURN_LIMIT,
                 fmt::format("the gun turned from the tank to the bomb {:.2f} s after the drop, with the bomb {:.0f} m "
                             "off (at most {:.1f} s)",
                             turnedAfter, bombRange, TURN_LIMIT)) &&
           passed;
  const int bursts = gun->shootCount;
  // 0.7 s here, 0.3 s inside Picture and 1 s after it make up the 2 s that the check speaks of.
  co_await Seconds(1 - PICTURE_DELAY);
  co_await Picture("air_defence_bomb", Behind(gun->Position(), bomb->Position()), bomb->Position());
  co_await Seconds(1);
  passed = Check(gun->shootCount > bursts,
                 fmt::format("it fired {} bursts at the bomb in 2 s; the bomb is {}", gun->shootCount - bursts,
                             bomb->IsAlive() ? "still falling" : "gone")) &&
           passed;
  const float back = Time::Now();
  // The target alone is asked for here, so the return counts as soon as the gunner picks the tank
  // again, before it fires.
  co_await Until([&] { return gunner->attackTarget == tank || Time::Now() > back + 20; });
  passed = Check(gunner->attackTarget == tank, fmt::format("and went back to the tank {:.1f} s later, which has lost "
                                                           "{:.0f} hit points",
                                                           Time::Now() - back, Lost(*tank))) &&
           passed;
  co_return passed;
}

// Two parts with a tank each. The first is judged by its gear and by how far it has come along
// `ahead`, and is cleared away before the second sets off. The second is judged by where it comes
// to rest and by its lowest height on the way; it needs a map with a naval start position, and
// without one the trial fails there.
Task<bool> AiFieldProbe::Tank() {
  const auto player = Player::CurrentUnit();
  // The player's forward, flattened, gives the tank's way. The tank starts 40 m to the side of the
  // player, so that the two do not stand in one line.
  const Vec3 ahead = player->Node().Forward().WithY(0).Normalized();
  const float heading = Atan2Deg(ahead.x, ahead.z);
  const Vec3 start = OnGround(player->Position() + Quat::Euler(0, heading + 90, 0).Forward() * 40);
  const auto tank = SpawnAt("t-72", start, heading, Team::Blue, true).As<GroundUnit>();
  if (!Check(tank && tank->gearedVehicle, "a tank with a driver")) co_return false;
  // A bare object is enough for a goal. The counter gives each template a name of its own.
  const auto goal = Instantiate(Assets::MakeTemplate(fmt::format("probe-goal-{}", ++_templates), Json::Parse("{}")),
                                OnGround(start + ahead * GOAL_AHEAD), {});
  // With its centre 4 m over the ground, the 10 m wall reaches from 1 m below it to 9 m above,
  // which leaves no gap at the foot on slightly uneven ground.
  const Vec3 wallAt = OnGround(start + ahead * WALL_AHEAD, 4);
  const auto wall = Instantiate(
      Assets::MakeTemplate(
          fmt::format("probe-wall-{}", ++_templates),
          Json::Parse(fmt::format(R"({{"layer": 0, "components": {{"BoxCollider": {{"size": [{}, {}, {}]}}}}}})",
                                  WALL_SIZE.x, WALL_SIZE.y, WALL_SIZE.z))),
      wallAt, Quat::Euler(0, heading, 0));
  if (wall) CreatePrimitive(Primitive::Cube, wall)->SetLocalScale(WALL_SIZE);  // so that the pictures show it
  tank->objective = goal;
  const float sent = Time::Now();
  // A negative gear is reverse. If none comes within 15 s the check fails, but the trial goes on
  // and still takes its picture and figures.
  co_await Until([&] { return tank->gearedVehicle->CurrentGear() < 0 || Time::Now() > sent + 15; });
  // Metres along the way, with sideways drift left out. A tank that is stuck at 7.5 m has to be
  // back below 5.5 m two seconds later.
  const float stuckAt = Dot(tank->Position() - start, ahead);
  bool passed = Check(tank->gearedVehicle->CurrentGear() < 0,
                      fmt::format("the tank against the wall put itself in reverse {:.1f} s after it set off, {:.1f} m "
                                  "along its way",
                                  Time::Now() - sent, stuckAt));
  co_await Seconds(2 - PICTURE_DELAY);
  co_await Picture("tank_backing_out",
                   start + ahead * -25 + Quat::Euler(0, heading + 90, 0).Forward() * 20 + Vec3{0, 10, 0}, wallAt);
  const float backedTo = Dot(tank->Position() - start, ahead);
  passed = Check(backedTo < stuckAt - BACK_OUT,
                 fmt::format("and backed out from {:.1f} to {:.1f} m in 2 s", stuckAt, backedTo)) &&
           passed;
  Destroy(tank->Node());
  Destroy(wall);
  Destroy(goal);

  const auto starts = StageEnvironment::Instance;
  if (!Check(starts && starts->playerNavalStartPosition, "a place at sea on this map")) co_return false;
  // In scene coordinates, like the terrain and tank heights that it is compared with.
  const float seaLevel = starts->playerNavalStartPosition->Position().y;
  const Vec3 shoreFrom = OnGround(FloatingOrigin::ToScene(SHORE_TANK_FROM));
  const auto ship = SpawnAt("frigate", starts->playerNavalStartPosition->Position(), 0, Team::Red, false);
  const auto driven = SpawnAt("t-72", shoreFrom, 0, Team::Blue, true).As<GroundUnit>();
  const auto gunner = driven ? GunnerOf(*driven) : nullptr;
  const auto driver = driven ? driven->GetComponent<GroundUnitDrivingAI>() : nullptr;
  if (!Check(ship && gunner && driver, "a ship out at sea, and a tank with a driver and a gunner")) co_return false;
  MakeLasting(*ship);
  // This tank gets no objective: the gunner's target is what sends it towards the ship.
  gunner->debugTarget = ship;
  gunner->startAttackDistance = 100;
  Log::Info("{} the tank sets off from {} for the ship at {}, {:.0f} m off; the sea is at {:.1f} m", TAG,
            Absolute(shoreFrom), Absolute(ship->Position()), Distance(shoreFrom, ship->Position()),
            FloatingOrigin::AbsoluteY(seaLevel));
  const float setOff = Time::Now();
  float lowest = driven->Position().y, heldSince = -1;
  // Ends after 400 s, or once the driver has held for 20 s without a break. heldSince is -1 while
  // it is on the move: a hold from 100 s to 110 s is dropped, and one that begins at 130 s ends
  // the loop at about 150 s. The lowest height is sampled during the rest as well.
  while (Time::Now() < setOff + SHORE_SECONDS && (heldSince < 0 || Time::Now() < heldSince + SHORE_HELD)) {
    co_await Seconds(0.5f);
    lowest = std::min(lowest, driven->Position().y);
    if (!driver->Holding())
      heldSince = -1;
    else if (heldSince < 0)
      heldSince = Time::Now();
  }
  const Vec3 goalAt = driver->GoalPosition();
  const Vec3 toShip = (ship->Position() - driven->Position()).WithY(0).Normalized();
  co_await Picture("tank_at_the_shore", driven->Position() - toShip * 40 + Vec3{0, 30, 0},
                   driven->Position() + toShip * 120);
  // The ground is measured at the goal and not under the tank, since the driver stops well short
  // of it. The distance leaves height out.
  const float goalGround = GroundAt(goalAt), toGoal = Distance(goalAt.XZ(), driven->Position().XZ());
  passed = Check(heldSince >= 0 && std::abs(goalGround - seaLevel) <= SHORE_HEIGHT && toGoal < SHORE_STOP,
                 fmt::format("the tank drove {:.0f} m and stopped {:.0f} s after it set off, at {}, {:.0f} m short of "
                             "the ship; its goal is at the water's edge, {:.1f} m above the sea (at most {:.0f}), and "
                             "{:.0f} m ahead of it (under {:.0f})",
                             Distance(shoreFrom.XZ(), driven->Position().XZ()), heldSince - setOff,
                             Absolute(driven->Position()), Distance(driven->Position(), ship->Position()),
                             goalGround - seaLevel, SHORE_HEIGHT, toGoal, SHORE_STOP)) &&
           passed;
  // The lowest sample of the whole drive counts, so a dip into the bay fails the check even if the
  // tank ends up on dry ground.
  passed = Check(lowest > seaLevel,
                 fmt::format("and it kept out of the water: its lowest was {:.1f} m above the sea, and it stands "
                             "{:.1f} m above it after {:.0f} s at rest",
                             lowest - seaLevel, driven->Position().y - seaLevel, SHORE_HELD)) &&
           passed;
  co_return passed;
}

// Follows one attack run by looking at the pilot's state about ten times a second. Reposition
// marks the pull-out, and the first Searching after it marks the break-away and ends the loop; 120
// s or the loss of the helicopter end it too.
Task<bool> AiFieldProbe::Helicopter() {
  const auto player = Player::CurrentUnit();
  const Vec3 targetAt = OnGround(player->Position() + Vec3{0, 0, 300});
  const auto target = SpawnAt("m163-vads", targetAt, 0, Team::Red, false);
  const Vec3 from = FloatingOrigin::ToAbsolute(targetAt) + HELICOPTER_FROM;
  const Vec3 fromScene = FloatingOrigin::ToScene(from);
  // The 120 m are measured over the ground where the helicopter starts, not over the target, which
  // may stand higher or lower.
  const auto helicopter =
      SpawnAt("ah-1", fromScene.WithY(GroundAt(fromScene) + HELICOPTER_FROM.y), 0, Team::Blue, true);
  const auto tactics = helicopter ? helicopter->GetComponent<HelicopterAIFighter>() : nullptr;
  if (!Check(target && tactics, "a vehicle to attack, and a helicopter with a crew")) co_return false;
  MakeLasting(*target);
  // The pattern is fixed because the checks below are written for a run that goes in, pulls out
  // and carries on past the target.
  tactics->attackPattern = HeliAttackPattern::AttackRun;
  // Worked out afresh at each call, from the target to the helicopter, so its y is the height
  // above the target.
  const auto offset = [&] { return helicopter->Position() - target->Position(); };

  const float began = Time::Now();
  FighterState state = tactics->state;
  float closest = offset().Length(), hitAt = -1;
  std::optional<float> pulledOut, brokeAway;
  float pullOutRange = 0;
  Vec3 brokeAwayOffset;
  bool pictured = false;
  Log::Info("{} helicopter starts in {} at {}, {:.0f} m from its target", TAG, EnumName(state),
            Absolute(helicopter->Position()), offset().Length());
  while (Time::Now() < began + 120 && helicopter->IsAlive() && !brokeAway) {
    co_await Seconds(0.1f);
    const float time = Time::Now() - began;
    closest = std::min(closest, offset().Length());
    // Seconds to the first loss seen; it stays -1 until then, which the check reads as no hit.
    if (hitAt < 0 && Lost(*target) > 0) hitAt = time;
    if (!pictured && !pulledOut && offset().XZ().Length() < 400) {
      co_await Picture("helicopter_run_in", Behind(target->Position(), helicopter->Position()), helicopter->Position());
      pictured = true;
    }
    // Past this line the state has just changed. A change that comes and goes within one wait is
    // not seen.
    if (tactics->state == state) continue;
    Log::Info(
        "{} at {:.1f} s the helicopter goes from {} to {} (\"{}\"), {:.0f} m from its target, {:.0f} m up, "
        "{:.0f} m/s",
        TAG, time, EnumName(state), EnumName(tactics->state), tactics->lastStateChangeReason, offset().Length(),
        offset().y, helicopter->Velocity().Length());
    state = tactics->state;
    if (state == FighterState::Reposition && !pulledOut) {
      pulledOut = time;
      pullOutRange = offset().Length();
    }
    // Searching counts only after a pull-out; otherwise a search before the run could pass for the
    // break-away.
    if (state == FighterState::Searching && pulledOut) {
      brokeAway = time;
      brokeAwayOffset = offset();
    }
  }
  bool passed = Check(
      pulledOut && closest < RUN_IN_CLOSEST,
      fmt::format("the helicopter ran in to {:.0f} m of its target (under {:.0f}) and pulled out {} s "
                  "in, at {:.0f} m",
                  closest, RUN_IN_CLOSEST, pulledOut ? fmt::format("{:.1f}", *pulledOut) : "never", pullOutRange));
  passed = Check(hitAt >= 0, fmt::format("its run hit the target, which lost {:.0f} hit points, the first {:.1f} s in",
                                         Lost(*target), hitAt)) &&
           passed;
  // The direction of the run over the ground: from the target to the start, turned round. With the
  // start towards -z it is +z, so a helicopter 250 m past the target gives 250, and one that
  // turned back short of it gives a negative figure.
  const Vec3 ahead = (FloatingOrigin::ToScene(from) - target->Position()).WithY(0).Normalized() * -1;
  const float beyond = Dot(brokeAwayOffset, ahead);
  passed = Check(brokeAway && beyond > BREAK_AWAY,
                 fmt::format("and broke away past it, searching again {} s in, {:.0f} m beyond the target",
                             brokeAway ? fmt::format("{:.1f}", *brokeAway) : "never", beyond)) &&
           passed;
  co_return passed;
}

// Resets the origin and reseeds the random stream before anything is spawned, so that two runs
// begin alike whatever their shift. `target` must be absolute, since the origin moves in the first
// line. The path comes back empty if a unit is lacking or the jet has not turned away within 60 s.
Task<std::vector<Vec3>> AiFieldProbe::FlyAttack(Vec3 target, Vec3 by) {
  FloatingOrigin::ResetToZero();
  Random() = RandomStream(ATTACK_SEED);
  const auto dummy = SpawnAt("m163-vads", OnGround(FloatingOrigin::ToScene(target)), 0, Team::Blue, false);
  const auto jet = SpawnAt("f-16", FloatingOrigin::ToScene(target + ATTACK_FROM), 0, Team::Red, true);
  const auto pilot = jet ? jet->GetComponent<FlightAIFighter>() : nullptr;
  std::vector<Vec3> path;
  if (!dummy || !pilot) co_return path;
  MakeLasting(*dummy);
  const float began = Time::Now();
  co_await Until([&] { return pilot->state == FighterState::Reposition || Time::Now() > began + 60; });
  if (pilot->state != FighterState::Reposition) co_return path;
  Log::Info("{} the jet turned away from its pass {:.1f} s in, at {}", TAG, Time::Now() - began,
            Absolute(jet->Position()));
  for (float second = 0; second < SHIFT_AFTER; ++second) {
    co_await Seconds(1);
    path.push_back(FloatingOrigin::ToAbsolute(jet->Position()));
  }
  const Vec3 before = FloatingOrigin::ToAbsolute(jet->Position());
  // Nothing is awaited between the two readings, so the jet has no time to fly on and the
  // difference is the doing of the shift alone.
  FloatingOrigin::Shift(by);
  _shiftJump = Distance(before, FloatingOrigin::ToAbsolute(jet->Position()));
  Log::Info("{} the origin moved by {}; the jet was at {} and is at {}, {} in the scene", TAG, VectorText(by, 0),
            VectorText(before, 1), VectorText(FloatingOrigin::ToAbsolute(jet->Position()), 1),
            VectorText(jet->Position(), 0));
  // Both runs move the camera alike, so that the shift is all that differs.
  co_await Picture("origin_shift", jet->Position() + Vec3{-60, 20, -60}, jet->Position());
  for (float second = 0; second < FLOWN_AFTER; ++second) {
    co_await Seconds(1);
    path.push_back(FloatingOrigin::ToAbsolute(jet->Position()));
  }
  Destroy(jet->Node());
  Destroy(dummy->Node());
  co_await Seconds(1);
  co_return path;
}

// The verdict rests on the number of samples, 8 + 10 = 18, and on the jump at the shift. An empty
// path from FlyAttack fails the first of these. The path itself is logged but not judged here.
Task<bool> AiFieldProbe::OriginShift() {
  const auto player = Player::CurrentUnit();
  const Vec3 target = FloatingOrigin::ToAbsolute(player->Position()) + Vec3{0, 0, 2500};
  const std::vector<Vec3> path = co_await FlyAttack(target, shift);
  if (!Check(path.size() == static_cast<std::size_t>(SHIFT_AFTER + FLOWN_AFTER),
             "the jet flew its attack and turned away from its pass")) {
    co_return false;
  }
  // The same seed flies the same path; another run without the shift is the one to compare with.
  for (std::size_t second = 0; second < path.size(); ++second) {
    // Numbered from 1, one second apart, so the shift falls between samples 8 and 9.
    Log::Info("{} PATH {} {:.2f} {:.2f} {:.2f}", TAG, second + 1, path[second].x, path[second].y, path[second].z);
  }
  co_return Check(_shiftJump < SHIFT_JUMP,
                  fmt::format("over {:.0f} m of flight, the shift by {} moved the jet's absolute place by {:.3f} m",
                              Distance(path.front(), path.back()), VectorText(shift, 0), _shiftJump));
}

// Reads _step and _verdicts, which the coroutine writes as it goes, so the window shows how far a
// trial has come while it waits.
void AiFieldProbe::DrawOverlay() {
  DevOverlay::Window("AI field probe", {10, 330, 0, 0}, [&] {
    std::string text = fmt::format("Trial: {}\nStep: {}", trial, _step);
    for (const std::string& verdict : _verdicts) text += "\n" + verdict;
    DevOverlay::Label(text);
  });
}

}  // namespace velkor
