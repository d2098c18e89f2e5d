#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/stage/stage.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"
#include "tests/game/support/mouse_hand.h"

namespace velkor {
namespace {

// The AI flies the orbit; the player only turns the view onto a target and fires the first cannon.
TEST(Gunship, IsWonFromTheGunsWithTheMouse) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::AC130_Operation});
  const auto player = TestGame::PlayerUnit();
  MouseHand hand(game);
  hand.Calibrate();
  ASSERT_TRUE(hand.Calibrated());
  const auto fight = [&] {
    Ref<IUnit> nearest;
    for (const auto unit : Stage::Instance->AllUnitsExceptPlayer()) {
      if (unit && unit->IsAlive() && unit->team != player->team &&
          (!nearest || Distance(unit->Position(), hand.Eye()) < Distance(nearest->Position(), hand.Eye())))
        nearest = unit;
    }
    if (!nearest) {
      hand.Hold(false);
      return Stage::Instance->isGameOver;
    }
    const Vec2 error = hand.TurnTowards((nearest->AimPoint() - hand.Eye()).Normalized(), 0.3f);
    hand.Hold(std::abs(error.x) < 1 && std::abs(error.y) < 1);
    return Stage::Instance->isGameOver;
  };
  ASSERT_TRUE(game.RunUntil(fight, 400));
  EXPECT_TRUE(Stage::Instance->PlayerWon());
  EXPECT_GE(player->killCount, 4) << "each of the column's vehicles, from the guns";
}

// Banked in its orbit, the gunship has the column in the middle of the view that opens at the guns: the gunner need not
// search the fields for it.
TEST(Gunship, OpensItsViewOnTheColumnItCircles) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::AC130_Operation});
  game.Run(50);
  for (int look = 0; look < 4; ++look, game.Run(15)) {
    const auto camera = Camera::Main();
    const auto column = TestGame::NearestEnemy();
    ASSERT_TRUE(column);
    EXPECT_LT(Angle(column->Position() - camera->Position(), camera->Forward()), camera->fieldOfView / 4)
        << "at " << Stage::Instance->StageDuration() << " s";
  }
}

// A gunner who never fires loses once the column's head start is spent, and the HUD counts it down meanwhile.
TEST(Gunship, IsLostWhenTheColumnOutlastsTheClock) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::AC130_Operation});
  const auto countdown = [] {
    constexpr std::string_view LEAD = "The column reaches safety in ";
    for (const auto text : FindComponents<Text>()) {
      const std::string& line = text->GetText();
      if (const auto at = line.find(LEAD); at != std::string::npos) return std::stoi(line.substr(at + LEAD.size()));
    }
    return -1;
  };
  const auto enemies = [] {
    return std::ranges::count_if(Stage::Instance->AllUnitsExceptPlayer(), [](const auto unit) {
      return unit && unit->IsAlive() && unit->team != TestGame::PlayerUnit()->team;
    });
  };
  game.Run(10);
  const int first = countdown(), vehicles = static_cast<int>(enemies());
  ASSERT_GE(vehicles, 4);
  EXPECT_NEAR(first, 60 + 40 * vehicles - 10, 2) << "a minute, and forty seconds a vehicle";
  game.Run(20);
  EXPECT_NEAR(countdown(), first - 20, 1);

  ASSERT_TRUE(game.RunUntil([] { return Stage::Instance->isGameOver; }, first + 5.0f));
  EXPECT_FALSE(Stage::Instance->PlayerWon());
  EXPECT_EQ(enemies(), vehicles) << "the column got away whole";
  EXPECT_TRUE(TestGame::PlayerUnit()->IsAlive()) << "lost to the clock, not to the flak";
}

}  // namespace
}  // namespace velkor
