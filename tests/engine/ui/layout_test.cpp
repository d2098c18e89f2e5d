/*
 * Spawns small canvases from JSON and compares the rectangles that anchors, rows, columns and
 * grids give their nodes with ones worked out by hand. Positions are in pixels from the bottom
 * left, with y upwards. Where a test hides a node, changes a text or resizes the screen, it steps
 * the world before measuring again.
 */
#include "engine/ui/layout.h"

#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace velkor {
namespace {

using UiLayout = UiTest;

TEST_F(UiLayout, AnchorsFollowTheScreen) {
  Show(R"("Corner": {"components": {"UiRect": {"anchor": "top-right", "size": [200, 100], "margin": 16}}},
          "Strip": {"components": {"UiRect": {"anchor": "stretch-bottom", "size": [0, 80], "margin": [40, 8]}},
                    "children": {"Group": {"children": {"Implied": {"components": {"UiImage": {}}}}}}})");
  // From the top right: 1920 - 200 - 16 = 1704 and 1080 - 100 - 16 = 964. Implied sits in a Group
  // without a UiRect, yet fills the whole strip.
  ExpectAt("Corner", {1704, 964, 200, 100});
  ExpectAt("Implied", {40, 8, 1840, 80});

  Screen::SetSize(960, 720);  // 4:3 keeps the width in units, at half a pixel each
  world.Step();
  ExpectAt("Corner", {852, 662, 100, 50});
  ExpectAt("Implied", {20, 4, 920, 40});
}

TEST_F(UiLayout, TransformOffsetsAndCopiesAgreeWithTheAnchors) {
  Show(R"("Box": {"components": {"UiRect": {"anchor": "bottom-left", "pos": [100, 100], "size": [100, 50]}}})");
  const auto box = Find("Box");
  box->Node().Move({30, 0, 0});
  EXPECT_EQ(box->AnchoredPosition(), (Vec2{130, 100}));

  box->SetOffsets(box->OffsetMin() - Vec2{10, 5}, box->OffsetMax() + Vec2{10, 5});
  // The box at 130, 100 grows by 10 on the left and right and by 5 above and below.
  ExpectAt("Box", {120, 95, 120, 60});

  Instantiate(box->Node(), canvas);
  ExpectAt("Box(Clone)", {120, 95, 120, 60});
}

TEST_F(UiLayout, RowSharesSpareWidthAndClosesGaps) {
  Show(R"("Row": {
    "components": {"UiRect": {"anchor": "bottom-left", "size": [1000, 100]}, "RowLayout": {"padding": 10, "spacing": 20}},
    "children": {"Fixed": {"components": {"UiRect": {"size": [140, 40]}}},
                 "One": {"components": {"LayoutElement": {"grow": 1}}},
                 "Three": {"components": {"LayoutElement": {"grow": 3}}}}})");
  // Padding, two gaps and Fixed leave 1000 - 20 - 40 - 140 = 800, shared 1 to 3 as 200 and 600.
  // Fixed keeps its height and is centred.
  ExpectAt("Fixed", {10, 30, 140, 40});
  ExpectAt("Three", {390, 10, 600, 80});

  Find("Fixed")->Node().SetActive(false);
  world.Step();
  // With one gap left, 960 is shared, and One gets 240.
  ExpectAt("One", {10, 10, 240, 80});
}

TEST_F(UiLayout, FittedColumnGrowsWithWrappedTextAndGrid) {
  Show(R"("Column": {
    "components": {"UiRect": {"anchor": "top-left", "size": [320, 0]}, "ColumnLayout": {"spacing": 0}, "SizeFitter": {}},
    "children": {"Text": {"components": {"Text": {"text": "Short", "size": 40}}},
                 "Grid": {"components": {"GridLayout": {"cellSize": [150, 30], "spacing": [10, 10]}},
                          "children": {"A": {}, "B": {}, "C": {}}}}})");
  // Two cells of 150 fit in 320, so the grid takes two rows, 70 high, and the text line the other
  // 50.
  ExpectAt("Column", {0, 960, 320, 120});

  Find<Text>("Text")->SetText("Long enough to need two lines");
  world.Step();
  ExpectAt("Column", {0, 910, 320, 170});
  ExpectAt("C", {0, 910, 150, 30});
}

TEST_F(UiLayout, GridClosesUpOverHiddenCellsAndFillsItsShortLastRow) {
  Show(R"("Grid": {
    "components": {"UiRect": {"anchor": "bottom-left", "size": [320, 100]},
                   "GridLayout": {"columns": 2, "stretch": true, "fillLastRow": true, "cellSize": [100, 40],
                                  "spacing": [20, 20]}},
    "children": {"A": {}, "B": {}, "C": {}}})");
  ExpectAt("A", {0, 60, 150, 40});
  ExpectAt("B", {170, 60, 150, 40});
  // C is alone in its row and takes all 320; A and B get (320 - 20) / 2.
  ExpectAt("C", {0, 0, 320, 40});

  Find("B")->Node().SetActive(false);
  world.Step();
  ExpectAt("C", {170, 60, 150, 40});
}

}  // namespace
}  // namespace velkor
