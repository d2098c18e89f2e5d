/*
 * Checks how areas change a numeric value stored in grid cells, first as plain arithmetic on the
 * manager's static functions and then in a running scene. In the scene a modifier on an area
 * changes the heat of the cells below it, and the manager announces each batch of changed values.
 * The fixture records those batches, while Heat reads the grid itself, so a test can compare what
 * was stored with what was announced.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tests/game/placement/area_scene.h"

namespace velkor {
namespace {

using Manager = GridAreaModifierManager;

TEST(GridAreaModifierArithmetic, FallOffFadesFromTheTruncatedMeanCellToTheFarthest) {
  // The mean x is 10 / 5 = 2 and the farthest cell is 2 away, so a cell at distance 1 gets 10 * (1
  // - 1 / 2) = 5.
  const std::vector<Int2> five{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
  EXPECT_EQ(Manager::CalculateCellValues(10, 0, true, five), (std::vector<float>{0, 5, 10, 5, 0}));
  // The centre of x 0 to 3 is 6 / 4, the fraction dropped.
  const std::vector<Int2> four{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  EXPECT_EQ(Manager::CalculateCenter(four), (Int2{1, 0}));
  // With the centre at x = 1 the farthest cell is x = 3, at distance 2. The result is lopsided: x
  // = 0 gets 5, but x = 3 gets 0.
  EXPECT_EQ(Manager::CalculateCellValues(10, 0, true, four), (std::vector<float>{5, 10, 5, 0}));
  // Every entry at the middle gets the full amount, not 0 / 0.
  const std::vector<Int2> one{{3, 3}, {3, 3}};
  EXPECT_EQ(Manager::CalculateCellValues(10, 2, true, one), (std::vector<float>{10, 10}));
  // Without fall-off the amount goes to each cell unchanged. The parentheses make a vector of five
  // fours, where braces would make one holding 5 and 4.
  EXPECT_EQ(Manager::CalculateCellValues(4, 0, false, five), (std::vector<float>(5, 4)));
  // An empty list must give the default cell and not divide by a count of zero.
  EXPECT_EQ(Manager::CalculateCenter({}), (Int2{}));
}

TEST(GridAreaModifierArithmetic, ChangesAreHeldToTheRangeAndAMultiplicationByZeroCannotBeTakenBack) {
  using enum ValueChangeType;
  struct Case {
    ValueChangeType type;
    float value, amount, maximum, changed;
  };
  // 9 + 2 = 11 is held to 10, and a fixed 5 is held to 3 when the maximum is 3. A zero stays zero
  // however often it is multiplied.
  for (const Case c : {Case{Fixed, 7, 5, 10, 5}, Case{Fixed, 7, 5, 3, 3}, Case{Addition, 9, 2, 10, 10},
                       Case{Multiplication, 0, 2, 10, 0}, Case{Multiplication, 3, 2, 10, 6}}) {
    EXPECT_EQ(Manager::ChangedValue(c.type, c.value, c.amount, c.amount, 0, c.maximum), c.changed)
        << static_cast<int>(c.type) << " " << c.value;
  }
  // Taking back a doubling divides: 6 / 2 = 3.
  EXPECT_EQ(Manager::RestoredValue(Multiplication, 6, 2, 2, 0, 10), 3);
  EXPECT_EQ(Manager::RestoredValue(Fixed, 5, 5, 5, 0, 10), 0);  // subtracted, not restored
  // Undoing a factor of 0 would divide by zero, so there is no value to return.
  EXPECT_EQ(Manager::RestoredValue(Multiplication, 6, 0, 0, 0, 10), std::nullopt);
}

/// A heat of range [0, 10] changed on the cells of one area, with every batch the manager announces.
class GridAreaModifierTest : public AreaScene {
 protected:
  GridAreaModifierTest() {
    heat->minimumValue = 0;
    heat->maximumValue = 10;
    announced = Manager::OnGridAreaModifierManagerUpdated().Connect(
        [this](Ref<GridModifierSO>, const std::map<Int2, float>& values, Ref<Tessarel> on, const GridLevel* level,
               bool) {
          // The three vectors grow together, so the same index in each belongs to one
          // announcement.
          batches.push_back(values);
          tessarels.push_back(on);
          levels.push_back(level);
        });
  }

  // Area and modifier share a node, and size counts samples along both sides. Nothing is applied
  // until the world steps, so callers can still change settings on the result.
  Ref<GridAreaModifier> AddModifier(Vec3 at, ValueChangeType type, float amount, int size = 1) {
    const auto area = AddArea(at, size, size);
    const auto modifier = area->Node().AddComponent<GridAreaModifier>();
    modifier->gridAreaList = {area};
    modifier->gridModifierSO = heat;
    modifier->valueChangeType = type;
    modifier->modifierValueChangeAmount = amount;
    return modifier;
  }

  float Heat(Int2 cell, int level = 0) { return grid->GetCellData(cell, level).GetCustomModifierValue(heat); }

  Ref<GridModifierSO> heat = Assets::Create<GridModifierSO>("Heat");
  std::vector<std::map<Int2, float>> batches;
  std::vector<Ref<Tessarel>> tessarels;
  std::vector<const GridLevel*> levels;
  // Declared last and so destroyed first, before the vectors its callback writes to.
  Connection announced;
};

TEST_F(GridAreaModifierTest, AnAdditionOfTwoAddsOnceAtStartThenEveryIntervalUpToTheMaximum) {
  const auto modifier = AddModifier(Centre({3, 3}), ValueChangeType::Addition, 2);
  modifier->updateConstantly = true;
  world.Step(2);
  EXPECT_EQ(Heat({3, 3}), 2);
  // Two steps have passed but only one change was made, because the interval had not yet run out.
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0], (std::map<Int2, float>{{{3, 3}, 2}}));

  // Ticks of 0.1 s: the interval of 0.2 s passes on every second one.
  std::vector<float> heard;
  for (int tenth = 1; tenth <= 12; ++tenth) {
    world.Run(0.1f);
    heard.push_back(Heat({3, 3}));
  }
  // The changes fall on ticks 2, 4, 6 and 8 and reach 10 on the eighth. Those due on ticks 10 and
  // 12 are held at the maximum.
  EXPECT_EQ(heard, (std::vector<float>{2, 4, 4, 6, 6, 8, 8, 10, 10, 10, 10, 10}));
}

TEST_F(GridAreaModifierTest, ItWritesOnTheAreasOwnLevelAndNamesThatLevelAndGrid) {
  AddModifier(Centre({3, 3}, 2), ValueChangeType::Fixed, 5);
  world.Step(2);
  // The active level is 0 while the area is on 2, so writing to the active level would be caught
  // below.
  ASSERT_EQ(grid->GetActiveVerticalGridIndex(), 0);
  EXPECT_EQ(Heat({3, 3}, 2), 5);
  EXPECT_EQ(Heat({3, 3}, 0), 0);
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0], grid->GetGridXZ(2));
  EXPECT_EQ(tessarels[0], Ref<Tessarel>(grid));
}

TEST_F(GridAreaModifierTest, ACellThatSeveralSamplesFallIntoChangesOnce) {
  const auto modifier = AddModifier(Centre({3, 3}) + Vec3{0.5f, 0, 0.5f}, ValueChangeType::Addition, 2, 4);
  // Sixteen samples at half a cell's spacing fall four to a cell. Adding once per sample would
  // give 8 where 2 is expected.
  modifier->gridAreaList.front()->cellSize = CELL / 2;
  world.Step(2);
  for (const Int2 cell : {Int2{3, 3}, Int2{4, 3}, Int2{3, 4}, Int2{4, 4}}) EXPECT_EQ(Heat(cell), 2);
  EXPECT_EQ(batches.at(0).size(), 4u);
}

TEST_F(GridAreaModifierTest, OnceDisabledItStopsApplyingAndTakesItsChangeBackIfSetTo) {
  const auto keeps = AddModifier(Centre({2, 2}), ValueChangeType::Addition, 2);
  const auto resets = AddModifier(Centre({6, 6}), ValueChangeType::Addition, 3);
  keeps->updateConstantly = resets->updateConstantly = true;
  // Despite its name, this setting also takes effect when the component is merely disabled.
  resets->resetValuesOnDestroy = true;
  world.Step(2);
  keeps->SetEnabled(false);
  resets->SetEnabled(false);
  // One second spans several intervals of 0.2 s, so a modifier that kept running would show up in
  // the values.
  world.Run(1);
  EXPECT_EQ(Heat({2, 2}), 2);
  EXPECT_EQ(Heat({6, 6}), 0);
  EXPECT_FALSE(modifiers->IsRegistered(keeps));

  // Enabled again, it changes its area once more at once.
  keeps->updateConstantly = false;
  keeps->SetEnabled(true);
  world.Step();
  EXPECT_EQ(Heat({2, 2}), 4);
}

}  // namespace
}  // namespace velkor
