#include <gmock/gmock.h>

#include "engine/ui/text.h"
#include "game/core/runtime/unit.h"
#include "game/hud/stage/unit_status_text.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

// A crew at sea sees on the strip how much their ship can still take, as it is hit.
TEST(ShipStrip, ShowsWhatIsLeftOfTheShipsHealth) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::Classic_Navy2Air_Easy});
  game.Run(1);
  const auto ship = TestGame::PlayerUnit();
  ASSERT_TRUE(ship);
  ASSERT_EQ(ship->GetUnitType(), UnitType::Navy);
  const float full = ship->currentHp;
  ASSERT_GT(full, 0);
  for (const auto& [share, shown] : {std::pair{1.0f, "HP 100%"}, {0.5f, "HP  50%"}, {0.04f, "HP   4%"}}) {
    ship->currentHp = full * share;
    game.Run(0.3f);
    EXPECT_THAT(UnitStatusText::Instance->dataText->GetText(), testing::HasSubstr(shown)) << share;
  }
}

}  // namespace
}  // namespace velkor
