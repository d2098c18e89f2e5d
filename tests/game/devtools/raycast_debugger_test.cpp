/*
 * Builds a small canvas from JSON and checks which elements the debugger reports at three points:
 * the middle of the screen, the caption and a far corner.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "engine/ui/ui_rect.h"
#include "game/devtools/tools/debug_overlays.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

// A panel with a button on it, and a caption that lets pointers through.
constexpr char PANEL[] = R"({"components": {"Canvas": {}}, "children": {
  "Panel": {"components": {"UiRect": {"size": [400, 300]}, "UiImage": {}}, "children": {
    "Button": {"components": {"UiRect": {"size": [100, 50]}, "UiImage": {}}},
    "Caption": {"components": {"UiRect": {"anchor": "top", "size": [400, 40]}, "Text": {"text": "Caption"}}}}}}})";

TEST(RaycastDebugger, ListsWhatLiesUnderTheClickFrontMostFirst) {
  TestWorld world;
  const auto canvas = world.SpawnJson(PANEL);
  const auto debugger = world.Add<RaycastDebugger>();
  // Gives the canvas a frame before its rectangles are asked for.
  world.Step();
  const Vec2 centre = Ui::ScreenSize() / 2;

  // Button and panel share the same middle, so both are hit and their order shows which lies in
  // front.
  EXPECT_EQ(debugger->Report(centre), "Raycast results:\n- Button\n- Panel\n");
  const auto caption = canvas->FindChild("Panel/Caption");
  ASSERT_TRUE(caption);
  EXPECT_EQ(debugger->Report(UiRect::Of(*caption).ScreenRect().Center()), "Raycast results:\n- Panel\n")
      << "the caption stops no pointer";
  // The corner lies outside the 400 by 300 panel in the middle, so this also shows that the
  // earlier hits are cleared.
  EXPECT_EQ(debugger->Report({2, 2}), "No Raycast results. No interactive UI elements detected.");
  EXPECT_TRUE(debugger->results.empty()) << "each click starts from an empty list";
}

}  // namespace
}  // namespace velkor
