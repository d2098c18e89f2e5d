#include "engine/render/camera.h"

#include "engine/platform/screen.h"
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
      EXPECT_LT(Cross(point - ray.origin, ray.direction).Length(), 0.01f);

      const Vec4 clip = camera->ProjectionMatrix() * camera->ViewMatrix() * Vec4{point.x, point.y, point.z, 1};
      EXPECT_NEAR((clip.x / clip.w + 1) * 640, screen.x, 0.1f);
      EXPECT_NEAR((clip.y / clip.w + 1) * 360, screen.y, 0.1f);
      EXPECT_EQ(camera->GetFrustum().Intersects(point, 0), Screen::SafeArea().Contains(screen.XY()));
    }
  }
}

TEST(Camera, RightIsRightUpIsUpAndBehindIsNegative) {
  TestWorld world;
  const auto camera = world.Add<Camera>();
  camera->fieldOfView = 90;
  EXPECT_LT(Distance(camera->WorldToScreenPoint({5, 10, 10}), Vec3{820, 720, 10}), 0.01f);
  EXPECT_LT(camera->WorldToScreenPoint({0, 0, -3}).z, 0);
  EXPECT_TRUE(camera->WorldToScreenPoint({1, 1, 0}).IsFinite());
}

}  // namespace
}  // namespace velkor
