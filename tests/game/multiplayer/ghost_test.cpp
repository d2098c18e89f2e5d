/*
 * Steps a small game with ghosts of units and munitions in it and checks what a ghost switches off
 * and what it takes from the object that carries it. The fixture opens the arena, and its helpers
 * make a carrier and hang a ghost on it through MpGhost::Create. The tests that need motion place
 * the carrier by hand before a step, so the ghost has to work out velocity, wheel spin and angle
 * of attack from those positions. The list of ghost aircraft is static, so it outlasts the single
 * ghost.
 */
#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "game/ai/ai.h"
#include "game/ai/unit_ai.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/runtime/seat_system.h"
#include "game/multiplayer/mp_ghost.h"
#include "game/multiplayer/mp_ghost_motion.h"
#include "game/replay/runtime/match_recorder.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/air/jets_moving_parts.h"
#include "game/units/ground/geared_vehicle_physics.h"
#include "game/units/ground/ground_unit.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/missiles/guided_missile.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/sensors/unit_sensor.h"
#include "tests/game/support/test_game.h"
#include "tests/support/near.h"

namespace velkor {
namespace {

/// The arena, and an empty object that stands for the networked one which carries a ghost.
class Ghost : public testing::Test {
 protected:
  Ghost() { game.OpenArena(); }

  Ref<SceneObject> Carrier(Vec3 position) {
    const auto carrier = SceneObject::Create("Carrier");
    carrier->SetPosition(position);
    return carrier;
  }

  // Gives null for an id that makes no ghost, so callers assert on the result before they read it.
  Ref<IUnit> Create(std::string_view id, Ref<SceneObject> carrier, Team team = Team::Blue) {
    const auto ghost = MpGhost::Create(id, carrier, team);
    return ghost ? ghost->GetComponent<IUnit>() : nullptr;
  }

  // Destroyed after the test body returns, so it outlives the Refs that the body holds.
  TestGame game;
};

TEST_F(Ghost, OfAUnitIsAnInertUndyingCopyOfItsTemplate) {
  const auto carrier = Carrier({100, 0, 50});
  const auto tank = Create("t-72", carrier, Team::Red);
  ASSERT_TRUE(tank);
  game.Step();

  EXPECT_EQ(tank->Name(), "MPGHOST_t-72");
  EXPECT_EQ(tank->Node().Parent(), carrier);
  EXPECT_THAT(tank->Position(), Near({100, 0, 50}));
  const auto prefab = GameAssetCatalog::GetUnitPrefab("t-72");
  EXPECT_EQ(tank->sourcePrefab, prefab);
  EXPECT_EQ(tank->team, Team::Red);
  EXPECT_TRUE(tank->isNetworkGhost && !tank->IsEnabled());
  // The huge pool replaces the unit's own hit points, which is why the template's maximum is kept
  // apart in ghostHpReference.
  EXPECT_EQ(tank->maxHp, 1e6f);
  EXPECT_EQ(tank->currentHp, 1e6f);
  EXPECT_EQ(tank->ghostHpReference, prefab->GetComponent<IUnit>()->maxHp);
  EXPECT_TRUE(tank->rigidbody->IsKinematic() && !tank->rigidbody->Interpolates());
  EXPECT_FALSE(tank.As<GroundUnit>()->gearedVehicle->IsEnabled());
  EXPECT_FALSE(tank->seatSystem->IsEnabled());
  for (const auto ai : tank->Node().GetComponentsInChildren<Ai>(Search::IncludeInactive)) EXPECT_FALSE(ai->IsEnabled());
  ASSERT_TRUE(tank->sensor);
  EXPECT_FALSE(tank->sensor->IsEnabled());
  EXPECT_EQ(tank->GetComponent<MpGhostMotion>()->vehicle, tank.As<GroundUnit>()->gearedVehicle);

  // A recording records the tank that this game runs, and not the ghost of another's.
  game.SpawnUnit("t-72", {-100, 0, 0});
  game.Step();
  const Replay recorded = MatchRecorder().Finish();
  // The ghost and the spawned tank share this prefab name, so a count of 2 would mean that the
  // ghost was recorded as well.
  EXPECT_EQ(std::ranges::count(recorded.data.units, "t-72", &SavedUnit::prefabName), 1);

  EXPECT_FALSE(MpGhost::Create("no-such-unit", carrier, Team::Red));
  EXPECT_EQ(game.TakeErrors(), std::vector<std::string>{"[MpGhost] Unknown unit: no-such-unit"});
}

TEST_F(Ghost, GunfireLowersItsHitPointsButNeverKillsIt) {
  const auto jet = Create("f-16", Carrier({0, 500, 0}));
  game.Step();
  const auto ammo = Assets::Load<AmmoConfig>("weapons/ammo/30mm");
  // The round starts 30 m behind the jet and flies forward at 1000 m/s, so it arrives after 0.03
  // s, about two steps of a 60th of a second; five steps leave room.
  const auto shoot = [&] {
    const auto round = MyPoolManager::Spawn(ammo->projectilePrefab, jet->Position() + Vec3{0, 0, -30});
    round->ammo = ammo;
    round->damage = 2;
    round->SetRaycastVelocity({0, 0, 1000});
    game.Step(5);
  };
  shoot();
  EXPECT_LT(jet->currentHp, 1e6f);
  // One point left against a round of damage 2: the count must still fall, so the ghost does not
  // live on by refusing damage.
  jet->currentHp = 1;
  shoot();
  EXPECT_LT(jet->currentHp, 1);
  EXPECT_TRUE(jet->IsAlive());
}

TEST_F(Ghost, OfAMunitionIsFoundByTheNameOfItsObjectAndTheFirstOfANameKeepsIt) {
  // Both stores name their child object TestDart and differ in thrust, which shows whose prefab a
  // lookup returns. Doubled braces are fmt's way to write a literal one.
  for (const auto [store, thrust] : {std::pair{"test-dart-a", 11}, {"test-dart-b", 22}}) {
    game.WriteContent(fmt::format("weapons/definitions/{}.asset.json", store),
                      fmt::format(R"({{"type": "WeaponDefinition", "prefabName": "{}"}})", store));
    game.WriteContent(fmt::format("weapons/missiles/{}.template.json", store),
                      fmt::format(R"({{"children": {{"TestDart": {{
                        "extends": "weapons/missiles/missile", "components": {{"MissileORVA": {{"thrust": {}}}}}
                      }}}}}})",
                                  thrust));
  }
  const auto dart = MpGhost::ResolvePrefab("TestDart");
  ASSERT_TRUE(dart);
  // 11 is the thrust of test-dart-a; 22 would mean that the second store had taken the name over.
  // The first store leads both in writing order and by name, so this does not tell which of the
  // two decides.
  EXPECT_EQ(dart->GetComponent<MissileORVA>()->thrust, 11);
  EXPECT_TRUE(MpGhost::ResolvePrefab("gbu-12-bomb")->GetComponent<DropBomb>());
  EXPECT_FALSE(MpGhost::ResolvePrefab("no-such-munition"));

  // Its launcher is another player's, so it wakes without one, and quietly.
  const auto missile = Create("TestDart", Carrier({0, 1000, 0})).As<GuidedMissile>();
  ASSERT_TRUE(missile);
  game.Step();
  EXPECT_FALSE(missile->missileORVA->IsEnabled());
}

TEST_F(Ghost, MotionGivesTheVelocityButNotTheSnapOfItsCarrier) {
  const auto carrier = Carrier({0, 1000, 0});
  const auto jet = Create("f-16", carrier).As<AircraftKel>();
  game.Step();
  // Moves the carrier before each step, by a 60th of the velocity: at 200 m/s that is 3.33 m a
  // frame.
  const auto fly = [&](Vec3 velocity, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      carrier->SetPosition(carrier->Position() + velocity / 60);
      game.Step();
    }
  };
  fly({0, 0, 200}, 10);
  EXPECT_THAT(jet->Velocity(), Near({0, 0, 200}, 1));

  fly({0, 0, 60'000}, 1);  // 1000 m in a frame
  EXPECT_THAT(jet->Velocity(), Near({}));
  // One ordinary frame must be enough to read 200 again, so the 1000 m jump may not linger in the
  // measurement.
  fly({0, 0, 200}, 1);
  EXPECT_THAT(jet->Velocity(), Near({0, 0, 200}, 1));
}

TEST_F(Ghost, VehicleTurnsItsWheelsByItsSpeedAlongItsNose) {
  const auto carrier = Carrier({0, 0, 0});
  const auto tank = Create("t-72", carrier);
  ASSERT_TRUE(tank);
  game.Step();
  const auto drive = tank.As<GroundUnit>()->gearedVehicle;
  ASSERT_FALSE(drive->wheels.empty());

  // At 3 m/s, ten frames of a 60th of a second make 0.5 m. The sideways case expects no turn,
  // because only the part of the velocity along the nose rolls the wheels.
  const struct {
    Vec3 velocity;
    float metres;  ///< rolled along its nose in 10 frames
  } cases[] = {{{0, 0, 3}, 0.5f}, {{0, 0, -3}, -0.5f}, {{3, 0, 0}, 0}};
  for (const auto& [velocity, metres] : cases) {
    const float before = drive->wheels[0].spinAngle;
    for (int frame = 0; frame < 10; ++frame) {
      carrier->SetPosition(carrier->Position() + velocity / 60);
      game.Step();
    }
    // Metres over radius give radians: 0.5 m on a radius of 0.25 m is 2 rad, about 115 degrees.
    // DeltaAngle takes the short way round, so a case has to stay below half a turn. The factor
    // spinSign makes a forward roll positive.
    const float turned = DeltaAngle(before, drive->wheels[0].spinAngle) * drive->wheels[0].spinSign;
    // The first frame of a move is measured over the still one before it too.
    EXPECT_NEAR(turned, metres / drive->wheelRadius * RAD_TO_DEG, 5) << velocity.x << " " << velocity.z;
  }
}

TEST_F(Ghost, AircraftShowsTheAngleOfAttackOfItsPathAndMovesItsSurfacesByTheStickItIsSent) {
  const auto carrier = Carrier({0, 1000, 0});
  const auto jet = Create("f-16", carrier).As<AircraftKel>();
  ASSERT_TRUE(jet);
  EXPECT_FALSE(jet->aircraft->IsEnabled());
  EXPECT_EQ(jet->Throttle(), 0.8f);
  EXPECT_TRUE(JetsMovingParts::ghostAircraft->Contains(jet->Node()));

  // The nose stays level, so the angle comes from the path alone: atan(20 / 200) is 5.71 degrees,
  // positive when the aircraft sinks.
  const struct {
    Vec3 velocity;
    float aoa;
  } cases[] = {{{0, 0, 200}, 0}, {{0, -20, 200}, 5.71f}, {{0, 20, 200}, -5.71f}};
  for (const auto& [velocity, aoa] : cases) {
    // The cases run on without a reset, so five frames must also clear the path of the case
    // before.
    for (int frame = 0; frame < 5; ++frame) {
      carrier->SetPosition(carrier->Position() + velocity / 60);
      game.Step();
    }
    EXPECT_NEAR(jet->Aoa(), aoa, 0.01f) << velocity.y;
  }

  // Outside arcade the pitch is read from y. WrapAngle makes the angle signed; without it a
  // deflection of -5 degrees given as 355 would pass the check.
  jet->replayData.pitchRoll = {0, -1};
  game.Run(1);
  EXPECT_GT(WrapAngle(jet->Node().FindDescendant("ElevatorL")->LocalRotation().EulerAngles().x), 15);
  // A player flying arcade sends the pitch on the cursor's scale, in x.
  jet->replayData.arcade = true;
  // With y at 0 the deflection can come from x alone, and 0.03 must already move the surface as
  // far as the full stick did. The check takes the size and leaves the direction open.
  jet->replayData.pitchRoll = {0.03f, 0};
  game.Run(1);
  EXPECT_GT(std::abs(WrapAngle(jet->Node().FindDescendant("ElevatorL")->LocalRotation().EulerAngles().x)), 15);

  // The ghost of an aircraft that is gone leaves the list when the next is made.
  DestroyImmediate(&jet->Node());
  const auto next = Create("f-16", carrier);
  // A size of 2 would mean that the destroyed jet's entry was still there beside the new one.
  EXPECT_EQ(JetsMovingParts::ghostAircraft->size(), 1u);
  EXPECT_TRUE(JetsMovingParts::ghostAircraft->Contains(next->Node()));
}

}  // namespace
}  // namespace velkor
