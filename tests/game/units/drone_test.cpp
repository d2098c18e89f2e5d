/*
 * Flies the player's drone and the computer's drones in the bare arena and checks their flight,
 * battery, fuse, warhead, credit for kills and the video and figures in the goggles. Launch points
 * the fixture's drone, assist and sticks at a new unit, so lambdas that read them follow the
 * latest drone while the earlier ones stay where they are. Tests of the picture capture it in the
 * draw phase and judge its pixels after a step. The last two tests run the powerplant and the OSD
 * grid alone, without a world.
 */
#include <gmock/gmock.h>

#include "engine/input/input_playback.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/primitives.h"
#include "engine/scene/world.h"
#include "game/ai/drone/fpv_drone_ai.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/hud/drone/fpv_drone_osd.h"
#include "game/units/rotor/drone_kel.h"
#include "game/units/rotor/drone_main_script.h"
#include "game/units/rotor/flight_controller.h"
#include "game/units/rotor/flight_modes.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/guns/projectile.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

// The references to the drone and its parts are empty until Launch, so a test calls it before it
// touches them.
class Drone : public testing::Test {
 protected:
  Drone() { game.OpenArena(); }

  void Launch(Vec3 position, Vec3 velocity = {}) {
    drone = game.SpawnUnit("fpv-drone", position, Team::Blue, SeatUser::Player);
    assist = drone->GetComponent<DroneFlightAssist>();
    sticks = drone->GetComponent<FlightController>();
    assist->kamikazeSortie = true;
    drone->rigidbody->SetVelocity(velocity);
  }

  // The goggles are not told which drone to show, so they may be put on before the first launch
  // and kept on from one drone to the next.
  Ref<FPVDroneOSD> PutOnGoggles() { return game.Spawn("hud/drone-osd")->GetComponentInChildren<FPVDroneOSD>(); }

  TestGame game;
  Ref<IUnit> drone;
  Ref<DroneFlightAssist> assist;
  Ref<FlightController> sticks;
};

TEST_F(Drone, HoversAtCentreStickAndLeansIntoItsWay) {
  Launch({0, 30, 0});
  game.Run(10);
  EXPECT_LT(Distance(drone->Position(), {0, 30, 0}), 0.5f);
  EXPECT_NEAR(assist->battery.amps, 14.25f, 0.01f);

  // Full forward stick leans the nose down by about 22 degrees, which is a positive angle about x,
  // and the drone must gain its 27 m/s without paying for it in height.
  sticks->pitchInput = 1;
  game.Run(6);
  EXPECT_NEAR(drone->Rotation().EulerAngles().x, 22, 2);
  EXPECT_NEAR(drone->Velocity().z, 27, 2);
  EXPECT_NEAR(drone->Position().y, 30, 0.5f);
}

TEST_F(Drone, CollectiveFollowsItsCurves) {
  Launch({0, 30, 0});
  DroneMainScript& model = *drone->GetComponent<DroneMainScript>();
  model.throttleFactor = 2;
  // Below centre the points fit (stick + 1) / 2, so -0.5 gives 0.25. A stick of 0.19 still gives
  // the hover share of 0.5, and full stick gives the throttleFactor of 2.
  for (const auto [stick, share] : {std::pair{-1.f, 0.f}, {-0.5f, 0.25f}, {0.f, 0.5f}, {0.19f, 0.5f}, {1.f, 2.f}}) {
    EXPECT_FLOAT_EQ(model.Collective(stick, true), share) << stick;
  }
  model.biDirThrottle = true;
  EXPECT_FLOAT_EQ(model.Collective(0.3f, true), 0.8f);
  EXPECT_FLOAT_EQ(model.Collective(0.5f, true), 0.5f);
  EXPECT_FLOAT_EQ(model.Collective(0.05f, false), -0.5f);
}

TEST_F(Drone, KeysAndGamepadSwitchAcroAndAltitudeHold) {
  Launch({0, 30, 0});
  game.Run(0.5f);
  const FlightModes modes(drone.Get());
  InputPlayback playback("0 key m tap\n0.5 key l tap\n1 pad south tap\n1.5 pad east tap\n", 720, {});
  // The frame count lives outside the loop because the playback runs on through all four checks.
  // Each check comes a quarter of a second after a tap: the first runs frames 0 to 14 and sees
  // only the tap at 0.
  int frame = 0;
  for (const auto [seconds, acro, hold] :
       {std::tuple{0.25, true, false}, {0.75, true, true}, {1.25, false, true}, {1.75, false, false}}) {
    for (; frame < seconds * 60; ++frame) {
      // Input is queued before the step, so that the frame about to run can take it.
      playback.AdvanceTo(frame / 60.0);
      game.Step();
    }
    EXPECT_EQ(modes.Acro(), acro) << seconds;
    EXPECT_EQ(modes.AltitudeHold(), hold) << seconds;
  }
}

TEST_F(Drone, ItsOsdReadsTheThrottleAndCurrentOfTheClimbThatWIsHolding) {
  const auto goggles = PutOnGoggles();
  Launch({0, 30, 0});
  game.Run(0.5f);
  InputPlayback playback("0 key w down\n2 key w up\n", 720, {});
  int frame = 0;
  const auto readsAt = [&](double seconds) {
    for (; frame < seconds * 60; ++frame) {
      playback.AdvanceTo(frame / 60.0);
      game.Step();
    }
    // The bar keeps the two rows apart, so that no match can run from the end of one into the
    // start of the other.
    return std::string(goggles->Grid().Row(OsdGrid::ROWS - 5)) + "|" +
           std::string(goggles->Grid().Row(OsdGrid::ROWS - 7));
  };
  const std::string climbing = readsAt(1.5);
  EXPECT_GT(drone->Velocity().y, 5);
  EXPECT_THAT(climbing, testing::HasSubstr("THR 100"));
  EXPECT_THAT(climbing, testing::HasSubstr("48 A"));
  // W is let go at 2 s, so by 4 s the drone has had two seconds to settle back to the hover's
  // current, the 14.25 A of the first test.
  const std::string hovering = readsAt(4);
  EXPECT_THAT(hovering, testing::HasSubstr("THR 50"));
  EXPECT_THAT(hovering, testing::HasSubstr("14 A"));
}

TEST_F(Drone, FallsAndDiesWithAFlatBatteryEvenInAltitudeHold) {
  DroneBattery pack;
  pack.Drain(1, 162);
  EXPECT_NEAR(pack.cellVolt, 3.55f - 0.288f, 1e-3f);
  pack.Drain(1, 18.1f);
  EXPECT_TRUE(pack.IsEmpty());

  Launch({0, 2, 0});
  assist->SetAltitudeHold(true);
  // With 1 mAh left, which is 3.6 ampere-seconds, the 14.25 A of a hover empties the pack in about
  // a quarter of a second.
  assist->battery.mahDrawn = DroneBattery::CAPACITY_MAH - 1;
  EXPECT_TRUE(game.RunUntil([&] { return !drone->IsAlive(); }, 5));
  EXPECT_LT(drone->Position().y, 0.3f);
  // A free fall from 2 m ends at about 6 m/s, which is below the 7 m/s that the fuse is shown to
  // bear, so the drone dies of the flat battery and not of its warhead.
  EXPECT_FALSE(assist->bomb->isExploded);
}

TEST_F(Drone, RightsItselfWhenLyingOnItsBack) {
  Launch({0, 0.1f, 0});
  assist->SetAcroMode(true);
  drone->PlaceAt({0, 0.1f, 0}, Quat::Euler(0, 70, 180));
  // It must still lie on its back after 1.2 s and be upright a second later, so the turn starts
  // only after a wait. The heading of 70 degrees has to survive it.
  game.Run(1.2f);
  EXPECT_LT(drone->Up().y, -0.9f);
  game.Run(1);
  EXPECT_GT(drone->Up().y, 0.9f);
  EXPECT_NEAR(drone->Rotation().EulerAngles().y, 70, 5);
}

TEST_F(Drone, APropellerStrikeDownsItUntilItIsRecoveredAsItWas) {
  Launch({0, 30, 0});
  DroneMainScript& model = *drone->GetComponent<DroneMainScript>();
  model.allowDamage = true;
  // The damping is given a value of its own before the strike, so that the recovery can be seen to
  // bring back what the drone had and not some fixed number. While blocked it has 0.25.
  drone->rigidbody->SetLinearDamping(1.1f);
  game.Run(1);
  game.SpawnJson(R"({"components": {"SphereCollider": {"trigger": true, "radius": 0.6}}})", drone->Position());
  game.Run(2);
  ASSERT_TRUE(model.IsBlocked());
  EXPECT_FLOAT_EQ(drone->rigidbody->LinearDamping(), 0.25f);
  // Two seconds of free fall would cover nearly 20 m, so a loss of 10 m leaves room for the drag.
  EXPECT_LT(drone->Position().y, 20) << "it falls";

  model.RecoverAttitude();
  EXPECT_FALSE(model.IsBlocked());
  EXPECT_FLOAT_EQ(drone->rigidbody->LinearDamping(), 1.1f);
  EXPECT_GT(drone->Up().y, 0.999f);
}

TEST_F(Drone, FuseNeedsAHardContact) {
  Launch({0, 0.3f, 0}, {0, -7, 0});
  game.Run(1);
  EXPECT_TRUE(drone->IsAlive());
  // The first drone is still alive where it came down, so the second is launched 20 m to the side.
  // The fuse's limit lies between these two impacts, of about 7 and 9 m/s.
  Launch({20, 0.3f, 0}, {0, -9, 0});
  game.Run(1);
  EXPECT_TRUE(assist->bomb->isExploded && !drone->IsAlive());
}

TEST_F(Drone, DrownsInTheSeaAndItsFuseGoesOffThereOnlyAsHardAsOnTheGround) {
  constexpr float SEA = 20;  // metres
  game.Spawn("maps/sea-water", {0, SEA, 0});
  // The sea kills the drone at either rate; only the warhead tells them apart. The rate also sets
  // the place, x = 30 and x = 100, which keeps the second drone away from the first.
  for (const auto [sinkRate, goesOff] : {std::pair{3.f, false}, {10.f, true}}) {
    Launch({sinkRate * 10, SEA + 0.5f, 0}, {0, -sinkRate, 0});
    ASSERT_TRUE(game.RunUntil([&] { return !drone->IsAlive(); }, 2)) << sinkRate << " m/s";
    EXPECT_EQ(assist->bomb->isExploded, goesOff) << sinkRate << " m/s";
    EXPECT_NEAR(drone->Position().y, SEA, 0.5f);
  }
}

// As the ground does, the sea that it dives into freezes the video before the blast: the player's last picture is the
// water rushing up, not the flash of his own warhead.
TEST_F(Drone, TheVideoFreezesOnTheSeaComingUpBeforeTheBlast) {
  constexpr float SEA = 20;  // metres
  game.Spawn("maps/sea-water", {0, SEA, 0});
  const auto goggles = PutOnGoggles();
  Launch({0, SEA + 6, 0}, {0, -14, 8});
  bool frozenBefore = false;
  ASSERT_TRUE(game.RunUntil(
      [&] {
        // This is noted before the blast is tested for, and only while the warhead is whole: a
        // freeze that comes in the same frame as the blast does not count. From 6 m up at 14 m/s
        // the sea is reached in under half a second.
        frozenBefore = frozenBefore || (goggles->IsFrozen() && !assist->bomb->isExploded);
        return assist->bomb->isExploded;
      },
      2));
  EXPECT_TRUE(frozenBefore);
  EXPECT_TRUE(game.RunUntil([&] { return goggles->IsSignalLost(); }, 1));
}

TEST_F(Drone, AnAttackerIsLostTheMomentItTouchesTheSeaHoweverSoftly) {
  constexpr float SEA = 20;  // metres
  game.Spawn("maps/sea-water", {0, SEA, 0});
  const auto attacker = game.SpawnUnit<DroneKel>("ai-fpv-drone", {0, SEA + 1, 0});
  // At this same 3 m/s the player's warhead stays whole in the sea, so it is the touch that must
  // end this drone and not the force of it.
  attacker->rigidbody->SetVelocity({0, -3, 0});
  ASSERT_TRUE(game.RunUntil([&] { return !attacker->IsAlive(); }, 2));
  EXPECT_NEAR(attacker->Position().y, SEA, 0.5f);
}

TEST_F(Drone, TakesOffAgainWithThrottleAfterASoftTouchInAnyAttitude) {
  float x = 0;
  for (const auto [pitch, roll, stick] :
       {std::tuple{0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, {80.f, 0.f, 0.f}, {-80.f, 0.f, 1.f}, {0.f, 90.f, 0.f}}) {
    // Drones from earlier rounds have taken off and are still about, so each round moves 20 m
    // along. The sink rate of 7 m/s is one that the fuse bears.
    Launch({x += 20, 0.4f, 0}, {0, -7, 0});
    drone->PlaceAt(drone->Position(), Quat::Euler(pitch, 20, roll));
    sticks->liftInput = -1;
    sticks->pitchInput = stick;
    game.Run(1.5f);
    ASSERT_TRUE(drone->IsAlive()) << pitch << " " << roll;
    EXPECT_LT(drone->Position().y, 0.3f) << "it lies in the grass";

    // Only the lift changes here: in the rounds with a stick of 1 the pitch stays fully forward,
    // and the drone has to get up and climb all the same.
    sticks->liftInput = 1;
    game.Run(2);
    EXPECT_GT(drone->Position().y, 5) << pitch << " " << roll << " " << stick;
    EXPECT_FALSE(assist->bomb->isExploded);
  }
}

// The operator is credited with the strike's kill, and with the shot and the hit that made it, which give him a hit
// rate on the result screen.
TEST_F(Drone, StrikeIsItsOperatorsKillShotAndHitAndFreezesTheVideo) {
  const auto goggles = PutOnGoggles();
  const auto pilot = game.SpawnUnit("m163-vads", {0, 1, -200}, Team::Blue);
  for (const auto [id, x] : {std::pair{"hemtt", 0.f}, {"t-72", 100.f}, {"m163-vads", 200.f}}) {
    SCOPED_TRACE(id);
    const auto target = game.SpawnUnit(id, {x, 1, 0});
    game.Run(1);
    // The pilot serves for all three targets and his totals carry over, so each strike is measured
    // against the counts taken just before it.
    const int kills = pilot->killCount, blasts = pilot->killCountUsingBombOrMissile;
    const int shots = pilot->shootCount, hits = pilot->hitCount;
    // The drone needs 12 / 28 = 0.43 s to reach the target and sinks 14 * 0.43 = 6 m on the way,
    // from 7.5 to about 1.5 m, which is the height of the vehicle's body.
    Launch({x, 7.5f, -12}, {0, -14, 28});
    // Every launch makes a new assist, so the operator has to be named again each time.
    assist->operatorSoldier = pilot;
    EXPECT_TRUE(game.RunUntil([&] { return goggles->IsSignalLost(); }, 1));
    EXPECT_TRUE(game.RunUntil([&] { return !goggles->IsShown(); }, 2.1f));
    // The target may die some time after the blast, and the kill must still go to the pilot.
    EXPECT_TRUE(game.RunUntil([&] { return !target->IsAlive(); }, 15));
    EXPECT_EQ(pilot->killCount, kills + 1);
    EXPECT_EQ(pilot->killCountUsingBombOrMissile, blasts + 1);
    EXPECT_EQ(pilot->shootCount, shots + 1);
    EXPECT_EQ(pilot->hitCount, hits + 1);
    EXPECT_EQ(drone->shootCount, 0);
    EXPECT_EQ(drone->hitCount, 0);
  }
}

// The frame in which the video freezes is drawn over the live picture, which is the one kept; the frames after it show
// that still: no black frame comes between, for this drone or the next.
TEST_F(Drone, FreezingTheVideoFlashesNoOtherPicture) {
  Screen::SetSize(128, 72);
  Graphics::Quality() = {.level = 0, .shadowDistance = 0, .bloom = false};
  const auto camera = game.Add<Camera>({0, 50, 0});
  camera->clear = CameraClear::Color;
  const auto goggles = PutOnGoggles();
  Image seen;
  // The capture goes on for as long as this connection is kept, and seen then holds the picture of
  // the latest frame.
  const Connection drawing = World::On(Phase::Draw).Connect([&] { seen = Graphics::Capture(); });
  const auto showsBackground = [&](Color background) {
    int alike = 0;
    for (int y = 0; y < seen.height; ++y) {
      for (int x = 0; x < seen.width; ++x) {
        const Color pixel = seen.At(x, y);
        // Red and green are enough to tell the pictures apart: the two backgrounds differ by 0.7 +
        // 0.6 = 1.3 in them, and black differs from either by at least 0.9, far above the limit of
        // 0.1.
        alike += std::abs(pixel.r - background.r) + std::abs(pixel.g - background.g) < 0.1f;
      }
    }
    // More than half of the pixels must match, 4608 of 9216, which leaves room for the figures
    // drawn over the video.
    return alike > seen.width * seen.height / 2;
  };
  // The second colour would expose a still that was kept from the first drone.
  for (const Color background : {Color{0.1f, 0.8f, 0.2f}, Color{0.8f, 0.2f, 0.7f}}) {
    camera->background = background;
    Launch({0, 6, 0}, {0, -20, 0});
    ASSERT_TRUE(game.RunUntil([&] { return goggles->IsFrozen(); }, 1));
    EXPECT_TRUE(showsBackground(background)) << "the frame that froze it";
    game.Step();
    EXPECT_TRUE(goggles->IsFrozen());
    EXPECT_TRUE(showsBackground(background)) << "its still";
    // The goggles have to go dark before the next launch, or the next wait for a freeze would end
    // on the old one.
    ASSERT_TRUE(game.RunUntil([&] { return !goggles->IsShown(); }, 3));
  }
}

// Leaves stop a drone but hide nothing from its look ahead, so that no impact is foreseen there: the video still
// freezes on what the drone's camera last saw, and not on the blast of its own warhead, nor on what the screen last
// showed from where the drone was a frame before.
TEST_F(Drone, TheVideoFreezesOnWhatItsCameraSawBeforeTheBlastThatNothingForetold) {
  Screen::SetSize(128, 72);
  Graphics::Quality() = {.level = 0, .shadowDistance = 0, .bloom = false};
  game.SetFrameRate(8);  // a slow machine's, over which the drone flies well ahead of where the camera last saw from
  const Color background{0.1f, 0.3f, 0.2f};
  const auto camera = game.Add<Camera>();
  camera->clear = CameraClear::Color;
  camera->background = background;
  const auto leaves = game.Add<BoxCollider>({0, 6, 0});
  leaves->SetShape({}, {6, 6, 2});
  // Rays pass through this layer but the drone still collides with the box, so the contact comes
  // as a surprise to its look ahead.
  leaves->Node().SetLayer(IGNORE_RAYS_LAYER);
  const auto goggles = PutOnGoggles();
  Image seen;
  const Connection drawing = World::On(Phase::Draw).Connect([&] { seen = Graphics::Capture(); });
  const auto brightness = [&] {
    float sum = 0;
    for (int y = 0; y < seen.height; ++y) {
      for (int x = 0; x < seen.width; ++x) sum += seen.At(x, y).r + seen.At(x, y).g + seen.At(x, y).b;
    }
    // This is the mean of red, green and blue added up, so the bare background gives 0.1 + 0.3 +
    // 0.2 = 0.6 and a flash would lift it well beyond the tolerance of 0.03.
    return sum / (seen.width * seen.height);
  };
  // The last live picture, and once the drone is lost, whether it took no more than 2 s to freeze.
  const auto strike = [&] {
    Launch({0, 6, -12}, {0, 0, 20});
    float live = 0;
    const bool lost = game.RunUntil(
        [&] {
          // The value is renewed only while the warhead is whole, so what remains at the end
          // belongs to the last frame before the blast.
          if (!assist->bomb->isExploded) live = brightness();
          return goggles->IsSignalLost();
        },
        2);
    return std::pair{lost, live};
  };

  // As the camera rig has it: on the drone's camera, at the end of each frame.
  Connection riding = World::On(Phase::CameraRig).Connect([&] {
    // The rig also runs in frames in which there is no drone to ride on, hence the test.
    if (drone) camera->Node().SetPose(drone->seatSystem->GetFirstDriverSeat()->povCam->GetPose());
  });
  const auto [lost, live] = strike();
  ASSERT_TRUE(lost);
  // Twelve frames at 8 a second watch the still for 1.5 s.
  for (int frame = 0; frame < 12; ++frame) {
    game.Step();
    ASSERT_TRUE(goggles->IsFrozen());
    EXPECT_NEAR(brightness(), live, 0.03f) << "the blast, " << frame << " frames on";
  }
  ASSERT_TRUE(game.RunUntil([&] { return !goggles->IsShown(); }, 3));

  // A screen that showed the sky behind the drone: its still is the drone's view of the truck beyond the leaves.
  riding = {};
  camera->Node().SetPose({{0, 6, -30}, Quat::Euler(-30, 180, 0)});
  const auto truck = game.SpawnUnit("hemtt", {0, 0, 5}, Team::Red, SeatUser::None, 180);
  const auto sandPaint = [&] {
    int count = 0;
    for (int y = 0; y < seen.height; ++y) {
      // Only pixels whose red is clearly above their blue count as paint. The background has more
      // blue than red, 0.2 against 0.1, so it adds nothing.
      for (int x = 0; x < seen.width; ++x) count += seen.At(x, y).r - seen.At(x, y).b > 0.12f;
    }
    return count;
  };
  ASSERT_TRUE(strike().first);
  game.Step();
  // A picture of 9216 pixels needs more than 23 of them in the truck's colour, as it is small and
  // partly hidden by the figures.
  EXPECT_GT(sandPaint(), seen.width * seen.height / 400) << "the still is the sky that the screen showed";
  DestroyImmediate(truck->Node());
}

// At the blast the drone's camera stands closer to what it struck than its near plane does: its still shows that
// face, and not what lies behind it.
TEST_F(Drone, ItsStillShowsWhatItStruckFromCloserThanTheNearPlane) {
  Screen::SetSize(128, 72);
  Graphics::Quality() = {.level = 0, .shadowDistance = 0, .bloom = false};
  const Color background{0.8f, 0.2f, 0.7f};
  const auto camera = game.Add<Camera>();
  camera->clear = CameraClear::Color;
  camera->background = background;
  camera->fieldOfView = 75;
  camera->nearClip = 0.3f;
  const Connection riding = World::On(Phase::CameraRig).Connect([&] {
    if (drone) camera->Node().SetPose(drone->seatSystem->GetFirstDriverSeat()->povCam->GetPose());
  });
  // A wall that the drone's look ahead does not see, so that the still is taken at the contact.
  const auto wall = CreatePrimitive(Primitive::Cube);
  wall->SetPosition({0, 6, 0});
  // The cube's face towards the drone stands at z = -1, so the drone has 11 m to fly and meets it
  // in a little over half a second.
  wall->SetLocalScale({6, 6, 2});
  wall->SetLayer(IGNORE_RAYS_LAYER);
  wall->AddComponent<BoxCollider>();
  const auto goggles = PutOnGoggles();
  Image seen;
  const Connection drawing = World::On(Phase::Draw).Connect([&] { seen = Graphics::Capture(); });

  Launch({0, 6, -12}, {0, 0, 20});
  ASSERT_TRUE(game.RunUntil([&] { return goggles->IsFrozen(); }, 2));
  // The warhead must have gone off by the time of the freeze; otherwise the look ahead took the
  // still from farther away and the near plane was not put to the test.
  ASSERT_TRUE(assist->bomb->isExploded);
  game.Step();
  int through = 0;
  for (int y = 0; y < seen.height; ++y) {
    for (int x = 0; x < seen.width; ++x) {
      const Color pixel = seen.At(x, y);
      // A pixel in the background's colour is one that looks through the wall. Fewer than 460 of
      // the 9216 may do so.
      through += std::abs(pixel.r - background.r) + std::abs(pixel.g - background.g) < 0.1f;
    }
  }
  EXPECT_LT(through, seen.width * seen.height / 20);
  EXPECT_NEAR(camera->nearClip, 0.3f, 1e-6f) << "only the still's is brought in";
}

// The warhead spares only the drone itself: a pilot who crashes it at his own feet dies, and has no kill for it.
TEST_F(Drone, AStrikeThatKillsItsOwnPilotCountsForNobody) {
  const auto pilot = game.SpawnUnit("soldier", {}, Team::Blue);
  game.Run(0.5f);
  Launch({2, 3, 0}, {0, -14, 0});
  assist->operatorSoldier = pilot;
  ASSERT_TRUE(game.RunUntil([&] { return !pilot->IsAlive(); }, 2));
  // Both are checked, since a kill that is denied to the pilot could otherwise turn up on the
  // drone.
  for (const auto unit : {pilot, drone}) {
    EXPECT_EQ(unit->killCount, 0);
    EXPECT_EQ(unit->killCountUsingBombOrMissile, 0);
    EXPECT_EQ(unit->longestKillRange, 0);
  }
}

TEST_F(Drone, ItsOwnWordsReachThePilotOnTheOsd) {
  const auto goggles = PutOnGoggles();
  Launch({0, 30, 0});
  game.Run(0.5f);
  const auto shown = [&](std::string_view text) {
    for (int row = 0; row < OsdGrid::ROWS; ++row) {
      if (goggles->Grid().Row(row).find(text) != std::string_view::npos) return true;
    }
    return false;
  };
  // The OSD writes the words in capitals. With a time of 1 s they are there after 0.2 s and gone
  // after 1.2 s.
  MatchEvents::Get().panelMessage("Acro mode", 1);
  game.Run(0.2f);
  EXPECT_TRUE(shown("ACRO MODE"));
  game.Run(1);
  EXPECT_FALSE(shown("ACRO MODE")) << "its time is up";

  // The warning about the empty battery has no such time limit and must still stand five seconds
  // later.
  drone->GetComponent<DroneMainScript>()->powerplant.fuelTarget = 0;
  game.Run(5);
  EXPECT_TRUE(shown("OUT OF BATTERIES!")) << "until the next word";
}

TEST_F(Drone, AnAttackersWarheadThatGoesOffByItselfIsStillItsKill) {
  const auto truck = game.SpawnUnit("hemtt", {0, 1, 0});
  const auto attacker = game.SpawnUnit<DroneKel>("ai-fpv-drone", {0, 4, -3}, Team::Blue);
  game.Run(0.2f);
  // The warhead is set off directly, with no contact, about 4 m from the truck. The drone that
  // carries it has to be lost with it and still get the kill.
  attacker->bomb->Explode();
  game.Run(1);
  EXPECT_FALSE(truck->IsAlive());
  EXPECT_FALSE(attacker->IsAlive());
  EXPECT_EQ(attacker->killCount, 1);
}

// A hit counts for the shooter only on a living enemy: on the drone or on the warhead it carries while it flies, but
// neither on a friend's drone nor on a downed one.
TEST_F(Drone, OnlyHitsOnALivingEnemyCountForTheShooter) {
  const auto attacker = game.SpawnUnit<DroneKel>("ai-fpv-drone", {0, 30, 0}, Team::Blue);
  const auto enemy = game.SpawnUnit("soldier", {0, 1, -20}, Team::Red);
  const auto friendly = game.SpawnUnit("soldier", {10, 1, -20}, Team::Blue);
  game.Run(0.5f);
  ASSERT_TRUE(attacker->bomb && !attacker->bomb->rigidbody) << "the warhead rides on the drone";
  attacker->bomb->currentHp = 100;  // it takes the grazes
  const auto roundOf = [&](Ref<IUnit> shooter, float damage) {
    const auto round = game.SpawnJson(R"({"components": {"Projectile": {}}})")->GetComponent<Projectile>();
    // A round is credited through the weapon that it names as its parent, so any seat's weapon
    // will do to make the shooter its owner.
    round->parent = shooter->seatSystem->GetAnySeat()->argumentedWeaponSystem;
    round->damage = damage;
    return round;
  };
  const auto graze = roundOf(enemy, 0.01f), kill = roundOf(enemy, 1e6f);
  const auto hitWarhead = [&](Projectile& round) {
    attacker->bomb->ApplyProjectileHit(round, attacker->Position(), {});
  };

  // The warhead and the drone take hits by separate ways, so each rule is tried on both.
  hitWarhead(*roundOf(friendly, 0.01f));
  attacker->ApplyProjectileHit(*roundOf(friendly, 0.01f), attacker->Position(), {});
  EXPECT_EQ(friendly->hitCount, 0) << "a friend's drone";
  hitWarhead(*graze);
  EXPECT_EQ(enemy->hitCount, 1);
  // The round that kills still counts, because the drone was alive when it struck; the same hits
  // after it add nothing.
  attacker->ApplyProjectileHit(*kill, attacker->Position(), {});
  ASSERT_FALSE(attacker->IsAlive());
  EXPECT_EQ(enemy->hitCount, 2);
  hitWarhead(*graze);
  attacker->ApplyProjectileHit(*graze, attacker->Position(), {});
  EXPECT_EQ(enemy->hitCount, 2) << "the wreck and its live warhead";
  EXPECT_FALSE(attacker->bomb->isExploded);
}

TEST_F(Drone, TwoAttackersTakeDifferentTargetsAndClearAWall) {
  const auto wall = SceneObject::Create("Ridge");
  // The ridge reaches from the ground to 50 m and from z = -360 to -240, across the way of drones
  // that start at 30 m, so they cannot simply fly straight on.
  wall->SetPosition({0, 25, -300});
  wall->SetLocalScale({600, 50, 120});
  wall->AddComponent<BoxCollider>();
  const auto near = game.SpawnUnit("hemtt", {0, 1, 0}), far = game.SpawnUnit("hemtt", {60, 1, 80});
  const auto first = game.SpawnUnit<DroneKel>("ai-fpv-drone", {0, 30, -520}, Team::Blue);
  const auto second = game.SpawnUnit<DroneKel>("ai-fpv-drone", {20, 30, -520}, Team::Blue);
  game.Run(1);
  EXPECT_EQ(first->GetComponent<FPVDroneAI>()->target, near);
  // The near truck is the closer one for the second drone too, at about 520 m against 600, so it
  // goes for the far one only because the first drone has taken the other.
  EXPECT_EQ(second->GetComponent<FPVDroneAI>()->target, far);
  // The origin moves while both are on their way: a position remembered from before would now be
  // 480 m off.
  FloatingOrigin::Shift({480, 0, 0});
  EXPECT_TRUE(game.RunUntil([&] { return !first->IsAlive() && !second->IsAlive(); }, 150));
  EXPECT_TRUE(first->bomb->isExploded && second->bomb->isExploded);
  EXPECT_TRUE(game.RunUntil([&] { return !near->IsAlive() && !far->IsAlive(); }, 15));
}

TEST_F(Drone, KamikazeWaitsAndThenBurstsNearItsTarget) {
  const auto truck = game.SpawnUnit("hemtt", {0, 1, 0});
  const auto attacker = game.SpawnUnit<DroneKel>("kamikaze-drone", {0, 60, -300}, Team::Blue);
  // It starts at rest, so without these three seconds the wait for a slow drone would end at once,
  // before it had flown at all.
  game.Run(3);
  EXPECT_TRUE(game.RunUntil([&] { return attacker->Velocity().Length() < 2; }, 40));
  EXPECT_GT(Distance(attacker->Position(), truck->Position()), 80);
  EXPECT_TRUE(game.RunUntil([&] { return !attacker->IsAlive(); }, 20));
  // It ends about 7 m from the truck, so it bursts in the air nearby and not on contact.
  EXPECT_NEAR(Distance(attacker->Position(), truck->Position()), 7, 0.6f);
  EXPECT_TRUE(game.RunUntil([&] { return !truck->IsAlive(); }, 15));
}

TEST_F(Drone, FliesAPathAndSkipsItsBadPoints) {
  const auto scout = game.SpawnUnit("ai-fpv-drone", {0, 30, 0});
  // No point here can be used: one has too few numbers, one is not a number and one is far out of
  // range. A path without a single good point is refused.
  EXPECT_FALSE(FPVDroneAI::TrySetPath(scout, "1,2;nan,0,0;1e99,0,0"));
  // The point with letters is dropped and the rest is kept, so exponents, a plus sign, spaces and
  // a closing semicolon are all allowed. The path left is (100, 50, 0) and then (100, 5, 200).
  EXPECT_TRUE(FPVDroneAI::TrySetPath(scout, "100,50,0;abc,1,2;1e2,+5, 200 ;"));
  game.Run(35);
  EXPECT_LT(Distance(scout->Position().XZ(), {100, 200}), 20);
  // The drone stays near 25 m although the last point asks for 5.
  EXPECT_NEAR(scout->Position().y, 25, 6);
}

TEST(DronePowerplant, DrainsByTheSquareOfItsLoadAndThenStops) {
  DronePowerplant plant;
  plant.engine = plant.engineTarget = 0.5f;
  // These 3000 steps make 60 s at half load and use 0.156. The 0.644 left would last about 250 s
  // at that rate, so the 400 s that follow are more than enough to stop the engine.
  for (int step = 0; step < 3000; ++step) plant.Step(0.02f);
  EXPECT_NEAR(plant.fuelTarget, 0.8f - 0.156f, 0.001f);
  for (int step = 0; step < 20000; ++step) plant.Step(0.02f);
  EXPECT_EQ(plant.engine, 0);
}

TEST(OsdGrid, ShowsItsFiguresAndTheMostUrgentWarning) {
  const auto shows = [](OsdReadings readings, std::string_view text) {
    OsdGrid grid;
    grid.Write(readings);
    for (int row = 0; row < OsdGrid::ROWS; ++row) {
      if (grid.Row(row).find(text) != text.npos) return true;
    }
    return false;
  };
  const OsdReadings cruise{.flyTime = 75.9f, .velocity = {0, -0.04f, 10}, .fromHome = {0, 0, 1000}};
  // The time is cut and not rounded, so 75.9 s reads 01:15; 10 m/s becomes 36 km/h, and a sink
  // rate of 0.04 rounds to zero but keeps its sign.
  for (const auto text : {"RSSI 59", "LQ 82", "FLY 01:15", "VS -0.0", "36 KMH", "1000 M", "W..+..N..+..E", "16.8V"}) {
    EXPECT_TRUE(shows(cruise, text)) << text;
  }
  // Each reading except the last would also earn a lesser warning, which gives the order: ARMED in
  // the first seconds comes before LAND NOW, that before LOW BATTERY, and the weak signal at 2200
  // m comes last.
  EXPECT_TRUE(shows({.flyTime = 2, .battery = {.cellVolt = 3}}, "ARMED"));
  EXPECT_TRUE(shows({.flyTime = 3, .battery = {.cellVolt = 3.29f}}, "LAND NOW"));
  EXPECT_TRUE(shows({.flyTime = 3, .fromHome = {2200, 0, 0}, .battery = {.cellVolt = 3.4f}}, "LOW BATTERY"));
  EXPECT_TRUE(shows({.flyTime = 3, .fromHome = {2200, 0, 0}}, "RSSI LOW"));
}

}  // namespace
}  // namespace velkor
