#include <gtest/gtest.h>

#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "game/ai/flight/flight_ai_controller.h"
#include "game/ai/flight/flight_ai_fighter.h"
#include "game/ai/flight/traffic_separation.h"
#include "game/core/runtime/unit.h"
#include "game/units/air/aircraft_kel.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

TEST(TrafficSeparation, FindsTheNearestPassAlongBothTurns) {
  struct Case {
    const char* name;
    Track own, other;
    float time, distance;
  };
  const Case cases[] = {
      {"head-on", {{0, 0, 0}, {0, 0, 100}}, {{0, 0, 1200}, {0, 0, -100}}, 6, 0},
      {"beyond the look ahead", {{0, 0, 0}, {0, 0, 100}}, {{0, 0, 2000}, {0, 0, -100}}, 6, 800},
      {"abreast", {{0, 0, 0}, {0, 0, 100}}, {{50, 0, 0}, {0, 0, 100}}, 0, 50},
      {"apart", {{0, 0, 0}, {0, 0, -100}}, {{0, 0, 300}, {0, 0, 100}}, 0, 300},
      // A right turn of 250 m radius comes round onto a point that a straight line would pass 250 m off.
      {"in a turn", {{0, 0, 0}, {0, 0, 100}, 0.4f}, {{250, 0, 250}, {}}, PI / 2 / 0.4f, 0},
  };
  for (const Case& c : cases) {
    const ClosestApproach approach = ClosestApproachOf(c.own, c.other, 6);
    EXPECT_NEAR(approach.time, c.time, 0.2f) << c.name;
    EXPECT_NEAR(approach.distance, c.distance, 10) << c.name;  // the steps of the guess
  }
}

// Pairs that come within the distance are found exactly as by the whole look ahead; the others only never nearer.
TEST(TrafficSeparation, ALookThatStopsOnceThePairCannotComeNearAgreesWhereItDoes) {
  RandomStream random(11);
  const auto track = [&] {
    const Vec3 heading = Scale(random.OnUnitSphere(), {1, 0.3f, 1});
    return Track{Scale(random.InsideUnitSphere(), {1500, 300, 1500}), heading.Normalized() * random.Range(40, 320),
                 random.Range(-0.5f, 0.5f)};
  };
  constexpr float WITHIN = 80;
  int near = 0, stoppedEarly = 0;
  for (int i = 0; i < 20000; ++i) {
    Track own = track(), other = track();
    // Half of them aimed to pass close.
    if (i % 2) other.velocity = (own.position - other.position).Normalized() * other.velocity.Length();
    const ClosestApproach whole = ClosestApproachOf(own, other, 6);
    const ClosestApproach early = ClosestApproachOf(own, other, 6, WITHIN);
    if (whole.distance < WITHIN) {
      ++near;
      ASSERT_EQ(early.time, whole.time) << i;
      ASSERT_EQ(early.distance, whole.distance) << i;
      ASSERT_EQ(early.heightAbove, whole.heightAbove) << i;
    } else {
      ASSERT_GE(early.distance, WITHIN) << i;
      stoppedEarly += early.distance != whole.distance;
    }
  }
  EXPECT_GT(near, 200);
  EXPECT_GT(stoppedEarly, 5000);
}

TEST(TrafficSeparation, OfTwoTheHigherClimbsAndTheLowerKeepsBelow) {
  const Track west{{-600, 1000, 0}, {150, 0, 0}}, east{{600, 1000, 0}, {-150, 0, 0}};
  EXPECT_EQ(SeparationFrom(east, std::array{west}), Separation::Climb);  // at one height
  EXPECT_EQ(SeparationFrom(west, std::array{east}), Separation::Descend);

  const Track above{{600, 1050, 0}, {-150, 0, 0}}, wellAbove{{600, 1200, 0}, {-150, 0, 0}};
  EXPECT_EQ(SeparationFrom(above, std::array{east}), Separation::Climb);
  EXPECT_EQ(SeparationFrom(east, std::array{above}), Separation::Descend);
  EXPECT_EQ(SeparationFrom(west, std::array{wellAbove}), Separation::None);
  EXPECT_EQ(SeparationFrom(east, std::array{west, above}), Separation::Hold);
  EXPECT_EQ(SeparationFrom(west, std::span<const Track>{}), Separation::None);

  // One diving in a pass from above comes down through the other's height: the one below now is the higher where
  // they pass, so it climbs, and the diver goes on below.
  const Track level{{0, 1000, 0}, {0, 0, 115}}, diving{{0, 1085, 1200}, {0, -28, -110}};
  EXPECT_EQ(SeparationFrom(level, std::array{diving}), Separation::Climb);
  EXPECT_EQ(SeparationFrom(diving, std::array{level}), Separation::Descend);
}

TEST(TrafficSeparation, ClimbsWithPowerAndGoesDownOnlyWhereThereIsRoom) {
  const AttitudeCommand level{.pitchDeg = 3, .throttle = 0.3f, .airBrake = true};
  const AttitudeCommand climb = Separated(level, Separation::Climb, 100);
  EXPECT_GE(climb.pitchDeg, 15);
  EXPECT_GE(climb.throttle, 0.9f);
  EXPECT_FALSE(climb.airBrake);

  const std::pair<float, float> descents[] = {{1000, -8}, {200, 0}, {100, 3}};  // height, pitch
  for (const auto [height, pitch] : descents) {
    EXPECT_FLOAT_EQ(Separated(level, Separation::Descend, height).pitchDeg, pitch) << height;
  }
  EXPECT_FLOAT_EQ(Separated(level, Separation::Hold, 1000).pitchDeg, 0);
  EXPECT_FLOAT_EQ(Separated(level, Separation::None, 1000).pitchDeg, 3);
}

TEST(TrafficSeparation, AChasePointIsTurnedUpOrDownAsACommandsPitchWouldBe) {
  const Vec3 position{0, 1000, 0}, level{0, 1000, 600}, steep{0, 1300, 600};
  const Vec3 climb = Separated(level, position, Separation::Climb, 1000);
  EXPECT_NEAR(Atan2Deg(climb.y - position.y, climb.z), 15, 0.01f);
  EXPECT_NEAR(Distance(climb, position), 600, 0.01f);
  EXPECT_EQ(Separated(steep, position, Separation::Climb, 1000), steep);

  const std::pair<float, float> descents[] = {{1000, -8}, {200, 0}, {100, Atan2Deg(300, 600)}};  // height, pitch
  for (const auto [height, pitch] : descents) {
    const Vec3 point = Separated(steep, position, Separation::Descend, height);
    EXPECT_NEAR(Atan2Deg(point.y - position.y, point.Horizontal().Length()), pitch, 0.01f) << height;
  }
  EXPECT_EQ(Separated(level, position, Separation::None, 1000), level);
}

class AircraftFeeler final : public Component {
 public:
  bool touched = false;

 private:
  void OnContactEnter(const Collision& collision) override {
    const auto other = IUnit::Of(*collision.collider);
    touched |= other && IsAircraft(other->GetUnitType());
  }
};

// Two on runs to one point at one height, which would meet nose to nose.
TEST(TrafficSeparation, TwoJetsOnRunsToOnePointPassClear) {
  TestGame game;
  game.OpenArena();
  std::vector<Ref<FlightAIFighter>> pilots;
  for (const float side : {-1.0f, 1.0f}) {
    const auto unit = game.SpawnUnit("su-25", {side * 3000, 1000, 0}, Team::Blue, SeatUser::AI, side < 0 ? 90 : 270);
    unit->Node().AddComponent<AircraftFeeler>();
    pilots.push_back(unit->GetComponent<FlightAIFighter>());
  }
  game.Step();
  for (const auto pilot : pilots) pilot->state = FighterState::Reposition;
  float nearest = INF;
  game.RunUntil(
      [&] {
        nearest = Min(nearest, Distance(pilots[0]->Position(), pilots[1]->Position()));
        return pilots[0]->state != FighterState::Reposition;
      },
      40);
  EXPECT_GT(nearest, 50);
  for (const auto pilot : pilots) EXPECT_FALSE(pilot->GetComponent<AircraftFeeler>()->touched);
}

// Its own wingman is no traffic to a leader on a run: it would climb away from it for as long as it held its slot.
TEST(TrafficSeparation, ALeaderKeepsItsHeightWithAWingmanInItsSlot) {
  TestGame game;
  game.OpenArena();
  const auto leader = game.SpawnUnit("su-25", {-3000, 1000, 0}, Team::Blue, SeatUser::AI, 90);
  const auto wingman = game.SpawnUnit("su-25", {-3040, 1000, -40}, Team::Blue, SeatUser::AI, 90);
  const auto pilot = leader->GetComponent<FlightAIFighter>();
  game.Step();
  pilot->state = FighterState::Reposition;
  wingman->GetComponent<FlightAIFighter>()->EnterFormation(leader->Node(), {40, 0, -40});
  float highest = -INF, lowest = INF;
  game.RunUntil(
      [&] {
        highest = Max(highest, leader->Position().y);
        lowest = Min(lowest, leader->Position().y);
        return pilot->state != FighterState::Reposition;
      },
      30);
  EXPECT_LT(highest - lowest, 30);
}

/// How near two jets of either side pass, and whether they touch, each flying the fight against an enemy of its own.
struct Merge {
  float nearest = INF;
  bool touched = false;
};

constexpr float MERGE_SPEED = 250;  // m/s

/// `fight` gives the two their enemies and orders, once they are in the air.
Merge FlyAMerge(std::array<Pose, 2> starts,
                const std::function<void(TestGame&, std::span<Ref<FlightAIFighter>>)>& fight) {
  TestGame game;
  game.OpenArena();
  std::vector<Ref<FlightAIFighter>> pilots;
  for (const Pose& start : starts) {
    const Team team = pilots.empty() ? Team::Blue : Team::Red;
    const auto unit = game.SpawnUnit("f-16", start.position, team, SeatUser::AI, HeadingOf(start.rotation.Forward()));
    unit->Node().AddComponent<AircraftFeeler>();
    pilots.push_back(unit->GetComponent<FlightAIFighter>());
    pilots.back()->combatMode = CombatMode::Dogfight;
    pilots.back()->doNotShoot = pilots.back()->suppressTargetAcquisition = true;
    pilots.back()->parent->overrideStartSpeed = MERGE_SPEED;
  }
  game.Step();
  fight(game, pilots);

  Merge merge;
  game.RunUntil(
      [&] {
        const float distance = Distance(pilots[0]->Position(), pilots[1]->Position());
        const bool parting = distance > merge.nearest + 100;
        merge.nearest = Min(merge.nearest, distance);
        return parting;
      },
      20);
  for (const auto pilot : pilots) merge.touched |= pilot->GetComponent<AircraftFeeler>()->touched;
  return merge;
}

TEST(TrafficSeparation, DogfightersInAMergePassClearOfOthersThanTheirOwnEnemy) {
  // Nose to nose at one height, each after an enemy beyond the other.
  const Merge engaging =
      FlyAMerge({Pose{{-1500, 1500, 0}, Quat::Euler(0, 90, 0)}, Pose{{1500, 1500, 0}, Quat::Euler(0, 270, 0)}},
                [](TestGame& game, std::span<Ref<FlightAIFighter>> pilots) {
                  for (const auto& pilot : pilots) {
                    const Team enemies = pilot->parent->team == Team::Blue ? Team::Red : Team::Blue;
                    pilot->target = game.SpawnUnit("su-25", pilot->Position() + pilot->Forward() * 6000, enemies);
                  }
                });
  EXPECT_GT(engaging.nearest, 40);
  EXPECT_FALSE(engaging.touched);

  // Getting clear of their own enemies, each straight on, on courses that cross: each enemy stands below where the
  // other jet starts, so that both break away as if from each other, and it is the other jet that they must miss.
  const Merge extending =
      FlyAMerge({Pose{{-600, 1500, 0}, Quat::Euler(0, 90, 0)}, Pose{{0, 1500, -600}, Quat::Euler(0, 0, 0)}},
                [](TestGame& game, std::span<Ref<FlightAIFighter>> pilots) {
                  for (int i = 0; i < 2; ++i) {
                    const Team enemies = pilots[i]->parent->team == Team::Blue ? Team::Red : Team::Blue;
                    const Vec3 below = pilots[1 - i]->Position() + Vec3{0, -400, 0};
                    pilots[i]->target = game.SpawnUnit("su-25", below, enemies);
                  }
                  for (const auto& pilot : pilots) pilot->EnterExtend();
                });
  EXPECT_GT(extending.nearest, 40);
  EXPECT_FALSE(extending.touched);
}

// Two that get clear on crossing courses would each give way, one by climbing; above the combat ceiling both go down.
TEST(TrafficSeparation, AboveTheCeilingAJetGettingClearGoesDownThoughTrafficWouldHaveItClimb) {
  TestGame game;
  game.OpenArena();
  const Pose starts[] = {{{-600, 15500, 0}, Quat::Euler(0, 90, 0)}, {{0, 15500, -600}, Quat::Euler(0, 0, 0)}};
  std::vector<Ref<FlightAIFighter>> pilots;
  for (const Pose& start : starts) {
    const Team team = pilots.empty() ? Team::Blue : Team::Red;
    const auto unit = game.SpawnUnit("f-16", start.position, team, SeatUser::AI, HeadingOf(start.rotation.Forward()));
    pilots.push_back(unit->GetComponent<FlightAIFighter>());
    pilots.back()->combatMode = CombatMode::Dogfight;
    pilots.back()->doNotShoot = pilots.back()->suppressTargetAcquisition = true;
    pilots.back()->parent->overrideStartSpeed = MERGE_SPEED;
  }
  game.Step();
  // Each gets clear of an enemy below where the other starts, so that it is the other jet it gives way to.
  for (int i = 0; i < 2; ++i) {
    const Team enemies = pilots[i]->parent->team == Team::Blue ? Team::Red : Team::Blue;
    pilots[i]->target = game.SpawnUnit("su-25", pilots[1 - i]->Position() + Vec3{0, -400, 0}, enemies);
  }
  for (const auto& pilot : pilots) pilot->EnterExtend();
  game.Step();  // each picks its chase point
  int frames = 0;
  game.RunUntil(
      [&] {
        for (const auto& pilot : pilots) {
          if (pilot->state != FighterState::DogfightExtend) continue;
          ++frames;
          const float rise = pilot->flightAIController->controllerTarget.y - pilot->Position().y;
          EXPECT_LT(rise, 0) << static_cast<int>(pilot->parent->team);
          if (rise >= 0) return true;
        }
        return false;
      },
      2);
  EXPECT_GT(frames, 60);
}

}  // namespace
}  // namespace velkor
