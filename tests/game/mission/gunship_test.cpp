#include <functional>

#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/ai/ac130.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/stage/stage.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"
#include "tests/game/support/mouse_hand.h"

namespace velkor {
namespace {

/// The AI flies the orbit; the player only turns the view onto the nearest target and fires the first cannon when the
/// sight is on it. `held` is called each frame that the trigger is held, with the target. True if the match is over.
bool FightFromTheGuns(TestGame& game, const std::function<void(const IUnit&)>& held = {}) {
  const auto player = TestGame::PlayerUnit();
  MouseHand hand(game);
  hand.Calibrate();
  EXPECT_TRUE(hand.Calibrated());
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
    const bool on = std::abs(error.x) < 1 && std::abs(error.y) < 1;
    hand.Hold(on);
    if (on && held) held(*nearest);
    return Stage::Instance->isGameOver;
  };
  return game.RunUntil(fight, 400);
}

TEST(Gunship, IsWonFromTheGunsWithTheMouse) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::AC130_Operation});
  ASSERT_TRUE(FightFromTheGuns(game));
  EXPECT_TRUE(Stage::Instance->PlayerWon());
  const auto gunship = TestGame::PlayerUnit();
  EXPECT_GE(gunship->killCount, 4) << "each of the column's vehicles, from the guns";
  EXPECT_GT(gunship->hitCount, 0);
  EXPECT_GE(gunship->shootCount, gunship->hitCount) << "the rounds fired are counted, as the hit rate needs";
}

// At a few frames a second the gunship flies tens of metres between two pictures: the gun still goes where the sight
// is drawn, and the match is won as at sixty.
TEST(Gunship, LaysItsGunOnTheSightAsDrawnAtFiveFramesASecond) {
  TestGame game;
  game.SetFrameRate(5);
  game.StartMatch({.mode = GamePlayMode::AC130_Operation});
  float across = 0;
  int frames = 0;
  const auto measure = [&](const IUnit& target) {
    const Turret& gun = *AC130::GetActivePlayerAC130()->currentTurret;
    const auto sight = Camera::Main();
    const Vec3 drawn = sight->Position() + sight->Forward() * Distance(sight->Position(), target.AimPoint());
    const Vec3 muzzle = gun.Muzzle().Position(), line = gun.Muzzle().Forward();
    across += Dot(drawn - muzzle - line * Dot(drawn - muzzle, line), sight->Node().Right());
    ++frames;
  };
  EXPECT_TRUE(FightFromTheGuns(game, measure));
  ASSERT_GT(frames, 100);
  EXPECT_LT(std::abs(across / frames), 3) << "metres between the gun's line and the sight, across, at the target";
  EXPECT_TRUE(Stage::Instance->PlayerWon());
}

// The cannons sit metres beside the sight and look down on the land at a slant: laid on a point far along the sight,
// under the ground, they would strike the slope well off the mark. They are laid where the sight meets the ground.
TEST(Gunship, LaysItsGunsWhereTheSightMeetsTheGround) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::AC130_Operation});
  game.Run(50);
  const auto seat = TestGame::PlayerUnit()->seatSystem->GetPlayerSeat();
  ASSERT_TRUE(seat && seat->argumentedWeaponSystem);
  for (int look = 0; look < 3; ++look, game.Run(10)) {
    const auto sight = Camera::Main();
    const Vec3 aimed = seat->argumentedWeaponSystem->aimingAt, eye = sight->Position();
    EXPECT_NEAR(aimed.y, TerrainSurface::HeightAt(aimed.x, aimed.z), 1) << "on the ground";
    EXPECT_LT(Angle(aimed - eye, sight->Forward()), 0.1f) << "along the sight";
  }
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

// A gunner who never fires loses once the column's head start is spent, and the HUD counts it down meanwhile. The
// column drives off in file at a steady pace all the while, and the orbit keeps it under the guns.
TEST(Gunship, IsLostWhenTheColumnDrivesOffBeforeTheClockRunsOut) {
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
  std::vector<Ref<IUnit>> column;
  for (const auto unit : Stage::Instance->AllUnitsExceptPlayer()) {
    if (unit && unit->IsAlive() && unit->team != TestGame::PlayerUnit()->team) column.push_back(unit);
  }
  const auto start = [&] {
    std::vector<Vec3> positions;
    for (const auto unit : column) positions.push_back(unit->Position());
    return positions;
  }();
  game.Run(10);
  const int first = countdown(), vehicles = static_cast<int>(column.size());
  ASSERT_GE(vehicles, 4);
  EXPECT_NEAR(first, 60 + 40 * vehicles - 10, 2) << "a minute, and forty seconds a vehicle";
  game.Run(20);
  EXPECT_NEAR(countdown(), first - 20, 1);
  game.Run(30);  // the gunship comes onto its orbit

  float fastest = 0, widest = 0;
  const auto watch = [&] {
    for (const auto unit : column) fastest = Max(fastest, unit->Velocity().Length());
    widest = Max(widest, Distance(TestGame::PlayerUnit()->Position().XZ(), column.front()->Position().XZ()));
    return Stage::Instance->isGameOver;
  };
  ASSERT_TRUE(game.RunUntil(watch, first + 5.0f));
  EXPECT_FALSE(Stage::Instance->PlayerWon());
  EXPECT_TRUE(TestGame::PlayerUnit()->IsAlive()) << "lost to the clock, not to the flak";
  for (int rank = 0; rank < vehicles; ++rank) {
    SCOPED_TRACE(rank);
    EXPECT_TRUE(column[rank]->IsAlive()) << "the column got away whole";
    EXPECT_GT(Distance(column[rank]->Position(), start[rank]), 400) << "it drove off";
    if (rank) EXPECT_NEAR(Distance(column[rank]->Position(), column[rank - 1]->Position()), 25, 10) << "in file";
  }
  EXPECT_LT(fastest, 9) << "metres a second: at a pace for the guns";
  EXPECT_LT(widest, 2300) << "metres from the head of the column to the orbit, once on it";
}

}  // namespace
}  // namespace velkor
