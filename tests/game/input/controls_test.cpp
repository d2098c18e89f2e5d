/*
 * Plays short scripts of timed key, mouse, gamepad and touch lines into a running match and checks
 * what the vehicle, soldier, missile or camera did. Sortie starts the match and feeds the scripts
 * in frame by frame; the tests then read the state of the game or count events it raised. Input
 * outlasts a script: a key or finger left down by one Play is still down in the next, and several
 * tests depend on that. The touch layout's geometry and the stick and lever arithmetic are tested
 * here too, the arithmetic without a match.
 */
#include <filesystem>
#include <fstream>

#include "engine/base/files.h"
#include "engine/input/input_playback.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_rect.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/settings/game_settings.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/camera/fly_man.h"
#include "game/hud/touch/flight_levers.h"
#include "game/hud/touch/toggle_or_hold_button.h"
#include "game/hud/touch/touch_layout.h"
#include "game/input/guided_missile_input_handler.h"
#include "game/input/player_commands.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/air/airplane.h"
#include "game/units/ground/geared_vehicle_physics.h"
#include "game/units/infantry/character_kel.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/guided_missile.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_mode_selector.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/munition_events.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

using enum GamePlayMode;

/// A match in the whole game, played with the lines of an input file.
struct Sortie {
  TestGame game;
  Ref<IUnit> unit;

  Sortie(std::string vehicle, bool touch = false) {
    // The pixel positions in the scripts below are meant for this size, and Play hands the same
    // height of 720 to the playback.
    Screen::SetSize(1280, 720);
    Device::SetTouch(touch);
    game.StartMatch({.mode = vehicle == "t-72"      ? TankBattle
                             : vehicle == "soldier" ? Freeroam
                                                    : Classic_Air2Ground,
                     .vehicle = vehicle,
                     .choices = {.userMapName = "Bakhmut"}});
    game.Step(2);
    unit = TestGame::PlayerUnit();
    GameSettings::Instance().optionAutoCannon.Set(false);
  }
  // The touch setting is not part of the game object, so it is put back here, or a later test
  // without a Sortie could inherit it.
  ~Sortie() { Device::SetTouch(false); }

  // Times count from the start of this call, since each call makes its own playback. Script time
  // runs at 60 frames a second whatever frame rate the game is set to: at 30 a second, 0.1 seconds
  // of script is six steps, or 0.2 seconds of the match. The last advance is one frame short of
  // the end, so a line timed at exactly the length asked for is not reached.
  void Play(std::string_view lines, float seconds) {
    InputPlayback playback(lines, 720, Ui::LocateControl);
    for (int frame = 0; frame < seconds * 60; ++frame) {
      playback.AdvanceTo(frame / 60.0);
      game.Step();
    }
  }

  InputSeatType Seat() const { return PlayerCommands::Seat()->SeatType(); }
};

/// The sorties are found from the checkout that the link to content/ beside this program leads to. __FILE__ is no
/// guide: the compiler cache may hand this object over from a checkout that is gone.
std::string SortieFile(std::string_view name) {
  const auto checkout = std::filesystem::canonical(Files::ProgramFolder() / "content").parent_path();
  const auto path = checkout / "tests/game/input/sorties" / fmt::format("{}.input", name);
  std::ifstream file(path);
  if (!file) throw std::runtime_error(fmt::format("cannot read {}", path.string()));
  return {std::istreambuf_iterator<char>(file), {}};
}

TEST(Controls, EachVehicleTurnsRightAndFiresByEachDevice) {
  const struct {
    std::string_view kind;
    std::string vehicle;
    float minTravel, minClimb;
  } cases[] = {{"jet", "f-16", 500, 100}, {"helicopter", "ah-1", 40, 10}, {"tank", "t-72", 15, -5}};

  for (const auto& [kind, vehicle, minTravel, minClimb] : cases) {
    for (const std::string_view device : {"keyboard", "gamepad", "touch"}) {
      const std::string name = fmt::format("{}-{}", kind, device);
      SCOPED_TRACE(name);
      Sortie sortie(vehicle, device == "touch");
      int shots = 0;
      const auto weapons = PlayerCommands::Seat()->argumentedWeaponSystem;
      const auto fired = MatchEvents::Get().turretFired.Connect([&](Turret& gun) { shots += gun.parent == weapons; });
      // Absolute positions, because the scene's origin may be moved under a flying vehicle and
      // would spoil a plain difference.
      const Vec3 start = FloatingOrigin::ToAbsolute(sortie.unit->Position());
      const Quat heading = sortie.unit->Rotation();

      sortie.Play(SortieFile(name), 6);
      const Vec3 moved = heading.Inverse() * (FloatingOrigin::ToAbsolute(sortie.unit->Position()) - start);
      EXPECT_GT(moved.z, minTravel);
      EXPECT_GT(moved.y, minClimb);
      // The sideways part of the new nose direction, seen from the old heading: 0.3 is the sine of
      // about 17 degrees to the right.
      EXPECT_GT((heading.Inverse() * sortie.unit->Forward()).x, 0.3f);
      EXPECT_GT(shots, 0);
    }
  }
}

TEST(Controls, ATapChangesSeatAndLetsGoOfFireAndThrottleButAHoldDoesNot) {
  Sortie sortie("t-72");
  const auto driver = InputHandlerInterface::OfPlayer();
  const auto drive = sortie.unit->GetComponent<GearedVehiclePhysics>();
  // H is held for 0.7 seconds, which must count as a hold and leave the seat alone. W and the
  // mouse button are not released by any line, so what ends fire and throttle further down is the
  // change of seat.
  sortie.Play("0 key W down\n0 mouse left down\n0.1 key H down\n0.8 key H up", 1);
  EXPECT_EQ(sortie.Seat(), InputSeatType::Driver);
  EXPECT_TRUE(driver->IsFiring());
  EXPECT_EQ(drive->throttleInput, 1);

  sortie.Play("0 key H tap", 0.5f);
  EXPECT_EQ(sortie.Seat(), InputSeatType::Gunner);
  EXPECT_FALSE(driver->IsFiring());
  EXPECT_FALSE(InputHandlerInterface::OfPlayer()->IsFiring());
  EXPECT_EQ(drive->throttleInput, 0);
}

TEST(Controls, AGunnerFiresByTouchEvenWithATapShorterThanAFrame) {
  Sortie sortie("ah-1", /*touch=*/true);
  sortie.Play("0 click ChangeSeat", 1);
  ASSERT_EQ(sortie.Seat(), InputSeatType::Gunner);
  ASSERT_EQ(sortie.unit->shootCount, 0);
  // Both lines carry time 0, so the finger goes down and up in the same advance, before the frame
  // is stepped.
  sortie.Play("0 touch 0 down 1173 635\n0 touch 0 up 1173 635", 0.5f);
  EXPECT_GT(sortie.unit->shootCount, 0);
}

// A key let go within the frame that it was pressed in, as a quick tap at a low frame rate is, still fires.
TEST(Controls, ATapWithinOneSlowFrameFiresTheGunAndLaunchesAMissileOnceLocked) {
  Sortie sortie("mig-29");
  // At 13 frames a second a step lasts about 77 milliseconds, and the one-frame scripts below put
  // press and release inside a single step.
  sortie.game.SetFrameRate(13);
  const auto weapons = PlayerCommands::Seat()->argumentedWeaponSystem;
  weapons->SelectWeaponSystemByCategory(WeaponSystemTypeCategory::GuidedMissileHolder);
  const auto holder = weapons->CurrentWeapon().As<GuidedMissileHolder>();
  ASSERT_TRUE(holder && holder->missileLauncher->launchAfterLock);
  int shots = 0, launched = 0;
  const auto fired = MatchEvents::Get().turretFired.Connect([&](Turret& gun) { shots += gun.parent == weapons; });
  const auto away = MunitionEvents::Get().missileLaunched.Connect([&](MissileORVA&) { ++launched; });

  sortie.Play("0 mouse left tap", 1 / 60.0f);
  sortie.game.Run(0.5f);
  EXPECT_GT(shots, 1) << "a tap fires for a while";

  ASSERT_TRUE(sortie.game.RunUntil([&] { return holder->IsLockedOn(); }, 20)) << "no lock";
  sortie.Play("0 key space tap", 1 / 60.0f);
  EXPECT_EQ(launched, 1);
}

TEST(Controls, AStickTurnsTheViewEquallyFastAtAnyFrameRate) {
  std::vector<float> turns;
  for (const float rate : {30.0f, 144.0f}) {
    Sortie sortie("t-72");
    sortie.game.SetFrameRate(rate);
    // No line lets the stick go, so it stays hard over after the script. The half second that
    // follows is left out of the measurement, and both rates are then measured over the same
    // stretch of game time.
    sortie.Play("0 pad rightx 1", 0.1f);
    sortie.game.Run(0.5f);
    const Vec3 before = CameraManager::Instance->mainCamera->Forward();
    sortie.game.Run(1);
    turns.push_back(Angle(before, CameraManager::Instance->mainCamera->Forward()));
  }
  EXPECT_GT(turns[0], 20);
  EXPECT_NEAR(turns[0], turns[1], turns[0] * 0.1f);
}

TEST(Controls, F6HalvesTheKeysButNotTheGamepad) {
  Sortie sortie("f-16");
  const auto jet = sortie.unit.As<AircraftKel>();
  // F6 is tapped before the arrows go down, and its effect must last into the second script, where
  // the stick still gives a full -1 while the arrows gave 0.5.
  sortie.Play("0 key F6 tap\n0.1 key upArrow down\n0.1 key rightArrow down", 0.2f);
  EXPECT_EQ(jet->lastInputPitchRoll, Vec2(0.5f, 0.5f));
  sortie.Play("0 key upArrow up\n0 key rightArrow up\n0.1 pad leftx -1", 0.2f);
  EXPECT_EQ(jet->lastInputPitchRoll, Vec2(-1, 0));
}

TEST(Controls, TheArcadePadHasTheRudderUntilAKeyTakesIt) {
  Sortie sortie("f-16", /*touch=*/true);
  const auto jet = sortie.unit.As<AircraftKel>();
  jet->SetAirCraftControllerType(AircraftControllerType::Arcade);
  // The finger moves 40 pixels to the right for half input and is not lifted, so the key below has
  // to take over from a pad that is still held.
  sortie.Play("0.1 touch 0 down 1040 670\n0.2 touch 0 move 1080 670", 0.4f);
  EXPECT_NEAR(jet->airplane->rollInput, 0.5f, 0.01f);
  sortie.Play("0 key Q tap", 0.2f);
  EXPECT_EQ(jet->airplane->rollInput, 0);
}

TEST(Controls, ADragTurnsTheViewAndADoubleTapRecentresIt) {
  Sortie sortie("t-72", /*touch=*/true);
  const auto offAhead = [&] {
    return Angle(CameraManager::Instance->mainCamera->Forward().Horizontal(), sortie.unit->Forward().Horizontal());
  };
  for (const auto drag :
       {"0 touch 0 down 640 200\n0.1 touch 0 move 440 200\n0.4 touch 0 up 440 200",     // on the open screen
        "0 touch 0 down 955 635\n0.1 touch 0 move 855 635\n0.4 touch 0 up 855 635"}) {  // from the fire button
    sortie.Play("0.5 touch 0 down 640 200\n0.55 touch 0 up 640 200\n0.7 touch 0 down 640 200\n0.75 touch 0 up 640 200",
                4);
    EXPECT_LT(offAhead(), 3);
    float looked = 0;
    // Connected after the recentring, so that only the drag is summed. Both drags must come to
    // -45, although the first covers 200 pixels and the one from the fire button 100.
    const auto sum = World::On(Phase::AfterFrame).Connect([&] { looked += CameraManager::Instance->XYAxis().x; });
    sortie.Play(drag, 1);
    EXPECT_NEAR(looked, -45, 0.5f);
    EXPECT_GT(offAhead(), 30);
  }
}

TEST(Controls, AMissileIsSteeredAndBlownUpByTouchAndThePilotGetsTheControlsBack) {
  Sortie sortie("ah-1", /*touch=*/true);
  const auto weapons = Player::Instance->Weapons();
  weapons->SelectWeaponSystemByCategory(WeaponSystemTypeCategory::GuidedMissileHolder);
  weapons->missileModeSelector->SetManualMode();
  sortie.Play("2 click FireSecondary", 3);
  const auto missile = TestGame::PlayerUnit().As<GuidedMissile>();
  ASSERT_TRUE(missile);

  // Taken before steering, as the missile's own right turns with it; 0.2 along it means a turn of
  // more than 11 degrees.
  const Vec3 right = missile->Right();
  sortie.Play("0 touch 0 down 220 576\n1 touch 0 up 220 576", 1.1f);
  EXPECT_GT(Dot(missile->Forward(), right), 0.2f);
  EXPECT_EQ(missile->pitchYawInput, Vec2());

  sortie.Play("0 click NextTarget", 3);
  EXPECT_EQ(TestGame::PlayerUnit(), sortie.unit);
  EXPECT_TRUE(InputHandlerInterface::OfPlayer()->IsEnabled());
}

// From rest, 0.5 covers half of the line of length 1 to (0.6, 0.8), so both axes arrive together.
// On a reversal from 1 to -1 the axis starts over from 0 and reaches -0.1, while the axis that
// keeps its 0.5 is left alone.
TEST(Controls, AMissilesStickRampsAlongALineAndRestartsWhenReversed) {
  EXPECT_LT(Distance(RampStick({}, {0.6f, 0.8f}, 0.5f), Vec2{0.3f, 0.4f}), 1e-5f);
  EXPECT_LT(Distance(RampStick({1, 0.5f}, {-1, 0.5f}, 0.1f), Vec2{-0.1f, 0.5f}), 1e-5f);
}

TEST(TouchLayout, TheThrottleLeverBrakesAndBoostsAtItsEndsAndRestsWhereItWasLeft) {
  const ThrottleRange realistic{.brakeZone = 0.12f}, arcade{.minThrottle = 0.2f};
  EXPECT_FLOAT_EQ(realistic.ThrottleAt(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(arcade.ThrottleAt(0), 0.2f);
  // 0.1 lies inside the brake zone of 0.12. The arcade range sets no such zone, so its lever at 0
  // gives the least throttle without braking.
  EXPECT_EQ(realistic.DeltaAt(0.1f), -1);
  EXPECT_EQ(arcade.DeltaAt(0), 0);
  EXPECT_EQ(arcade.DeltaAt(0.9f), 1);
  // Rest has to undo the other two functions: the lever position worked back from throttle and
  // delta is the one it was left at, also at both ends.
  for (const ThrottleRange& range : {realistic, arcade}) {
    for (const float lever : {0.0f, 0.3f, 0.8f, 1.0f}) {
      EXPECT_NEAR(range.Rest(range.ThrottleAt(lever), range.DeltaAt(lever)), lever, 1e-5f);
    }
  }
}

TEST(TouchLayout, ControlsKeepToTheCornersAndApartWithEveryButtonShown) {
  TestWorld world;
  const auto root = world.Spawn("game/controls");
  const auto layout = root->GetComponent<TouchLayout>();
  layout->SetEnabled(false);
  layout->controls->Node().SetActive(true);
  root->FindDescendant("LookPad")->SetActive(false);
  for (const auto standIn : {"Thrust", "Brake", "RudderLeft", "RudderRight"})
    root->FindDescendant(standIn)->SetActive(false);

  for (const auto [width, height] : {std::pair{1920, 1440}, {1920, 1080}, {2400, 1080}}) {
    Screen::SetSize(width, height);  // a pixel to a unit
    for (const auto& [name, set] : layout->sets) {
      set->SetActive(true);
      world.Step(2);
      std::map<std::string, Rect> areas;
      for (const auto control : root->GetComponentsInChildren<TouchControl>())
        areas[control->Name()] = UiRect::Of(control->Node()).ScreenRect();
      ASSERT_GT(areas.size(), 15u);
      for (const auto& [control, area] : areas) {
        SCOPED_TRACE(fmt::format("{}/{} at {}x{}", name, control, width, height));
        EXPECT_GE(Min(area.width, area.height), 88);
        EXPECT_LE(area.Max().y, 504.5f);
        // On a screen 1920 wide a control must end by 704 from the left or begin at 1216 or later;
        // the half pixel is slack for rounding.
        EXPECT_TRUE(area.Max().x <= 704.5f || area.x >= width - 704.5f);
        for (const auto& [other, otherArea] : areas) EXPECT_FALSE(control < other && area.Overlaps(otherArea)) << other;
      }
      set->SetActive(false);
    }
  }
}

TEST(TouchLayout, FollowsTheInterfaceSizeAboutItsCornersAsFarAsItFits) {
  Sortie sortie("f-16", /*touch=*/true);
  const auto pauseAt = [&](float shareOfDefault) {
    GameSettings::Instance().optionUIScale.Set(shareOfDefault * GameSettings::DefaultUIScale());
    sortie.game.Step(2);
    return UiRect::Of(*TouchLayout::Instance->Node().FindDescendant("Pause")).ScreenRect();
  };
  const Rect usual = pauseAt(1), small = pauseAt(0.7f), large = pauseAt(1.3f);
  EXPECT_NEAR(small.width, 0.7f * usual.width, 0.5f);
  EXPECT_LT(Distance(small.Center(), 0.7f * usual.Center()), 0.5f);
  // Enlarging may be cut short to fit, so no exact factor is asked for, only growth that stays
  // within half the screen's height, 360 of 720.
  EXPECT_GT(large.width, usual.width);
  EXPECT_LE(large.Max().y, Screen::Size().y / 2 + 0.5f);
}

TEST(TouchLayout, AButtonThatIsHiddenWhileHeldLetsGo) {
  Sortie sortie("f-16", /*touch=*/true);
  sortie.Play("0 touch 0 down 1112 565", 0.2f);
  ASSERT_TRUE(InputHandlerInterface::OfPlayer()->IsFiring());
  // The finger is still down here; only the hiding can end the fire.
  TouchLayout::Instance->SetSuppressed(true);
  sortie.game.Step(2);
  EXPECT_FALSE(TouchLayout::Instance->IsShown());
  EXPECT_FALSE(InputHandlerInterface::OfPlayer()->IsFiring());
}

TEST(SoldierControls, SprintFireCrouchAndZoomByKeysAndByGamepad) {
  for (const auto* held :
       {"0 key W down\n0 key leftShift down\n0 key leftCtrl down\n0 mouse left down\n1 mouse right down",
        "0 pad lefty 1\n0 pad leftstickpress down\n0 pad east down\n0 pad righttrigger 1\n1 pad rightstickpress "
        "down"}) {
    Sortie sortie("soldier");
    const auto soldier = sortie.unit.As<CharacterKel>();
    sortie.Play(held, 1.5f);
    EXPECT_NEAR(soldier->Velocity().Length(), 7.2f, 0.3f) << held;
    EXPECT_GT(soldier->fireTurret->TotalRoundsFired(), 5);
    EXPECT_TRUE(soldier->IsCrouched() && CameraManager::Instance->isZoomOn);
  }
}

TEST(SoldierControls, AClickWithinOneFrameFiresTheRifleAndLaunchesTheDrone) {
  Sortie sortie("soldier");
  const auto soldier = sortie.unit.As<CharacterKel>();
  sortie.Play("0 key W down\n0.5 key W up\n0.5 mouse left tap", 1);
  EXPECT_GT(soldier->fireTurret->TotalRoundsFired(), 0);

  sortie.Play("0 key Z tap", 2);
  ASSERT_EQ(TestGame::PlayerUnit(), soldier);
  sortie.Play("0 mouse left tap", 0.5f);
  EXPECT_NE(TestGame::PlayerUnit(), soldier) << "the drone should have been launched";
}

TEST(SoldierControls, ATriggerHeldWhenTheControlsAreTakenAwayIsLetGo) {
  Sortie sortie("soldier");
  const auto soldier = sortie.unit.As<CharacterKel>();
  sortie.Play("0 mouse left down", 0.5f);
  ASSERT_TRUE(soldier->IsFiring());
  InputHandlerInterface::OfPlayer()->SetEnabled(false);
  sortie.game.Step(2);
  EXPECT_FALSE(soldier->IsFiring());
  // IsFiring alone could be false while rounds still leave, so the count is watched over 30 more
  // frames.
  const int fired = soldier->fireTurret->TotalRoundsFired();
  sortie.game.Step(30);
  EXPECT_EQ(soldier->fireTurret->TotalRoundsFired(), fired);
}

TEST(SoldierControls, TheTouchStickSprintsOnlyAtItsRim) {
  Sortie sortie("soldier", /*touch=*/true);
  const auto soldier = sortie.unit.As<CharacterKel>();
  // From its start at y 576 the finger moves 36 pixels for walking and later 156 for sprinting,
  // and the crouch must survive the walk.
  sortie.Play("0.2 click Crouch\n0.5 touch 0 down 144 576\n0.6 touch 0 move 144 540", 0.8f);
  EXPECT_TRUE(soldier->moveInput.y > 0 && !soldier->IsSprinting() && soldier->IsCrouched());
  sortie.Play("0 touch 0 move 144 420", 0.2f);
  EXPECT_TRUE(soldier->IsSprinting());
  // The move is repeated because the up line gives no position and this playback has not seen the
  // earlier script.
  sortie.Play("0 touch 0 move 144 420\n0.1 touch 0 up", 0.3f);
  EXPECT_FALSE(soldier->IsSprinting());
}

TEST(ObserverControls, LettingGoOfOneVerticalKeyLeavesTheOther) {
  Sortie sortie("soldier");
  CameraManager::Instance->ActivateFlyMan();
  // The key pressed first is released while the second is held, so the input must end at -1 and
  // not at 0.
  sortie.Play("0 key space down\n0.1 key leftCtrl down\n0.2 key space up", 0.3f);
  EXPECT_EQ(CameraManager::Instance->flyMan->verticalInput, -1);
  sortie.Play("0 key leftCtrl up", 0.1f);
  EXPECT_EQ(CameraManager::Instance->flyMan->verticalInput, 0);
}

}  // namespace
}  // namespace velkor
