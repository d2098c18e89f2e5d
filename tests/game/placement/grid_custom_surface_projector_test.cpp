/*
 * Checks a projector that hangs over the point the camera looks at and casts an image of the grid
 * there, larger the further away the camera is.
 */
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/decal_projector.h"
#include "game/placement/areas/grid_custom_surface_projector.h"
#include "tests/game/placement/grid_scene.h"

namespace velkor {
namespace {

TEST(GridProjectionScale, GrowsWithDistanceUpToTheMaximum) {
  EXPECT_FLOAT_EQ(GridProjectionScale(0, 5, 50, 100), 5);
  // Half of the distance 100 gives half the way from 5 to 50: 5 + 0.5 * 45 = 27.5. Beyond 100 the
  // share stops at one.
  EXPECT_FLOAT_EQ(GridProjectionScale(50, 5, 50, 100), 27.5f);
  EXPECT_FLOAT_EQ(GridProjectionScale(150, 5, 50, 100), 50);
}

using GridCustomSurfaceProjectorTest = GridScene;

TEST_F(GridCustomSurfaceProjectorTest, StandsOverThePointLookedAtAndSizesTheGridImageByItsDistance) {
  AddTerrain(0);
  const auto projector = world.Add<GridCustomSurfaceProjector>();
  projector->surfaceLayerMask = LayerMask::Of(TERRAIN_LAYER);
  projector->decalProjector = projector->Node().AddComponent<DecalProjector>();
  const auto imageCamera = SceneObject::Create("GridImage")->AddComponent<Camera>();
  imageCamera->orthographic = true;
  imageCamera->SetEnabled(false);
  projector->decalCamera = imageCamera;
  camera->Node().SetPosition({3, 50, 4});
  world.Step(2);
  EXPECT_NEAR(Distance(projector->Position(), Vec3{3, 50, 4}), 0, 1e-4);
  EXPECT_FLOAT_EQ(imageCamera->orthographicSize, 27.5f);
  // The camera is 50 above the terrain, hence 27.5 again. The decal is twice that wide, 55,
  // because an orthographic size is half of the height in view.
  EXPECT_EQ(projector->decalProjector->size, (Vec3{55, 55, 100}));

  // Looking at nothing, it goes far off with the largest image.
  camera->Node().SetRotation(Quat::Euler(-90, 0, 0));
  world.Step();
  EXPECT_FLOAT_EQ(imageCamera->orthographicSize, 50);
  EXPECT_EQ(projector->Position().x, -99999);
}

}  // namespace
}  // namespace velkor
