#include <gmock/gmock.h>

#include "engine/base/scope_exit.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "game/ai/ac130.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/settings/game_settings.h"
#include "game/hud/camera/camera_manager.h"
#include "game/weapons/player.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

// Tab picks out a tank. Its death ends a vehicle gunner's tracking, which frees the view for the next; a flier's, a
// gunship's among them, stays on the wreck until Tab lets it go, and it ends when the wreck is gone. The setting keeps
// the view on every wreck.
TEST(Tracking, AKillEndsItOnTheGroundAndNotInTheAir) {
  struct Case {
    std::string_view vehicle;
    Vec3 at;
    bool keepOption;
    bool keptOnTheWreck;
  };
  const Case cases[] = {
      {"shilka", {0, 1, 0}, false, false},
      {"shilka", {0, 1, 0}, true, true},
      {"ac-130", {0, 1200, 0}, false, true},
  };
  const ScopeExit restore([] { GameSettings::Instance().optionKeepTrackingAfterKill.Set(false); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vehicle);
    TestGame game;
    game.OpenArena();
    game.Spawn("game/cameras");
    const auto own = game.SpawnUnit(c.vehicle, c.at, Team::Blue, SeatUser::Player);
    own->seatSystem->PlayerSwitchToNextSeat();
    ASSERT_EQ(own->seatSystem->GetPlayerSeat()->SeatType(), InputSeatType::Gunner);
    CameraManager::Instance->SetCamera(own->seatSystem->GetPlayerSeat());
    GameSettings::Instance().optionKeepTrackingAfterKill.Set(c.keepOption);
    const auto tank = game.SpawnUnit("t-72", {-1500, 0, 300});
    game.Run(0.3f);
    Camera::Main()->Node().SetRotation(Quat::LookRotation(tank->Position() - Camera::Main()->Position()));
    game.Step();
    Player::Instance->ToggleTracking();
    game.Step();
    ASSERT_EQ(Player::Instance->TrackingTarget(), tank);

    tank->Dead({}, /*doNotDestroyAndNoKillFeed=*/true);
    game.Run(0.5f);
    EXPECT_EQ(Player::Instance->IsTracking(), c.keptOnTheWreck);
    if (!c.keptOnTheWreck) continue;
    EXPECT_FALSE(Player::Instance->CanStartTracking()) << "a wreck is nothing for Tab to pick out anew";
    Destroy(tank->Node());
    game.Step(2);
    EXPECT_FALSE(Player::Instance->IsTracking()) << "the wreck is gone";
  }
}

}  // namespace
}  // namespace velkor
