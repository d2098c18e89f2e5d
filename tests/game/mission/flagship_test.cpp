// What it takes to sink the flagship: how many of the pilot's ship-killing missiles, as he gains matches.

#include <cmath>

#include <gmock/gmock.h>

#include "engine/ui/text.h"
#include "game/ai/ground/ai_ground_unit.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/stage/stage.h"
#include "game/mission/api/mission_api.h"
#include "game/mission/mission_world.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/explosive.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

/// Hit points that one of the pilot's missiles against ships takes from a hull without armour: its strike, then its
/// blast.
float ShipMissileStrike(const IUnit& jet) {
  for (const auto system : jet.seatSystem->GetFirstDriverSeat()->argumentedWeaponSystem->weaponSystems) {
    const auto holder = Ref(system).As<GuidedMissileHolder>();
    const Ref<MissileORVA> missile = holder ? holder->missileLauncher->currentMissile : nullptr;
    if (missile && missile->targetClass == MissileTargetClass::SurfaceOnly) {
      return missile->damage + static_cast<float>(missile->explosive->damage);
    }
  }
  return 0;
}

/// The missiles, all striking home, that sink the flagship of a pilot with that many matches played.
int MissilesToSink(TestGame& game, int playCount) {
  Velkor::SetPlayCount(playCount);
  game.StartMatch({.mode = GamePlayMode::Classic_Air2Navy_1vs1});
  game.Run(1);
  const float strike = ShipMissileStrike(*TestGame::PlayerUnit());
  const auto flagship = TestGame::NearestEnemy();
  EXPECT_GT(strike, 0) << "the pilot has no missile against ships";
  EXPECT_TRUE(flagship && flagship->isBoss);
  return strike > 0 && flagship ? static_cast<int>(std::ceil(flagship->maxHp / strike)) : 0;
}

// One pass brings two missiles, and the ship's close-in gun shoots down about half of what comes at it: even a new
// pilot's flagship outlasts the first pass, and it takes more as he gains matches.
TEST(Flagship, OutlastsOnePassOfMissilesAndTakesMoreAsThePilotGains) {
  TestGame game;
  game.Boot();
  constexpr int ONE_PASS = 2;
  int last = 0;
  for (const int played : {0, 2, 6, 12, 40}) {
    SCOPED_TRACE(played);
    const int missiles = MissilesToSink(game, played);
    EXPECT_GT(missiles, ONE_PASS);
    EXPECT_GE(missiles, last);
    last = missiles;
    Velkor::Instance->ToMain();
    game.RunUntil([] { return !Velkor::Instance->IsInTransition(); }, 10);
  }
  EXPECT_GT(last, MissilesToSink(game, 0)) << "no tougher later";
}

/// What the mission script has written on the screen.
std::vector<std::string> ScriptLines() {
  std::vector<std::string> lines;
  const Ref<MissionWorld> world = MissionApi::CurrentWorld();
  if (!world) return lines;
  for (const auto label : world->Node().GetComponentsInChildren<Text>()) lines.push_back(label->GetText());
  return lines;
}

// He comes in from beyond its guns and is within them a few seconds later: the opening call says where they reach,
// which is where its gunner opens fire.
TEST(Flagship, OpeningCallGivesTheReachOfItsGuns) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::Classic_Air2Navy_1vs1});
  game.Run(1);
  const auto flagship = TestGame::NearestEnemy();
  ASSERT_TRUE(flagship);
  const auto gunner = flagship->Node().GetComponentInChildren<AiGroundUnit>();
  ASSERT_TRUE(gunner);
  const float reach = gunner->startAttackDistance;
  EXPECT_GT(Distance(flagship->Position(), TestGame::PlayerUnit()->Position()), reach) << "he starts within it";
  EXPECT_THAT(ScriptLines(), testing::Contains(fmt::format("Sink the flagship. Its guns reach {} km", reach / 1000)));
}

}  // namespace
}  // namespace velkor
