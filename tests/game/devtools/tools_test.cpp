/*
 * Exercises developer tools and small scene behaviours, from icon keying and automatic zoom to
 * debug overlays, level-of-detail queries and camera mounts. Tests of pure calculations call them
 * directly, while the others build a TestWorld, spawn objects from JSON or by hand, and advance it
 * with Step or Run. What a frame did is then read from public fields, transforms or displayed
 * text. Values a component reads at its start have to be set before the first frame, so the order
 * of setup matters. Some results sit in state that outlives one object, such as Stage::Instance,
 * DebugTools::current and the screen's target frame rate.
 */
#include <gmock/gmock.h>

#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/lod_group.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/mesh.h"
#include "engine/ui/text.h"
#include "game/core/game_types.h"
#include "game/core/stage/stage.h"
#include "game/core/stage/stage_environment.h"
#include "game/devtools/tools/debug_overlays.h"
#include "game/devtools/tools/scene_behaviours.h"
#include "game/devtools/tools/test_scene_tools.h"
#include "game/devtools/tools/unit_icon_capturer.h"
#include "tests/support/near.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

// Spawned three times in the sampling test, so each copy has the same vertex count and totals can
// be given as multiples of it.
constexpr char CUBE[] = R"({"components": {"MeshRenderer": {"mesh": "Cube.primitive:Cube"}}})";

TEST(UnitIconCapturer, KeysOutWhatOnlyTheBackgroundShows) {
  // The first argument is the pixel over black, the second the same pixel over white. Where both
  // agree nothing shines through, so alpha is 1 and the colour passes unchanged.
  const Color opaque = UnitIconCapturer::KeyPixel({0.2f, 0.4f, 0.6f, 1}, {0.2f, 0.4f, 0.6f, 1});
  EXPECT_NEAR(opaque.a, 1, 1e-5f);
  EXPECT_NEAR(opaque.g, 0.4f, 1e-5f);
  const Color background = UnitIconCapturer::KeyPixel(Color::BLACK, Color::WHITE);
  EXPECT_EQ(background.a, 0);
  EXPECT_EQ(background.r, 0);
  // Going from black to white raises the pixel by 0.75 - 0.25 = 0.5, so half the background shows
  // and alpha is 0.5. The colour over black, 0.25, is divided by that alpha to give 0.5.
  const Color half = UnitIconCapturer::KeyPixel({0.25f, 0.25f, 0.25f, 1}, {0.75f, 0.75f, 0.75f, 1});
  EXPECT_NEAR(half.a, 0.5f, 1e-5f);
  EXPECT_NEAR(half.r, 0.5f, 1e-5f) << "the colour is that of the model, not of its blend with black";

  // Graded backgrounds, as the picture's tone curve leaves them.
  const Color black{0.02f, 0.02f, 0.02f, 1}, white{0.875f, 0.875f, 0.875f, 1};
  // These backgrounds are only 0.855 apart. Measured against pure black and white, an empty pixel
  // would keep an alpha of 1 - 0.855 = 0.145, so the actual backdrop colours must be passed in to
  // reach 0.
  EXPECT_NEAR(UnitIconCapturer::KeyPixel(black, white, black, white).a, 0, 1e-5f);
  EXPECT_NEAR(UnitIconCapturer::KeyPixel({0.3f, 0.3f, 0.3f, 1}, {0.3f, 0.3f, 0.3f, 1}, black, white).a, 1, 1e-5f);
}

TEST(UnitIconCapturer, SamplesOnlyEnabledRenderersOffTheUnpicturedLayerInTheCamerasAxes) {
  TestWorld world;
  const auto root = world.SpawnJson(CUBE, {0, 0, 10});
  const auto hidden = world.SpawnJson(CUBE);
  hidden->SetParent(root);
  hidden->SetLayer(UNPICTURED_LAYER);
  const auto disabled = world.SpawnJson(CUBE);
  disabled->SetParent(root);
  disabled->GetComponent<MeshRenderer>()->SetEnabled(false);
  const auto camera = SceneObject::Create("Camera");
  camera->SetRotation(Quat::Euler(0, 90, 0));  // the model lies to its left

  const std::size_t vertices = root->GetComponent<MeshRenderer>()->mesh->positions.size();
  std::vector<Vec3> samples;
  // The result counts the samples that were filled, not the vector's size. The root fills the
  // first entries, the unpictured child leaves as many zero vectors behind them, and the disabled
  // child adds nothing. A caller should read no further than the returned count.
  ASSERT_EQ(UnitIconCapturer::CollectSilhouetteSamples(*root, *camera, samples), static_cast<int>(vertices));
  EXPECT_EQ(samples.size(), 2 * vertices) << "the unpictured cube is counted in the size";
  EXPECT_EQ(samples.back(), Vec3{});
  // The camera is turned 90 degrees to the right, so a cube 10 units along world z lies at x = -10
  // in its axes. The cube reaches half a unit to either side, hence the tolerance of 0.51.
  for (std::size_t i = 0; i < vertices; ++i) EXPECT_NEAR(samples[i].x, -10, 0.51f);

  root->SetLayer(UNPICTURED_LAYER);
  EXPECT_EQ(UnitIconCapturer::CollectSilhouetteSamples(*root, *camera, samples), 0);
  // This renderer does have a mesh, yet null comes back because it is disabled.
  EXPECT_EQ(UnitIconCapturer::TryGetMesh(*disabled->GetComponent<MeshRenderer>()), nullptr);
}

TEST(UnitIconCapturer, GivesAssetPathsOnlyInsideTheDataFolder) {
  TestWorld world;
  // The data folder itself becomes "Assets", and the rest of the path follows with forward
  // slashes. A path outside the folder has no such form and gives nullopt.
  EXPECT_EQ(UnitIconCapturer::ToAssetPath(Files::DataFolder() / "Images" / "UnitIcon" / "f-16.png"),
            "Assets/Images/UnitIcon/f-16.png");
  EXPECT_EQ(UnitIconCapturer::ToAssetPath(Files::DataFolder().parent_path() / "elsewhere.png"), std::nullopt);
}

struct ZoomRig {
  Ref<RealisticAutomaticZoomCamera> zoom;
  Ref<VirtualCamera> virtualCamera;
  Ref<SceneObject> target;
};

// Camera and rig stay at the origin facing +z, so the target's z is its distance, and a negative z
// puts it behind the view. Lens and look-at are set before the zoom component is added, and two
// frames run so that it has started when the test gets the rig.
ZoomRig MakeZoomRig(TestWorld& world, Vec3 target, float fov) {
  const auto brain = SceneObject::Create("Brain");
  brain->AddComponent<Camera>();
  brain->AddComponent<CameraBrain>();
  const auto rig = SceneObject::Create("Zoom");
  const auto virtualCamera = rig->AddComponent<VirtualCamera>();
  virtualCamera->lens.fieldOfView = fov;
  virtualCamera->lookAt = SceneObject::Create("Target");
  virtualCamera->lookAt->SetPosition(target);
  const auto zoom = rig->AddComponent<RealisticAutomaticZoomCamera>();
  world.Step(2);
  return {zoom, virtualCamera, virtualCamera->lookAt};
}

TEST(RealisticAutomaticZoomCamera, AsksForTheViewThatKeepsTheTargetsSize) {
  RealisticAutomaticZoomCamera zoom;
  // Something 10 units tall at a distance of 57.3 spans 2 * atan(5 / 57.3), about 9.97 degrees. At
  // a distance of 1 it would span about 157, and there the answer stops at 80.
  EXPECT_NEAR(zoom.DesiredFieldOfView(57.3f), 9.98f, 0.02f);
  EXPECT_EQ(zoom.DesiredFieldOfView(1), 80);
  // Points are in viewport form: x and y run from 0 to 1 across the screen and z is the depth. A
  // negative depth is off screen even at the centre, and x = 0.05 already counts as off, so there
  // is a margin inside the edge. The test for well within bounds is stricter and still refuses
  // 0.15.
  EXPECT_TRUE(zoom.IsTargetOffScreen({0.5f, 0.5f, -1}));
  EXPECT_TRUE(zoom.IsTargetOffScreen({0.05f, 0.5f, 10}));
  EXPECT_FALSE(zoom.IsTargetWellWithinBounds({0.15f, 0.5f, 10}));
  EXPECT_TRUE(zoom.IsTargetWellWithinBounds({0.5f, 0.5f, 10}));
}

TEST(RealisticAutomaticZoomCamera, KeepsZoomingEveryFrameUntilItArrives) {
  TestWorld world;
  const auto rig = MakeZoomRig(world, {0, 0, 57.3f}, 40);
  world.Run(1);
  EXPECT_NEAR(rig.virtualCamera->lens.fieldOfView, 39, 0.1f) << "one degree a second, not one frame's step";
  // From 40 down to 9.98 is about 30 degrees, or 30 seconds at one degree a second, so 41 seconds
  // in all also show that the zoom stops at its goal.
  world.Run(40);
  EXPECT_NEAR(rig.virtualCamera->lens.fieldOfView, 9.98f, 0.05f);
}

TEST(RealisticAutomaticZoomCamera, WidensFastWhenTheTargetLeavesTheScreen) {
  TestWorld world;
  // The target is behind the camera, which counts as off screen and starts the emergency mode
  // within the rig's two frames.
  const auto rig = MakeZoomRig(world, {0, 0, -100}, 30);
  EXPECT_TRUE(rig.zoom->isEmergencyMode);
  ASSERT_TRUE(rig.zoom->ZoomGoal());
  // 33 is a tenth more than the starting view of 30, the least widening accepted.
  EXPECT_GE(*rig.zoom->ZoomGoal(), 33);
  const float wait = rig.zoom->nextZoomTime - Time::Now();
  // The wait is measured after it was set, so a little of it may have run out. The 0.05 allows for
  // that.
  EXPECT_GE(wait, 0.3f - 0.05f);
  EXPECT_LE(wait, 1);
}

TEST(RealisticAutomaticZoomCamera, LeavesAVirtualCameraOfPriorityZeroAlone) {
  TestWorld world;
  const auto brain = SceneObject::Create("Brain");
  brain->AddComponent<Camera>();
  brain->AddComponent<CameraBrain>();
  const auto rig = SceneObject::Create("Zoom");
  const auto virtualCamera = rig->AddComponent<VirtualCamera>();
  // Set before any frame runs, so the zoom never sees this camera with another priority. The
  // result is compared with a fresh Lens, which keeps the test independent of the default's value.
  virtualCamera->priority = 0;
  virtualCamera->lookAt = SceneObject::Create("Target");
  virtualCamera->lookAt->SetPosition({0, 0, 500});
  rig->AddComponent<RealisticAutomaticZoomCamera>();
  world.Run(3);
  EXPECT_EQ(virtualCamera->lens.fieldOfView, Lens{}.fieldOfView);
}

TEST(RealisticAutomaticZoomCamera, LogsAnErrorWithoutAVirtualCamera) {
  TestWorld world;
  world.Add<RealisticAutomaticZoomCamera>();
  world.Step(2);
  // ElementsAre with one matcher demands exactly one error, so the second frame must not log it
  // again.
  EXPECT_THAT(world.TakeErrors(), testing::ElementsAre(testing::HasSubstr("requires a VirtualCamera")));
}

TEST(ManeuverPathTestVisualizer, FindsItsAircraftAndTargetByName) {
  TestWorld world;
  // Has to exist before the component is added: no frame is stepped, so the search by name is over
  // when Add returns.
  const auto aircraft = SceneObject::Create("Aircraft2");
  const auto settings = world.Add<ManeuverPathTestVisualizer>();
  EXPECT_EQ(settings->aircraft, aircraft);
  EXPECT_FALSE(settings->target) << "no object is named Target2";
}

TEST(PxDiag, WritesTheMissingOrDestroyedFormOfEachPart) {
  TestWorld world;
  // Both references are static and may hold something from elsewhere, so they are cleared to get
  // the null form.
  StageEnvironment::Instance = {};
  Stage::Instance = {};
  EXPECT_EQ(PxDiag::Env(), "env=null scene=none cfg=null stage=null");
  const auto environment = world.Add<StageEnvironment>();
  StageEnvironment::Instance = environment;
  EXPECT_THAT(PxDiag::Env(), testing::StartsWith("env=alive:"));
  // Instance still refers to the environment after this. A reference to a destroyed object must be
  // told apart from one that was never set, which is why the text changes to "destroyed" and not
  // to "null".
  DestroyImmediate(&environment->Node());
  EXPECT_THAT(PxDiag::Env(), testing::StartsWith("env=destroyed scene=none"));
}

TEST(FPSCounterKel, FirstReadsTenTimesTheRateThenSettlesAndKeepsTenSeconds) {
  TestWorld world;
  const auto counter = world.SpawnJson(R"({"components": {"Text": {}, "FPSCounterKel": {"fpsText": ".@Text"}}})")
                           ->GetComponent<FPSCounterKel>();
  world.Step();
  EXPECT_THAT(counter->fpsText->GetText(), testing::StartsWith("FPS: 600\n"));
  // Longer than the ten seconds kept, so the buffer has to drop old entries: 12 seconds at 60
  // frames would be 720, and about 600 remain.
  world.Run(12);
  EXPECT_EQ(counter->fpsText->GetText(), "FPS: 61\nAvg: 61") << "the ceiling of a rate a hair above 60";
  EXPECT_NEAR(static_cast<float>(counter->fpsBuffer10s.size()), 600, 2);
  world.SetFrameRate(2);
  world.Step();
  // Ten seconds at 2 frames a second is 20 entries, so the limit follows the current rate and some
  // 580 entries go in a single frame.
  EXPECT_LE(counter->fpsBuffer10s.size(), 20) << "one long frame trims many entries at once";
  EXPECT_EQ(FPSCounterKel::Average({}), 0);
}

TEST(TextLengthDisplay, CountsUtf16UnitsAndChecksTheFont) {
  TestWorld world;
  const auto display = world
                           .SpawnJson(R"({"children": {
      "Source": {"components": {"Text": {}}},
      "Report": {"components": {"Text": {}, "TextLengthDisplay": {"sourceText": "#Source", "lengthDisplayText": "."}}}
    }})")
                           ->FindChild("Report")
                           ->GetComponent<TextLengthDisplay>();
  world.Step();
  EXPECT_EQ(display->lengthDisplayText->GetText(), "0 True | Font: Menu");
  // Two Cyrillic letters, a space and two Chinese characters take one UTF-16 unit each, 5 in all,
  // though the same text is 11 bytes of UTF-8.
  display->sourceText->SetText("Юг 開始");
  world.Step();
  EXPECT_EQ(display->lengthDisplayText->GetText(), "5 True | Font: Menu");
  // "Jet " is 4 units and the last letter takes a surrogate pair, so the count is 6 for 5
  // characters.
  display->sourceText->SetText("Jet \U0001D538");  // a letter outside the basic plane, which no font here draws
  world.Step();
  EXPECT_EQ(display->lengthDisplayText->GetText(), "6 False | Font: Menu");
  EXPECT_TRUE(TextLengthDisplay::QuickCheck({}));
}

TEST(DebugTools, StepsTheFrameRateCapThroughItsCycle) {
  // The first five pairs close the circle 60, 120, -1, 15, 30 and back to 60. A rate outside it,
  // such as 90, stays as it is.
  const std::vector<std::pair<int, int>> steps = {{60, 120}, {120, -1}, {-1, 15}, {15, 30}, {30, 60}, {90, 90}};
  for (const auto& [from, to] : steps) EXPECT_EQ(zendro::DebugTools::NextFrameRate(from), to) << from;
}

TEST(DebugTools, ASecondSingletonDestroysItselfAndLeavesTheRateAlone) {
  TestWorld world;
  const auto first =
      world.SpawnJson(R"({"components": {"zendro::DebugTools": {"singleton": true, "awakeFrameRate": 30}}})");
  EXPECT_EQ(Screen::TargetFrameRate(), 30);
  // Asks for 120 so that the cap would betray it, had the duplicate applied its own rate before
  // giving way to the first.
  const auto second =
      world.SpawnJson(R"({"components": {"zendro::DebugTools": {"singleton": true, "awakeFrameRate": 120}}})");
  world.Step();
  EXPECT_FALSE(second);
  EXPECT_TRUE(first);
  EXPECT_EQ(Screen::TargetFrameRate(), 30);
  EXPECT_EQ(zendro::DebugTools::current, first->GetComponent<zendro::DebugTools>());
}

TEST(KeyListener, RunsEveryActionBeforeItDeactivatesItsOwnObject) {
  TestWorld world;
  // The listener's own object comes first in its disable list. Were it switched off in list order,
  // the actions after it could be lost, so "Off", "On" and "Flip" are checked along with it.
  const auto scene = world.SpawnJson(R"({"children": {
      "Listener": {"components": {"zendro::KeyListener": {"actions": {
        "disableObjs": ["#Listener", "#Off"], "enableObjs": ["#On"], "toggleObjs": ["#Flip"]}}}},
      "Off": {}, "On": {"active": false}, "Flip": {"active": false}
    }})");
  const auto listener = scene->FindChild("Listener")->GetComponent<zendro::KeyListener>();
  listener->RunActions();
  EXPECT_FALSE(scene->FindChild("Off")->IsActiveSelf());
  EXPECT_TRUE(scene->FindChild("On")->IsActiveSelf());
  EXPECT_TRUE(scene->FindChild("Flip")->IsActiveSelf());
  EXPECT_FALSE(listener->Node().IsActiveSelf());

  // The first run switched the object off, so it is turned on again to show that dontDisableThis
  // keeps it on. The toggle has no such exception, and "Flip" goes back to inactive.
  listener->Node().SetActive(true);
  listener->dontDisableThis = true;
  listener->RunActions();
  EXPECT_TRUE(listener->Node().IsActiveSelf());
  EXPECT_FALSE(scene->FindChild("Flip")->IsActiveSelf());
}

TEST(PhotorealisticCameraMove, ReachesANegativeTargetAlongTheShortArcAndPicksAnother) {
  TestWorld world;
  const auto sway = world.Add<PhotorealisticCameraMove>();
  world.Step();
  // Rotation, speed and target are set after a first frame, so that nothing the component does on
  // starting can replace them.
  sway->Node().SetLocalRotation(Quat::IDENTITY);
  sway->rotationSpeed = 0.1f;
  sway->targetRotation = {-0.35f, 0.2f, 0};
  for (int frame = 0; frame < 3; ++frame) {
    world.Step();
    // The speed is an angle per frame, not per second. Euler angles may read -0.1 as 359.9, so
    // they are wrapped before comparing.
    EXPECT_NEAR(WrapAngle(sway->Node().LocalRotation().EulerAngles().x), -0.1f * static_cast<float>(frame + 1), 1e-3f);
  }
  // Only 0.05 of the way is left, less than a full step of 0.1, so this frame must stop at -0.35
  // and not run on to -0.4.
  world.Step();
  EXPECT_NE(sway->targetRotation, (Vec3{-0.35f, 0.2f, 0})) << "arriving starts a new segment";
  EXPECT_NEAR(WrapAngle(sway->Node().LocalRotation().EulerAngles().x), -0.35f, 1e-3f);
}

TEST(AlwaysLookUp, LevelsItsObjectUnlessItLooksStraightUp) {
  TestWorld world;
  const auto look = world.Add<AlwaysLookUp>();
  look->forwardPointsUp = false;
  // Pitch 30 and roll 25 have to go while the heading of 40 stays.
  look->Node().SetRotation(Quat::Euler(30, 40, 25));
  world.Step();
  EXPECT_NEAR(Dot(look->Up(), Vec3::UP), 1, 1e-4f);
  EXPECT_NEAR(look->Node().Rotation().EulerAngles().y, 40, 0.01f);

  // Looking straight up, the forward axis has no horizontal part to take a heading from, so the
  // rotation must stay exactly as it was.
  const Quat straightUp = Quat::Euler(-90, 0, 0);
  look->Node().SetRotation(straightUp);
  world.Step();
  EXPECT_EQ(look->Node().Rotation(), straightUp);

  look->forwardPointsUp = true;
  look->smoothSpeed = 1;
  look->ForceImmediate();
  // The direction is 2 units long, so its length must not matter. With forwardPointsUp it is the
  // forward axis that turns to it, and at once, as no frame is stepped.
  look->SetUpDirection({0, 0, 2});
  EXPECT_EQ(look->smoothSpeed, 0);
  EXPECT_NEAR(Dot(look->Forward(), Vec3::FORWARD), 1, 1e-4f);
}

TEST(ScaleUpAndDown, TurnsOnTheFrameAfterItPassesABound) {
  TestWorld world;
  world.SetFrameRate(10);
  const auto pulse = world.Add<ScaleUpAndDown>();
  pulse->speed = 1;
  // Each frame adds 1 * 0.1. The third reaches 1.3 and passes the bound, the fourth still grows to
  // 1.4, and only the fifth shrinks. A bound halfway between two steps keeps rounding from
  // deciding the frame.
  pulse->maxScale = 1.25f;
  std::vector<float> scales;
  for (int frame = 0; frame < 6; ++frame) {
    world.Step();
    scales.push_back(pulse->Node().LocalScale().x);
  }
  EXPECT_THAT(scales,
              testing::Pointwise(testing::FloatNear(1e-4f), std::vector<float>{1.1f, 1.2f, 1.3f, 1.4f, 1.3f, 1.2f}));
}

TEST(LODGroupExt, FindsTheLevelOfARendererAndNeverCullsAFarGroup) {
  TestWorld world;
  const auto group = world.SpawnJson(R"({"components": {"LODGroup": {"size": 2, "levels": [
      {"screenRelativeTransitionHeight": 0.5, "renderers": ["#Fine@MeshRenderer"]},
      {"screenRelativeTransitionHeight": 0.1, "renderers": ["#Coarse@MeshRenderer"]}]}},
    "children": {
      "Fine": {"components": {"MeshRenderer": {"mesh": "Cube.primitive:Cube"}}},
      "Coarse": {"components": {"MeshRenderer": {"mesh": "Cube.primitive:Cube"}}},
      "Loose": {"components": {"MeshRenderer": {"mesh": "Cube.primitive:Cube"}}}}})");
  const auto lod = group->GetComponent<LODGroup>();
  EXPECT_EQ(LODGroupExt::GetLODid(*group->FindChild("Coarse")), 1);
  // Being a child of the group's object is not enough: "Loose" is listed in no level, so it has
  // neither an index nor a group.
  EXPECT_EQ(LODGroupExt::GetLODid(*group->FindChild("Loose")), -1);
  EXPECT_FALSE(LODGroupExt::GetParentLODGroupComponent(*group->FindChild("Loose")));
  EXPECT_EQ(LODGroupExt::GetParentLODGroupObject(*group->FindChild("Fine")), group);

  const auto camera = SceneObject::Create("Camera")->AddComponent<Camera>();
  camera->fieldOfView = 90;
  // With a view of 90 degrees and a size of 2 the relative height is 1 / distance. That gives
  // 0.67, above 0.5, for level 0, and 0.2, above 0.1, for level 1. At 5000 it is 0.0002, below
  // both thresholds, and the last level is still returned.
  const std::vector<std::pair<float, int>> views = {{1.5f, 0}, {5, 1}, {5000, 1}};
  for (const auto& [distance, level] : views) {
    camera->Node().SetPosition({0, 0, -distance});
    EXPECT_NEAR(LODGroupExt::GetRelativeHeight(*lod, *camera), 1 / distance, 1e-4f);
    EXPECT_EQ(LODGroupExt::GetVisibleLOD(*lod, camera), level) << distance;
  }
  group->SetLocalScale({1, -3, 2});
  // The largest scale by magnitude counts, whatever its sign: 2 * 3 = 6.
  EXPECT_EQ(LODGroupExt::GetWorldSpaceSize(*lod), 6);
  world.Step();
  EXPECT_FALSE(group->FindChild("Fine")->GetComponent<MeshRenderer>()->IsEnabled()) << "the group shows its level";
  EXPECT_TRUE(group->FindChild("Coarse")->GetComponent<MeshRenderer>()->IsEnabled());
}

TEST(CameraMove, PutsTheCameraAtItsOffsetAfterEachPhysicsStep) {
  TestWorld world;
  const auto camera = SceneObject::Create("Camera");
  const auto mount = world.SpawnJson(R"({"components": {"zendro::CameraMove": {
      "positionOffSet": [0, 2, -10], "rotationOffSet": [10, 0, 0]}}})",
                                     {100, 0, 0}, Quat::Euler(0, 90, 0));
  mount->GetComponent<zendro::CameraMove>()->cameraGO = camera;
  world.Run(0.1f);
  // The mount's quarter turn carries its z axis onto world x, so the offset of -10 along z becomes
  // -10 along x: 100 - 10 = 90, with the height of 2 unchanged.
  EXPECT_NEAR(Distance(camera->Position(), Vec3{90, 2, 0}), 0, 1e-3f);
  // The offset rotation is applied in the mount's own axes, so it stands on the right of the
  // product. Swapping the two would tilt the camera about a world axis.
  EXPECT_NEAR(Angle(camera->Rotation(), Quat::Euler(0, 90, 0) * Quat::Euler(10, 0, 0)), 0, 0.01f);
}

}  // namespace
}  // namespace velkor
