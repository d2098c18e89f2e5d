/*
 * Checks the ballistics helpers against cases small enough to solve by hand: fall to a height,
 * intercept time, ricochet, and ammunition belts. Functions that may have no answer return an
 * empty optional, so both outcomes are tested.
 */
#include "game/weapons/ballistics.h"

#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/ricochet.h"
#include "tests/support/near.h"

namespace velkor {
namespace {

Vec3 Grazing(float degrees, float speed = 800) { return Vec3{0, -SinDeg(degrees), CosDeg(degrees)} * speed; }

TEST(Ballistics, GroundPointIsWhereTheFallEnds) {
  EXPECT_THAT(*BallisticGroundPoint({1, 50, 0}, {0, 0, 100}, 5, 10), Near({1, 5, 300}));
  // 20t - 5t² = 15 holds at 1 s and 3 s; the later one gives x = 30.
  EXPECT_THAT(*BallisticGroundPoint({}, {10, 20, 0}, 15, 10), Near({30, 15, 0}));  // on the way down, not up
  EXPECT_THAT(*BallisticGroundPoint({0, 10, 0}, {4, -5, 0}, 0, 0), Near({8, 0, 0}));
  // The climb peaks at 20, so 21 is never reached.
  EXPECT_FALSE(BallisticGroundPoint({}, {10, 20, 0}, 21, 10));
  EXPECT_FALSE(BallisticGroundPoint({}, {0, -50, 0}, 10, 10));
}

TEST(Ballistics, InterceptIsTheFirstMeeting) {
  const Vec3 ahead{0, 0, 1200};
  EXPECT_FLOAT_EQ(*InterceptTime(ahead, {300, 0, 0}, 500), 3);
  EXPECT_FLOAT_EQ(*InterceptTime(ahead, {0, 0, -500}, 500), 1.2f);
  // The target outruns the round, so there are two meetings, at 1 s and 6 s, and the earlier is
  // wanted.
  EXPECT_FLOAT_EQ(*InterceptTime(ahead, {0, 0, -700}, 500), 1);
  EXPECT_FALSE(InterceptTime(ahead, {0, 0, 500}, 500));
  EXPECT_FALSE(InterceptTime(ahead, {600, 0, 0}, 500));
}

TEST(Ricochet, FlatterRoundsSkipOftenerAndKeepMoreSpeed) {
  for (const auto [angle, chance] : {std::pair{3.f, 0.3f}, {10, 0.225f}, {20, 0.075f}, {40, 0}}) {
    EXPECT_NEAR(GroundSkipChance(Grazing(angle), Vec3::UP), chance, 1e-4) << angle;
  }
  EXPECT_NEAR(*RicochetSpeedFactor(Grazing(AsinDeg(0.25f)), Vec3::UP), 0.575, 1e-4);
  EXPECT_NEAR(PenetrationKept(0.575f), 0.461, 1e-3);
  // Too steep at 31 degrees; the next case is flat enough but too slow.
  EXPECT_FALSE(RicochetSpeedFactor(Grazing(31), Vec3::UP));
  EXPECT_FALSE(RicochetSpeedFactor(Grazing(1, 110), Vec3::UP));
}

TEST(Ammunition, BeltRepeatsAndPenetrationFallsWithRange) {
  AmmoConfig ammo;
  int belt = 0;
  // An empty belt still yields index 0.
  EXPECT_EQ(ammo.NextRound(belt), 0);
  ammo.rounds = {{.penetrationMm = 100, .penetrationAt1kmMm = 50, .count = 3},
                 {.penetrationMm = 20, .penetrationAt1kmMm = 30}};
  belt = 0;
  for (const int expected : {0, 0, 0, 1, 0, 0, 0, 1}) EXPECT_EQ(ammo.NextRound(belt), expected);
  // Penetration halves with each kilometre here: 100, 50, 25.
  EXPECT_FLOAT_EQ(ammo.rounds[0].PenetrationAt(2), 25);
  // A 1 km figure above the muzzle figure must not make penetration grow with range.
  EXPECT_FLOAT_EQ(ammo.rounds[1].PenetrationAt(2), 20);
}

}  // namespace
}  // namespace velkor
