/*
 * Drives the cinematic and spectator cameras through the CameraTest fixture and checks who holds
 * the camera and the crew's controls. One test lets a cinematic take both and give them back when
 * the match ends; the other walks the spectator's unit list round to the free observer and back.
 */
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/choice.h"
#include "game/core/match_events.h"
#include "game/core/runtime/crew_control.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/stage/stage.h"
#include "game/hud/camera/fly_man.h"
#include "game/mission/cinematic_manager.h"
#include "tests/game/hud/camera_test_game.h"

namespace velkor {
namespace {

// Counts the unit's enabled crew controls that belong to the player; the cast gives null for other
// components, which are skipped.
int EnabledPlayerControls(const IUnit& unit) {
  return static_cast<int>(std::ranges::count_if(unit.Node().Components(), [](Ref<Component> component) {
    const auto* control = dynamic_cast<const CrewControl*>(component.Get());
    return control && control->ControllingUser() == SeatUser::Player && component->IsEnabled();
  }));
}

TEST_F(CameraTest, CinematicTakesCameraAndControlsUntilTheMatchEnds) {
  const auto tank = game.SpawnUnit("t-72", {0, 0.2f, 0}, Team::Blue, SeatUser::Player);
  cameras->SetCamera(tank->seatSystem->GetPlayerSeat());
  game.Step(2);
  ASSERT_EQ(EnabledPlayerControls(*tank), 1);

  const auto cinema = CinematicManager::Instance();
  cinema->Begin();
  cinema->MoveCamera({100, 40, 0}, {}, 1);
  cinema->ShowSubtitle("Hold the line.", 0);
  game.Run(0.5f);
  // The world's origin moves while the camera is under way, so its position is compared in
  // absolute coordinates below.
  FloatingOrigin::Shift({480, 0, 0});
  game.Run(0.6f);
  EXPECT_LT(Distance(FloatingOrigin::ToAbsolute(Eye().Position()), {100, 40, 0}), 0.01f);
  EXPECT_FLOAT_EQ(cinema->topBar->Height(), 108);
  EXPECT_EQ(EnabledPlayerControls(*tank), 0);

  MatchEvents::Get().matchEnded(true);
  game.Run(1);
  EXPECT_FALSE(cinema->overlayCanvas->IsEnabled());
  EXPECT_EQ(EnabledPlayerControls(*tank), 1);
  // Both positions are in the shifted frame here, so they need no conversion.
  EXPECT_LT(Distance(Eye().Position(), tank->Position()), 20);
}

TEST_F(CameraTest, SpectatorStepsThroughUnitsToAnObserverWhoSlidesAlongWallsWhilePaused) {
  const auto player = game.SpawnUnit("t-72", {0, 0.2f, 0}, Team::Blue, SeatUser::Player);
  const auto other = game.SpawnUnit("f-16", ALOFT);
  Stage::Instance->AddUnit(other);
  cameras->SetCamera(player->seatSystem->GetPlayerSeat());
  const auto screen = game.Spawn("hud/spectator");
  screen->FindDescendant("Spectator")->SetActive(true);
  const auto units = screen->FindDescendant("Units")->GetComponent<Selector>();
  const auto types = screen->FindDescendant("CameraTypes")->GetComponent<Selector>();
  EXPECT_THAT(units->Options(), testing::ElementsAre(player->unitName, other->unitName, "FlyMan"));

  units->Step(1);
  EXPECT_EQ(cameras->selectedUnit, other);
  types->Step(1);
  EXPECT_EQ(types->caption->GetText(), "Cockpit");
  EXPECT_EQ(Type(), UNIT_FPS_POV);

  units->Step(1);
  const auto observer = cameras->flyMan;
  EXPECT_FALSE(types->Node().IsActive());
  EXPECT_EQ(observer->Position(), player->Position() + Vec3::UP * 5);

  game.SpawnJson(R"({"components": {"BoxCollider": {"size": [400, 100, 2]}}})", {0, 0, 11});
  // With time stopped the observer must still move, as the distances below require.
  Time::SetScale(0);
  observer->moveInput = {1, 1};
  game.Run(2);
  // The wall is 2 deep around z 11, so its near face is at 10 and the observer stops half a unit
  // short, while the sideways input still carries it along x.
  EXPECT_NEAR(observer->Position().z, 9.5f, 0.05f);
  EXPECT_GT(observer->Position().x, 30);

  // The observer is the last of three options, so one more step wraps round to the player.
  units->Step(1);
  EXPECT_EQ(cameras->selectedUnit, player);
  EXPECT_FALSE(observer->Node().IsActive());
}

}  // namespace
}  // namespace velkor
