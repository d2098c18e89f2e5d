/*
 * Runs the flight development scenes from start to finish and judges the aircraft by what they
 * achieved: take-offs, performance, cobras, a duel, museum exhibits, helicopters and controller
 * tuning. A test opens a scene, sets its fields while it has not started, runs the world until the
 * scene is done or a time limit passes, and then reads the results. Some tests instead use the
 * tuning parts directly, without a scene. The tuner's tests also read the files it leaves in the
 * data folder.
 */
#include <gmock/gmock.h>

#include "engine/base/json.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "game/ai/heli/helicopter_ai_controller.h"
#include "game/devtools/flight/aircraft_museum.h"
#include "game/devtools/flight/aircraft_perf_test.h"
#include "game/devtools/flight/aircraft_taxi_test.h"
#include "game/devtools/flight/cobra_museum.h"
#include "game/devtools/flight/cobra_test_controller.h"
#include "game/devtools/flight/dogfight_museum.h"
#include "game/devtools/flight/helicopter_museum.h"
#include "game/devtools/flight/museum_free_camera.h"
#include "game/devtools/flight/pid_test_manager.h"
#include "game/units/air/aircraft.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

// Open loads a scene but does not step it, so fields set right after it are in place when the
// scene starts. Tests that need spawned objects must step the world first.
class FlightScenes : public testing::Test {
 protected:
  /// It has not started yet.
  template <class T>
  Ref<T> Open(const std::string& name) {
    Scenes::Load("scenes/dev/" + name);
    return FindComponent<T>();
  }

  bool RunToEnd(Ref<FlightScene> scene, float seconds) {
    return world.RunUntil([&] { return scene->IsDone(); }, seconds);
  }

  // Throws when the file is missing, which fails the test at that point.
  static Json ReadData(std::string_view file) { return Json::Parse(Files::Read(Files::DataFolder() / file).value()); }

  TestWorld world;
};

TEST_F(FlightScenes, EveryJetTakesOffCleanlyAndOneWithoutFuelIsNotOk) {
  const auto test = Open<AircraftTaxiTest>("aircraft-taxi");
  // The planes exist only after this step, and the fuel has to be taken from one of them before it
  // takes off.
  world.Step();
  ASSERT_GE(test->planes.size(), 15);
  test->planes.back().plane.aircraft->isBingoFuel = true;
  ASSERT_TRUE(RunToEnd(test, 50));
  for (const auto& taxi : test->planes) {
    // The planes are compared by address: only the last one, which has no fuel, may stay on the
    // ground.
    EXPECT_EQ(test->Verdict(taxi), &taxi == &test->planes.back() ? "GROUNDED" : "OK") << taxi.plane.go->Name();
  }
}

// The wing trims itself to carry the weight, so only the runway attitude keeps a jet down until it is rotated; and once
// the rudder is let go, the tyres must stop the turn.
TEST_F(FlightScenes, HandsOffEveryJetKeepsToTheRunwayAndStopsTurningOnRelease) {
  for (const auto mode : {AircraftTaxiTest::Mode::GroundRun, AircraftTaxiTest::Mode::Steer}) {
    // The scene is loaded afresh for each mode, so the second run does not inherit speeds or
    // headings from the first.
    const auto test = Open<AircraftTaxiTest>("aircraft-taxi");
    test->mode = mode;
    ASSERT_TRUE(RunToEnd(test, 50));
    for (const auto& taxi : test->planes) {
      const auto name = taxi.plane.go->Name();
      EXPECT_EQ(test->Verdict(taxi), "OK") << name;
      if (mode == AircraftTaxiTest::Mode::GroundRun) EXPECT_GT(taxi.maxSpeed, 90) << name;
      if (mode == AircraftTaxiTest::Mode::Steer) {
        // The jet must first turn by more than 15 degrees, or the small change after release would
        // prove nothing.
        EXPECT_GT(std::abs(taxi.steering.turnHeadingChange), 15) << name;
        EXPECT_LT(std::abs(taxi.steering.recoverHeadingChange), 5) << name;
      }
    }
  }
}

TEST_F(FlightScenes, EachClassOutfliesTheOneBefore) {
  const auto test = Open<AircraftPerfTest>("aircraft-performance");
  ASSERT_TRUE(RunToEnd(test, 300));
  const auto& rows = test->testAircraft;
  ASSERT_EQ(rows.size(), 10);
  // The ten rows are two groups of five, each in ascending order. Rows 0 to 4 and 5 to 9 are
  // compared only within their group, so nothing is claimed between row 4 and row 5.
  for (int i = 1; i < 5; ++i) {
    EXPECT_GT(rows[i].maxSpeedResult, rows[i - 1].maxSpeedResult) << rows[i].configName;
    EXPECT_GT(rows[i].turnAccumDeg, rows[i - 1].turnAccumDeg) << rows[i].configName;
    EXPECT_GT(rows[i + 5].maxSpeedResult, rows[i + 4].maxSpeedResult) << rows[i].configName;
    EXPECT_GT(rows[i + 5].turnAccumDeg, rows[i + 4].turnAccumDeg) << rows[i].configName;
  }
}

TEST_F(FlightScenes, EveryPresetCobraPassesTheVerticalAndRecovers) {
  const auto museum = Open<CobraMuseum>("cobra-sweep");
  museum->autoSweep = false;
  museum->best5Mode = true;
  museum->restartInterval = 0;
  world.Run(35);
  ASSERT_EQ(museum->units.size(), 5);
  for (const auto& unit : museum->units) {
    const auto& run = unit.ctrl->GetRun();
    // Beyond 90 degrees the nose has passed the vertical, and a current angle below 10 shows that
    // it came back. The transition log is printed on failure to show where the run went wrong.
    EXPECT_GT(run.peakAOA, 90) << run.transitionLog;
    EXPECT_LT(run.currentAOA, 10) << run.transitionLog;
    EXPECT_GT(run.score.level, 50) << run.transitionLog;
  }
}

// The nose goes over the vertical and back in a cobra, but the aircraft goes on along its line.
TEST_F(FlightScenes, CameraStaysBehindAnAircraftThroughItsCobra) {
  const auto museum = Open<CobraMuseum>("cobra-sweep");
  // The camera and the units must exist before they are referred to below.
  world.Step();
  const auto camera = museum->freeCamera;
  // The target number of the camera is also the index of the unit it follows.
  const auto& followed = museum->units[camera->currentTarget];
  float nearest = INF, peak = 0;
  world.RunUntil(
      [&] {
        // Keeps the smallest distance over the whole run, so a brief swing through the aircraft is
        // caught even if the camera ends up in the right place.
        nearest = Min(nearest, Distance(camera->Position(), followed.plane.go->Position()));
        peak = Max(peak, followed.ctrl->GetRun().peakAOA);
        return followed.ctrl->GetRun().phase == CobraTestController::Phase::Done;
      },
      40);
  // Without a real cobra the distance check would pass in plain level flight and mean nothing.
  ASSERT_GT(peak, 100);
  EXPECT_GT(nearest, 0.7f * camera->followDistance);
}

TEST_F(FlightScenes, DuelEndsInAKill) {
  ASSERT_TRUE(RunToEnd(Open<DogfightMuseum>("dogfight-duel"), 181));
  EXPECT_TRUE(world.Logged("killed)"));
}

TEST_F(FlightScenes, ExhibitWaitsWhileTheCameraIsAwayAndFliesOnAfterwards) {
  const auto museum = Open<AircraftMuseum>("aircraft-museum");
  world.Run(2);
  // Copied, so the same plane can still be looked up after the active exhibit has changed.
  const MuseumAircraft plane = museum->ActiveExhibit()->flights[0].plane;
  const Vec3 place = plane.go->Position();
  const float speed = plane.Speed();
  // The camera spends 15 * 20 = 300 s on other targets. Whichever exhibit is active then must keep
  // its aircraft above 200 m.
  for (int target = 0; target < 15; ++target) {
    museum->freeCamera->currentTarget = target;
    world.Run(20);
    ASSERT_TRUE(museum->ActiveExhibit());
    for (const auto& flight : museum->ActiveExhibit()->flights)
      EXPECT_GT(flight.Position().y, 200) << flight.cameraName;
  }
  museum->freeCamera->currentTarget = 15;
  world.Step(3);
  // The plane is where it was 300 s earlier, apart from the few steps it has flown since, and it
  // has kept its speed. Had it flown on unseen, or been stopped and started from rest, one of
  // these checks would fail.
  EXPECT_LT(Distance(plane.go->Position(), place), 30);
  EXPECT_NEAR(plane.Speed(), speed, 5);
}

TEST_F(FlightScenes, HelicoptersHoverRunInAndOrbit) {
  const auto museum = Open<HelicopterMuseum>("helicopter-museum");
  const auto& helis = museum->exhibits;
  // The exhibits are addressed by index, so their order in the museum matters to this test. This
  // one must have broken off its run within a minute.
  EXPECT_TRUE(world.RunUntil([&] { return helis[3].disengagePosition.has_value(); }, 60));
  world.Run(30);
  EXPECT_NEAR(HorizontalDistance(helis[2].controller->Position(), helis[2].marker->Position()), 500, 50);
  EXPECT_NEAR(HorizontalDistance(helis[4].controller->Position(), helis[4].marker->Position()), 400, 100);
  // The distance alone would also fit a hovering helicopter; the speed shows that this one is
  // circling.
  EXPECT_GT(helis[4].craft.Speed(), 5);
  EXPECT_GT(helis[6].craft.Speed(), helis[5].craft.Speed());
}

TEST_F(FlightScenes, TestErrorIsTheAngleAtFirstAndZeroOnTarget) {
  const std::pair<TestConfiguration, Vec3> cases[] = {
      {{TestAxis::Pitch, 30}, {-30, 0, 0}}, {{TestAxis::Yaw, 5}, {0, 5, 0}}, {{TestAxis::Roll, 80}, {-30, 0, 0}}};
  for (const auto& [test, onTarget] : cases) {
    const auto flight = world.Add<PIDTest>({0, 500, 0});
    flight->StartTest(Assets::LoadTemplate("units/air/f-16/f-16"), test, {});
    // The error is checked before any step, while the aircraft is still in its starting attitude.
    EXPECT_NEAR(flight->GetCurrentError(), test.angle, 0.1f);
    flight->AircraftInstance()->SetRotation(Quat::Euler(onTarget));
    EXPECT_NEAR(flight->GetCurrentError(), 0, 0.1f) << test.angle;
  }
}

// The same roll is flown twice. With a tolerance of 0 the aircraft cannot count as settled, with 3
// it can, and settling must be worth at least 5% more.
TEST_F(FlightScenes, ArrivingUnsettledScoresLessThanSettling) {
  const auto score = [&](float tolerance) {
    std::optional<PIDTestResult> result;
    const auto flight = world.Add<PIDTest>({0, 500, 0});
    flight->settlingTolerance = tolerance;
    flight->onTestComplete = [&](const PIDTestResult& reported) { result = reported; };
    flight->StartTest(Assets::LoadTemplate("units/air/f-16/f-16"), {TestAxis::Roll, 30}, {});
    world.RunUntil([&] { return result.has_value(); }, 61);
    // Throws if no result was reported within the 61 s, so a test that never completes cannot pass
    // for a low score.
    return result.value().GetScore();
  };
  EXPECT_GT(score(3), 1.05f * score(0));
}

TEST(TwiddleState, FindsThePeak) {
  auto search = TwiddleState::From(1, 1);
  for (int i = 0; i < 600; ++i) {
    // The score is highest, at zero, where the parameters are 2 and 0.5. Each update reports the
    // score of the current parameters and moves on to the next trial, with 1.1 and 0.9 as the
    // factors for growing and shrinking the steps.
    search.Update(-Square(search.parameters[0] - 2) - Square(search.parameters[1] - 0.5f), 1.1f, 0.9f);
  }
  EXPECT_NEAR(search.bestParameters[0], 2, 0.01f);
  EXPECT_NEAR(search.bestParameters[1], 0.5f, 0.01f);
}

TEST_F(FlightScenes, CampaignsAddToTheResultsAndSetAnUnreadableFileAside) {
  const std::string results(PIDTestManager::RESULTS_FILE);
  // Text that breaks off is not valid JSON. It must be in place before the tuner looks for earlier
  // results.
  ASSERT_TRUE(Files::Write(Files::DataFolder() / results, "{half"));
  const auto tuner = Open<PIDTestManager>("pid-tuning");
  // One iteration with one trial keeps a campaign short enough to run twice.
  tuner->maxIterations = tuner->trialsPerIteration = 1;
  ASSERT_TRUE(RunToEnd(tuner, 150));
  EXPECT_EQ(Files::Read(Files::DataFolder() / (results + ".broken")), "{half");

  tuner->StartOptimization();
  world.Run(150);
  // The second campaign adds to the first one's file instead of replacing it.
  EXPECT_EQ(ReadData(results)["results"].Size(), 2);
  EXPECT_GT(ReadData(results)["results"][0]["scores"]["pitch"].AsFloat(), 0);
  EXPECT_EQ(ReadData(PIDTestManager::STATUS_FILE)["phase"].AsString(), "complete");
}

TEST_F(FlightScenes, StoppingTheTunerLeavesNothingRunningAndACameraOn) {
  const auto tuner = Open<PIDTestManager>("pid-tuning");
  const auto camera = Camera::Main();
  // Waits until the tuner has changed the time scale, since otherwise its being restored below
  // would prove nothing.
  ASSERT_TRUE(world.RunUntil([] { return Time::Scale() < 1; }, 3));
  tuner->StartDemoMode();
  world.Step(2);
  EXPECT_NE(Camera::Main(), camera);
  EXPECT_TRUE(world.RunUntil([&] { return world.Logged("Pitch at 30°"); }, 70));

  tuner->StopOptimization();
  // The time scale is back at once, with no step in between.
  EXPECT_EQ(Time::Scale(), 1);
  // Gives any test still waiting to start ten seconds to show itself before the search for
  // leftovers.
  world.Run(10);
  EXPECT_THAT(FindComponents<PIDTest>(), testing::IsEmpty());
  EXPECT_EQ(Camera::Main(), camera);
  EXPECT_EQ(ReadData(PIDTestManager::STATUS_FILE)["phase"].AsString(), "stopped");
}

}  // namespace
}  // namespace velkor
