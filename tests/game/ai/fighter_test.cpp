#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/ai/flight/flight_ai_controller.h"
#include "game/ai/flight/flight_ai_fighter.h"
#include "game/ai/flight/formation_steering.h"
#include "game/ai/flight/pursuit.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/stage/stage.h"
#include "game/core/stage/stage_environment.h"
#include "game/damage/tank_damage_model.h"
#include "game/loadout/weapon_loadout.h"
#include "game/mission/unit_orders.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_config.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/bombs/bomb_holder.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/munition_events.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

constexpr float UNBREAKABLE = 1e6f;

Ref<FlightAIFighter> SpawnPilot(TestGame& game, std::string_view id, Vec3 position, Team team = Team::Red,
                                float heading = 0) {
  return game.SpawnUnit(id, position, team, SeatUser::AI, heading)->GetComponent<FlightAIFighter>();
}

void MakeUnbreakable(IUnit& unit) {
  DestroyImmediate(unit.GetComponent<TankDamageModel>());
  unit.currentHp = unit.maxHp = UNBREAKABLE;
}

Ref<IUnit> SpawnDummy(TestGame& game, Vec3 position) {
  const auto dummy = game.SpawnUnit("m163-vads", position, Team::Blue);
  MakeUnbreakable(*dummy);
  return dummy;
}

struct Duel {
  Ref<FlightAIFighter> pilot, enemy;
};

/// An F-16 at 2,000 m set on a MiG-29 whose own pilot is switched off and which cannot be shot down, so that a test
/// flies the enemy as it needs.
Duel DuelWithAFlownEnemy(TestGame& game, Vec3 enemyAt, float enemyHeading = 0) {
  const auto enemy = SpawnPilot(game, "mig-29", enemyAt, Team::Blue, enemyHeading);
  MakeUnbreakable(*enemy->parent);
  enemy->SetEnabled(false);
  const auto pilot = SpawnPilot(game, "f-16", {0, 2000, 0});
  pilot->combatMode = CombatMode::Dogfight;
  pilot->debugTarget = enemy->parent;
  return {pilot, enemy};
}

Vec3 Absolute(const Component& component) { return FloatingOrigin::ToAbsolute(component.Position()); }

class GroundFeeler final : public Component {
 public:
  bool touched = false;

 private:
  void OnContactEnter(const Collision& collision) override {
    _rammed |= static_cast<bool>(IUnit::Of(*collision.collider));
    OnTriggerEnter(*collision.collider);
  }
  void OnTriggerEnter(Collider& other) override { touched |= !_rammed && other.Node().HasTag(GROUND_TAG); }

  bool _rammed = false;  // falling after a collision in the air is not flying into the ground
};

/// Counts the passes in which a pilot has used each weapon.
struct PassLog {
  std::map<FighterState, int> flown, fired;

  void Note(FlightAIFighter& pilot, FighterState& before) {
    if (pilot.state == FighterState::Reposition && before != FighterState::Reposition) {
      ++flown[before];
      fired[before] += std::exchange(pilot.test.attackSuccessFlag, false);
    }
    before = pilot.state;
  }

  /// Passes of every kind flown so far.
  int Total() const {
    int total = 0;
    for (const auto& [state, count] : flown) total += count;
    return total;
  }
};

/// Runs the game until the pilot has flown `count` passes of any kind, noting them in `passes`; false if he has not
/// within `seconds`.
bool FliesPasses(TestGame& game, FlightAIFighter& pilot, PassLog& passes, int count, float seconds) {
  FighterState before = pilot.state;
  return game.RunUntil(
      [&] {
        passes.Note(pilot, before);
        return passes.Total() >= count;
      },
      seconds);
}

/// Each jet strafes a dummy at least twice and lives; `planned` counts the frames of a run flown on a planned path.
void StrafesTwiceAndLives(std::optional<CombatMode> mode, int& planned) {
  for (const auto* id : {"f-16", "mig-29", "su-25"}) {
    SCOPED_TRACE(id);
    TestGame game;
    game.OpenArena();
    const auto dummy = SpawnDummy(game, {0, 1, 0});
    const auto pilot = SpawnPilot(game, id, {300, 500, -3000});
    if (mode) pilot->combatMode = *mode;
    PassLog log;
    FighterState before{};
    const auto down = [&] {
      planned += pilot->state == FighterState::Reposition && pilot->ActiveSteering() != nullptr;
      log.Note(*pilot, before);
      return !pilot->parent->IsAlive();
    };
    EXPECT_FALSE(game.RunUntil(down, 300)) << "at " << Time::Now();
    EXPECT_GE(log.fired[FighterState::Attatk], 2);
    EXPECT_LT(dummy->currentHp, UNBREAKABLE);
    if (mode) EXPECT_EQ(pilot->combatMode, *mode);
  }
}

TEST(Fighter, StrafesAndComesAgain) {
  int planned = 0;
  StrafesTwiceAndLives(std::nullopt, planned);
}

// The Su-57 is the fastest in a bomb pass, so it has the least time to turn its bomb's miss away across its track.
TEST(Fighter, ReleasesBombsOnTheTarget) {
  for (const auto* id : {"f-16", "su-57"}) {
    SCOPED_TRACE(id);
    TestGame game;
    game.OpenArena();
    SpawnDummy(game, {0, 1, 0});
    const auto pilot = SpawnPilot(game, id, {300, 500, -3000});
    pilot->test.forceBombing = pilot->test.velocityBombing = true;
    game.RunUntil([&] { return pilot->test.bombAttempts == 5; }, 400);
    EXPECT_GE(pilot->test.bombSuccesses, 4);
  }
}

// A rocket falls on its way, the further the shallower the dive, so a pass that puts the nose on the target fires
// short.
TEST(Fighter, FiresRocketsThatComeDownOnTheTarget) {
  TestGame game;
  game.OpenArena();
  const auto dummy = SpawnDummy(game, {0, 1, 0});
  const auto pilot = SpawnPilot(game, "su-25", {300, 500, -3000});
  pilot->test.forceRocket = true;
  std::vector<float> misses;
  const Connection exploded = MunitionEvents::Get().bombExploded.Connect([&](DropBomb& rocket) {
    misses.push_back(Distance(rocket.rigidbody->BodyPosition().XZ(), dummy->Position().XZ()));
  });
  game.RunUntil([&] { return misses.size() == 5; }, 400);
  ASSERT_EQ(misses.size(), 5u);
  EXPECT_GE(std::ranges::count_if(misses, [](float miss) { return miss < 10; }), 4) << testing::PrintToString(misses);
  EXPECT_LE(pilot->test.rocketAttempts, 6);  // passes flown, of which those that fired are the successes
}

// A pilot told to hold his fire, as a mission may tell one, flies his passes with every weapon and lets nothing go.
TEST(Fighter, HoldingFireFliesItsPassesAndReleasesNothing) {
  struct Pass {
    const char* name;
    bool rockets, bombs;
  };
  for (const auto& [name, rockets, bombs] :
       {Pass{"gun", false, false}, Pass{"rockets", true, false}, Pass{"bombs", false, true}}) {
    SCOPED_TRACE(name);
    TestGame game;
    game.OpenArena();
    const auto dummy = SpawnDummy(game, {0, 1, 0});
    const auto pilot = SpawnPilot(game, "su-25", {300, 500, -3000});
    pilot->test.forceRocket = rockets;
    pilot->test.forceBombing = pilot->test.velocityBombing = bombs;
    ASSERT_TRUE(UnitOrders::SetHoldFire(pilot->parent, true, "test"));
    int released = 0;
    const Connection exploded = MunitionEvents::Get().bombExploded.Connect([&](DropBomb&) { ++released; });
    PassLog passes;
    EXPECT_TRUE(FliesPasses(game, *pilot, passes, 3, 300));
    EXPECT_EQ(pilot->turret->TotalRoundsFired(), 0);
    EXPECT_EQ(released, 0);
    EXPECT_EQ(dummy->currentHp, UNBREAKABLE);
  }
}

// A missile pass is flown only with a missile that the target allows: the J-8's are all for aircraft. A pass is a
// missile pass by chance, one in four where the jet may fly one, so each jet flies twenty.
TEST(Fighter, FliesMissilePassesAtAVehicleOnlyWithMissilesForIt) {
  for (const auto& [jet, missilePasses] : {std::pair{"j-8", false}, std::pair{"f-15", true}}) {
    SCOPED_TRACE(jet);
    TestGame game;
    game.OpenArena();
    SpawnDummy(game, {0, 1, 0});
    const auto pilot = SpawnPilot(game, jet, {300, 600, -3000});
    MakeUnbreakable(*pilot->unit);
    PassLog passes;
    EXPECT_TRUE(FliesPasses(game, *pilot, passes, 20, 900));
    EXPECT_EQ(passes.flown[FighterState::ShootingMissile] > 0, missilePasses);
    EXPECT_EQ(passes.fired[FighterState::ShootingMissile], passes.flown[FighterState::ShootingMissile]);
  }
}

// Its runs out and round are flown straight at the run's end, with no planned path.
TEST(Fighter, AnAggressiveSupportPilotFliesDirectRunsAndComesAgain) {
  int planned = 0;
  StrafesTwiceAndLives(CombatMode::AggressiveCAS, planned);
  EXPECT_EQ(planned, 0);
}

// A gun pass at a vehicle that a friend stands beside would rake them both; one that stands well off is no reason to
// hold. The jet carries its gun alone.
TEST(Fighter, HoldsItsPassGunOverAFriendBesideItsTarget) {
  for (const auto& [aside, fires] : {std::pair{3.0f, false}, std::pair{60.0f, true}}) {
    SCOPED_TRACE(aside);
    TestGame game;
    game.OpenArena();
    SpawnDummy(game, {0, 1, 0});
    const auto friendly = game.SpawnUnit("humvee", {aside, 1, 0}, Team::Red);
    TestGame::MakeLasting(*friendly);
    const auto pilot = SpawnPilot(game, "su-25", {300, 500, -3000});
    const auto loadout = pilot->GetComponent<WeaponLoadout>();
    for (const WeaponHardpoint& hardpoint : loadout->hardpoints) loadout->ApplyOne(hardpoint.id, "");
    loadout->FinishMounting();
    PassLog passes;
    FighterState before = pilot->state;
    EXPECT_TRUE(game.RunUntil(
        [&] {
          passes.Note(*pilot, before);
          return passes.flown[FighterState::Attatk] >= 3;
        },
        300));
    EXPECT_EQ(friendly->currentHp, friendly->maxHp);
    if (fires) EXPECT_GT(pilot->parent->hitCount, 0);
  }
}

// A bomb with a motor is let go as soon as it can reach, well short of where a free-falling one would be.
TEST(Fighter, ReleasesAStandOffBombFromAfar) {
  TestGame game;
  game.OpenArena();
  const auto tank = game.SpawnUnit("t-72", {0, 1, 0}, Team::Blue);
  const auto pilot = SpawnPilot(game, "mirage-2000", {0, 3000, -9000});
  const auto loadout = pilot->GetComponent<WeaponLoadout>();
  for (int station = 1; station <= 8; ++station) loadout->ApplyOne(std::to_string(station), station > 6 ? "aasm" : "");
  loadout->FinishMounting();
  ASSERT_TRUE(game.RunUntil([&] { return pilot->target == tank; }, 5));
  pilot->ApplyAttackMode(FighterState::Bombing);
  int ignitions = 0;
  const Connection boosted = MunitionEvents::Get().bombBoostIgnited.Connect([&](DropBomb&) { ++ignitions; });

  float shortBy = 0;  // where a free-falling bomb would strike, as it is let go
  ASSERT_TRUE(game.RunUntil(
      [&] {
        if (!DropBomb::Active().empty()) return true;
        const auto bombs = loadout->weaponSystem->CurrentWeaponOf(WeaponSystemTypeCategory::SingleDropBombHolder);
        if (const auto holder = bombs.As<BombHolder>())
          shortBy = Distance(holder->cachedFreefallImpact.XZ(), tank->Position().XZ());
        return false;
      },
      150));
  EXPECT_GT(shortBy, 100);
  EXPECT_TRUE(game.RunUntil([&] { return !tank->IsAlive(); }, 120));
  EXPECT_GE(ignitions, 1);
}

TEST(Fighter, TenAttackOverMostarForFiveMinutesAndNoneHitsTheGround) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::Classic_Ground2Air_Easy, .choices = {.userMapName = "Mostar"}});
  for (const auto unit : std::vector(Stage::Instance->AllUnits())) MakeUnbreakable(*unit);

  const Team attackers = Stage::Instance->airUnits.front()->team;
  const Pose start = StageEnvironment::Instance->airUnitSpawnPoint->GetPose();
  std::vector<std::pair<Ref<FlightAIFighter>, FighterState>> pilots;
  for (int i = 0; i < 10; ++i) {
    const auto pilot = SpawnPilot(game, std::array{"f-16", "mig-29", "su-25"}[i % 3],
                                  start * Vec3{200.0f + 100 * static_cast<float>(i), 100, 0}, attackers,
                                  HeadingOf(start.rotation.Forward()));
    MakeUnbreakable(*pilot->parent);
    pilot->Node().AddComponent<GroundFeeler>();
    pilots.emplace_back(pilot, pilot->state);
  }
  PassLog log;
  const auto anyDown = [&] {
    for (auto& [pilot, before] : pilots) log.Note(*pilot, before);
    return std::ranges::any_of(
        pilots, [](const auto& entry) { return entry.first->template GetComponent<GroundFeeler>()->touched; });
  };
  EXPECT_FALSE(game.RunUntil(anyDown, 300)) << "at " << Time::Now();
  EXPECT_GE(log.fired[FighterState::Attatk], 15);
  EXPECT_GE(log.fired[FighterState::Bombing], 3);
}

// The defenders shoot back, so it does not win every time.
TEST(Fighter, OnAutopilotThePlayersJetCanWinAGroundAttack) {
  const auto wins = [](int seed) {
    TestGame game(seed);
    game.StartMatch({.mode = GamePlayMode::Classic_Air2Ground, .autopilot = true});
    const auto jet = TestGame::PlayerUnit();
    std::optional<bool> won;
    const Connection ended = MatchEvents::Get().matchEnded.Connect([&](bool playerWon) { won = playerWon; });
    game.RunUntil([&] { return won.has_value(); }, 600);
    return won == true && jet->killCount > 0;
  };
  EXPECT_TRUE(wins(2) || wins(3) || wins(4));
}

TEST(Fighter, PicksTheNearestEnemyKeepsItAndLeavesThePlayerForLast) {
  TestGame game;
  game.OpenArena();
  const auto pilot = SpawnPilot(game, "f-16", {0, 2000, 0});
  const auto player = game.SpawnUnit("t-72", {0, 1, 500}, Team::Blue, SeatUser::Player);
  const auto first = SpawnDummy(game, {0, 1, 6000});
  game.SpawnUnit("t-72", {0, 1, 0}, Team::Red);
  game.Run(0.5f);
  const auto jet = game.SpawnUnit("su-25", {0, 2000, 3000}, Team::Blue);
  game.Run(0.5f);
  EXPECT_EQ(pilot->parent->LockedTarget(), first);

  first->Dead({});
  game.Run(0.5f);
  EXPECT_EQ(pilot->target, jet);
  EXPECT_EQ(pilot->combatMode, CombatMode::Dogfight);

  jet->Dead({});
  game.Run(0.5f);
  EXPECT_EQ(pilot->target, player);
  EXPECT_EQ(pilot->combatMode, CombatMode::SmartCAS);
}

TEST(Autopilot, PullsOutOfADiveThatItWasToldToFly) {
  for (const auto* id : {"f-16", "mig-29", "su-25"}) {
    TestGame game;
    game.OpenArena();
    const auto pilot = SpawnPilot(game, id, {0, 1500, 0});
    pilot->SetEnabled(false);
    game.Step();
    pilot->flightAIController->SetAttitudeCommand({.pitchDeg = -30, .throttle = 0.3f});
    const auto pulling = [&] { return pilot->flightAIController->state == LowLevelState::EmergencyPullUp; };
    ASSERT_TRUE(game.RunUntil(pulling, 40)) << id;
    EXPECT_TRUE(game.RunUntil([&] { return !pulling(); }, 15)) << id;
    EXPECT_TRUE(pilot->parent->IsAlive()) << id;
    EXPECT_GE(Absolute(*pilot).y, 119) << id;
  }
}

TEST(Autopilot, HoldsThePlayersJetLevelAndLetsGoAgain) {
  TestGame game;
  game.OpenArena();
  const auto jet = game.SpawnUnit<AircraftKel>("f-16", {0, 1500, 0}, Team::Blue, SeatUser::Player);
  jet->SetAirCraftControllerType(AircraftControllerType::Realistic);
  jet->PlaceAt(jet->Position(), Quat::Euler(15, 0, 60));
  const auto autopilot = jet->GetComponent<FlightAIController>();
  autopilot->EngageLevelHold(0.7f);
  game.Run(6);
  EXPECT_NEAR(autopilot->GetSignedRoll(), 0, 3);
  EXPECT_NEAR(autopilot->GetSignedPitch(), 0, 3);
  autopilot->ReleaseLevelHold();
  EXPECT_FALSE(autopilot->IsEnabled());
}

TEST(Fighter, AKamikazeRamsItsTarget) {
  TestGame game;
  game.OpenArena();
  const auto dummy = SpawnDummy(game, {0, 1, 0});
  const auto pilot = SpawnPilot(game, "su-25", {200, 900, -2500});
  pilot->combatMode = CombatMode::Kamikaze;
  float nearest = INF;
  game.RunUntil(
      [&] {
        nearest = Min(nearest, Distance(pilot->Position(), dummy->Position()));
        return !pilot->parent->IsAlive();
      },
      90);
  EXPECT_LT(nearest, 20);
}

TEST(Fighter, TwoDogfightToAKill) {
  const Pose starts[] = {{{500, 1700, 6000}, Quat::Euler(0, 180, 0)},  // head-on
                         {{1200, 1500, 0}, {}},                        // abreast
                         {{-800, 1800, -500}, Quat::Euler(0, 200, 0)},
                         {{2000, 1200, 2000}, Quat::Euler(0, 270, 0)}};
  for (const Pose& start : starts) {
    TestGame game;
    game.OpenArena();
    const auto red = game.SpawnUnit<AircraftKel>("mig-29", {0, 1500, 0}, Team::Red, SeatUser::AI);
    const auto blue = game.SpawnUnit<AircraftKel>("f-16", start.position, Team::Blue, SeatUser::AI,
                                                  HeadingOf(start.rotation.Forward()));
    game.RunUntil([&] { return !red->IsAlive() || !blue->IsAlive(); }, 400);
    EXPECT_TRUE(red->killedBy == blue || blue->killedBy == red) << "from x = " << start.position.x;
  }
}

// A jet that has not hurt its enemy for 40 s pursues it at its corner speed, three times its takeoff speed, where its
// wing turns it the fastest; one that has hurt it of late keeps full power. Neither fires here, and the test hurts the
// MiG now and then in the second case as though the F-16's rounds had struck.
TEST(Fighter, APursuitThatHurtsNothingForFortySecondsSlowsToItsCornerSpeed) {
  for (const bool hurts : {false, true}) {
    SCOPED_TRACE(hurts ? "hurting its enemy" : "hurting nothing");
    TestGame game;
    game.OpenArena();
    const auto pilot = SpawnPilot(game, "f-16", {0, 6000, 0});
    const auto enemy = SpawnPilot(game, "mig-29", {0, 6000, 3000}, Team::Blue, 90);
    for (const auto& jet : {pilot, enemy}) {
      jet->doNotShoot = true;
      jet->parent->overrideStartSpeed = 330;
    }
    float lastHurt = 0, speeds = 0, frames = 0;
    const auto fly = [&](float seconds) {
      for (const float end = Time::Now() + seconds; Time::Now() < end;) {
        if (hurts && Time::Now() - lastHurt > 10) {
          enemy->parent->currentHp -= 0.01f;
          lastHurt = Time::Now();
        }
        game.Step();
        speeds += pilot->parent->Velocity().Length();
        ++frames;
      }
    };
    fly(38);
    EXPECT_FALSE(pilot->Stalemated());
    fly(50);
    EXPECT_EQ(pilot->Stalemated(), !hurts);
    speeds = frames = 0;
    fly(60);
    const float cornerSpeed = 3 * pilot->parent->aircraftConfig->takeoffSpeed;
    if (hurts) {
      EXPECT_GT(speeds / frames, cornerSpeed + 70);
    } else {
      EXPECT_NEAR(speeds / frames, cornerSpeed, 20);
    }
  }
}

// Above the combat ceiling a jet goes back down however steeply its nose points up: a point ahead along a nose
// pitched up by more than some 37 degrees lies above it even 600 m lower, and would keep it climbing.
TEST(Fighter, AboveTheCombatCeilingGoesDownFromAClimbAtAnyPitch) {
  for (const float pitch : {0.0f, 40.0f, 70.0f}) {
    SCOPED_TRACE(pitch);
    TestGame game;
    game.OpenArena();
    const auto pilot = SpawnPilot(game, "f-16", {0, 15500, 0});
    pilot->doNotShoot = pilot->suppressTargetAcquisition = true;
    pilot->target = game.SpawnUnit("f-16", {0, 3000, 6000}, Team::Blue);
    pilot->parent->PlaceAt(pilot->Position(), Quat::Euler(-pitch, 0, 0));
    pilot->parent->rigidbody->SetVelocity(pilot->Forward() * 250);
    game.Step();
    for (float t = 0; FloatingOrigin::AbsoluteY(pilot->Position().y) > 15000 && t < 30; t += Time::Delta()) {
      ASSERT_LT(pilot->flightAIController->controllerTarget.y, pilot->Position().y) << "at " << t << " s";
      game.Step();
    }
    EXPECT_LT(FloatingOrigin::AbsoluteY(pilot->Position().y), 15000);
  }
}

// Scenes in which two jets, the one with a player's hit points, fought for ten minutes at full power without an end:
// circling kilometres apart, or meeting nose to nose and turning back from kilometres off.
TEST(Fighter, TwoThatCouldNotFinishEachOtherAtFullPowerFightToAnEnd) {
  struct Scene {
    const char *red, *blue;
    float altitude, range, speed;  ///< metres, and m/s
    float bearing, redHeading, blueHeading;
    float redHp;
  };
  const Scene scenes[] = {{"f-4-phantom", "mig-29", 6747, 1200, 328, 250, 121, 231, 44},
                          {"f-14-tomcat", "fa-18-hornet", 2038, 1602, 267, 81, 76, 95, 48},
                          {"mig-29", "f-15", 3412, 2618, 313, 149, 317, 50, 54}};
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(std::string(scene.red) + " and " + scene.blue);
    TestGame game;
    game.OpenArena();
    const Vec3 start{0, FloatingOrigin::SceneY(scene.altitude), 0};
    const auto red = game.SpawnUnit<AircraftKel>(scene.red, start, Team::Red, SeatUser::AI, scene.redHeading);
    const auto blue =
        game.SpawnUnit<AircraftKel>(scene.blue, start + Quat::Euler(0, scene.bearing, 0) * Vec3::FORWARD * scene.range,
                                    Team::Blue, SeatUser::AI, scene.blueHeading);
    red->overrideStartSpeed = blue->overrideStartSpeed = scene.speed;
    red->currentHp = red->maxHp = scene.redHp;
    EXPECT_TRUE(game.RunUntil([&] { return !red->IsAlive() || !blue->IsAlive(); }, 400)) << "at " << Time::Now();
  }
}

// Two that meet nose to nose, on one line or nearly, pass well clear of each other as they break.
TEST(Fighter, TwoThatMeetNoseToNosePassClear) {
  struct Case {
    const char* where;
    Vec3 offset;  ///< of the second from the first's line, metres
  };
  const Case cases[] = {{"on one line", {}}, {"a little higher", {0, 4, 0}}, {"a little aside", {6, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    TestGame game;
    game.OpenArena();
    const auto red = SpawnPilot(game, "f-16", {0, 2000, 0});
    const auto blue = SpawnPilot(game, "mig-29", Vec3{0, 2000, 4000} + c.offset, Team::Blue, 180);
    for (const auto& pilot : {red, blue}) {
      MakeUnbreakable(*pilot->parent);
      pilot->doNotShoot = true;
    }
    float nearest = INF;
    bool broke = false;
    Vec3 gap = blue->Position() - red->Position();
    for (float t = 0; t < 20; t += Time::Delta()) {
      game.Step();
      // At 500 m/s of closing they move 8 m in a frame: how near they pass lies between the frames.
      const Vec3 next = blue->Position() - red->Position(), along = next - gap;
      const float at = along.LengthSquared() > 0 ? Clamp01(-Dot(gap, along) / along.LengthSquared()) : 0;
      nearest = Min(nearest, (gap + along * at).Length());
      gap = next;
      broke |= red->state == FighterState::DogfightExtend && blue->state == FighterState::DogfightExtend;
    }
    EXPECT_GT(nearest, 30);
    EXPECT_TRUE(broke);
  }
}

// Lag pursuit keeps the nose behind a jet in a hard turn; the guns must wait until the nose is on the lead, not fire
// at the empty air the nose points at.
TEST(Fighter, HoldsItsGunWhileLaggingATurningJetAndBurstsOnlyOnTheLead) {
  TestGame game;
  game.OpenArena();
  const auto [pilot, prey] = DuelWithAFlownEnemy(game, {0, 2000, 900});
  game.Step();
  prey->parent->SetThrottle(1);
  ASSERT_TRUE(pilot->turret && pilot->turret->ammoConfig);

  int laggingSteps = 0, bursts = 0, rounds = 0;
  float quiet = INF, worstStart = 0;
  for (float t = 0; t < 60; t += Time::Delta()) {
    const Vec3 ahead = prey->Forward().WithY(0).Normalized();  // a level turn to the right, as hard as it holds
    prey->flightAIController->controllerTarget =
        prey->Position().WithY(2000) + ahead * 400 + Cross(Vec3::UP, ahead) * 600;
    const Motion own{pilot->Position(), pilot->parent->Velocity(), pilot->Forward()};
    const Motion enemy{prey->Position(), prey->parent->Velocity(), prey->Forward()};
    const float offLead =
        Angle(pilot->Forward(), LeadPoint(own, enemy, pilot->turret->ammoConfig->speed) - pilot->Position());
    game.Step();
    laggingSteps += pilot->LagPursuitActive();
    const bool fired = std::exchange(rounds, pilot->turret->TotalRoundsFired()) != pilot->turret->TotalRoundsFired();
    if (!fired) {
      quiet += Time::Delta();
      continue;
    }
    if (quiet > 0.25f) {
      ++bursts;
      worstStart = Max(worstStart, offLead);
    }
    quiet = 0;
  }
  EXPECT_GT(laggingSteps, 600);
  EXPECT_GT(bursts, 0);
  EXPECT_LT(worstStart, 3.5f);
  EXPECT_GT(pilot->parent->hitCount, 0);
}

// A friend that stands where the guns point, on the way to the enemy or beyond it, or that will fly into their line
// before the rounds come by, is let through first; one well aside is no reason to hold.
TEST(Fighter, HoldsItsGunWhileAFriendIsInTheLineOfFire) {
  struct Case {
    const char* where;
    float beyond;  ///< metres past the enemy, or 0 for half way to it
    float aside;   ///< metres from the line
    float across;  ///< m/s toward the line
    bool fires;
  };
  const Case cases[] = {
      {"on the way", 0, 0, 0, false},
      {"beyond the enemy", 300, 0, 0, false},
      {"well aside", 0, 80, 0, true},
      {"flying across the line", 0, 300, 200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    TestGame game;
    game.OpenArena();
    const auto [pilot, enemy] = DuelWithAFlownEnemy(game, {0, 2000, 900});
    const auto wingman = game.SpawnUnit("f-16", {0, 2000, 450}, Team::Red);
    game.Step();
    enemy->parent->SetThrottle(1);

    for (float t = 0; t < 20; t += Time::Delta()) {
      const SceneObject& muzzle = pilot->turret->Muzzle();
      const float range = Distance(muzzle.Position(), enemy->Position());
      const Vec3 side = Cross(muzzle.Forward(), Vec3::UP).Normalized();
      // Each pass across the line starts afresh from its side.
      const float aside = c.across > 0 ? c.aside - std::fmod(c.across * t, 2 * c.aside) : c.aside;
      const Vec3 velocity = enemy->parent->Velocity() - side * c.across;
      const float ahead = c.beyond > 0 ? range + c.beyond : range / 2;
      wingman->PlaceAt(muzzle.Position() + muzzle.Forward() * ahead + side * aside, Quat::LookRotation(velocity));
      wingman->rigidbody->SetVelocity(velocity);
      game.Step();
    }
    EXPECT_EQ(wingman->currentHp, wingman->maxHp);
    EXPECT_EQ(pilot->turret->TotalRoundsFired() > 0, c.fires);
    if (c.fires) EXPECT_GT(pilot->parent->hitCount, 0);
  }
}

// Lag pursuit keeps a fighter from overshooting an enemy that turns away from it, until the lead comes near enough
// the nose within gun range to pull through for the shot; one well off the nose is still lagged there. One that turns
// to meet it is flown at by the guns' lead, or the two would pass each other again and again without a shot.
TEST(Fighter, LagsAnEnemyThatTurnsAwayAndLeadsOneThatTurnsToMeetIt) {
  struct Case {
    const char* enemy;
    float bearing;  ///< degrees to the right of the fighter's first heading
    float heading;  ///< degrees, 0 away from the fighter
    float range;    ///< metres
    bool lags;
  };
  const Case cases[] = {
      {"turning away beyond gun range", 0, 0, 2500, true},
      {"turning away within gun range, the lead near the nose", 0, 0, 1800, false},
      {"turning away within gun range, the lead well off the nose", 60, 0, 1800, true},
      {"turning to meet it", 0, 180, 2500, false},
  };
  constexpr float TURN_RATE = 15, SPEED = 200;  // degrees a second, m/s
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enemy);
    TestGame game;
    game.OpenArena();
    const Quat bearing = Quat::Euler(0, c.bearing, 0);
    const auto [pilot, enemy] =
        DuelWithAFlownEnemy(game, Vec3{0, 2000, 0} + bearing * Vec3::FORWARD * c.range, c.bearing + c.heading);
    pilot->doNotShoot = true;
    for (float t = 0; t < 1; t += Time::Delta()) {
      const Quat rotation = Quat::Euler(0, c.bearing + c.heading + TURN_RATE * t, 0);
      enemy->parent->PlaceAt(pilot->Position() + bearing * Vec3::FORWARD * c.range, rotation);
      enemy->parent->rigidbody->SetVelocity(rotation.Forward() * SPEED);
      game.Step();
    }
    EXPECT_EQ(pilot->state, FighterState::DogfightEngage);
    EXPECT_EQ(pilot->LagPursuitActive(), c.lags);
  }
}

TEST(Fighter, TurnsSideOnToAMissile) {
  TestGame game;
  game.OpenArena();
  const auto shooter = SpawnPilot(game, "f-16", {0, 3000, -9000});  // far enough to leave time for the turn
  const auto victim = SpawnPilot(game, "mig-29", {300, 3000, 9000}, Team::Blue, 180);
  victim->doNotShoot = true;
  ASSERT_TRUE(game.RunUntil([&] { return victim->MissileInbound(); }, 60));
  EXPECT_GE(shooter->parent->AliveTime(), 20);
  float offBeam = INF;
  game.RunUntil(
      [&] {
        const auto missile = victim->ClosestInboundMissile();
        if (!missile || Distance(missile->Position(), victim->Position()) < 300) return true;
        offBeam = std::abs(90 - Angle(victim->parent->Velocity(), missile->Position() - victim->Position()));
        return offBeam < 10;
      },
      20);
  EXPECT_EQ(victim->CurrentDefense(), DogfightDefenseType::Notch);
  EXPECT_LT(offBeam, 10);
}

// A missile strikes whatever it meets on its way: one is not launched while a wingman flies between the jet and its
// target, and is once the wingman stands well aside of the way.
TEST(Fighter, HoldsItsMissileWhileAFriendIsOnItsWay) {
  for (const auto& [aside, launches] : {std::pair{0.0f, false}, std::pair{600.0f, true}}) {
    SCOPED_TRACE(aside);
    TestGame game;
    game.OpenArena();
    const auto shooter = SpawnPilot(game, "f-16", {0, 3000, -9000});
    const auto enemy = SpawnPilot(game, "mig-29", {0, 3000, 9000}, Team::Blue, 180);
    enemy->doNotShoot = true;
    enemy->debugTarget = shooter->parent;  // not the wingman carried at it, which it would pass above or below
    const auto wingman = SpawnPilot(game, "f-16", {aside, 3000, 0});
    wingman->SetEnabled(false);
    MakeUnbreakable(*wingman->parent);
    // Halfway between the two, wherever they fly.
    const auto carry = [&] {
      const IUnit &own = *shooter->parent, &other = *enemy->parent;
      const Vec3 halfway = (own.Position() + other.Position()) / 2;
      const Vec3 velocity = (own.Velocity() + other.Velocity()) / 2;
      wingman->parent->PlaceAt(halfway + Vec3::RIGHT * aside, Quat::LookRotation(other.Position() - own.Position()));
      wingman->parent->rigidbody->SetVelocity(velocity);
      return std::ranges::any_of(Stage::Instance->bombs, [&](Ref<IUnit> munition) {
        return munition && munition->team == own.team && munition->IsAlive();
      });
    };
    EXPECT_EQ(game.RunUntil(carry, 40), launches);
    EXPECT_GE(shooter->parent->AliveTime(), 20);
  }
}

TEST(Fighter, ADogfighterThatHadNoTargetTakesUpTheFight) {
  TestGame game;
  game.OpenArena();
  const auto pilot = SpawnPilot(game, "f-16", {0, 1500, 0});
  pilot->combatMode = CombatMode::Dogfight;
  game.Run(1);
  ASSERT_EQ(pilot->state, FighterState::Waypoint);
  game.SpawnUnit("su-25", {0, 1500, 5000}, Team::Blue);
  game.Run(1);
  EXPECT_EQ(pilot->state, FighterState::DogfightEngage);
}

TEST(Fighter, CobraSlowsDownPassesNinetyDegreesAndRecovers) {
  TestGame game;
  game.OpenArena();
  const auto pilot = SpawnPilot(game, "mig-29", {0, 3500, 0});
  pilot->parent->overrideStartSpeed = 300;
  pilot->combatMode = CombatMode::Dogfight;
  pilot->StartCobra();
  game.Run(1);
  EXPECT_TRUE(pilot->parent->aircraft->isBraking);
  ASSERT_TRUE(game.RunUntil([&] { return !pilot->CobraActive(); }, 40));
  EXPECT_GT(pilot->Cobra().PeakAOA(), 90);
  game.Run(2);
  EXPECT_LT(std::abs(pilot->parent->Aoa()), 20);
  EXPECT_GT(pilot->parent->Velocity().Length(), 80);
  EXPECT_GT(Absolute(*pilot).y, 3000);
  EXPECT_TRUE(pilot->flightAIController->IsEnabled());
}

TEST(Fighter, AGunshipOrbitsItsTarget) {
  TestGame game;
  game.OpenArena();
  const auto dummy = SpawnDummy(game, {0, 1, 0});
  const auto pilot = SpawnPilot(game, "su-25", {0, 900, -5000});
  pilot->combatMode = CombatMode::OrbitGunship;
  game.Run(150);
  for (int i = 0; i < 4; ++i) {
    game.Run(30);
    EXPECT_NEAR((pilot->Position() - dummy->Position()).XZ().Length(), 2000, 200);
    EXPECT_NEAR(Absolute(*pilot).y, 1200, 40);
  }
}

TEST(Fighter, AWingmanHoldsItsSlot) {
  TestGame game;
  game.OpenArena();
  const auto leader = SpawnPilot(game, "f-16", {0, 1500, 0});
  leader->SetEnabled(false);
  game.Step();
  leader->flightAIController->SetAttitudeCommand({.headingDeg = 0, .throttle = 0.2f});
  const auto wingman = SpawnPilot(game, "f-16", {300, 1400, -300});
  wingman->EnterFormation(leader->Node(), {40, 0, -40});
  game.Run(90);
  EXPECT_LT(wingman->formation.LastError().Length(), 15);
  Destroy(&leader->Node());
  game.Run(0.1f);
  EXPECT_EQ(wingman->state, FighterState::Waypoint);
}

// The command that keeps a wingman on its slot, from where it is: the leader flies level north at 150 m/s on an
// autopilot that holds 0.8 of power.
TEST(Fighter, AWingmanSteersForItsSlotByDistanceAndTakesItsLeadersPower) {
  TestGame game;
  game.OpenArena();
  const auto leader = SpawnPilot(game, "f-16", {0, 1500, 0});
  leader->SetEnabled(false);
  game.Step();
  const auto body = leader->parent->GetComponent<Rigidbody>();
  const auto autopilot = leader->flightAIController;
  autopilot->SetAttitudeCommand({.headingDeg = 0, .throttle = 0.8f});
  const auto command = [&](Vec3 fromSlot, float yawRate = 0, Vec3 slotOffset = {40, 0, -40}) {
    body->SetVelocity(leader->Forward() * 150);
    body->SetAngularVelocity(Vec3::UP * yawRate);
    FormationSteering formation;
    formation.SetLeader(leader->Node(), slotOffset);
    return formation.GetAttitudeCommand({leader->Node().GetPose() * slotOffset + fromSlot, {}}, {.currentSpeed = 150});
  };

  const auto inSlot = command({});
  EXPECT_NEAR(inSlot.rollDeg, 0, 0.5f);
  EXPECT_NEAR(inSlot.rollCorrectionDeg, 0, 0.01f);
  EXPECT_NEAR(*inSlot.headingDeg, 0, 0.01f);
  EXPECT_NEAR(inSlot.throttle, 0.8f, 0.01f);
  EXPECT_FALSE(inSlot.airBrake);

  // Metres to the left of the slot, and the heading: the leader's within 10 m, the bearing of the slot from 300 m.
  const std::pair<float, float> headings[] = {{5, 0}, {150, 45}, {400, 90}};
  for (const auto [aside, heading] : headings) EXPECT_NEAR(*command({-aside, 0, 0}).headingDeg, heading, 0.5f) << aside;
  EXPECT_NEAR(command({-10, 0, 0}).rollCorrectionDeg, 3, 0.01f);
  EXPECT_NEAR(command({-100, 0, 0}).rollCorrectionDeg, 20, 0.01f);

  // Ahead of the slot: 100 m cuts the power by the most there is, 200 m puts the brake out as well.
  const auto ahead100 = command({0, 0, 100}), ahead200 = command({0, 0, 200});
  EXPECT_NEAR(ahead100.throttle, 0.3f, 0.01f);
  EXPECT_FALSE(ahead100.airBrake);
  EXPECT_TRUE(ahead200.airBrake);

  // In a turn to the right the slot on the right wing is on the inside, and has less far to go.
  const float inside = command({}, 0.1f, {40, 0, -40}).throttle, outside = command({}, 0.1f, {-40, 0, -40}).throttle;
  EXPECT_NEAR(outside - inside, 4 * 40 * 0.1f / 150, 0.01f);

  // A player's leader has its autopilot switched off, and its last command says nothing of the power it flies at.
  autopilot->SetEnabled(false);
  EXPECT_NEAR(command({}).throttle, 0.7f, 0.01f);
}

TEST(Fighter, AnOriginShiftInMidRunLeavesThePathAsItWas) {
  const auto fly = [](Vec3 shift) {
    TestGame game;
    game.OpenArena();
    SpawnDummy(game, {0, 1, 0});
    const auto pilot = SpawnPilot(game, "f-16", {0, 500, -2000});
    EXPECT_TRUE(game.RunUntil([&] { return pilot->state == FighterState::Reposition; }, 60));
    game.Run(8);
    FloatingOrigin::Shift(shift);
    game.Run(10);
    return Absolute(*pilot);
  };
  EXPECT_LT(Distance(fly({}), fly({2400, -500, -1200})), 5);
}

}  // namespace
}  // namespace velkor
