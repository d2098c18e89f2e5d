/*
 * Checks the parts of flight steering one at a time, with figures that can be worked out by hand.
 * A steering object first gets its target, path or maneuver and is then asked for attitude
 * commands, and those calls are what move its plan, waypoint or clock on. Paths and lead points
 * are compared with plain geometry instead. In three dimensions x points right, y up and z north;
 * headings grow clockwise, and the path follower banks right with a negative roll.
 */
#include <gtest/gtest.h>

#include "engine/base/random.h"
#include "game/ai/flight/maneuver_path.h"
#include "game/ai/flight/maneuver_steering.h"
#include "game/ai/flight/path_follow_steering.h"
#include "game/ai/flight/pursuit.h"
#include "game/ai/flight/smart_nav_steering.h"
#include "game/core/pid_controller.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

TEST(PIDController, SumsItsThreeTerms) {
  // The error is 10 - 4 = 6, so the terms are 2 * 6 = 12, 0.5 * 6 * 0.02 = 0.06 and 0.1 * 6 / 0.02
  // = 30. The last one shows that the error before the first update counts as 0.
  PIDController pid(2, 0.5f, 0.1f);
  EXPECT_NEAR(pid.Update(10, 4, 0.02f), 42.06f, 1e-3f);
  // The integral starts anew and gives 0.06 again, not 0.12. The previous error is kept, so an
  // unchanged error adds no derivative: 12 + 0.06 + 0 = 12.06.
  pid.ResetIntegralKeepDerivative();
  EXPECT_NEAR(pid.Update(10, 4, 0.02f), 12.06f, 1e-3f);
}

TEST(DubinsPath, IsUnbrokenFromAnyPoseToAnyOther) {
  RandomStream random(5);
  const auto anyPose = [&] { return DubinsPose{random.InsideUnitCircle() * 600, random.Range(-PI, PI)}; };
  for (int i = 0; i < 300; ++i) {
    const DubinsPose start = anyPose(), end = anyPose();
    // The remainders by 2 and by 3 bring up all four pairings of 200 or 120 with 0 or 50, and the
    // fixed seed repeats the same poses on each run.
    const auto path = DubinsPath2D::ComputePathWithLeadIn(start, end, 200, i % 2 ? 200 : 120, 100, i % 3 ? 0 : 50);
    ASSERT_TRUE(path);
    DubinsPose reached = start;
    for (const DubinsSegment& piece : path->pieces) {
      ASSERT_LT(Distance(piece.At(0).position, reached.position), 0.5f) << i;
      // The cosine treats headings a whole turn apart as equal; 0.9999 leaves about 0.8 degrees.
      ASSERT_GT(std::cos(piece.At(0).heading - reached.heading), 0.9999f) << i;
      reached = piece.At(piece.length);
    }
    EXPECT_LT(Distance(path->SampleAtDistance(path->totalLength).position, end.position), 0.5f) << i;
    const float middle = path->totalLength / 2;
    // A path can cross itself, so the projection is told where along it to look. Starting 50
    // short, it still has to arrive at the middle.
    EXPECT_NEAR(path->ProjectOntoPath(path->SampleAtDistance(middle).position, middle - 50), middle, 0.5f) << i;
  }
}

TEST(DubinsPath, IsTheShortest) {
  const auto straight = DubinsPath2D::ComputePath({}, {{0, 100}, 0}, 10, 10);
  EXPECT_NEAR(straight->totalLength, 100, 0.01f);
  EXPECT_NEAR(straight->CrossTrackError({3, 50}, 50), 3, 0.01f);
  // The end lies one turning diameter to the right and faces back, so half a circle joins the two.
  EXPECT_NEAR(DubinsPath2D::ComputePath({}, {{200, 0}, PI}, 100, 100)->totalLength, 100 * PI, 0.1f);
  // The first and last circles have centers 200 apart, and the middle one touches both, which
  // makes an equilateral triangle. The arcs are 60, 300 and 60 degrees, together 7 * PI / 3 at
  // radius 100, or about 733.
  EXPECT_NEAR(DubinsPath2D::ComputePath({}, {{0, 0}, PI}, 100, 100)->totalLength, 700 * PI / 3, 0.1f);  // three turns
}

TEST(SmartNav, DescendsOnlyWhenAllowedAndBrakesAboveItsSpeed) {
  TestWorld world;
  SmartNavSteering nav;
  const Pose aircraft{{0, 1000, 0}, {}};
  for (const bool allowDescent : {false, true}) {
    nav.SetTarget({.position = {0, 500, 5000}, .desiredSpeed = 140, .allowDescent = allowDescent});
    EXPECT_TRUE(nav.GetAttitudeCommand(aircraft, {.currentSpeed = 150}).airBrake);
    // The planner knows the aircraft's height only from the command call above, so that call must
    // come first. Halfway to the target, half of the 500 m descent is done: 1000 - 250 = 750.
    EXPECT_NEAR(nav.PlannedAltitude(2500), allowDescent ? 750 : 1000, 1);
  }
}

TEST(PathFollow, BanksIntoAnOrbitAndCapsItsSpeed) {
  TestWorld world;
  SmartNavSteering nav;
  PathFollowSteering follow(nav);
  for (const bool clockwise : {true, false}) {
    follow.SetManeuverPath(ManeuverPathGenerator::GenerateOrbit({}, 1000, 500, clockwise, 8, 0));
    const Pose aircraft{{1000, 500, 0}, Quat::Euler(0, clockwise ? 180 : 0, 0)};
    // A level turn needs tan(bank) = v * v / (r * g), here 99.05 * 99.05 / (1000 * 9.81) = 1, so
    // 45 degrees. The aircraft starts on the circle and along it, so no course correction mixes
    // in.
    EXPECT_NEAR(follow.GetAttitudeCommand(aircraft, {.currentSpeed = 99.05f}).rollDeg, clockwise ? -45 : 45, 0.1f);
    EXPECT_FALSE(follow.GetAttitudeCommand(aircraft, {.currentSpeed = 163}).airBrake);
    EXPECT_TRUE(follow.GetAttitudeCommand(aircraft, {.currentSpeed = 165}).airBrake);
  }
}

TEST(PathFollow, ARouteWithoutALoopEnds) {
  TestWorld world;
  SmartNavSteering nav;
  PathFollowSteering follow(nav);
  const std::vector<Vec3> route{{0, 0, 0}, {0, 0, 2000}, {2000, 0, 0}};
  follow.SetWaypoints(route, false);
  // A command asked for right on a waypoint uses that waypoint up, so the route is still active
  // before the third call and over after it.
  for (const Vec3 waypoint : route) {
    EXPECT_TRUE(follow.IsActive());
    follow.GetAttitudeCommand({waypoint, {}}, {.currentSpeed = 100, .minTurnRadius = 300});
  }
  EXPECT_FALSE(follow.IsActive());
}

TEST(Maneuver, RollsInPullsAndRollsOut) {
  ManeuverSteering maneuver;
  maneuver.Execute(60, 20, Vec3::FORWARD);
  for (const auto [time, roll, pitch] : {std::array{0.5f, 30.f, 0.f}, {2, 60, 20}, {4.76f, 30, 10}, {5.52f, 0, 0}}) {
    // Asking for a command is what advances the maneuver's clock. One maneuver runs on through all
    // the rows, so their times must ascend.
    AttitudeCommand command;
    while (maneuver.IsActive() && maneuver.Elapsed() < time - 0.01f) command = maneuver.GetAttitudeCommand({}, {});
    EXPECT_NEAR(command.rollDeg, roll, 1) << time;
    EXPECT_NEAR(command.pitchDeg, pitch, 1) << time;
  }
  EXPECT_TRUE(maneuver.IsComplete());
}

// A defending fighter heading north at 150 m/s: its climbing spiral, its break to the right and its jink to the left.
TEST(ManeuverPath, SpiralBreakAndJinkScaleWithTheTurnRadius) {
  using namespace ManeuverPathGenerator;
  EXPECT_NEAR(TurnRadiusFromSpeed(40), 143.8f, 0.1f);  // as slow as it is planned for
  // The radius grows with the square of the speed: 150 m/s gives 1901 * 0.5625 = 1069 m. By that
  // rule 40 m/s would give 76 m; the 143.8 m above belongs to about 55 m/s, the floor.
  EXPECT_NEAR(TurnRadiusFromSpeed(200), 1901, 1);
  const Vec3 start{100, 1000, -50};
  const float radius = TurnRadiusFromSpeed(150);

  const ManeuverPath spiral = GenerateSpiral(start, {0, 0.3f, 1}, 150, /*climb=*/true, /*clockwise=*/true);
  ASSERT_EQ(spiral.waypoints.size(), 8);
  EXPECT_TRUE(spiral.loop);
  // The circle's radius is 2 * 1069 = 2139 m, and its center lies level to the right although the
  // given direction points partly upward.
  const Vec3 center = start + Vec3::RIGHT * 2 * radius;
  for (const Vec3 point : spiral.waypoints) EXPECT_NEAR((point - center).XZ().Length(), 2139, 2);
  EXPECT_GT(spiral.waypoints[1].z, start.z);  // clockwise seen from above: first north, then east
  EXPECT_NEAR(spiral.waypoints.back().XZ().x, start.x, 0.5f);
  // Once round is 2 * PI * 2139 = 13440 m, so 1412 m is a climb of about 6 degrees.
  EXPECT_NEAR(spiral.waypoints.back().y - start.y, 1412, 2);
  EXPECT_NEAR(GenerateSpiral(start, Vec3::FORWARD, 150, false, false).waypoints.back().y - start.y, -1412, 2);

  const ManeuverPath breakTurn = GenerateBreakTurn(start, Vec3::FORWARD, 150, /*goRight=*/true);
  ASSERT_EQ(breakTurn.waypoints.size(), 1);
  EXPECT_FALSE(breakTurn.loop);
  EXPECT_LT(Distance(breakTurn.waypoints[0], start + Vec3{2 * radius, 0, -2 * radius}), 0.5f);

  const Vec3 jink = GetJinkTarget(start, Vec3::FORWARD, 150, /*goRight=*/false);
  EXPECT_NEAR(jink.y - start.y, 10, 0.01f);
  EXPECT_NEAR(Atan2Deg(jink.x - start.x, jink.z - start.z), -45, 0.1f);
  EXPECT_NEAR((jink - start).XZ().Length(), 3 * radius, 0.5f);
}

TEST(Pursuit, LeadsACrossingTargetUnlessItIsOutOfReach) {
  const Motion own{{}, {}, Vec3::FORWARD};
  // After 1 s the target is at (600, 800), just 1000 m away, which the round covers in that
  // second. From 8000 m it would take 10 s, and the point then gets no lead.
  EXPECT_NEAR(LeadPoint(own, {{0, 0, 800}, {600, 0, 0}, {}}, 1000).x, 600, 0.1f);
  EXPECT_EQ(LeadPoint(own, {{0, 0, 8000}, {600, 0, 0}, {}}, 1000).x, 0);
}

// A round leaves at the muzzle speed plus the shooter's own, and flies on through the world: fired at the lead point,
// it must get there just as the enemy does, however the shooter itself is moving.
TEST(Pursuit, ARoundFiredAtTheLeadMeetsTheEnemyWhileTheShooterMoves) {
  struct Case {
    const char* name;
    Motion own, enemy;
  };
  const Case cases[] = {
      {"tail chase", {{}, {0, 0, 200}, Vec3::FORWARD}, {{0, 0, 600}, {0, 0, 180}, Vec3::FORWARD}},
      {"turning away", {{}, {0, 0, 150}, Vec3::FORWARD}, {{100, 0, 500}, {120, 0, 90}, {}}},
      {"beside and climbing",
       {{0, 0, 0}, {50, 0, 140}, Vec3{50, 0, 140}.Normalized()},
       {{-300, 50, 700}, {-100, 40, 130}, {}}},
  };
  constexpr float BULLET_SPEED = 1030;
  for (const Case& c : cases) {
    // In the tail chase the round closes at 1030 + 200 - 180 = 1050 m/s and needs 600 / 1050 =
    // 0.57 s. A lead worked out without the shooter's own 200 m/s would lie too far ahead, and the
    // two times below would differ.
    const Vec3 lead = LeadPoint(c.own, c.enemy, BULLET_SPEED);
    // The enemy flies straight on, so its way to the lead point gives the time. This divides by
    // its speed, so each case needs a moving enemy.
    const float enemyTime = Distance(lead, c.enemy.position) / c.enemy.velocity.Length();
    const float roundTime = Distance(lead, c.own.position) / (BULLET_SPEED + Dot(c.own.velocity, c.own.forward));
    EXPECT_GT(enemyTime, 0.3f) << c.name;
    EXPECT_NEAR(roundTime, enemyTime, 0.01f) << c.name;
  }
}

}  // namespace
}  // namespace velkor
