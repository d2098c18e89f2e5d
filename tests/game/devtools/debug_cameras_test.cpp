/*
 * Drives the debugging cameras with scripted keys and checks the read-out of the Dubins path
 * planner. The fixture's Play advances a key script and the world together, frame by frame, so the
 * cameras get their input as they would from a keyboard. What is shown is judged by camera
 * priority, and zoom by the lens angle. The planner test uses no input and calls Plan directly.
 */
#include <gmock/gmock.h>

#include "engine/camera/virtual_camera.h"
#include "engine/input/input_playback.h"
#include "engine/scene/scene.h"
#include "game/devtools/probes/debug_cameras.h"
#include "game/devtools/probes/dubins_test_visualizer.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

class DebugCameras : public testing::Test {
 protected:
  /// Plays timed keys from now on, a frame at a time.
  void Play(std::string_view keys, float seconds) {
    // Script time starts again at 0 with each call, but a key left down stays down, which is why
    // later scripts lift it first. Keys advance before the step so that the frame sees them. The
    // lookup throws because these scripts name keys and no controls.
    InputPlayback playback(keys, 720, [](std::string_view) -> Vec2 { throw std::runtime_error("no controls"); });
    const int frames = static_cast<int>(seconds * 60);
    for (int frame = 0; frame < frames; ++frame) {
      playback.AdvanceTo(frame / 60.0);
      world.Step();
    }
  }

  Ref<VirtualCamera> Camera(Vec3 position = {}) { return world.Add<VirtualCamera>(position); }

  TestWorld world;
};

TEST_F(DebugCameras, ANumberKeyShowsItsCameraAndOnlyThat) {
  const auto first = Camera(), third = Camera(), tenth = Camera();
  const auto switcher = world.Add<CameraSwitcher>();
  switcher->camera1 = first;
  switcher->camera3 = third;
  switcher->camera0 = tenth;
  world.Step();
  // The shown camera has priority 100 and the others 0. The index counts from 0, so key 0 stands
  // for the tenth camera, index 9.
  const auto shown = [&] {
    return std::vector{first->priority, third->priority, tenth->priority, switcher->currentCameraIndex};
  };
  EXPECT_THAT(shown(), testing::ElementsAre(100, 0, 0, 0));

  Play("0 key 0 tap", 0.1f);
  EXPECT_THAT(shown(), testing::ElementsAre(0, 0, 100, 9));
  Play("0 key 2 tap", 0.1f);  // no second camera
  EXPECT_THAT(shown(), testing::ElementsAre(0, 0, 100, 9));
  Play("0 key 0 tap\n0 key 3 tap", 0.1f);  // in one frame the order is 1 to 9, then 0
  EXPECT_THAT(shown(), testing::ElementsAre(0, 100, 0, 2));
  // Here -1 and 10 are out of range and 1 is an empty slot; all three leave the shown camera
  // alone.
  for (const int index : {-1, 1, 10}) switcher->SwitchToCamera(index);
  EXPECT_THAT(shown(), testing::ElementsAre(0, 100, 0, 2));
}

TEST_F(DebugCameras, AZoomCameraHoldsItsSubjectAtOneSizeWhileItIsShown) {
  // The angle is 2 atan(size / 2 / distance), here 2 atan(0.05) = 5.72 degrees. A distance or size
  // of 0 lands on a limit, 179 or 0.01.
  EXPECT_NEAR(FixedZoomCamera::FieldOfViewFor(10, 100), 5.7248f, 1e-3f);
  EXPECT_EQ(FixedZoomCamera::FieldOfViewFor(10, 0), 179);
  EXPECT_EQ(FixedZoomCamera::FieldOfViewFor(0, 100), 0.01f);

  const auto subject = SceneObject::Create("Subject");
  subject->SetPosition({0, 0, 100});
  const auto shown = Camera(), hidden = Camera();
  for (const auto& camera : {shown, hidden}) camera->lookAt = subject;
  const auto zoom = shown->Node().AddComponent<FixedZoomCamera>();
  const auto idle = hidden->Node().AddComponent<FixedZoomCamera>();
  hidden->priority = 0;
  world.Step();
  Play("", 5);
  EXPECT_NEAR(shown->lens.fieldOfView, 5.7248f, 0.01f);
  EXPECT_EQ(hidden->lens.fieldOfView, 50);

  Play("0 key equals down", 3);
  EXPECT_EQ(zoom->targetSize, FixedZoomCamera::LEAST_SIZE);
  Play("0 key equals up\n0 key minus down", 21);
  EXPECT_EQ(zoom->targetSize, FixedZoomCamera::MOST_SIZE);
  EXPECT_EQ(idle->targetSize, 10);  // a camera that is not shown ignores the keys
  EXPECT_EQ(hidden->lens.fieldOfView, 50);

  // Without a subject there is no distance to work from, so the lens keeps its last angle.
  shown->lookAt = {};
  const float fieldOfView = shown->lens.fieldOfView;
  Play("0 key minus up\n0 key equals down", 1);
  EXPECT_NEAR(zoom->targetSize, 95, 0.2f);  // the size still follows the keys
  EXPECT_EQ(shown->lens.fieldOfView, fieldOfView);
}

TEST_F(DebugCameras, AZoomCameraWithoutARigCameraSaysSoAndDoesNothing) {
  const auto zoom = world.Add<FixedZoomCamera>();
  world.Step();
  EXPECT_TRUE(world.Logged("needs a virtual camera of the camera rig"));
  world.TakeErrors();
  EXPECT_FALSE(zoom->virtualCamera);
}

TEST(DubinsVisualizer, PlansBetweenTheTwoObjectsAndReadsOutThePath) {
  TestWorld world;
  const auto start = SceneObject::Create("Aircraft");
  const auto end = SceneObject::Create("Target");
  end->SetPosition({2000, 0, 200});  // facing east: a quarter turn to the right, then straight on
  end->SetRotation(Quat::Euler(0, 90, 0));
  const auto planner = world.Add<DubinsTestVisualizer>();
  planner->useLeadIn = false;
  world.Step();
  ASSERT_EQ(planner->aircraft, start);
  ASSERT_EQ(planner->target, end);
  ASSERT_TRUE(planner->Plan());
  EXPECT_EQ(planner->pathType.substr(0, 2), "RS");
  EXPECT_NEAR(planner->firstArcHeadingChangeDeg, 90, 0.5f);
  EXPECT_NEAR(planner->headingErrorDeg, 0, 0.5f);
  // A right turn of radius 200 ends at (200, 0, 200) facing east, a quarter circle of about 314,
  // and 1800 straight remain to x = 2000.
  EXPECT_NEAR(planner->pathLength, 200 * PI / 2 + 1800, 2);
  EXPECT_EQ(planner->leadInLength, 0);

  planner->useLeadIn = planner->useLeadOut = true;
  planner->useAircraftSpeed = false;
  ASSERT_TRUE(planner->Plan());
  EXPECT_NEAR(planner->leadInLength, DubinsPath2D::ROLL_SETUP_TIME * planner->speed, 0.1f);
  EXPECT_NEAR(planner->leadOutLength, DubinsPath2D::ATTACK_ALIGN_TIME * planner->leadOutSpeed, 0.1f);
  EXPECT_EQ(DubinsTestVisualizer::SegName(DubinsSegmentType::Left), "L");
}

}  // namespace
}  // namespace velkor
