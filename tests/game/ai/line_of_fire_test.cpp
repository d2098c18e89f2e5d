#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "game/ai/line_of_fire.h"
#include "game/core/game_types.h"
#include "game/core/runtime/seat_system.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

// A jet's rounds take over a second to cross a kilometre, in which a friend in a turn is carried some way aside of
// where it flies now: it is in the way where its turn takes it, not where it would fly straight on.
TEST(LineOfFire, LooksForAFlyingFriendWhereItsTurnTakesIt) {
  struct Case {
    const char* turn;
    float degreesASecond;  ///< of yaw to the right
    bool inTheWay;
  };
  const Case cases[] = {{"into the line", 20, true}, {"straight on", 0, false}, {"away from it", -20, false}};
  constexpr float SPEED = 200, ROUND_SPEED = 1230, SPREAD = 0.004f;  // m/s, and metres a metre
  TestGame game;
  game.OpenArena();
  const auto gunner = game.SpawnUnit("f-16", {0, 2000, 0});
  const auto friendly = game.SpawnUnit("f-16", {-45, 2000, 1200});
  game.Step();
  for (const Case& c : cases) {
    gunner->PlaceAt({0, 2000, 0}, {});
    friendly->PlaceAt({-45, 2000, 1200}, {});
    gunner->rigidbody->SetVelocity(Vec3::FORWARD * SPEED);
    friendly->rigidbody->SetVelocity(Vec3::FORWARD * SPEED);
    friendly->rigidbody->SetAngularVelocity(Vec3::UP * (c.degreesASecond * DEG_TO_RAD));
    const Vec3 muzzle = gunner->Position(), spent = muzzle + Vec3::FORWARD * ROUND_SPEED * 7;
    FriendsInReach friends;
    friends.Gather(*gunner, muzzle, spent, {}, 5, SPREAD, 1);
    EXPECT_EQ(friends.InLineOfFire(*gunner, muzzle, Vec3::FORWARD, spent, SPREAD, ROUND_SPEED), c.inTheWay) << c.turn;
  }
}

// Rounds pass through a helicopter's rotor disc, which is ten metres across: a friend is in the way only where they
// would strike its body.
TEST(LineOfFire, LooksPastAFriendsRotorDisc) {
  struct Case {
    const char* where;
    Vec3 fromHub;  ///< where the line passes, along the friend's length
    bool inTheWay;
  };
  const Case cases[] = {{"through its body", {0, -1.5f, 0}, true}, {"over the rim of its rotor", {4, 0.5f, 0}, false}};
  constexpr float SPREAD = 0;
  TestGame game;
  game.OpenArena();
  const auto gunner = game.SpawnUnit("ah-1", {0, 100, 0});
  const auto friendly = game.SpawnUnit("ah-1", {0, 100, 200});
  game.Step();
  const auto struck = RoundsOf(gunner->Node().GetComponentInChildren<Turret>().Get(), 0).struck;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const auto blades = friendly->Node().FindDescendant("Blades");
    ASSERT_TRUE(blades);
    const Vec3 muzzle = blades->Position() + c.fromHub - Vec3::FORWARD * 200, aim = muzzle + Vec3::FORWARD * 400;
    FriendsInReach friends;
    friends.Gather(*gunner, muzzle, aim, {}, 5, SPREAD, 1, struck);
    EXPECT_EQ(friends.InLineOfFire(*gunner, muzzle, Vec3::FORWARD, aim, SPREAD), c.inTheWay);
  }
}

// A round sets off its own side's munitions, which are launched and dropped while a burst goes on: one on the line
// holds the gun as a friend does, even one that came after the friends were gathered. The gunner's own rounds pass by
// its own, and a missile passes by them all.
TEST(LineOfFire, HoldsForTheSidesMunitionsInFlight) {
  struct Case {
    const char* munition;
    Vec3 at;
    Team team;
    bool own;
    bool rounds;  ///< or a missile, that passes its side's munitions by
    bool inTheWay;
  };
  const Case cases[] = {
      {"a wingman's, on the line", {0, 100, 300}, Team::Blue, false, true, true},
      {"a wingman's, beside it", {30, 100, 300}, Team::Blue, false, true, false},
      {"its own, on the line", {0, 100, 300}, Team::Blue, true, true, false},
      {"the enemy's, on the line", {0, 100, 300}, Team::Red, false, true, false},
      {"a wingman's, on a missile's way", {0, 100, 300}, Team::Blue, false, false, false},
  };
  constexpr float ROUND_SPEED = 1000, SPREAD = 0.004f;
  TestGame game;
  game.OpenArena();
  const auto gunner = game.SpawnUnit("ah-1", {0, 100, 0}, Team::Blue);
  game.Step();
  const Vec3 muzzle = gunner->Position(), aim = muzzle + Vec3::FORWARD * 600;
  for (const Case& c : cases) {
    FriendsInReach friends(/*munitionsInTheWay=*/c.rounds);
    friends.Gather(*gunner, muzzle, aim, {}, 5, SPREAD, 1);
    const auto bomb = game.Spawn("weapons/bombs/mk-82-bomb", c.at)->GetComponent<DropBomb>();
    bomb->team = c.team;
    if (c.own) bomb->SetParentUnit(gunner->seatSystem->GetFirstDriverSeat()->argumentedWeaponSystem);
    bomb->rigidbody->SetKinematic(false);
    bomb->rigidbody->SetUseGravity(false);
    bomb->rigidbody->SetVelocity(Vec3::BACK * 100);
    bomb->OnDropped();
    game.Step();
    EXPECT_EQ(friends.InLineOfFire(*gunner, muzzle, Vec3::FORWARD, aim, SPREAD, ROUND_SPEED), c.inTheWay) << c.munition;
    Destroy(bomb->Node());
    game.Step();
  }
}

// A wingman's missile flies in to its target from aside, speeding up and turning on the way, and meets the rounds
// there: it holds the gun while it homes on what they pass, wherever it flies now, and not while it homes on another.
TEST(LineOfFire, HoldsWhileAWingmansMissileHomesOnWhatTheRoundsPass) {
  for (const bool onTheLine : {true, false}) {
    SCOPED_TRACE(onTheLine ? "on the gunner's target" : "on another");
    TestGame game;
    game.OpenArena();
    const auto gunner = game.SpawnUnit("ah-1", {0, 100, 0}, Team::Blue);
    const auto wingman = game.SpawnUnit("ah-1", {-400, 100, 0}, Team::Blue);
    const auto enemy = game.SpawnUnit("m163-vads", {0, 0, 900}, Team::Red);
    const auto other = game.SpawnUnit("m163-vads", {-900, 0, 900}, Team::Red);
    game.Run(0.5f);
    const auto weapons = wingman->seatSystem->GetFirstDriverSeat()->argumentedWeaponSystem;
    weapons->SelectWeaponSystemByCategory(WeaponSystemTypeCategory::GuidedMissileHolder);
    const auto missile = weapons->CurrentWeapon().As<GuidedMissileHolder>()->missileLauncher->currentMissile;
    ASSERT_TRUE(missile);
    missile->mode = MissileMode::Homing;
    missile->actualTarget = missile->target = (onTheLine ? enemy : other)->sensorHit->Node();
    missile->Launch();
    game.Run(0.3f);
    ASSERT_TRUE(missile->IsLaunched());

    const Vec3 muzzle = gunner->Position(), aim = enemy->Position();
    FriendsInReach friends;
    friends.Gather(*gunner, muzzle, aim, {}, 5, 0.004f, 1);
    EXPECT_EQ(friends.InLineOfFire(*gunner, muzzle, (aim - muzzle).Normalized(), aim, 0.004f, 1000), onTheLine);
  }
}

// A gun's line to where its rounds are spent may run on into a hill, which stops them: a friend beyond it is safe.
TEST(LineOfFire, LooksNoFurtherThanTheGroundThatStopsTheRounds) {
  constexpr float REACH = 7000, SPREAD = 0.004f;
  for (const bool hill : {false, true}) {
    TestGame game;
    game.OpenArena();
    const auto gunner = game.SpawnUnit("f-16", {0, 500, 0});
    game.SpawnUnit("f-16", {0, 500, 1500});
    constexpr auto BOX = R"({{"layer": {}, "components": {{"BoxCollider": {{"size": [400, 1200, 50]}}}}}})";
    if (hill) game.SpawnJson(fmt::format(BOX, GROUND_LAYER), {0, 0, 700});
    game.Step();
    const Vec3 muzzle = gunner->Position(), spent = SpentPoint(muzzle, Vec3::FORWARD, REACH);
    EXPECT_NEAR(spent.z, hill ? 675 : REACH, 1) << hill;
    FriendsInReach friends;
    friends.Gather(*gunner, muzzle, muzzle + Vec3::FORWARD * REACH, {}, 5, SPREAD, 1);
    EXPECT_EQ(friends.InLineOfFire(*gunner, muzzle, Vec3::FORWARD, spent, SPREAD), !hill) << hill;
  }
}

}  // namespace
}  // namespace velkor
