/*
 * Runs the camera manager in a live game: a unit is spawned and watched, a view is chosen or
 * cycled to, time passes, and the picture's position, direction, zoom or type is compared with
 * what the unit is doing. Views are smoothed and timed, so the steps before a check are part of
 * what is tested. Several tests loop over cases in one game and must undo their input, global
 * flags and units at the end of each round, or the next round starts from them.
 */
#include <functional>

#include "engine/base/random.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/settings/unit_prefs.h"
#include "game/core/stage/stage.h"
#include "game/core/terrain/forest/streamed_terrain_forest.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_types.h"
#include "game/hud/camera/flyby_cam_controller.h"
#include "game/units/parts/sea_water.h"
#include "tests/game/hud/camera_test_game.h"

namespace velkor {
namespace {

TEST_F(CameraTest, CyclesPastMissingMountsAndTellsTheTypeBeforeTheSeat) {
  std::string told;
  const Connection type = cameras->onCameraTypeChanged.Connect([&](auto) { told += "type "; });
  const Connection seat = cameras->onSelectedSeatChanged.Connect([&](auto) { told += "seat "; });
  Watch("f-16", ALOFT);
  EXPECT_EQ(Type(), TPS_Aircraft);
  cameras->NextCamera();
  EXPECT_EQ(Type(), UNIT_FPS_POV);
  // Watching the jet changes the type and then the seat; the step to the cockpit view changes the
  // type alone.
  EXPECT_EQ(told, "type seat type ");

  // With this mount gone the cycle has to pass over the view that hangs on it and goes from the
  // cockpit straight to the orbit.
  cameras->selectedSeat->actionCam = {};
  cameras->NextCamera();
  EXPECT_EQ(Type(), FREE_ORBIT_BIG);
}

TEST_F(CameraTest, StoredChoiceOutlivesPassingCamerasAndAReloadButNeedsItsMount) {
  Watch("f-16", ALOFT);
  cameras->SetCameraByType(UNIT_ATTATCHED1);
  cameras->ToggleFlybyCam();
  // Saved while the flyby is showing: what must reach the preferences is the attached view chosen
  // before it.
  UnitPrefs::SavePrefs();
  // Changes the choice in memory, so that only the reload can bring the attached view back.
  cameras->SetCameraByType(FREE_ORBIT_BIG);
  UnitPrefs::LoadPrefs();

  // A different unit, so the choice is seen to belong to the player's settings and not to the
  // first jet.
  Watch("mig-29", ALOFT + Vec3{500, 0, 0});
  EXPECT_EQ(Type(), UNIT_ATTATCHED1);
  // The stored view can't be shown without its mount, so choosing the camera anew falls back to
  // the chase view.
  cameras->selectedSeat->actionCam = {};
  cameras->SetCamera(cameras->selectedSeat);
  EXPECT_EQ(Type(), TPS_Aircraft);
}

TEST_F(CameraTest, TankSightOpensAtFourTimesAndKeepsItsZoomAndAim) {
  Watch("t-72", {0, 0.2f, 0}, 70);
  // Five degrees up, as a positive pitch looks down.
  const Vec3 aim = Quat::Euler(-5, 140, 0).Forward();
  AimAlong(cameras->CurrentVirtualCamera(), aim);
  cameras->NextCamera();
  ASSERT_EQ(Type(), GUNNER_SIGHT);
  game.Run(2);
  EXPECT_NEAR(Eye().fieldOfView, 12.5f, 0.05f);

  // One second on the button takes the zoom from 4 to about 7.
  cameras->ZoomInButtonDown();
  game.Run(1);
  cameras->ZoomInOutButtonUp();
  // Five steps lead through the other views and back to the sight. Zoom is on only there, while
  // the aim must come through each change within two degrees.
  for (int view = 0; view < 5; ++view) {
    EXPECT_EQ(cameras->isZoomOn, Type() == GUNNER_SIGHT);
    cameras->NextCamera();
    cameras->SetXYAxis({0.001f, 0});  // or the auto-yaw view would swing back
    game.Run(0.6f);
    EXPECT_LT(Angle(Eye().Forward(), aim), 2) << DisplayName(Type());
  }
  EXPECT_EQ(Type(), GUNNER_SIGHT);
  // The level is kept while the other views have zoom switched off, and is not reset to 4.
  EXPECT_NEAR(cameras->targetZoomLevel, 7, 0.1f);
}

TEST_F(CameraTest, AutomaticZoomKeepsTheTargetsApparentSize) {
  Watch("t-72", {0, 0.2f, 0});
  cameras->isZoomOn = true;
  cameras->targetZoomLevel = 8;
  game.Run(3);
  ReplayStatus::Get().isReplaying = true;
  cameras->trackingTarget = SceneObject::Create("Target");
  cameras->trackingTarget->SetPosition(Eye().Position() + Eye().Forward() * 1000);
  // Must come before the target moves: the size to keep is the one seen at 1000 m with a zoom of
  // 8. At 2000 m that takes 8 * 2000 / 1000 = 16.
  cameras->SetAutoZoom(true);
  cameras->trackingTarget->Move(Eye().Forward() * 1000);
  game.Run(3);
  EXPECT_NEAR(cameras->ActualZoomLevel(), 16, 0.2f);
}

TEST_F(CameraTest, TrackingHoldsTheViewWithinAConeThatNarrowsWithZoom) {
  Watch("t-72", {0, 0.2f, 0});
  cameras->SetCameraByType(CIWS_ATTATCHED_BUT_STABILIZED);
  cameras->trackingTarget = SceneObject::Create("Target");
  cameras->trackingTarget->SetPosition({3000, 0, -3000});
  // The look input is never released, so it keeps pushing the view away from the target and the
  // angle measured is the edge of the cone.
  cameras->SetXYAxis({2, 0});
  // The cone is divided by the zoom: 32 degrees without it and 32 / 4 = 8 at four times. The
  // tolerance shrinks in step, from 2.5 to about 0.6 degrees.
  for (const auto [zoom, cone] : {std::pair{false, 32.0f}, {true, 8.0f}}) {
    cameras->isZoomOn = zoom;
    cameras->targetZoomLevel = 4;
    game.Run(2);
    EXPECT_NEAR(Angle(*AimDirection(cameras->CurrentVirtualCamera()), {1, 0, -1}), cone, 2.5f / (zoom ? 4 : 1));
  }
}

// A pilot's head turns after the target that he tracks, and at the look input; a drone's camera is fixed to its frame,
// which it would film, and looks out as it is mounted, tilted up.
TEST_F(CameraTest, OnlyAPilotsHeadTurnsInTheCockpitView) {
  struct Turn {
    const char* by;
    std::function<void(const IUnit&)> start;
    std::function<void()> stop;
    // A pilot's view must end further off the mount than this, and a drone's must not.
    float seconds, pilotsHeadPast;  // degrees off its mount
  };
  const Turn turns[] = {
      {"a tracked target",
       [&](const IUnit& unit) {
         cameras->trackingTarget = SceneObject::Create("Target");
         // Behind and to the side: for a unit facing along +z this is 135 degrees off the nose, so
         // a head past 90 has really turned to the rear.
         cameras->trackingTarget->SetPosition(unit.Position() + Vec3{-300, 0, -300});
       },
       [&] { cameras->trackingTarget = {}; }, 3, 90},
      {"the look input", [&](const IUnit&) { cameras->SetXYAxis({3, -2}); }, [&] { cameras->SetXYAxis({}); }, 1, 20},
  };
  for (const Turn& turn : turns) {
    for (const auto [id, isPilot] : {std::pair{"f-16", true}, {"fpv-drone", false}}) {
      SCOPED_TRACE(testing::Message() << id << " at " << turn.by);
      const auto unit = Watch(id, ALOFT);
      // Physics must not carry the unit off while its view is measured.
      unit->rigidbody->SetKinematic(true);
      cameras->SetCameraByType(UNIT_FPS_POV);
      ASSERT_EQ(Type(), UNIT_FPS_POV);
      turn.start(*unit);
      game.Run(turn.seconds);
      // Measured against the mount and not the world, so a camera that is mounted tilted still
      // counts as unturned.
      const float offMount = Angle(Eye().Forward(), cameras->selectedSeat->povCam->Forward());
      EXPECT_EQ(offMount > turn.pilotsHeadPast, isPilot) << offMount;
      // Staying under the pilot's threshold would be too weak a test for a fixed camera; it has to
      // keep to its mount.
      if (!isPilot) EXPECT_LT(offMount, 0.5f);
      // The target or the look input would otherwise act on the next unit as well.
      turn.stop();
      Destroy(unit->Node());
      game.Run(0.2f);
    }
  }
}

TEST_F(CameraTest, ChaseViewIsSteadyAtAnyFrameRateThroughAShiftAndAPause) {
  const auto jet = Watch("f-16", ALOFT);
  game.Run(3);
  for (const float rate : {30.0f, 60.0f, 144.0f}) {
    game.SetFrameRate(rate);
    game.Run(0.5f);
    // The offset is followed instead of the positions, because an origin shift moves jet and eye
    // alike and should leave it unchanged.
    Vec3 last = jet->Position() - Eye().Position();
    for (int frame = 0; frame < 40; ++frame) {
      if (frame == 10) FloatingOrigin::Shift({-1200, 0, 960});
      // Time stands still for frame 20 alone. A camera velocity found by dividing by that frame's
      // zero duration would not be finite, and would spoil the frames after it.
      Time::SetScale(frame == 20 ? 0 : 1);
      game.Step();
      const Vec3 now = jet->Position() - Eye().Position();
      // The exchange hands over the previous offset while storing the new one, so each frame is
      // compared with the one just before it.
      ASSERT_LT(Distance(std::exchange(last, now), now), 0.3f) << rate << " fps, frame " << frame;
      ASSERT_TRUE(cameras->cameraVelocity.IsFinite());
    }
  }
}

// Running in on a ground target, a pilot sees it over his jet, not painted on its fuselage; with nothing locked the
// chase view looks along the jet again.
TEST_F(CameraTest, ChaseViewFramesALockedGroundTargetAboveTheJet) {
  constexpr float HEIGHT = 450;
  // From 450 m up the target lies about 8 degrees below the jet at the first distance and about 13
  // at the second.
  for (const float ahead : {3300.0f, 2000.0f}) {
    SCOPED_TRACE(ahead);
    const auto jet = Watch("f-16", {0, HEIGHT, 0});
    const auto target = game.SpawnUnit("t-72", {0, 0.2f, ahead}, Team::Red);
    // The target and its mark round it, some two degrees across either way.
    const auto seen = [&] {
      const Vec3 to = target->Position() - Eye().Position();
      const Vec3 side = Cross(Vec3::UP, to).Normalized(), up = Cross(to, side).Normalized();
      // One ray to the middle and four at two degrees to either side, above and below; a single
      // one that meets the jet counts the target as hidden.
      for (const auto [across, over] : {std::pair{0, 0}, {-2, 0}, {2, 0}, {0, -2}, {0, 2}}) {
        const Vec3 ray = (Quat::AngleAxis(across, up) * Quat::AngleAxis(over, side) * to).Normalized();
        if (DrawnAlong(jet->Node(), target->Node(), {Eye().Position(), ray}, to.Length())) return false;
      }
      return true;
    };
    const auto hold = [&](float seconds) {
      for (int frame = 0; frame < seconds * 60; ++frame) {
        // Posed anew each frame, as the jet would otherwise fly on and change the angles to the
        // target.
        jet->Node().SetPose({0, HEIGHT, 0}, {});
        game.Step();
      }
    };
    hold(2);
    // Shows that the lock is what clears the view: without it the jet covers the target from the
    // same place.
    EXPECT_FALSE(seen()) << "the jet is in the way";
    jet->SetLockedTarget(target);
    hold(4);
    EXPECT_TRUE(seen());
    // The view may not get there by staring at the ground: it must look down by less than 40
    // degrees.
    EXPECT_GT(Eye().Forward().y, -SinDeg(40.0f));

    jet->SetLockedTarget({});
    hold(4);
    // Level again to within about one degree.
    EXPECT_NEAR(Eye().Forward().y, 0, 0.02f);
    DestroyImmediate(jet->Node());
    DestroyImmediate(target->Node());
    game.Step();
  }
}

// A tank that ends its battle with its back to a tree is seen behind the result from the open air, not from inside the
// crown behind it or through the trunk.
TEST(ResultView, SeesATankWithItsBackToATreeFromTheOpenAir) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::TankBattle, .choices = {.userMapName = "Bakhmut"}});
  game.Step(2);
  const auto tank = TestGame::PlayerUnit();
  const auto forest = StreamedTerrainForest::Active;
  ASSERT_TRUE(tank && forest);

  // A crown fills its box as the ellipsoid within it.
  const auto inCrown = [](const Bounds& tree, Vec3 point) {
    // Scales each axis so that the box's face lies at 1. In a crown 6 m wide a point 3 m to the
    // side of the centre gives exactly 1, which is no longer inside.
    const Vec3 half = tree.Size() / 2, off = Scale(point - tree.Center(), {1 / half.x, 1 / half.y, 1 / half.z});
    return Dot(off, off) < 1;
  };
  // A tree with open sky some way in front of it, where the tank stands facing away, the chase view in the crown.
  std::optional<Pose> place;
  for (const Bounds& tree : forest->CollectTrees(tank->Position(), 1000)) {
    const Vec3 trunk = tree.Center().WithY(0);
    const float crown = Max(tree.Size().x, tree.Size().z) / 2;
    // Tries eight directions round the trunk and stops at the first that fits.
    for (float heading = 0; heading < 360 && !place; heading += 45) {
      const Vec3 away = Quat::Euler(0, heading, 0) * Vec3::FORWARD;
      // Five metres beyond the crown's edge, looking down from far above, since the height of the
      // land there isn't known.
      const auto ground = Physics::Raycast({trunk + away * (crown + 5) + Vec3{0, 3000, 0}, Vec3::DOWN}, 6000);
      if (!ground) continue;
      const auto roofed = [&](const Bounds& other) {
        // Samples every 2 m up to 58 m above the spot. Each crown is enlarged first, so that a
        // near miss counts as a roof too.
        for (float up = 0; up < 60; up += 2) {
          if (inCrown(other.Expanded(3), ground->point + Vec3{0, up, 0})) return true;
        }
        return false;
      };
      const auto round = forest->CollectTrees(ground->point, 40);
      if (std::ranges::none_of(round, roofed)) place = Pose{ground->point + Vec3{0, 0.5f, 0}, Quat::LookRotation(away)};
    }
    if (place) break;
  }
  // Without such a spot the checks below would say nothing about a tree at the tank's back.
  ASSERT_TRUE(place) << "no tree stands in the open";
  tank->PlaceAt(place->position, place->rotation);
  forest->PreviewAt(place->position);
  game.Step(60);

  Stage::Instance->GameOverManually(true);
  ASSERT_TRUE(game.RunUntil([] { return Velkor::CurrentState() == GameState::Result; }, 10));
  game.Run(3);
  const Vec3 eye = CameraManager::Instance->mainCamera->Position(), seen = tank->Position() + Vec3{0, 1, 0};
  const Vec3 way = seen - eye;
  for (const Bounds& tree : forest->CollectTrees(seen, 60)) {
    EXPECT_FALSE(inCrown(tree, eye)) << "in a crown";
    // Walks from the eye toward the tank in steps of a fiftieth of the way, so over 10 m a crown
    // is looked for every 20 cm.
    for (float along = 0; along < 1; along += 0.02f)
      ASSERT_FALSE(inCrown(tree, eye + way * along)) << "a crown in the way";
  }
  // Asks the land layers alone; the tank stands at the far end of the line and must not count as
  // an obstacle.
  EXPECT_FALSE(Physics::LinecastAny(eye, seen, {LayerMask::Of(GROUND_LAYER, FAR_TERRAIN_LAYER)})) << "the land";
}

TEST_F(CameraTest, StaysAboveTheGroundAndOutlivesItsUnit) {
  const auto tank = Watch("t-72", {0, 0.2f, 0});
  // Looks steeply up, which swings the chase camera down behind the tank and into the ground
  // unless it is held above it.
  cameras->GetVirtualCameraPOV()->vertical.value = -60;
  game.Step(5);
  EXPECT_NEAR(Eye().Position().y, 0.6f, 0.01f);

  cameras->SetCameraByType(UNIT_FPS_POV);
  game.Step();
  DestroyImmediate(tank->Node());
  game.Step(2);
  // With its unit destroyed the manager must bear a change of view, and the next unit still opens
  // in the cockpit view chosen before.
  cameras->NextCamera();
  const auto next = Watch("t-72", {300, 0.2f, 0});
  game.Step();
  EXPECT_EQ(Type(), UNIT_FPS_POV);
  EXPECT_LT(Distance(Eye().Position(), next->Position()), 5);
}

TEST_F(CameraTest, StaysAboveTheSea) {
  constexpr float SURFACE = 20;  // metres above the bed
  game.Spawn("maps/sea-water", {0, SURFACE, 0});
  Watch("t-72", {0, SURFACE + 0.2f, 0});
  cameras->GetVirtualCameraPOV()->vertical.value = -60;
  game.Step(5);
  // The same 0.6 m as over land, but counted from the water: held up by the bed alone, the eye
  // could sink to 0.6.
  EXPECT_NEAR(Eye().Position().y, SURFACE + 0.6f, 0.1f) << "the view looked up from under the water";
}

// The views turn with a living jet, rolled on its back with it; its wreck on its back is seen upright, also when it
// floats in the sea, seen from over the water. The sea kills a jet that meets it, so the one alive in the water is a
// network ghost, which this machine does not judge.
TEST_F(CameraTest, RollsWithTheJetButNotWithItsWreck) {
  constexpr float SURFACE = 20;
  game.Spawn("maps/sea-water", {0, SURFACE, 0});
  const Vec3 afloat{0, SURFACE - SeaWater::FLOAT_DEPTH, 0};
  for (const auto [type, where] : {std::pair{TPS_Aircraft, ALOFT}, {UNIT_FPS_POV, ALOFT}, {TPS_Aircraft, afloat}}) {
    const auto jet = Watch("f-16", where, 30);
    cameras->SetCameraByType(type);
    // Off for the jet in the water, on for those aloft.
    jet->SetEnabled(where.y > SURFACE);
    const Quat onItsBack = Quat::Euler(20, 30, 180);
    const auto hold = [&](float seconds) {
      for (int frame = 0; frame < seconds * 60; ++frame) {
        // Held in place each frame so that neither flight nor the fall of the wreck changes the
        // attitude under test.
        jet->Node().SetPose(where, onItsBack);
        game.Step();
      }
    };
    hold(2);
    // With this pose the jet's own up has a y of -cos(20), about -0.94, so a view that rolls with
    // it is well under the limit.
    EXPECT_LT(Eye().Up().y, -0.5f) << DisplayName(type);

    jet->Dead({}, /*doNotDestroyAndNoKillFeed=*/true);
    hold(3);
    EXPECT_GT(Eye().Up().y, 0.99f) << DisplayName(type) << " at " << where.y;
    // Only the roll is dropped: the compass direction must still be the jet's.
    EXPECT_LT(Angle(Eye().Forward().Horizontal(), jet->Forward().Horizontal()), 2) << DisplayName(type);
    EXPECT_GT(Eye().Position().y, SURFACE + 0.5f);

    jet->SetAlive(true);  // as a replay's seek back does
    hold(2);
    EXPECT_LT(Eye().Up().y, -0.5f) << DisplayName(type) << " back to life";

    DestroyImmediate(jet->Node());
    game.Step();
  }
}

// Seen from its cockpit or its sight, a wreck would fill the picture with its own pieces up to the result. A drone's
// video stays on the drone, frozen where its signal was lost, and a spectating player's view is the spectator's.
TEST_F(CameraTest, AWreckIsSeenFromItsOutsideViewButADronesVideoStays) {
  struct Case {
    std::string_view unit;
    Vec3 where;
    // Where the two are the same, death must not change the view.
    GameCameraType onBoard, outside;
    bool spectating = false;
  };
  const Case cases[] = {
      {"f-16", ALOFT, UNIT_FPS_POV, TPS_Aircraft},
      {"t-72", {0, 0.2f, 0}, GUNNER_SIGHT, TPS_AutoYaw},
      {"fpv-drone", {0, 50, 0}, UNIT_FPS_POV, UNIT_FPS_POV},
      {"f-16", ALOFT, UNIT_FPS_POV, UNIT_FPS_POV, /*spectating=*/true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.unit) + (test.spectating ? " spectating" : ""));
    const auto unit = Watch(test.unit, test.where);
    cameras->SetCameraByType(test.onBoard);
    game.Step(10);
    ASSERT_EQ(Type(), test.onBoard);

    // Set before the death, because that is when the view to show is chosen.
    Stage::Instance->spectating = test.spectating;
    unit->Dead({}, /*doNotDestroyAndNoKillFeed=*/true);
    game.Run(2);
    EXPECT_EQ(Type(), test.outside) << DisplayName(Type());
    if (test.outside != test.onBoard) {
      EXPECT_GT(Distance(Eye().Position(), unit->Position()), 8) << "the view is still on the wreck";
      // Revived, the unit must give back the on-board view that was chosen, so the outside view
      // may not have replaced that choice.
      unit->SetAlive(true);  // as a replay's seek back does
      game.Step();
      EXPECT_EQ(Type(), test.onBoard);

      // Dead again, this time without the Dead call; cycling must still pass over the views from
      // on board.
      unit->SetAlive(false);
      game.Step();
      for (int view = 0; view < 3; ++view) {
        cameras->NextCamera();
        game.Step();
        EXPECT_FALSE(SeesFromOnBoard(Type())) << DisplayName(Type()) << " is offered on the wreck";
      }
    }
    // The stage outlives the round, and the flag would reach any case that came after.
    Stage::Instance->spectating = false;
    DestroyImmediate(unit->Node());
    game.Step();
  }
}

TEST_F(CameraTest, BombCameraReturnsAfterThreeSecondsAndOnlyABombMakesItSticky) {
  Watch("t-72", {0, 0.2f, 0});
  const auto drop = [&](bool bomb) {
    const auto weapon = game.Add<IUnit>({0, 500, 900});
    cameras->RegisterPlayerLaunchedBomb(weapon, bomb);
    return weapon;
  };
  // The order matters: the other weapon comes first and must leave the camera unsticky, while the
  // bomb leaves it sticky for the part after the loop.
  for (const bool bomb : {false, true}) {
    const auto weapon = drop(bomb);
    // Registering a weapon doesn't switch the view as long as the camera isn't sticky.
    EXPECT_EQ(Type(), TPS_AutoYaw);
    cameras->ToggleBombCam();
    game.Run(1);
    // Stands for the weapon's end. The view must stay on the spot at 2.9 seconds and be gone at
    // 3.1.
    weapon->Node().SetActive(false);
    game.Run(2.9f);
    EXPECT_EQ(Type(), BOMB_CAM);
    EXPECT_LT(Distance(Eye().Position(), weapon->Position()), 4);
    game.Run(0.2f);
    EXPECT_EQ(Type(), TPS_AutoYaw);
    EXPECT_EQ(cameras->IsBombCamSticky(), bomb);
  }

  // Sticky since the loop's last round, the camera goes to the first bomb by itself, and the
  // second doesn't pull it away.
  const auto first = drop(true), second = drop(true);
  EXPECT_EQ(Type(), BOMB_CAM);
  EXPECT_EQ(cameras->lastPlayerLaunchedBomb, first);
  cameras->ToggleBombCam();
  EXPECT_EQ(cameras->lastPlayerLaunchedBomb, second);
  // Leaving by the ordinary cycle also ends the stickiness, so the next bomb won't take the view.
  cameras->NextCamera();
  EXPECT_EQ(Type(), TPS_AutoYaw);
  EXPECT_FALSE(cameras->IsBombCamSticky());
}

TEST_F(CameraTest, OnlyNearExplosionsShakeAndThePictureSettles) {
  game.Step(2);
  const auto fixed = game.Add<VirtualCamera>({0, 50, 0});
  // Outranks the other cameras, so the picture stands still and any movement comes from the shake.
  fixed->priority = 1000;
  game.Run(1);
  for (const auto [distance, felt] : {std::pair{301.0f, false}, {20.0f, true}}) {
    MatchEvents::Get().explosionFelt(fixed->Position() + Vec3{distance, 0, 0}, 1);
    game.Step(4);
    EXPECT_EQ(Distance(Eye().Position(), fixed->Position()) > 0.01f, felt);
    game.Run(1);
    // Compared exactly: a shake must end where it began and leave no remainder to build up.
    EXPECT_EQ(Eye().Position(), fixed->Position());
  }
}

TEST(FlybyCamera, StandsAheadByTheUnitsSpeed) {
  RandomStream random;
  for (int i = 0; i < 100; ++i) {
    // At 300 m/s the camera stands 2 to 2.4 seconds of flight ahead. At 10 m/s that would be 24 m
    // at the most, but the distance is 50 to 75, so a slow unit isn't met at arm's length. A
    // hundred draws try the random spread.
    EXPECT_THAT(FlybyOffset({0, 0, 300}, random).z, testing::AllOf(testing::Ge(600), testing::Le(720.01f)));
    EXPECT_THAT(FlybyOffset({10, 0, 0}, random).x, testing::AllOf(testing::Ge(50), testing::Le(75)));
  }
}

}  // namespace
}  // namespace velkor
