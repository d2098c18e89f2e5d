/*
 * Drives the development fleet cars in a simulated world and checks the arithmetic beneath them on
 * its own. The parameterised tests run twice, once with cars that are simulated one by one and
 * once with cars whose wheels a shared manager handles, so both kinds are held to the same
 * behaviour. A stress runner builds or spawns the cars: its fields are set first, the world is
 * then stepped, and the outcome is read from the cars, the runner and the log. The remaining tests
 * cover frame statistics, keyboard driving, wheel forces, the manager's registry and its worker
 * threads.
 */
#include <gmock/gmock.h>

#include <numeric>

#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/devtools/fleet/fleet_manager_batched.h"
#include "game/devtools/fleet/fleet_vehicle_batched.h"
#include "game/devtools/fleet/fleet_vehicle_follow_camera.h"
#include "game/devtools/fleet/fleet_wheel_physics.h"
#include "game/devtools/fleet/ground_fleet_vehicle.h"
#include "game/devtools/fleet/traffic_vehicle.h"
#include "game/devtools/fleet/vehicle_stress_runner.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

using namespace FleetWheelPhysics;

// Leaves height out, so a car bobbing on its springs does not count as having moved.
float FlatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The parameter goes straight into useBatched: true for the batched cars, false for those
// simulated one by one.
class Fleet : public testing::TestWithParam<bool> {
 protected:
  Fleet() {
    const auto ground = SceneObject::Create("Ground");
    ground->SetLayer(3);
    // The box is 100 m high with its middle at -50, which puts its upper face at y = 0. Heights in
    // these tests are therefore heights above the ground.
    ground->AddComponent<BoxCollider>()->SetShape({0, -50, 0}, {4000, 100, 4000});
    runner = world.Add<VehicleStressRunner>();
    // The runner spawns nothing by itself here. A test that wants a fleet sets the count again
    // before its first step, because that is when the cars are spawned.
    runner->spawnCount = 0;
    runner->useBatched = GetParam();
  }

  // Builds one car outside the runner's own fleet and gives it a fixed target. Without
  // selfPickRandomTarget switched off, the car could swap the target for one of its own.
  Ref<FleetVehicle> Car(Vec3 position, float yaw, Vec3 target) {
    const auto car = runner->BuildProceduralCar("Car");
    car->Node().SetPose(position, Quat::Euler(0, yaw, 0));
    car->selfPickRandomTarget = false;
    car->TargetPoint = target;
    return car;
  }

  TestWorld world;
  Ref<VehicleStressRunner> runner;
};

INSTANTIATE_TEST_SUITE_P(BothKinds, Fleet, testing::Bool(),
                         [](const auto& kind) { return kind.param ? "Batched" : "OneByOne"; });

TEST_P(Fleet, ACarTurnsRoundToATargetBehindItAndStopsThere) {
  // At yaw 0 the car faces +z, so this target lies behind it and to its right, about 104 m away.
  const Vec3 target{30, 0, -100};
  const auto car = Car({0, 1.5f, 0}, 0, target);
  const auto body = car->GetComponent<Rigidbody>();
  float topSpeed = 0;
  ASSERT_TRUE(world.RunUntil(
      [&] {
        // The condition is evaluated as the world runs, so it doubles as a sampler for the highest
        // speed on the way.
        topSpeed = Max(topSpeed, body->Velocity().Length());
        return car->Arrived;
      },
      20));
  EXPECT_LT(FlatDistance(car->Position(), target), car->arriveRadius);
  // The car must come close to its full speed, yet overshoot it by no more than 5%.
  EXPECT_GT(topSpeed, 0.8f * car->maxSpeed);
  EXPECT_LT(topSpeed, 1.05f * car->maxSpeed);
  // Held still from the step in which it arrived: only its springs act, on the spot.
  const Vec3 stopped = car->Position();
  world.Run(2);
  EXPECT_LT(FlatDistance(car->Position(), stopped), 0.01f);
  // Vertical speed is left out, since the springs may still be moving the body up and down.
  EXPECT_LT(Vec3(body->Velocity().x, 0, body->Velocity().z).Length(), 0.01f);
  EXPECT_NEAR(car->Up().y, 1, 0.01f);
}

TEST_P(Fleet, TheRunnerSendsArrivedCarsOnAndReportsItsFrames) {
  runner->spawnCount = 4;
  runner->mapHalfSize = 80;
  // Warm-up and measurement last 40.5 s together, which fits within the 45 s allowed below.
  runner->warmupSeconds = 0.5f;
  runner->measureSeconds = 40;
  world.Step();
  ASSERT_EQ(runner->Fleet().size(), 4);
  for (const auto& vehicle : runner->Fleet()) {
    ASSERT_TRUE(vehicle);
    // The runner hands out the targets, so a car must not choose its own as well.
    EXPECT_FALSE(vehicle->selfPickRandomTarget);
    EXPECT_EQ(vehicle->Node().Parent()->Name(), "__VST_Fleet");
  }
  EXPECT_EQ(runner->Fleet()[3]->Name(), "Veh_0003");
  ASSERT_TRUE(world.RunUntil([&] { return runner->CurrentPhase() == VehicleStressRunner::Phase::Done; }, 45));
  // Eight new targets among four cars means two each on average, so cars are sent on more than
  // once.
  EXPECT_GE(runner->Retargets(), 8);
  EXPECT_TRUE(world.Logged("[VST] count=4\n[VST] prefab=procedural\n[VST] avg FPS = 60.0  (frame 16.67 ms)"));
  // 40 s at 60 frames a second give 2400 samples; the warm-up frames are not among them.
  EXPECT_TRUE(world.Logged("[VST] samples = 2400\n[VST] errors = 0"));
}

// The four wheels differ in position, radius and suspension travel, so the expected values show
// what the conversion takes from each. The traffic components must be gone afterwards, and the
// object itself becomes the fleet car in place.
TEST_P(Fleet, ATemplateBecomesAFleetCarWithItsOwnMassOnTheSprings) {
  const auto instance = world.SpawnJson(R"({
    "components": {
      "Rigidbody": {"mass": 2200},
      "BoxCollider": {"size": [2, 1, 4]},
      "TrafficVehicle": {"springStiffness": 3, "maxSteer": 0, "wheels": [
        {"wheel": "#FL", "position": "Front", "radius": 0.4, "maxSuspension": 0.6},
        {"wheel": "#FR", "position": "Front", "radius": 0.3},
        {"wheel": "#RL", "position": "Back", "radius": 0.4, "maxSuspension": 0},
        {"wheel": "#Spare", "position": "Other", "radius": 0.2, "maxSuspension": 0}]},
      "TrafficVehicleLights": {}, "TrafficVehicleVisibility": {}
    },
    "children": {"FL": {"position": [-1, -0.6, 1.5]}, "FR": {"position": [1, -0.6, 1.5]},
                 "RL": {"position": [-1, -0.6, -1.5]}, "Spare": {"position": [1, -0.6, -1.5]}}
  })",
                                        {0, 1.5f, 0});
  const auto car = runner->ConvertTemplateInPlace(*instance);
  ASSERT_TRUE(car);
  EXPECT_FALSE(instance->GetComponent<TrafficVehicle>());
  EXPECT_FALSE(instance->GetComponent<TrafficVehicleLights>());
  EXPECT_FALSE(instance->GetComponent<TrafficVehicleVisibility>());
  EXPECT_EQ(car->wheels.size(), 4);
  // Front wheels steer and back wheels drive. The spare, whose position is neither, does neither
  // but still counts as a wheel.
  EXPECT_EQ(car->wheelIsSteering, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(car->wheelIsDriving, (std::vector<bool>{false, false, true, false}));
  // The car has one radius for all its wheels. It is 0.4, not the mean of the four, which would be
  // 0.325.
  EXPECT_FLOAT_EQ(car->wheelRadius, 0.4f);
  // The missing travel of one wheel and the zeros of two others do not pull this value down.
  EXPECT_FLOAT_EQ(car->wheelMaxSuspension, 0.6f);
  EXPECT_FLOAT_EQ(car->springStiffness, 3);
  // The template gives a maxSteer of 0, which is replaced by 30 degrees; taken literally, it would
  // leave the car unable to steer.
  EXPECT_FLOAT_EQ(car->maxSteer, 30);
  EXPECT_FLOAT_EQ(car->bodyMassForSpringForce, 2200);

  world.Step(2);
  // Only the one-by-one car has a spring force of its own to read: 9.81 * 2200 / 4 = 5395.5 N. For
  // the batched kind the manager's wheel count is checked instead.
  if (const auto single = car->Node().GetComponent<GroundFleetVehicle>())
    EXPECT_FLOAT_EQ(single->SpringForcePerWheel(), 9.81f * 2200 / 4);
  else
    EXPECT_EQ(FleetManagerBatched::Instance->WheelCount(), 4);

  // Its springs carry its own mass at about half compression, where a wheel's mark touches the ground, 0.6 m below its
  // middle; carrying 1500 kg they would settle at 0.54 m.
  world.Run(2);
  // Adds up a 120th of the height in each of 120 frames, giving the mean over two seconds, so that
  // a remaining bounce does not decide the result. The lower bound of 0.565 m keeps clear of the
  // 0.54 m that a 1500 kg load would give.
  float height = 0;
  for (int frame = 0; frame < 120; ++frame, world.Step()) height += car->Position().y / 120;
  EXPECT_GT(height, 0.565f);
  EXPECT_LT(height, 0.62f);
}

TEST_P(Fleet, ATemplateWithoutATrafficDescriptionIsLeftAsItIs) {
  runner->npcPrefab = world.SpawnJson(R"({"components": {"Rigidbody": {}}})");
  runner->npcPrefab->SetName("Crate");
  runner->spawnCount = 2;
  world.Step();
  // The fleet keeps an empty entry for each car that could not be made, so its size still matches
  // spawnCount.
  EXPECT_EQ(runner->Fleet(), (std::vector<Ref<FleetVehicle>>{nullptr, nullptr}));
  EXPECT_TRUE(world.Logged("[VST] npcPrefab Crate has no TrafficVehicle"));
  // The spawned object remains in the scene under its number, just without a vehicle on it.
  EXPECT_FALSE(SceneObject::Find("Veh_0001")->GetComponent<FleetVehicle>());

  // With no car to drive there was nothing to measure, and the run says so in its verdict.
  runner->quitWhenDone = true;
  runner->measureSeconds = 0.5f;
  ASSERT_TRUE(world.RunUntil([&] { return runner->CurrentPhase() == VehicleStressRunner::Phase::Done; }, 3));
  EXPECT_TRUE(world.Logged("[VST] errors = 0"));
  EXPECT_TRUE(world.Logged("[VST] no fleet car was spawned: nothing was measured"));
  // The error count is zero in this run, so the exit status is what tells a calling script that
  // the run failed.
  EXPECT_EQ(world.GetWorld().ExitStatus(), 1);
}

TEST_P(Fleet, OnlyACarThatDrivesItselfCanBeThePlayers) {
  const auto camera = SceneObject::Create("Camera");
  // The camera has to exist, with this tag, before the step in which the runner spawns the
  // player's car and attaches the follow camera.
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  runner->spawnCount = 2;
  runner->spawnPlayerCar = true;
  world.Step();
  const auto first = runner->Fleet().front();
  const auto follow = camera->GetComponent<FleetVehicleFollowCamera>();
  // A batched car cannot be driven by hand, so spawnPlayerCar has no effect: the first car keeps
  // its ordinary name and the camera is left alone.
  if (GetParam()) {
    EXPECT_EQ(first->Name(), "Veh_0000");
    EXPECT_FALSE(follow);
    return;
  }
  EXPECT_EQ(first->Name(), "PLAYER_Veh_0000");
  EXPECT_TRUE(first->Node().GetComponent<GroundFleetVehicle>()->playerControlled);
  ASSERT_TRUE(follow);
  EXPECT_EQ(follow->target, Ref(first->Node()));
  world.Run(3);
  // The offset is in the car's own frame, so it is turned by the car's rotation before being added
  // to its position.
  const Vec3 behind = first->Position() + first->Rotation() * follow->localOffset;
  EXPECT_LT(Distance(camera->Position(), behind), 0.5f);
  // A dot product above 0.99 means the camera looks to within about 8 degrees of the car.
  EXPECT_GT(Dot(camera->Forward(), (first->Position() - camera->Position()).Normalized()), 0.99f);
}

// The number of frames averaged is a hundredth of the samples, rounded down but at least one: 150
// gives 1, 250 gives 2, and 99 would give 0 and is raised to 1. For 250 samples the low is (0.1 +
// 0.2) / 2 = 0.15 s.
TEST(VehicleStressRunner, TheOnePercentLowIsTheMeanOfTheLongestHundredthAndOneFrameAtLeast) {
  struct Case {
    int samples;
    std::vector<float> longest;  // the rest last 10 ms
    float low;
  };
  for (const Case& c :
       {Case{150, {0.1f}, 0.1f}, Case{250, {0.1f, 0.2f}, 0.15f}, Case{99, {0.05f}, 0.05f}, Case{1, {0.05f}, 0.05f}}) {
    // Fills up with ordinary frames so that the total equals the sample count; for the case of one
    // sample it stays empty.
    std::vector<float> times(c.samples - c.longest.size(), 0.01f);
    times.insert(times.end(), c.longest.begin(), c.longest.end());
    const float sum = std::accumulate(times.begin(), times.end(), 0.0f);
    const auto rates = VehicleStressRunner::RatesOf(times, sum, c.samples);
    EXPECT_FLOAT_EQ(rates.lowSeconds, c.low) << c.samples << " samples";
    EXPECT_FLOAT_EQ(rates.LowFps(), 1 / c.low) << c.samples << " samples";
    EXPECT_FLOAT_EQ(rates.AverageFps(), static_cast<float>(c.samples) / sum) << c.samples << " samples";
  }
  // With no samples the rates stay finite: 10000 frames a second corresponds to a frame of 0.0001
  // s.
  const auto none = VehicleStressRunner::RatesOf({}, 0, 0);
  EXPECT_FLOAT_EQ(none.AverageFps(), 10000);
  EXPECT_FLOAT_EQ(none.LowFps(), 10000);
}

TEST(GroundFleetVehicle, DrivesFromTheKeyboardAndOppositeKeysCancel) {
  TestWorld world;
  const auto ground = SceneObject::Create("Ground");
  ground->AddComponent<BoxCollider>()->SetShape({0, -50, 0}, {4000, 100, 4000});
  const auto runner = world.Add<VehicleStressRunner>();
  runner->spawnCount = 0;
  const auto car = runner->BuildProceduralCar("Car");
  const auto driver = car->Node().GetComponent<GroundFleetVehicle>();
  driver->playerControlled = true;
  // The target is behind the car, so any movement forward can only come from the keys.
  driver->TargetPoint = {0, 0, -50};
  // Gives the car a second to settle on its springs before a key goes down.
  world.Run(1);
  const auto press = [](std::initializer_list<Key> keys, bool down) {
    for (const Key key : keys) Input::Queue(KeyEvent{key, down});
  };

  // W cancels S, and A cancels the right arrow, which also shows that letters and arrows feed the
  // same steering.
  press({Key::W, Key::S, Key::A, Key::RightArrow}, true);
  world.Run(2);
  EXPECT_LT(FlatDistance(car->Position(), {}), 0.2f);
  EXPECT_FLOAT_EQ(driver->CurrentSteer(), 0);

  // W is not released, so the car now drives straight ahead.
  press({Key::S, Key::A, Key::RightArrow}, false);
  world.Run(2);
  EXPECT_GT(car->Position().z, 10);  // away from the target: the keys drive it
  EXPECT_LT(std::abs(car->Position().x), 0.5f);
  EXPECT_FALSE(car->Arrived);

  // W is still held, so the car turns while driving. Half a second is enough for the steering to
  // reach its full angle.
  press({Key::D}, true);
  world.Run(0.5f);
  EXPECT_FLOAT_EQ(driver->CurrentSteer(), driver->maxSteer);
  EXPECT_GT(car->Forward().x, 0.2f);
}

TEST(FleetWheelPhysics, ForcesAtTheirMarks) {
  const float spring = SpringForcePerWheel(-9.81f, 1500, 4);
  // 9.81 * 1500 / 4 = 3678.75 N, the share of the weight on each wheel. With no wheels the result
  // is zero rather than a division by zero.
  EXPECT_FLOAT_EQ(spring, 3678.75f);
  EXPECT_EQ(SpringForcePerWheel(-9.81f, 1500, 0), 0);

  // The wheel is 0.175 m beyond its radius, half of the 0.35 m of travel, so the spring is half
  // compressed. With no travel at all, the next case counts as fully compressed.
  EXPECT_FLOAT_EQ(Compression(0.35f + 0.175f, 0.35f, 0.35f), 0.5f);
  EXPECT_EQ(Compression(0.3f, 0.35f, 0), 1);
  // At half compression and stiffness 1 the lift equals the wheel's share of the weight, which is
  // why a car rests there. At 0.7 it is 1.4 times that share plus an extra 0.2 * 5 shares, 8829 N
  // in all.
  EXPECT_FLOAT_EQ(SuspensionLift(0.5f, 1, 0, spring, 5), spring);
  EXPECT_NEAR(SuspensionLift(0.7f, 1, 0, spring, 5), 1.4f * spring + 0.2f * spring * 5, 0.01f);
  EXPECT_NEAR(SuspensionLift(0.5f, 1, -2, spring, 5), 2 * spring, 0.01f);  // falling: damped

  EXPECT_EQ(TractionForce(0, 8000, 12000), 0);
  // A negative input gets the full 8000 backwards plus three quarters of the 12000, which makes
  // -17000. A positive one gets 8000 and no more.
  EXPECT_FLOAT_EQ(TractionForce(-2.5f, 8000, 12000), -8000 - 0.75f * 12000);
  EXPECT_FLOAT_EQ(TractionForce(5, 8000, 12000), 8000);

  // As the first argument goes from 6 to 14 the target speed goes from 2 to 18; halfway, at 10, it
  // is the midpoint, 10.
  EXPECT_FLOAT_EQ(SpeedTarget(6, 6, 14, 2, 18), 2);
  EXPECT_FLOAT_EQ(SpeedTarget(10, 6, 14, 2, 18), 10);
  EXPECT_FLOAT_EQ(SpeedTarget(14, 6, 14, 2, 18), 18);

  // 1.2 * 1500 / 4 = 450, and stopping that within 0.02 s takes 22500 N.
  EXPECT_FLOAT_EQ(GripForce(1, 1.2f, 1500, 4, 0.02f), 1.2f * 1500 / 4 / 0.02f);
  // Zero wheels count as one, and a step that is not a number is replaced by SHORTEST_STEP, so the
  // force stays finite.
  EXPECT_FLOAT_EQ(GripForce(1, 1, 1, 0, std::nanf("")), 1 / SHORTEST_STEP);

  // Turning right is positive, and the last check confirms that a rotation about the up axis has
  // the same sense.
  EXPECT_NEAR(SignedYaw(Vec3::FORWARD, Vec3::RIGHT), 90, 1e-4f);
  EXPECT_NEAR(SignedYaw(Vec3::FORWARD, -Vec3::RIGHT), -90, 1e-4f);
  EXPECT_NEAR((Quat::AngleAxis(90, Vec3::UP) * Vec3::FORWARD - Vec3::RIGHT).Length(), 0, 1e-5f);
}

TEST(FleetManagerBatched, KeepsItsRegistryDenseAndStaysTheOnlyOne) {
  TestWorld world;
  const auto first = world.Add<FleetVehicleBatched>();
  const auto second = world.Add<FleetVehicleBatched>();
  const auto third = world.Add<FleetVehicleBatched>();
  // No manager was added by hand: it exists after this step, once the cars have started.
  world.Step();
  const auto manager = FleetManagerBatched::Instance;
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->Name(), "__FleetManagerBatched");
  EXPECT_EQ(third->RegisteredIndex, 2);
  EXPECT_FALSE(manager->IsAllocated());  // cars without wheels are not simulated

  // The last car moves into the freed place, so indices stay without gaps: third goes from 2 to 0
  // while second keeps 1. An index is therefore valid only until the next removal.
  manager->Unregister(*first);
  EXPECT_EQ(first->RegisteredIndex, -1);
  EXPECT_EQ(third->RegisteredIndex, 0);
  EXPECT_EQ(second->RegisteredIndex, 1);
  manager->Unregister(*first);  // twice: nothing happens
  DestroyImmediate(&second->Node());
  EXPECT_EQ(third->RegisteredIndex, 0);

  const auto extra = SceneObject::Create("Extra");
  extra->AddComponent<FleetManagerBatched>();
  world.Step();
  // A second manager takes its whole object with it, and Instance still refers to the first one.
  EXPECT_FALSE(extra);
  EXPECT_EQ(FleetManagerBatched::Instance, manager);
}

TEST(FleetManagerBatched, SharesTheWheelsOfAWholeFleetOutToWorkerThreads) {
  TestWorld world;
  const auto ground = SceneObject::Create("Ground");
  ground->AddComponent<BoxCollider>()->SetShape({0, -50, 0}, {4000, 100, 4000});
  // spawnCount stays at its default here, which yields the 200 cars expected below, with four
  // wheels each.
  const auto runner = world.Add<VehicleStressRunner>();
  runner->useBatched = true;
  runner->warmupSeconds = 1;
  world.Run(2);
  const auto manager = FleetManagerBatched::Instance;
  ASSERT_TRUE(manager && manager->IsAllocated());
  EXPECT_EQ(manager->VehicleCount(), 200);
  EXPECT_EQ(manager->WheelCount(), 800);
  EXPECT_GT(manager->LastWheelJobSpread().jobs, 1);
  EXPECT_TRUE(world.Logged("[VST] batched: 200 vehicles, 800 wheels; wheel forces in "));
  const auto moving = std::ranges::count_if(runner->Fleet(), [](const Ref<FleetVehicle>& car) {
    return car->GetComponent<Rigidbody>()->Velocity().Length() > 3;
  });
  // Requires more than three quarters of the fleet to be under way, since work split over threads
  // is of no use if its forces do not reach the cars.
  EXPECT_GT(moving, 150);
}

}  // namespace
}  // namespace velkor
