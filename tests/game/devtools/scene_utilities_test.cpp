/*
 * Exercises small scene helpers, namely tracer colours, a puff pool, scaling, orbiting, a keyboard
 * camera and screenshot names, by running the world for a set time and comparing the result with
 * worked-out values. Most tests build their object by hand and set its fields before the first
 * frame; the first loads a whole scene. Tolerances allow for time passing in whole frames.
 */
#include <gmock/gmock.h>

#include "engine/input/input.h"
#include "engine/render/effects/line_renderer.h"
#include "engine/render/material.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "game/devtools/gallery/pool_return_readout.h"
#include "game/devtools/utilities/orbit_around_object.h"
#include "game/devtools/utilities/scaling_effect.h"
#include "game/devtools/utilities/screen_shot_maker.h"
#include "game/devtools/utilities/wasd_camera_controller.h"
#include "game/weapons/guns/tracers.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

using namespace Drelloc::Utilities;

// Both curves end at one second, X at 1 and Z at 2. No axis is switched on here, so each test
// picks its own.
Ref<ScalingEffect> Scaling(TestWorld& world) {
  const auto effect = world.Add<ScalingEffect>();
  effect->targetScale = {3, 4, 5};
  effect->ScaleEffectXAnimationCurve = {{0, 0}, {1, 1}};
  effect->ScaleEffectZAnimationCurve = {{0, 0}, {1, 2}};
  return effect;
}

// The tracers take the colour named for the jet that the player has equipped, a new player's MiG-29, and the pool's
// puffs are counted back as each one goes dark.
TEST(SceneBehaviours, TracersTakeTheEquippedColourAndPooledPuffsAreCountedBack) {
  TestWorld world;
  Scenes::Load("scenes/dev/scene-behaviours");
  // At 5.2 s the fourth puff, out since 4.5 s, is not due back until 5.5 s, which gives four out
  // and three returned.
  world.Run(5.2f);
  EXPECT_FALSE(FindComponent<ChangeTracerColor>()) << "its object goes once the colour is set";
  const auto tracers = FindComponents<BulletORVA>();
  ASSERT_FALSE(tracers.empty());
  for (const auto tracer : tracers) {
    ASSERT_TRUE(tracer->renderer && tracer->renderer->material);
    EXPECT_EQ(tracer->renderer->material->GetColor("_BaseColor").ToHex(), "4DFF6A");
  }

  const auto puffs = FindComponent<PoolReturnReadout>();
  ASSERT_TRUE(puffs);
  EXPECT_EQ(puffs->Spawned(), 4) << "at 0, 1.5, 3 and 4.5 s";
  EXPECT_EQ(puffs->Returned(), 3) << "each a second later";
  // The first number counts every puff sent out so far, not those still in the air.
  EXPECT_EQ(puffs->text->GetText(), "Puffs out 4  back in the pool 3");
}

// Each axis that is on keeps its curve, and all of them share one clock that runs at the speed of time.
TEST(ScalingEffect, TwoAxesFollowTheirCurvesOnOneClock) {
  TestWorld world;
  const auto effect = Scaling(world);
  effect->useScaleEffectX = effect->useScaleEffectZ = true;
  world.Run(0.5f);
  EXPECT_NEAR(effect->time, 0.5f, 0.02f);
  // A curve gives the scale itself and is not multiplied by the target: half way, X is 0.5 and Z
  // is 1. Y is off and takes its target of 4.
  const Vec3 scale = effect->Node().LocalScale();
  EXPECT_NEAR(scale.x, 0.5f, 0.02f);
  EXPECT_EQ(scale.y, 4);
  EXPECT_NEAR(scale.z, 1.0f, 0.04f);
}

TEST(ScalingEffect, RemovesItselfAtItsStopTimeButNeverWithNoAxisOn) {
  TestWorld world;
  const auto working = Scaling(world);
  working->useScaleEffectY = working->destroyComponentAfterStop = true;
  const auto idle = Scaling(world);
  idle->destroyComponentAfterStop = true;
  // The two runs bracket the stop time: still there at 0.9 s, gone by 1.2 s.
  world.Run(0.9f);
  EXPECT_TRUE(working);
  world.Run(0.3f);
  EXPECT_FALSE(working);
  world.Run(2);
  ASSERT_TRUE(idle);
  // With no axis on the clock stands still, so the stop time is never reached.
  EXPECT_EQ(idle->time, 0);
}

TEST(OrbitAroundObject, CirclesFromWhereItStandsWithoutAJump) {
  TestWorld world;
  const auto target = SceneObject::Create("Target");
  target->SetPosition({10, 0, 10});
  // Five units from the target along z, which is 90 degrees when measured from the x axis.
  const auto orbit = world.Add<OrbitAroundObject>({10, 0, 15});
  orbit->target = target;
  world.Step(1);
  EXPECT_NEAR(orbit->currentAngle, 90, 0.5f);
  EXPECT_LT(Distance(orbit->Position(), {10, 0, 15}), 0.05f);
  // Ninety degrees in nine seconds is ten a second, which brings the angle to 180 and the object
  // to x = 10 - 5.
  world.Run(9);  // a quarter turn
  EXPECT_LT(Distance(orbit->Position(), {5, 0, 10}), 0.5f);
}

class CameraRig : public testing::Test {
 protected:
  void SetUp() override {
    camera->SetLocalPosition({0, 20, -20});
    rig->cameraTransform = camera;
    // Lets the rig start with its camera in place before any key is pressed.
    world.Step(1);
  }

  // The frame after the release lets the rig see the key go up, so one hold does not run into the
  // next.
  void Hold(Key key, int frames) {
    Input::Queue(KeyEvent{key, true});
    world.Step(frames);
    Input::Queue(KeyEvent{key, false});
    world.Step(1);
  }

  // The order matters: the rig is added to the world, and the camera is made a child of the rig.
  TestWorld world;
  Ref<WASDCameraController> rig = world.Add<WASDCameraController>();
  Ref<SceneObject> camera = SceneObject::Create("Camera", &rig->Node());
};

TEST_F(CameraRig, MovesOnItsKeysButNeverOnAKeyOutsideItsTable) {
  rig->upKey = KeyCode::B;
  Hold(Key::B, 30);
  // The key really was held for 30 frames; the rig just has no entry for it.
  EXPECT_EQ(rig->newPosition, Vec3{});

  rig->upKey = KeyCode::W;
  Hold(Key::W, 30);
  // This is the place the rig is heading for. Its own position follows behind, so it only has to
  // have set off.
  EXPECT_GT(rig->newPosition.z, 1.5f * 20);
  EXPECT_GT(rig->Position().z, 0);
}

TEST_F(CameraRig, ZoomStaysWithinItsLimits) {
  Hold(Key::Z, 120);
  // The target stops exactly at the limit, while the camera needs the extra seconds to come close
  // to it.
  EXPECT_EQ(rig->targetZoom, rig->minZoom);
  world.Run(3);
  EXPECT_NEAR(camera->LocalPosition().y, rig->minZoom, 0.1f);
  EXPECT_NEAR(camera->LocalPosition().z, -rig->minZoom, 0.1f);
}

TEST(ScreenShotMaker, TwoCapturesInOneSecondShareAFile) {
  // The path depends on the folder, prefix and stamp alone, and the stamp goes no finer than a
  // second, so equal stamps give one path.
  const auto first = ScreenShotMaker::FileFor("/shots", "screenshot", "20260101_120000");
  EXPECT_EQ(first.filename(), "screenshot_20260101_120000.png");
  EXPECT_EQ(ScreenShotMaker::FileFor("/shots", "screenshot", "20260101_120000"), first);
  EXPECT_EQ(ScreenShotMaker::Folder().filename(), "Screenshots");
}

}  // namespace
}  // namespace velkor
