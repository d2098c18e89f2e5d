/*
 * Checks a camera's projections against each other and against geometry worked out by hand, then
 * the render view built on it. Points go from screen to world and back, through the ray, the
 * matrices and the frustum, on a screen of 1280 by 720. The later tests build a RenderView around
 * a camera to compare its level of detail and the range of its shadows.
 */
#include "engine/render/camera.h"

#include "engine/platform/screen.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_view.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

TEST(Camera, PointsRaysMatricesAndFrustumAgree) {
  TestWorld world;
  const auto camera = world.Add<Camera>({10, 20, -30});
  camera->Node().SetRotation(Quat::Euler(20, 130, 10));
  for (const bool orthographic : {false, true}) {
    camera->orthographic = orthographic;
    for (const Vec3 screen : {Vec3{640, 360, 50}, Vec3{5, 710, 2}, Vec3{1300, 100, 900}, Vec3{600, -20, 40}}) {
      const Vec3 point = camera->ScreenToWorldPoint(screen);
      EXPECT_LT(Distance(camera->WorldToScreenPoint(point), screen), 0.1f);

      const Ray ray = camera->ScreenPointToRay(screen.XY());
      // With a direction of length 1 the cross product's length is the distance from the point to
      // the ray's line.
      EXPECT_LT(Cross(point - ray.origin, ray.direction).Length(), 0.01f);

      const Vec4 clip = camera->ProjectionMatrix() * camera->ViewMatrix() * Vec4{point.x, point.y, point.z, 1};
      EXPECT_NEAR((clip.x / clip.w + 1) * 640, screen.x, 0.1f);
      EXPECT_NEAR((clip.y / clip.w + 1) * 360, screen.y, 0.1f);
      EXPECT_EQ(camera->GetFrustum().Intersects(point, 0), Screen::SafeArea().Contains(screen.XY()));
    }
  }
}

// The frustum is kept from one ask to the next: each change of what it depends on must show at once.
TEST(Camera, TheFrustumFollowsEveryChangeOfTheView) {
  TestWorld world;
  const auto camera = world.Add<Camera>();
  const auto sees = [&](Vec3 point) { return camera->GetFrustum().Intersects(point, 0); };
  // `aside` lies 48.4 degrees off the axis. A field of view of 60 is vertical and reaches
  // atan(tan(30) * 16 / 9) = 45.7 degrees sideways, so the point is just outside until the view
  // widens or turns.
  const Vec3 ahead{0, 0, 50}, aside{45, 0, 40}, far{0, 0, 900};
  EXPECT_TRUE(sees(ahead));
  EXPECT_FALSE(sees(aside));
  camera->fieldOfView = 120;
  EXPECT_TRUE(sees(aside));
  camera->fieldOfView = 60;
  EXPECT_FALSE(sees(aside));
  camera->Node().SetRotation(Quat::Euler(0, 37, 0));
  EXPECT_TRUE(sees(aside));
  camera->Node().SetRotation(Quat::IDENTITY);
  camera->Node().SetPosition({0, 0, 60});
  EXPECT_FALSE(sees(ahead));
  camera->Node().SetPosition({});
  EXPECT_TRUE(sees(far));
  camera->farClip = 500;
  EXPECT_FALSE(sees(far));
  camera->orthographic = true;
  EXPECT_FALSE(sees(aside));
  // The size is half the height, so the view reaches 40 * 16 / 9 = 71 m sideways, past the 45 m of
  // `aside`.
  camera->orthographicSize = 40;
  EXPECT_TRUE(sees(aside));
}

TEST(Camera, RightIsRightUpIsUpAndBehindIsNegative) {
  TestWorld world;
  const auto camera = world.Add<Camera>();
  camera->fieldOfView = 90;
  // At 90 degrees half the height spans as much as the depth: x = 640 + 360 * 5 / 10 = 820 and y =
  // 360 + 360 * 10 / 10 = 720.
  EXPECT_LT(Distance(camera->WorldToScreenPoint({5, 10, 10}), Vec3{820, 720, 10}), 0.01f);
  EXPECT_LT(camera->WorldToScreenPoint({0, 0, -3}).z, 0);
  EXPECT_TRUE(camera->WorldToScreenPoint({1, 1, 0}).IsFinite());
}

// A zoomed view picks its detail as a normal one nearer by its zoom would: it shows the same there, pixel for metre.
TEST(Camera, AZoomedViewChoosesDetailAsANearerNormalOneWould) {
  TestWorld world;
  const auto normal = world.Add<Camera>(), zoomed = world.Add<Camera>();
  DrawList draws;
  const auto viewOf = [&](const Camera& camera) {
    return RenderView{.camera = camera, .draws = draws, .eye = {}, .frustum = {}, .pixels = {1280, 720}};
  };
  normal->fieldOfView = 50;
  for (const float fov : {50.0f / 30, 50.0f / 8, 20.0f}) {
    zoomed->fieldOfView = fov;
    const float zoom = viewOf(*zoomed).DetailZoom();
    EXPECT_GT(zoom, 1);
    // Zoom compares tangents, not angles: 50 / 30 degrees gives tan(25) / tan(0.833), about 32 and
    // not 30, so 3500 m looks like some 109 m.
    EXPECT_NEAR(viewOf(*zoomed).PixelsPerMeter({0, 0, 3500}), viewOf(*normal).PixelsPerMeter({0, 0, 3500 / zoom}),
                0.01f);
  }
  // Normal, wider and orthographic views are not zoomed, and a wide one must not fall below 1.
  for (const auto& [fov, orthographic] : {std::pair{50.0f, false}, {75, false}, {5, true}}) {
    zoomed->fieldOfView = fov;
    zoomed->orthographic = orthographic;
    EXPECT_EQ(viewOf(*zoomed).DetailZoom(), 1) << fov << " degrees";
  }
}

// A sight's shadows cover the land it shows, and keep their reach while that land moves a little in the view: cascades
// that changed their size from frame to frame would make the shadows' edges crawl.
TEST(Camera, AZoomedViewsShadowsKeepToTheLandItShowsAndHoldStillAsItMoves) {
  TestWorld world;
  const auto sight = world.Add<Camera>();
  sight->fieldOfView = 50.0f / 30;
  DrawList draws;
  const auto fitted = [&](Vec3 landFrom) {
    RenderView view{.camera = *sight, .draws = draws, .eye = {}, .frustum = {}, .pixels = {1280, 720}};
    // Has to be set before the fit, which narrows this range to the land reported by SeeLand.
    view.shadowDistance = 400 * view.DetailZoom();
    view.SeeLand({landFrom, landFrom + Vec3{50, 5, 200}});
    view.FitShadowsToLand(400);
    return Vec2{view.shadowFrom, view.shadowDistance};
  };
  const Vec2 range = fitted({-25, -5, 2900});
  EXPECT_LE(range.x, 2900);
  EXPECT_GE(range.y, (Vec3{25, 5, 3100}.Length()));
  EXPECT_LE(range.y, 400 * 30);
  // An exact fit would move by `step`; equality requires a range with room to spare.
  for (const float step : {0.5f, 3.0f, 10.0f}) EXPECT_EQ(fitted({-25, -5, 2900 + step}), range) << step << " m on";

  RenderView bare{.camera = *sight, .draws = draws, .eye = {}, .frustum = {}, .pixels = {1280, 720}};
  bare.shadowDistance = 400 * bare.DetailZoom();
  bare.FitShadowsToLand(400);
  EXPECT_EQ(Vec2(bare.shadowFrom, bare.shadowDistance), Vec2(0, 400)) << "no land seen: a normal view's shadows";
}

}  // namespace
}  // namespace velkor
