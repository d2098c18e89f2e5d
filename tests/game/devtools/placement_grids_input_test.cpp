#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel_xz.h"
#include "game/placement/modes/buildable_object_selector.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/vertical/tessarel_xy.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

/// The placement scene as a player drives it: keys choose the mode and the object, clicks act on the compound.
class PlacementGridsInput : public testing::Test {
 protected:
  PlacementGridsInput() {
    Scenes::Load("scenes/dev/placement-grids");
    world.Step(3);
    for (const Ref<TessarelXZ>& grid : FindComponents<TessarelXZ>()) {
      if (grid->gridUniqueID == "compound") compound = grid;
    }
  }

  void Key(velkor::Key key) {
    Input::Queue(KeyEvent{key, true});
    world.Step();
    Input::Queue(KeyEvent{key, false});
    world.Step();
  }

  /// A click on the middle of a cell of a grid's ground level, the compound's unless another is named.
  void Click(Int2 cell, const Ref<TessarelXZ>& on = {}) {
    const Ref<TessarelXZ> grid = on ? on : compound;
    const float half = grid->GetCellSize() / 2;
    const Vec3 world_ = grid->GetCellWorldPosition(cell, 0) + Vec3{half, 0, half};
    const Vec3 screen = Camera::Main()->WorldToScreenPoint(world_);
    Input::Queue(MouseMoveEvent{{screen.x, screen.y}, {}});
    world.Step(2);
    Input::Queue(MouseButtonEvent{MouseButton::Left, true});
    world.Step();
    Input::Queue(MouseButtonEvent{MouseButton::Left, false});
    world.Step(2);
  }

  void MouseTo(Vec2 screen) {
    Input::Queue(MouseMoveEvent{screen, {}});
    world.Step(2);
  }

  /// A press at one screen point, a drag through the others and a release at the last.
  void Drag(std::initializer_list<Vec2> path) {
    MouseTo(*path.begin());
    Input::Queue(MouseButtonEvent{MouseButton::Left, true});
    world.Step();
    for (auto point = path.begin() + 1; point != path.end(); ++point) MouseTo(*point);
    Input::Queue(MouseButtonEvent{MouseButton::Left, false});
    world.Step(2);
  }

  template <class Kind>
  int CountOn(const Ref<Tessarel>& grid) {
    int count = 0;
    for (const auto& object : FindComponents<Kind>()) count += object->GetOccupiedGridSystem() == grid ? 1 : 0;
    return count;
  }

  Ref<BuildableGridObject> At(Int2 cell, const Ref<TessarelXZ>& on = {}) {
    GridCellData data = (on ? on : compound)->GetCellData(cell, 0);
    for (const auto& [category, object] : data.GetBuildableGridObjectData()) {
      if (object) return object;
    }
    return {};
  }

  TestWorld world;
  Ref<TessarelXZ> compound;
};

TEST_F(PlacementGridsInput, KeysAndClicksPlaceSelectAndDestroyACrate) {
  ASSERT_TRUE(compound);
  Key(Key::Digit2);
  Key(Key::Comma);
  Click({10, 4});
  const auto crate = At({10, 4});
  ASSERT_TRUE(crate);
  world.Run(1);  // it grows into place, and only then fills its cell for the pointer

  Key(Key::Digit4);
  Click({10, 4});
  Ref<BuildableObjectSelector> selector;
  ASSERT_TRUE(GridManager::Instance->TryGetBuildableObjectSelector(selector));
  EXPECT_EQ(selector->GetSelectedBuildableObjectsList(), std::vector<Ref<BuildableObject>>{crate});

  Key(Key::Delete);
  world.Step();
  EXPECT_FALSE(At({10, 4}));
  EXPECT_TRUE(selector->GetSelectedBuildableObjectsList().empty());
}

// Each ground grid answers for its own cells: the compound's reach for the pointer stops short of the yard.
TEST_F(PlacementGridsInput, AClickOnTheYardPlacesACrateOnTheYard) {
  Ref<TessarelXZ> yard;
  for (const Ref<TessarelXZ>& grid : FindComponents<TessarelXZ>()) {
    if (grid->gridUniqueID == "yard") yard = grid;
  }
  ASSERT_TRUE(yard);
  Key(Key::Digit2);
  Key(Key::Comma);
  Click({3, 3}, yard);
  EXPECT_TRUE(At({3, 3}, yard));
  EXPECT_EQ(GridManager::Instance->GetActiveTessarel(), Ref<Tessarel>(yard));
  Click({10, 4});
  EXPECT_TRUE(At({10, 4}));
}

// The yard offers the compound's fence too: one press of O steps the shape that they share once, from its wire to its
// wire box, and a drag then fences the box's outline with a post at every point.
TEST_F(PlacementGridsInput, OStepsTheFenceSharedWithTheYardToItsWireBoxWhichADragLaysRoundItsCells) {
  Key(Key::Digit2);
  Key(Key::Period);  // the fence
  const auto fence = compound->GetActiveBuildableObjectSO().As<BuildableEdgeObjectSO>();
  ASSERT_TRUE(fence);
  ASSERT_EQ(fence->placementType, EdgeObjectPlacementType::FourDirectionWirePlacement);
  Key(Key::O);
  EXPECT_EQ(fence->placementType, EdgeObjectPlacementType::WireBoxPlacement);

  const auto screenOf = [&](Vec2 metres) {
    const Vec3 screen =
        Camera::Main()->WorldToScreenPoint(compound->GetCellWorldPosition(Int2{0, 0}, 0) + Vec3{metres.x, 0, metres.y});
    return Vec2{screen.x, screen.y};
  };
  // From next to the south-west corner of (2, 2) to the middle of (4, 5), with the cells 2 m wide; the compound has
  // a fence of its own already.
  const int fences = CountOn<BuildableEdgeObject>(compound);
  const int posts = CountOn<BuildableCornerObject>(compound);
  Drag({screenOf({4.3f, 4.3f}), screenOf({7, 8}), screenOf({9, 11})});
  EXPECT_EQ(CountOn<BuildableEdgeObject>(compound) - fences, 10);
  EXPECT_EQ(CountOn<BuildableCornerObject>(compound) - posts, 10);
  fence->placementType = EdgeObjectPlacementType::FourDirectionWirePlacement;  // the definition outlives the scene
}

// V turns the camera to the hangar's face, where a drag lays a wire box of gas pipe with a junction box on each of its
// corner points, each piece on the wall's own cells.
TEST_F(PlacementGridsInput, OnTheHangarsFaceADragLaysAWireBoxOfPipeWithItsJunctionBoxes) {
  Ref<TessarelXY> face;
  for (const Ref<TessarelXY>& grid : FindComponents<TessarelXY>()) face = grid;
  ASSERT_TRUE(face);
  const Vec3 overview = Camera::Main()->Node().Position();
  Key(Key::V);
  EXPECT_EQ(Camera::Main()->Node().Position(), (Vec3{6, 7, 0}));  // in front of the hangar, looking at it

  Key(Key::Digit2);
  Key(Key::Period);  // the pipe
  Key(Key::O);       // from its four-direction wire back to the wire box
  const auto screenOf = [&](Vec2 cells) {
    const Vec3 at = face->GetCellWorldPosition(Int2{0, 0}, 0) + Vec3{2 * cells.x, 2 * cells.y, 0};
    const Vec3 screen = Camera::Main()->WorldToScreenPoint(at);
    return Vec2{screen.x, screen.y};
  };
  Drag({screenOf({1.2f, 1.2f}), screenOf({2.5f, 2}), screenOf({4.5f, 2.5f})});
  EXPECT_EQ(CountOn<BuildableEdgeObject>(face), 8);  // three cells across and one up
  EXPECT_EQ(CountOn<BuildableCornerObject>(face), 8);
  GridCellData data = face->GetCellData(Int2{1, 1}, 0);
  EXPECT_EQ(data.GetBuildableEdgeObjectSouthData().size(), 1u);
  EXPECT_EQ(data.GetBuildableEdgeObjectWestData().size(), 1u);

  Key(Key::V);
  EXPECT_EQ(Camera::Main()->Node().Position(), overview);
}

}  // namespace
}  // namespace velkor
