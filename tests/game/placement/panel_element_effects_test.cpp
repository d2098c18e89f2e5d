/*
 * Checks the sizes that two panel resizers compute from a panel's children, and the scale that a
 * hover effect gives a button over time. The resizer tests share one fixture and call the adjust
 * methods directly, without running a frame, while the hover test feeds pointer events to the
 * effect and lets the world's clock move the scale.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "engine/ui/layout.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_rect.h"
#include "game/placement/panels/panel_element_effects.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

/// A panel with four children of which the last is switched off.
class PanelResizerTest : public testing::Test {
 protected:
  PanelResizerTest() {
    panel = SceneObject::Create("Panel");
    rect = panel->AddComponent<UiRect>();
    rect->SetSizeDelta({50, 60});
    for (int i = 0; i < 4; ++i) {
      const auto child = SceneObject::Create("Item");
      child->AddComponent<UiRect>();
      child->SetParent(panel);
      children.push_back(child);
    }
    children.back()->SetActive(false);
  }

  // Declared first, so it exists before the constructor body creates any scene object and is
  // destroyed after the references below.
  TestWorld world;
  Ref<SceneObject> panel;
  Ref<UiRect> rect;
  std::vector<Ref<SceneObject>> children;
};

TEST_F(PanelResizerTest, ARowIsSizedToItsActiveChildrenAndAnEmptyOneKeepsItsSize) {
  const auto row = panel->AddComponent<RowLayout>();
  row->spacing = 10;
  row->padding = {5, 0, 5, 0};
  const auto resizer = panel->AddComponent<UIHorizontalLayoutGroupParentResizer>();
  resizer->parentPanel = rect;
  resizer->horizontalLayoutGroup = row;
  resizer->AdjustPanelWidth();
  // Three active children of 100 each, two gaps of 10 and 5 of padding on either side make 330;
  // the height of 60 is left alone.
  EXPECT_EQ(rect->SizeDelta(), (Vec2{330, 60}));

  // With no child active the result must stay 330, not shrink to the bare padding of 10.
  for (const auto& child : children) child->SetActive(false);
  resizer->AdjustPanelWidth();
  EXPECT_EQ(rect->SizeDelta(), (Vec2{330, 60}));
}

TEST_F(PanelResizerTest, AGridCountsItsColumnsFromTheRowsItMayFill) {
  children.back()->SetActive(true);
  const auto extra = SceneObject::Create("Item");
  extra->SetParent(panel);
  const auto grid = panel->AddComponent<GridLayout>();
  grid->cellSize = {100, 40};
  grid->spacing = {10, 4};
  const auto resizer = panel->AddComponent<UIGridLayoutGroupParentResizer>();
  resizer->parentPanel = rect;
  resizer->gridLayoutGroup = grid;
  resizer->maxRows = 2;
  resizer->AdjustPanelSize();
  // Three columns of 100 with two gaps of 10 give 320, and the height stays 60 in the default
  // mode.
  EXPECT_EQ(rect->SizeDelta(), (Vec2{320, 60}));  // five in two rows: three columns
  resizer->resizeMode = ResizeMode::Both;
  resizer->maxColumns = 3;
  resizer->AdjustPanelSize();
  // Five children in three columns need two rows, so the height becomes 2 * 40 + 4 = 84.
  EXPECT_EQ(rect->SizeDelta(), (Vec2{320, 84}));
}

TEST(PanelHoverEffect, ItGrowsInItsTimeAndShrinksBackFromWhereverItWas) {
  TestWorld world;
  const auto button = SceneObject::Create("Button");
  button->AddComponent<UiRect>();
  const auto popUp = button->AddComponent<UIElementsPopUpEffect>();
  PointerHandler& handler = *popUp;
  handler.OnPointerEnter({});
  world.Run(0.12f);
  EXPECT_EQ(button->LocalScale(), (Vec3{1.2f, 1.2f, 1.2f}));

  handler.OnPointerExit({});
  world.Run(0.05f);
  const float halfway = button->LocalScale().x;
  EXPECT_GT(halfway, 1.0f);
  // Entering and leaving with no frame between them must leave the shrink in charge, starting from
  // the partly reduced scale.
  handler.OnPointerEnter({});
  handler.OnPointerExit({});
  world.Run(0.12f);
  EXPECT_EQ(button->LocalScale(), (Vec3{1, 1, 1}));
}

}  // namespace
}  // namespace velkor
