#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel_xz.h"
#include "game/placement/modes/buildable_object_selector.h"
#include "game/placement/objects/buildable_object.h"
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

  /// A click on the middle of a cell of the compound's ground level.
  void Click(Int2 cell) {
    const Vec3 world_ = compound->GetCellWorldPosition(cell, 0) + Vec3{1, 0, 1};
    const Vec3 screen = Camera::Main()->WorldToScreenPoint(world_);
    Input::Queue(MouseMoveEvent{{screen.x, screen.y}, {}});
    world.Step(2);
    Input::Queue(MouseButtonEvent{MouseButton::Left, true});
    world.Step();
    Input::Queue(MouseButtonEvent{MouseButton::Left, false});
    world.Step(2);
  }

  Ref<BuildableGridObject> At(Int2 cell) {
    GridCellData data = compound->GetCellData(cell, 0);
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

}  // namespace
}  // namespace velkor
