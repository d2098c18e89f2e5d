// The player's drone flown with the thumbs alone, on the touch pads of its own.

#include "engine/input/input.h"
#include "engine/ui/ui_rect.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_types.h"
#include "game/input/input_mobile_flight.h"
#include "game/input/player_input_manager.h"
#include "game/units/rotor/flight_controller.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

TEST(DroneTouch, ThePadsFlyTheDroneAndLetGoBackToTheMiddle) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::FPV_Drone});
  Velkor::Instance->isTestingMobile = true;
  ASSERT_TRUE(game.LaunchDrone());
  game.Step(5);

  std::vector<Ref<DroneInputMobile>> pads = FindComponents<DroneInputMobile>();
  ASSERT_EQ(pads.size(), 2u) << "the drone's set is shown, not the helicopter's";
  // Sorted by screen position, pads[0] is the left pad whatever order the search returned.
  std::ranges::sort(pads, {},
                    [](Ref<DroneInputMobile> pad) { return UiRect::Of(pad->Node()).ScreenRect().Center().x; });
  // A reference to the live component, so each later read sees the current stick values.
  const auto& sticks = *TestGame::PlayerUnit()->GetComponent<FlightController>();
  const auto touch = [&](int finger, TouchPhase phase, Vec2 position) {
    Input::Queue(TouchEvent{finger, phase, position});
    // The event is only queued; the frames stepped here let it reach the sticks before the next
    // check.
    game.Step(2);
  };

  // The pads read the pull from where the thumb came down: touching alone moves nothing.
  const Vec2 left = UiRect::Of(pads[0]->Node()).ScreenRect().Center() + Vec2{30, -20};
  // Both touches land off centre, so a pad that measured from its own middle would already move a
  // stick.
  const Vec2 right = UiRect::Of(pads[1]->Node()).ScreenRect().Center() + Vec2{-40, 25};
  touch(0, TouchPhase::Began, left);
  touch(1, TouchPhase::Began, right);
  EXPECT_EQ(std::tuple(sticks.liftInput, sticks.pitchInput, sticks.rollInput), std::tuple(0.0f, 0.0f, 0.0f));

  touch(0, TouchPhase::Moved, left + Vec2{0, 400});
  touch(1, TouchPhase::Moved, right + Vec2{400, 400});
  // Copies, since the checks below concern the sticks at full pull. A diagonal pull held to unit
  // length gives about 0.71 on each axis, hence the bound of 0.5.
  const float climb = sticks.liftInput, pitch = sticks.pitchInput, roll = sticks.rollInput;
  EXPECT_EQ(std::abs(climb), 1.0f);
  EXPECT_GT(std::abs(pitch), 0.5f);
  EXPECT_GT(std::abs(roll), 0.5f);
  EXPECT_NEAR(sticks.yawInput, 0, 1e-6);

  // The thumbs lift where they were dragged to, so the zeros must come from the release itself.
  touch(0, TouchPhase::Ended, left + Vec2{0, 400});
  touch(1, TouchPhase::Ended, right + Vec2{400, 400});
  EXPECT_EQ(std::tuple(sticks.liftInput, sticks.pitchInput, sticks.rollInput), std::tuple(0.0f, 0.0f, 0.0f));
}

}  // namespace
}  // namespace velkor
