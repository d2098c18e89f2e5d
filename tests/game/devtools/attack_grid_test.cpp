/*
 * Checks how an attack trial between one aircraft and one ground vehicle is scored and shown. The
 * fixture builds the pair with a row of labels, then switches the pilot off. A test sets the
 * pilot's state or kills a unit, calls Sample by hand and reads the labels, so one call stands for
 * one look at the fight.
 */
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/ai/flight/flight_ai_fighter.h"
#include "game/devtools/flight/attack_grid.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

class AttackGridCell : public testing::Test {
 protected:
  void SetUp() override {
    game.OpenArena();
    NewCell();
  }

  // Can be called again in the same arena: it replaces cell and pilot, which gives each case of
  // the second test living units. The pilot is fetched after the step, so the aircraft has had a
  // frame to start.
  void NewCell() {
    const auto row = SceneObject::Create("Row")->AddComponent<TestUIItem>();
    for (auto* label : {&row->title, &row->aircraftState, &row->attackResult, &row->result}) {
      *label = SceneObject::Create("Label", &row->Node())->AddComponent<Text>();
    }
    cell = SceneObject::Create("Cell")->AddComponent<TestUnit>();
    cell->Aircraft = game.SpawnUnit("su-25", {0, 800, -3000}, Team::Blue, SeatUser::AI);
    cell->GroundVehicle = game.SpawnUnit("hemtt", {0, 1, 0});
    cell->ui = row;
    game.Step(1);
    pilot = cell->Aircraft->GetComponent<FlightAIFighter>();
    pilot->SetEnabled(false);  // the test sets its state
  }

  std::string Shown(Ref<Text> TestUIItem::* label) const { return (cell->ui.Get()->*label)->GetText(); }
  Color ShownColor(Ref<Text> TestUIItem::* label) const { return (cell->ui.Get()->*label)->color; }

  void Fly(FighterState state) {
    pilot->state = state;
    cell->Sample();
  }

  TestGame game;
  Ref<TestUnit> cell;
  Ref<FlightAIFighter> pilot;
};

// One run for each time the pilot enters an attack state, however long it stays; only a missed run turns the count red.
TEST_F(AttackGridCell, CountsEachAttackRunOnceAndItsSuccesses) {
  EXPECT_EQ(cell->Aircraft->maxHp, 1000000);
  Fly(FighterState::Reposition);
  EXPECT_EQ(Shown(&TestUIItem::attackResult), "attack:0/0");
  EXPECT_GT(ShownColor(&TestUIItem::attackResult).g, ShownColor(&TestUIItem::attackResult).r);
  EXPECT_EQ(Shown(&TestUIItem::result), "-");

  // Attatk twice in a row is one run, while Bombing, ShootingRocket and ShootingMissile follow
  // each other directly and still count as three more: 1 + 3 = 4. The successful run below is the
  // fifth, hence 1/5.
  for (const FighterState state :
       {FighterState::Attatk, FighterState::Attatk, FighterState::Reposition, FighterState::Bombing,
        FighterState::ShootingRocket, FighterState::ShootingMissile, FighterState::Waypoint}) {
    Fly(state);
  }
  EXPECT_EQ(cell->attackTryCount, 4);
  pilot->test.attackSuccessFlag = true;
  Fly(FighterState::Attatk);
  Fly(FighterState::Attatk);
  EXPECT_EQ(Shown(&TestUIItem::attackResult), "attack:1/5");
  EXPECT_GT(ShownColor(&TestUIItem::attackResult).r, ShownColor(&TestUIItem::attackResult).g);
  EXPECT_EQ(Shown(&TestUIItem::aircraftState), "state:Attatk");
}

TEST_F(AttackGridCell, FailsOnlyWhenTheAircraftDiesWhileItsTargetLives) {
  struct Case {
    bool targetFirst;
    std::string afterFirst, afterBoth;
    bool passed;
  };
  for (const Case& test : {Case{true, "A win", "Draw", true}, Case{false, "Fail", "Draw", false}}) {
    SCOPED_TRACE(test.afterFirst);
    NewCell();
    const auto first = test.targetFirst ? cell->GroundVehicle : cell->Aircraft;
    const auto second = test.targetFirst ? cell->Aircraft : cell->GroundVehicle;
    first->Dead({});
    // Sampling between the two deaths matters: the first one seen settles testSuccess, while the
    // label still moves on to Draw after the second.
    cell->Sample();
    EXPECT_EQ(Shown(&TestUIItem::result), test.afterFirst);
    second->Dead({});
    cell->Sample();
    EXPECT_EQ(Shown(&TestUIItem::result), test.afterBoth);
    EXPECT_EQ(cell->testSuccess, test.passed);
    EXPECT_TRUE(cell->testDone);
  }
}

}  // namespace
}  // namespace velkor
