/*
 * Starts a drone wave, turns the view onto a living drone by mouse, presses Tab and then shifts
 * the drone sideways to see whether the camera follows. The hand is calibrated before it is used
 * to turn, and the drone must be near the middle before Tab goes down.
 */
#include <gmock/gmock.h>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "game/core/stage/stage.h"
#include "game/hud/stage/small_readouts.h"
#include "game/weapons/player.h"
#include "tests/game/support/mouse_hand.h"

namespace velkor {
namespace {

// No sensor sees a drone, but Tab picks out whatever is near the middle of the sight, and the view then keeps to it.
TEST(KeyHint, TheDroneGunnersTabKeepsTheViewOnADrone) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::Ground2Air_Drone_Wave});
  game.Run(3);
  const auto hint = FindComponent<KeyHint>();
  ASSERT_TRUE(hint && hint->group->Node().IsActive());
  EXPECT_THAT(hint->text->GetComponent<Text>()->GetText(), testing::HasSubstr("Track target"));

  MouseHand hand(game);
  hand.Calibrate();
  ASSERT_TRUE(hand.Calibrated());
  Ref<IUnit> drone;
  for (const auto unit : Stage::Instance->AllUnitsExceptPlayer()) {
    if (unit && unit->IsAlive() && unit->GetUnitType() == UnitType::FPVDrone) drone = unit;
  }
  ASSERT_TRUE(drone);
  const auto towards = [&] { return (drone->AimPoint() - hand.Eye()).Normalized(); };
  for (int frame = 0; frame < 120; ++frame) {
    hand.TurnTowards(towards(), 0.3f);
    game.Step();
  }
  const Vec3 atTab = towards();
  // Press and release go into separate frames.
  for (const bool down : {true, false}) {
    Input::Queue(KeyEvent{Key::Tab, down});
    game.Step();
  }
  ASSERT_TRUE(Player::Instance->IsTracking());
  EXPECT_EQ(Player::Instance->TrackingTarget(), drone);
  // A step square to the line of sight by 0.2 of the distance shifts the bearing by atan 0.2,
  // about 11 degrees at any range, which clears the 8 asked for below.
  const Vec3 side = Cross(Vec3::UP, atTab).Normalized() * 0.2f * Distance(drone->Position(), hand.Eye());
  drone->PlaceAt(drone->Position() + side, drone->Rotation());
  game.Run(0.5f);
  EXPECT_GT(Angle(atTab, towards()), 8) << "the drone has moved across the view";
  EXPECT_LT(Angle(Camera::Main()->Node().Forward(), towards()), 1) << "and the view went with it";
}

}  // namespace
}  // namespace velkor
