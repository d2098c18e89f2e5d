/*
 * Lets self-moving parts and a camera switcher run in a simulated world, then checks where they
 * end up. Each test builds its own TestWorld and sets the component's fields before the first
 * step.
 */
#include <gtest/gtest.h>

#include "engine/camera/virtual_camera.h"
#include "engine/input/input.h"
#include "game/units/parts/spinning.h"
#include "game/units/rotor/helicopter_kit.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

TEST(OscillatingRotator, SweepsLeftThenRightAndRestsInTheMiddle) {
  TestWorld world;
  const auto radar = world.Add<OscillatingRotator>();
  radar->speed = PI;
  radar->pauseDuration = 1;
  radar->smoothSpeed = 1000;
  // Half-second samples: one sweep at speed PI takes 2 s, then the 1 s pause gives the zeros at
  // 2.5 and 3 s before -45 returns.
  for (const float expected : {-45, 0, 45, 0, 0, 0, -45}) {
    world.Run(0.5f);
    EXPECT_NEAR(WrapAngle(radar->Rotation().EulerAngles().y), expected, 6);
  }
}

TEST(SpinningAround, CarriesItsObjectRoundThePoint) {
  TestWorld world;
  const auto moon = world.Add<SpinningAround>({5, 0, 10});
  moon->worldPos = {5, 0, 0};
  moon->angularSpeed = {0, 90, 0};
  world.Run(1);
  // A quarter turn about Y carries the offset {0, 0, 10} to {10, 0, 0}.
  EXPECT_LT(Distance(moon->Position(), {15, 0, 0}), 0.3f);
}

TEST(HelicopterKit, GoesRoundItsThreeCameras) {
  TestWorld world;
  const auto kit = world.Add<HelicopterCameraController>();
  const std::array cameras{kit->freeLookCamera = world.Add<VirtualCamera>(),
                           kit->virtualCameraBack = world.Add<VirtualCamera>(),
                           kit->virtualCameraFront = world.Add<VirtualCamera>()};
  for (const int shown : {1, 2, 0}) {
    // Press and release each get a step, so every round is one fresh press.
    for (const float pressed : {1, 0}) {
      Input::SetOnScreen("<Gamepad>/leftStickPress", pressed);
      world.Step();
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cameras[i]->priority, i == shown ? 10 : 9);
  }
}

}  // namespace
}  // namespace velkor
