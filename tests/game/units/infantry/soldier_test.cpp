/*
 * Plays short scenes with a foot soldier and checks how he moves, shoots, reloads, changes
 * weapons, dies and flies his drone, and then how he acts with an AI in control. The fixture opens
 * an arena as it is built, and gtest builds a new fixture for each test, so soldiers and weapons
 * do not carry over. Tests of the player write his inputs straight onto the unit, run the game for
 * a set time and read the result. Tests of the AI set up a scene and watch. Inputs take effect as
 * frames run, so the order is to set, then run, then check; 60 frames make a second.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/base/enum_names.h"
#include "engine/character/figure.h"
#include "engine/character/gait.h"
#include "engine/character/shooter.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/ai/ground/soldier_ai.h"
#include "game/core/stage/stage.h"
#include "game/input/character_input_handler.h"
#include "game/units/infantry/character_kel.h"
#include "game/units/infantry/soldier_weapon.h"
#include "game/units/infantry/soldier_weapon_database.h"
#include "game/weapons/guns/turret.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

class Soldier : public testing::Test {
 protected:
  Soldier() { game.OpenArena(); }

  // With the default crew nobody steers the soldier, so he serves as a target or a bystander. The
  // one step gives him a first frame before the caller touches him.
  Ref<CharacterKel> Spawn(Vec3 position, Team team, SeatUser crew = SeatUser::None) {
    const auto soldier = game.SpawnUnit<CharacterKel>("soldier", position, team, crew);
    game.Step();
    return soldier;
  }

  /// Armed, at the origin, with a camera that looks along +z.
  Ref<CharacterKel> SpawnPlayer() {
    // The camera comes before the soldier, so it is there for the player's first frame.
    // HitsTheManUnderHisCrosshair measures from this same point, so the two places must change
    // together.
    game.SpawnJson(R"({"tag": "MainCamera", "components": {"Camera": {}}})", {0, 1.5f, -3});
    const auto soldier = Spawn({}, Team::Blue, SeatUser::Player);
    game.Run(0.5f);
    return soldier;
  }

  // Changing weapons takes time, and his hands are busy until it is over. The 1.5 s let the change
  // finish, so the caller may fire at once.
  void Draw(CharacterKel& soldier, std::string_view weapon) {
    soldier.SetWeapon(SoldierWeaponDatabase::Resolve(weapon));
    game.Run(1.5f);
  }

  TestGame game;
};

// The stick's direction decides whether he may sprint: 45 degrees off straight ahead still gives
// 7.2 m/s, while {0.8, 0.6}, about 53 degrees off, falls back to the walk at 4 m/s. In the last
// row crouching sets the speed, although sprint is held.
TEST_F(Soldier, SprintsOnlyForwardAndThenLowersHisRifle) {
  const auto soldier = SpawnPlayer();
  const struct {
    Vec2 stick;
    bool sprint, crouch;
    float speed;
    bool aims;
  } cases[] = {{{0, 1}, false, false, 4, true},
               {{0, 1}, true, false, 7.2f, false},
               {{0.707f, 0.707f}, true, false, 7.2f, false},
               {{0.8f, 0.6f}, true, false, 4, true},
               {{0, -1}, true, true, 2.4f, true}};
  for (const auto& [stick, sprint, crouch, speed, aims] : cases) {
    soldier->moveInput = stick;
    soldier->SetSprint(sprint);
    // This flips the stance and does not set it, so a row added after the crouched one would start
    // crouched.
    if (crouch) soldier->ToggleCrouch();
    game.Run(1);
    // The camera looks along +z, so the stick's x and y map straight onto the world's x and z.
    EXPECT_LT(Distance(soldier->Velocity().XZ(), stick * speed), 0.1f) << stick.x << ", " << stick.y;
    EXPECT_EQ(soldier->IsAiming(), aims);
  }
}

TEST_F(Soldier, JumpsOnceTakesAKerbAndStopsAtAWall) {
  const auto soldier = SpawnPlayer();
  float top = 0;
  for (int frame = 0; frame < 90; ++frame, game.Step()) {
    // Jump is asked for in 20 frames running, a third of a second. A second jump on top of the
    // first would carry him past the 0.9 m.
    if (frame < 20) soldier->Jump();
    top = Max(top, soldier->Position().y);
  }
  EXPECT_NEAR(top, 0.9f, 0.1f);
  EXPECT_NEAR(soldier->Position().y, 0, 0.01f);

  // The kerb's top is at 0.3 m, half of its 0.6 m height, and its near edge at z = 2. The wall's
  // near face is at z = 6, so he ends 0.3 m up and 0.3 m short of it. Four seconds at 4 m/s would
  // take him 16 m if nothing stopped him.
  game.SpawnJson(R"({"components": {"BoxCollider": {"size": [10, 0.6, 10]}}})", {0, 0, 7});
  game.SpawnJson(R"({"components": {"BoxCollider": {"size": [10, 6, 1]}}})", {0, 0, 6.5f});
  soldier->moveInput = {0, 1};
  game.Run(4);
  EXPECT_LT(Distance(soldier->Position(), {0, 0.3f, 5.7f}), 0.1f);
}

TEST_F(Soldier, FiresOneBulletAShotAndReloadsUnderAHeldTrigger) {
  const auto soldier = SpawnPlayer();
  // Five rounds are left outside the magazine. The first 30 shots empty it, the reload brings in
  // the last five, and the count stops at 35 with nothing more to load, all under one press of the
  // trigger.
  soldier->GetComponent<Shooter>()->munition.total = 5;
  soldier->SetFiring(true);
  game.Run(3.5f);
  EXPECT_EQ(soldier->fireTurret->TotalRoundsFired(), 30);
  EXPECT_TRUE(soldier->IsReloading());
  game.Run(5);
  EXPECT_EQ(soldier->fireTurret->TotalRoundsFired(), 35);
  EXPECT_FALSE(soldier->IsReloading());
}

TEST_F(Soldier, HitsTheManUnderHisCrosshair) {
  const auto soldier = SpawnPlayer();
  EXPECT_NEAR(Distance(soldier->AimWorldPoint(), {0, 1.5f, -3}), soldier->fireAimDistance, 1) << "nothing in the way";

  // He has no crew, so he stays at z = 25 while the aim point moves from the far distance onto
  // him.
  const auto enemy = Spawn({0, 0, 25}, Team::Red);
  game.Run(0.2f);
  EXPECT_LT(std::abs(soldier->AimWorldPoint().z - 25), 1) << "the crosshair rests on him, not far behind him";
  const float health = enemy->currentHp;
  soldier->SetFiring(true);
  game.Run(1);
  EXPECT_LT(enemy->currentHp, health);
}

TEST_F(Soldier, StepsAsFastAsHeStridesLouderSprintingAndQuieterCrouched) {
  const auto soldier = SpawnPlayer();
  Figure& figure = soldier->GetFigure();
  int steps = 0, heard = 0;
  float loudness = 0;
  const auto counting = figure.footfall.Connect([&](float step) {
    ++steps;
    // Adds one only if the step's sound is playing at the moment of the footfall, so heard equals
    // steps only when no step was silent.
    heard += figure.stepSource->IsPlaying();
    loudness = step;
  });
  const struct {
    Vec2 stick;
    bool sprint, crouch;
    float speed, loudness;
  } cases[] = {{{0, 0}, false, false, 0, 0},
               {{0, 1}, false, false, 4, 0.65f},
               {{0, 1}, true, false, 7.2f, 1},
               {{0, 1}, false, true, 2.4f, 0.23f}};
  for (const auto& [stick, sprint, crouch, speed, expectedLoudness] : cases) {
    soldier->moveInput = stick;
    soldier->SetSprint(sprint);
    // Comparing with the present stance first makes the rows independent of their order.
    if (crouch != soldier->IsCrouched()) soldier->ToggleCrouch();
    // One second to reach the new pace, before the counters are cleared and the three measured
    // seconds begin.
    game.Run(1);
    steps = heard = 0;
    loudness = 0;
    game.Run(3);
    EXPECT_EQ(heard, steps);
    // Two steps a cycle of the gait.
    const float expected = speed == 0 ? 0 : 2 * 3 * speed / Gait::At(speed).cycleLength;
    // At 4 m/s he covers 12 m in the 3 s, which makes 2 * 12 / cycleLength steps. The margin of
    // 1.5 is there because the window may open or close in mid-stride.
    EXPECT_NEAR(steps, expected, 1.5f) << speed;
    EXPECT_NEAR(loudness, expectedLoudness, 0.05f) << speed;
  }

  soldier->moveInput = {};
  soldier->Jump();
  game.Run(0.3f);
  // Cleared only after 0.3 s, so that a step made on leaving the ground does not count.
  steps = 0;
  game.Run(0.3f);
  EXPECT_EQ(steps, 0) << "in the air";
}

TEST_F(Soldier, SoundsHisReloadForAsLongAsItLastsAndNotOnceHolstered) {
  const auto soldier = SpawnPlayer();
  const auto shooter = soldier->GetComponent<Shooter>();
  AudioSource& hands = *shooter->handsSource;
  EXPECT_FALSE(hands.IsPlaying());
  shooter->munition.inMagazine = 0;
  shooter->Reload();
  game.Step();
  ASSERT_TRUE(hands.IsPlaying());
  EXPECT_EQ(hands.clip, soldier->weapon->frameworkWeapon->reloadSound);
  EXPECT_NEAR(hands.clip->Length(), soldier->weapon->frameworkWeapon->reloadSeconds, 0.05f);

  shooter->munition.inMagazine = 0;
  game.Run(2.5f);
  shooter->Reload();
  game.Run(0.5f);
  soldier->SwitchToNextWeapon();
  game.Run(0.5f);
  EXPECT_FALSE(hands.IsPlaying());
}

TEST_F(Soldier, CyclesThroughHisWeaponsAndTheHolster) {
  const auto soldier = SpawnPlayer();
  // The list is untidy on purpose: a blank entry, spaces round a name, a repeat and an unknown id.
  // What remains is rifle and missile, with the holster after them. Had the second rifle been
  // kept, it would come up before the holster.
  soldier->SetLoadout(SoldierWeaponDatabase::ResolveList("rifle,, missile ,rifle,sword"));
  EXPECT_TRUE(game.Logged("Unknown soldier weapon id: sword"));
  for (const std::string_view expected : {"missile", "", "rifle"}) {
    soldier->SwitchToNextWeapon();
    soldier->SwitchToNextWeapon();  // his hands are busy
    game.Run(1.5f);
    EXPECT_EQ(soldier->IsWeaponEquipped() ? soldier->weapon->weaponId : "", expected);
  }
}

TEST_F(Soldier, ShotDeadHeFallsAndDropsHisRifleUntilAReplayRaisesHim) {
  const auto victim = Spawn({0, 0, 30}, Team::Red);
  // Without a weapon in hand he would have none to drop.
  victim->EquipWeapon();
  const auto soldier = SpawnPlayer();
  soldier->SetFiring(true);
  ASSERT_TRUE(game.RunUntil([&] { return !victim->IsAlive(); }, 2));
  soldier->SetFiring(false);
  EXPECT_EQ(soldier->killCount, 1);

  game.Run(4);
  const SceneObject& head = victim->GetFigure().Joint(Bone::Head);
  // Height counts five times over. A head still 1.5 m up counts as 7.5 m and fails, while one 0.2
  // m up counts as 1 m and may lie some 2.8 m to the side.
  EXPECT_LT(Distance(head.Position().WithY(head.Position().y * 5), victim->Position()), 3);
  ASSERT_TRUE(FindComponent<DroppedWeaponModel>());
  EXPECT_NEAR(FindComponent<DroppedWeaponModel>()->Position().y, 0, 0.3f);

  victim->PrepareForReplayPlayback();
  game.Run(1);
  EXPECT_NEAR(head.Position().y, 1.5f, 0.1f);
  EXPECT_FALSE(FindComponent<DroppedWeaponModel>());
}

// However he falls, armed or not, thrown or not, a dead soldier comes to rest with no hand or foot held up off the
// ground: a limb that swings past the top falls on down to it.
TEST_F(Soldier, FallenDeadHeLeavesNoLimbInTheAir) {
  constexpr int FALLS = 32;
  std::vector<Ref<CharacterKel>> fallen;
  // The index mixes the cases: odd ones are armed, one in three is thrown upwards, and heading and
  // push turn by different steps. Number 5, for example, faces 112.5 degrees, is armed, is pushed
  // towards 222 degrees and is thrown up.
  for (int i = 0; i < FALLS; ++i) {
    const auto victim = Spawn({i * 4.0f, 0, 40}, Team::Red);
    victim->Node().SetRotation(Quat::Euler(0, i * 22.5f, 0));
    if (i % 2) victim->EquipWeapon();
    fallen.push_back(victim);
  }
  game.Run(0.5f);
  for (int i = 0; i < FALLS; ++i) {
    // The qualified call runs IUnit's own Dead and no override of it, so the fall comes from the
    // Collapse below, in the direction chosen here.
    fallen[i]->IUnit::Dead({});
    fallen[i]->Collapse(Quat::Euler(0, 37.0f * (i + 1), 0) * Vec3::FORWARD);
    if (i % 3 == 2) fallen[i]->GetFigure().Joint(Bone::Hips).GetComponent<Rigidbody>()->SetVelocity(Vec3::UP * 3);
  }
  game.Run(6);
  for (int i = 0; i < FALLS; ++i) {
    for (const Bone limb : {Bone::HandL, Bone::HandR, Bone::FootL, Bone::FootR})
      EXPECT_LT(fallen[i]->GetFigure().Joint(limb).Position().y, 0.35f) << "fall " << i << ", " << EnumName(limb);
  }
}

TEST_F(Soldier, GetsTheControlsBackFromHisDroneAndTakesItWithHimIfHeDies) {
  const auto soldier = SpawnPlayer();
  Spawn({0, 0, 900}, Team::Red);
  Draw(*soldier, "drone");
  // Holds the trigger down and tells whether a drone is up within the given time. It leaves the
  // trigger held.
  const auto launches = [&](float seconds) {
    soldier->SetFiring(true);
    return game.RunUntil([&] { return static_cast<bool>(soldier->ActiveFPVDrone()); }, seconds);
  };
  ASSERT_TRUE(launches(0.1f));
  EXPECT_TRUE(soldier->ActiveFPVDrone()->IsPlayerUnit() && !soldier->inputHandler->IsEnabled());
  EXPECT_EQ(IUnit::KillCreditUnit(soldier->ActiveFPVDrone()), soldier);

  soldier->ActiveFPVDrone()->PlaceAt({0, 50, 200}, {});
  soldier->ActiveFPVDrone()->Dead({});
  game.Step();
  EXPECT_TRUE(soldier->IsPlayerUnit() && soldier->inputHandler->IsEnabled());
  EXPECT_FALSE(Stage::Instance->isGameOver);

  // Checks the wait for the next drone from both sides: none within 4.5 s, then one within the
  // second that follows.
  EXPECT_FALSE(launches(4.5f));
  ASSERT_TRUE(launches(1));
  const auto drone = soldier->ActiveFPVDrone();
  soldier->Dead({});
  game.Step(2);
  EXPECT_TRUE(soldier->IsPlayerUnit() && !soldier->inputHandler->IsEnabled());
  // The reference may be empty by now if the drone's object is gone, and that counts as well as a
  // dead drone.
  EXPECT_FALSE(drone && drone->IsAlive());
}

// He looks round without turning on his feet, as the player does before a sortie: the drone leaves the way he looks.
TEST_F(Soldier, SendsHisDroneTheWayHeLooksNotTheWayHeStands) {
  const auto soldier = SpawnPlayer();
  Draw(*soldier, "drone");
  const Vec3 standing = soldier->Forward();
  Camera::Main()->Node().SetRotation(Quat::Euler(0, 90, 0));
  game.Run(0.2f);
  ASSERT_GT(Angle(soldier->Forward(), Vec3{1, 0, 0}), 30) << "he has not turned to the view by himself";

  soldier->SetFiring(true);
  ASSERT_TRUE(game.RunUntil([&] { return static_cast<bool>(soldier->ActiveFPVDrone()); }, 0.1f));
  const auto drone = soldier->ActiveFPVDrone();
  EXPECT_LT(Angle(drone->Forward().Horizontal(), Vec3{1, 0, 0}), 5);
  // A drone that left 2.5 m ahead of his feet would be at this point. One that left 2.5 m along
  // +x, with him facing +z, is about 3.5 m from it.
  EXPECT_GT(Distance(drone->Position().Horizontal(), soldier->Position().Horizontal() + standing * 2.5f), 2)
      << "launched off to his side, not ahead of his feet";
}

TEST_F(Soldier, HisMissileLeavesAfterTwoSecondsOnALockAndOutlivesItsLauncher) {
  const auto soldier = SpawnPlayer();
  const auto helicopter = game.SpawnUnit("ah-1", {0, 100, 900}, Team::Red);
  // With no flares to draw the missile off and a kinematic body that forces do not move, the
  // helicopter is a steady target, and only the lock and the flight are tested.
  helicopter->flareEmitters.clear();
  helicopter->rigidbody->SetKinematic(true);
  Draw(*soldier, "missile");
  soldier->SetFiring(true);
  game.Run(1.9f);
  // A negative time means that he has not fired yet. The lock needs two seconds, so there is no
  // shot at 1.9 s and there is one by 2.2 s.
  EXPECT_LT(soldier->lastMissileFireTime, 0);
  game.Run(0.3f);
  ASSERT_GT(soldier->lastMissileFireTime, 0);
  // He puts the launcher away while the missile is in the air, and the missile must still find its
  // target.
  Draw(*soldier, "rifle");
  EXPECT_TRUE(game.RunUntil([&] { return !helicopter->IsAlive(); }, 10));
  game.Run(20);
}

TEST_F(Soldier, AIWalksIntoRangeAndFiresInBursts) {
  const auto target = Spawn({0, 0, 180}, Team::Blue);
  TestGame::MakeLasting(*target);
  // The holder stands about 187 m from the target, farther than the walker started. He must
  // neither move nor fire, which shows that the order to hold outweighs closing in.
  const auto holder = Spawn({50, 0, 0}, Team::Red, SeatUser::AI), walker = Spawn({}, Team::Red, SeatUser::AI);
  ASSERT_TRUE(SoldierAI::TrySetHoldPosition(holder, true));
  int bursts = 0, firingFrames = 0;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    const bool wasFiring = walker->IsFiring();
    game.Step();
    // Counts the frames in which firing begins, so one long press would be a single burst. The
    // limit of 70 frames a burst, a little over a second, is on the average.
    bursts += walker->IsFiring() && !wasFiring;
    firingFrames += walker->IsFiring();
  }
  EXPECT_NEAR(walker->Position().z, 180 - walker->weapon->fireRange, 1);
  EXPECT_GE(bursts, 4);
  EXPECT_LT(firingFrames, bursts * 70);
  EXPECT_LT(Distance(holder->Position(), {50, 0, 0}), 0.1f);
  EXPECT_EQ(holder->fireTurret->TotalRoundsFired(), 0);
}

TEST_F(Soldier, AIWalksRoundAWallInHisWay) {
  const auto target = Spawn({0, 0, 180}, Team::Blue);
  TestGame::MakeLasting(*target);
  // The wall spans x from -4 to 4 across his straight path. Only z is checked at the end, so he
  // may finish a few metres to the side.
  game.SpawnJson(R"({"components": {"BoxCollider": {"size": [8, 3, 1]}}})", {0, 1.5f, 10});
  const auto walker = Spawn({}, Team::Red, SeatUser::AI);
  game.Run(60);
  EXPECT_NEAR(walker->Position().z, 180 - walker->weapon->fireRange, 1);
}

TEST_F(Soldier, AIStepsAsideForAFriendInTheLine) {
  TestGame::MakeLasting(*Spawn({0, 0, 40}, Team::Blue));
  const auto comrade = Spawn({0.1f, 0, 3}, Team::Red), soldier = Spawn({}, Team::Red, SeatUser::AI);
  // The wait ends on the first frame with a round fired, so the checks below see where he stood
  // for that shot and whether it touched his comrade.
  ASSERT_TRUE(game.RunUntil([&] { return soldier->fireTurret->TotalRoundsFired() > 0; }, 20));
  EXPECT_GT(std::abs(soldier->Position().x), 1);
  EXPECT_EQ(comrade->currentHp, comrade->maxHp);
}

TEST_F(Soldier, AIFightsFreezesOrFleesAtANearDrone) {
  const auto drone = game.SpawnUnit("fpv-drone", {0, 10, 20}, Team::Blue);
  TestGame::MakeLasting(*drone);
  for (const auto reaction : {DroneReaction::Fight, DroneReaction::Freeze, DroneReaction::Flee}) {
    const auto soldier = Spawn({}, Team::Red, SeatUser::AI);
    soldier->soldierAI->droneReaction = reaction;
    game.Run(11);
    // Comparing two truth values tests both ways: the one who fights must fire, and the other two
    // must not. The next line does the same for running away from the drone, which is towards -z.
    EXPECT_EQ(soldier->fireTurret->TotalRoundsFired() > 0, reaction == DroneReaction::Fight);
    EXPECT_EQ(soldier->Position().z < -2, reaction == DroneReaction::Flee);
    // Removed at once, so that the next soldier faces the same drone from the same spot alone.
    DestroyImmediate(soldier->Node());
  }
}

TEST_F(Soldier, AIShootsDownAHelicopterWithTheMissileAndGetsAnother) {
  const auto soldier = Spawn({}, Team::Red, SeatUser::AI);
  soldier->SetLoadout(SoldierWeaponDatabase::ResolveList("missile"));
  // The second helicopter comes only after the first is down, on the other side. His loadout holds
  // nothing but the missile, so he must get another to bring it down.
  for (const float x : {-300.0f, 300.0f}) {
    const auto helicopter = game.SpawnUnit("ah-1", {x, 200, 700}, Team::Blue);
    helicopter->flareEmitters.clear();
    helicopter->rigidbody->SetKinematic(true);
    EXPECT_TRUE(game.RunUntil([&] { return !helicopter->IsAlive(); }, 30)) << x;
  }
  Draw(*soldier, "rifle");
  EXPECT_FALSE(soldier->missileHolder);
}

}  // namespace
}  // namespace velkor
