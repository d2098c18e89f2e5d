/*
 * Checks the quads that draw an area's cells: where they are laid out, how they bend onto the
 * ground, and when they show or hide. The layout is tested as a pure function, the rest on visuals
 * in a scene with a grid manager. Mode changes and selections are passed straight to the handlers,
 * so a test controls when they happen. Showing takes effect within the call, while hiding fades
 * out first, so the tests run the world for a second before expecting a visual to be hidden.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/mesh.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/visuals/grid_area_visual_generator.h"
#include "tests/game/placement/grid_scene.h"

namespace velkor {
namespace {

TEST(GridQuadVisualLayout, RectanglesGoColumnByColumnAndCirclesKeepTheCentresWithinTheRadius) {
  using enum AreaShape;
  // Three columns of size 1 centre on x = 0 and give -1, 0 and 1, while two rows straddle z = 0 at
  // -0.5 and 0.5.
  EXPECT_EQ(
      GridQuadVisual::CellCentres(GridAxis::XZ, {}, Rectangle, 1, 3, 2, 0),
      (std::vector<Vec3>{{-1, 0, -0.5f}, {-1, 0, 0.5f}, {0, 0, -0.5f}, {0, 0, 0.5f}, {1, 0, -0.5f}, {1, 0, 0.5f}}));
  EXPECT_EQ(GridQuadVisual::CellCentres(GridAxis::XY, {0, 5, 0}, Rectangle, 2, 1, 2, 0),
            (std::vector<Vec3>{{0, 4, 0}, {0, 6, 0}}));
  EXPECT_EQ(GridQuadVisual::CellCentres(GridAxis::XZ, {}, Circle, 1, 5, 5, 1).size(), 5u);
  // A radius of 1.5 takes in the diagonal neighbours at about 1.41 but not the cells at 2, which
  // gives 9 of the 25.
  EXPECT_EQ(GridQuadVisual::CellCentres(GridAxis::XZ, {}, Circle, 1, 5, 5, 1.5f).size(), 9u);
  // A radius of 0 still keeps the cell whose centre is the middle itself.
  EXPECT_EQ(GridQuadVisual::CellCentres(GridAxis::XZ, {}, Circle, 1, 5, 5, 0), (std::vector<Vec3>{{0, 0, 0}}));
  EXPECT_TRUE(GridQuadVisual::CellCentres(GridAxis::XZ, {}, Rectangle, 1, 0, 4, 0).empty());
}

class GridAreaVisualTest : public GridScene {
 protected:
  Ref<GridAreaVisualGenerator> AddVisual(Vec3 at) {
    const auto object = SceneObject::Create("AreaVisual");
    object->SetPosition(at);
    const auto visual = object->AddComponent<GridAreaVisualGenerator>();
    visual->cellSize = 1;
    visual->width = 2;
    visual->length = 2;
    // The visual has no placed object to follow, so it is shown from the start and reacts to grid
    // modes.
    visual->isAttachedToABuildableObject = IsAttachedToABuildableObject::No;
    return visual;
  }
};

TEST_F(GridAreaVisualTest, QuadsBendOntoTheGroundBelowKeepingTheirGap) {
  AddTerrain(2);
  const auto visual = AddVisual({0, 5, 0});
  visual->warpAroundSurfaceBelow = true;
  // Limits the search for ground to the terrain's layer.
  visual->customWarpSurfaceLayerMask = LayerMask::Of(TERRAIN_LAYER);
  world.Step();
  ASSERT_EQ(visual->GetQuads().size(), 4u);
  for (const auto& quad : visual->GetQuads()) {
    EXPECT_EQ(quad->Name(), GridQuadVisual::QUAD_NAME);
    const auto renderer = quad->GetComponent<MeshRenderer>();
    // All quads use one material, so a single colour change fades them together.
    EXPECT_EQ(renderer->GetMaterial(), visual->GetSharedMaterial());
    for (const Vec3 vertex : renderer->mesh->positions) {
      // Vertices are stored relative to their quad and must be taken to world space first. They
      // start at y = 5 and end 0.25 above the terrain added at 2.
      EXPECT_NEAR(quad->LocalToWorld().TransformPoint(vertex).y, 2.25f, 1e-4f);
    }
  }
}

TEST_F(GridAreaVisualTest, AStandAloneVisualFadesOutInModesItIsNotSetForAndInAgainAQuarterAsFast) {
  const auto visual = AddVisual({});
  visual->activateOnBuildMode = false;
  world.Step(2);
  const PropertyId colour{"_Cell_Color_Override"};
  EXPECT_TRUE(visual->GetIsShown());

  // The first step comes at once, by k = 20 / 60 on the way out.
  manager->OnActiveGridModeChanged(Ref<Tessarel>{}, GridMode::BuildMode);
  // No step has run yet, so the call itself must make this first change, from 1 to about 0.67.
  EXPECT_NEAR(visual->GetSharedMaterial()->GetColor(colour).a, 1 - 20.0f / 60, 0.01f);
  world.Run(1);
  EXPECT_FALSE(visual->GetIsShown());
  EXPECT_FALSE(visual->GetQuads().front()->IsActiveSelf());

  // Each step covers a share of the remaining distance, so the alpha may stop slightly above 0.
  // The expected value below starts from what was actually reached.
  const float hidden = visual->GetSharedMaterial()->GetColor(colour).a;
  manager->OnActiveGridModeChanged(Ref<Tessarel>{}, GridMode::None);
  EXPECT_TRUE(visual->GetQuads().front()->IsActiveSelf());
  // Fading in covers 20 * 0.25 / 60, about 0.083 of what remains, against 0.333 on the way out.
  EXPECT_NEAR(visual->GetSharedMaterial()->GetColor(colour).a, hidden + (1 - hidden) * 20 * 0.25f / 60, 1e-4f);
}

TEST_F(GridAreaVisualTest, TheCellIndicatorStandsUpOnAWallGrid) {
  const auto ground = AddGrid("Ground", {});
  const auto wall = AddGrid<TessarelXY>("Wall", {0, 0, 30});
  const auto indicator = SceneObject::Create("Indicator")->AddComponent<GridCellIndicatorVisualGenerator>();
  indicator->cellSize = 1;
  indicator->width = 1;
  indicator->length = 1;
  world.Step();
  // The ground was added first and must be the active grid, or the flat orientation checked next
  // would mean nothing.
  ASSERT_EQ(manager->GetActiveTessarel(), Ref<Tessarel>(ground));
  EXPECT_NEAR(indicator->GetQuads().front()->Up().z, 1, 1e-4f);  // lying flat, its face up

  indicator->OnActiveTessarelChanged(wall);
  world.Step();
  // The quad for the ground must be replaced, not joined by a second one.
  ASSERT_EQ(indicator->GetQuads().size(), 1u);
  // The quad's own up axis now points up the wall, where on the ground it pointed along z.
  EXPECT_NEAR(indicator->GetQuads().front()->Up().y, 1, 1e-4f);
}

TEST_F(GridAreaVisualTest, OnAPlacedObjectItStartsHiddenAndShowsWhileThatObjectIsSelected) {
  const auto object = SceneObject::Create("Placed");
  const auto placed = object->AddComponent<BuildableGridObject>();
  const auto other = SceneObject::Create("Other")->AddComponent<BuildableGridObject>();
  const auto visual = object->AddComponent<GridAreaVisualGenerator>();
  visual->cellSize = 1;
  visual->width = 1;
  visual->length = 1;
  visual->buildableObject = placed;
  visual->toggleOnSelect = true;
  // A full second leaves time for a fade to finish, so hidden is the settled state here.
  world.Run(1);
  EXPECT_FALSE(visual->GetIsShown());

  // Selecting another object must not show this visual, since the handler compares the selection
  // with the visual's own object.
  visual->OnSelectedByBuildableObjectSelectorDelegate(other);
  EXPECT_FALSE(visual->GetIsShown());
  visual->OnSelectedByBuildableObjectSelectorDelegate(placed);
  EXPECT_TRUE(visual->GetIsShown());
  visual->OnDeselectedByBuildableObjectSelectorDelegate(placed);
  world.Run(1);
  EXPECT_FALSE(visual->GetIsShown());
}

TEST_F(GridAreaVisualTest, APreviewsVisualMakesNoQuads) {
  const auto object = SceneObject::Create("Preview");
  const auto placed = object->AddComponent<BuildableGridObject>();
  // The mark is set before the first step, so it is in place when the visual would make its quads.
  placed->SetIsInstantiatedByGhostObject(true);
  const auto visual = object->AddComponent<GridAreaVisualGenerator>();
  visual->cellSize = 1;
  visual->width = 2;
  visual->length = 2;
  visual->buildableObject = placed;
  world.Step(2);
  EXPECT_TRUE(visual->GetQuads().empty());
  EXPECT_FALSE(visual->GetIsShown());
}

}  // namespace
}  // namespace velkor
