#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "game/ai/missile_course.h"
#include "game/core/game_types.h"
#include "game/weapons/missiles/missile_orva.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

// A jet at 250 m/s launches an AIM-9 (620 m/s at the most) at an enemy 1 km ahead that crosses at 200 m/s. The missile
// flies out at 310 m/s through the world, half its top speed, and meets the enemy 844 m to the right: a friend halfway
// along that way is on it. Were the jet's speed added again, as to a round's, it would meet the enemy 382 m to the
// right, and a friend halfway along that way stands some 200 m aside of the missile's.
TEST(MissileCourse, RunsToWhereTheMissileMeetsACrossingEnemy) {
  struct Case {
    const char* friendOn;
    Vec3 at;  ///< from the shooter
    bool onIt;
  };
  const Case cases[] = {{"the missile's way", {422, 0, 500}, true},
                        {"the way of one with the jet's speed counted twice", {191, 0, 500}, false}};
  constexpr Vec3 OWN{0, 3000, 0};
  TestGame game;
  game.OpenArena();
  const auto shooter = game.SpawnUnit("f-16", OWN, Team::Blue);
  const auto enemy = game.SpawnUnit("mig-29", OWN + Vec3{0, 0, 1000}, Team::Red);
  const auto friendly = game.SpawnUnit("f-16", OWN + Vec3{0, 0, -500}, Team::Blue);
  const auto missile = game.Spawn("weapons/missiles/aim-9", {0, 0, -2000})->GetComponentInChildren<MissileORVA>();
  ASSERT_TRUE(missile);
  game.Step();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.friendOn);
    shooter->PlaceAt(OWN, {});
    shooter->rigidbody->SetVelocity(Vec3::FORWARD * 250);
    enemy->PlaceAt(OWN + Vec3{0, 0, 1000}, Quat::LookRotation(Vec3::RIGHT));
    enemy->rigidbody->SetVelocity(Vec3::RIGHT * 200);
    friendly->PlaceAt(OWN + c.at, {});
    friendly->rigidbody->SetVelocity({});
    MissileCourse course;
    EXPECT_EQ(course.FriendOnIt(*shooter, OWN, *enemy, *missile), c.onIt);
  }
}

}  // namespace
}  // namespace velkor
