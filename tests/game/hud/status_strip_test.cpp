#include <gmock/gmock.h>

#include "engine/scene/scene_object.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/damage/tank_damage_model.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/camera/camera_types.h"
#include "game/hud/stage/unit_status_text.h"
#include "game/hud/touch/toggle_or_hold_button.h"
#include "game/input/player_input_manager.h"
#include "game/units/ground/trailer_hitch.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

// The player's unit once a match of the mode has run for a second, long enough for the strip's first figures.
Ref<IUnit> PlayerAfterASecond(TestGame& game, GamePlayMode mode) {
  game.StartMatch({.mode = mode});
  game.Run(1);
  return TestGame::PlayerUnit();
}

// A crew at sea sees on the strip how much their ship can still take, as it is hit.
TEST(ShipStrip, ShowsWhatIsLeftOfTheShipsHealth) {
  TestGame game;
  const auto ship = PlayerAfterASecond(game, GamePlayMode::Classic_Navy2Air_Easy);
  ASSERT_TRUE(ship);
  ASSERT_EQ(ship->GetUnitType(), UnitType::Navy);
  const float full = ship->currentHp;
  ASSERT_GT(full, 0);
  for (const auto& [share, shown] : {std::pair{1.0f, "HP 100%"}, {0.5f, "HP  50%"}, {0.04f, "HP   4%"}}) {
    ship->currentHp = full * share;
    game.Run(0.3f);
    EXPECT_THAT(UnitStatusText::Instance->dataText->GetText(), testing::HasSubstr(shown)) << share;
  }
  EXPECT_TRUE(UnitStatusText::Instance->band->IsActive()) << "under the words";
}

// A tanker's left button fires the main gun whatever is selected for Space, and the weapon list holds only the
// selectable ones (the main gun's other shells, then the coaxial gun): so the strip names the main gun where it says
// whether it is loaded.
TEST(TankStrip, NamesTheMainGunBesideItsLoadingState) {
  TestGame game;
  const auto tank = PlayerAfterASecond(game, GamePlayMode::TankBattle);
  ASSERT_TRUE(tank);
  const auto model = tank->GetComponent<TankDamageModel>();
  ASSERT_TRUE(model && model->mainGun);
  const std::string gun = model->mainGun->nameOnHUD;
  ASSERT_FALSE(gun.empty());
  const Text& strip = *UnitStatusText::Instance->dataText;
  EXPECT_THAT(strip.GetText(), testing::HasSubstr(gun + "  READY"));
  model->gunDamaged = true;
  game.Run(0.3f);
  EXPECT_THAT(strip.GetText(), testing::HasSubstr(gun + "  GUN OUT"));
}

// The HEMTT's ring gun holds its fire while the trailer's load is in its line of fire. A gunner whose trigger goes
// silent as he swings the gun aft reads why on the strip, where a tanker reads whether his gun can fire; it clears as
// the gun comes off the load.
TEST(TruckStrip, SaysWhileTheRingGunHoldsItsFireOverTheTrailer) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::Classic_Ground2Air_Easy, .vehicle = "hemtt"});
  game.Run(1);
  const auto truck = TestGame::PlayerUnit();
  ASSERT_TRUE(truck && truck->GetComponent<TrailerHitch>());
  const auto gun = truck->seatSystem->GetPlayerSeat()->argumentedWeaponSystem->alwaysReadyTurrets.front();
  ASSERT_TRUE(gun && gun->holdsFireOverOwnUnit);
  const Text& strip = *UnitStatusText::Instance->dataText;
  const std::string held = gun->nameOnHUD + "  BLOCKED";
  for (const auto& [heading, blocked] : {std::pair{180.0f, true}, {0.0f, false}, {90.0f, false}, {180.0f, true}}) {
    AimAlong(CameraManager::Instance->CurrentVirtualCamera(), truck->Rotation() * Quat::Euler(0, heading, 0).Forward());
    game.Run(2.5f);
    SCOPED_TRACE(testing::Message() << "aimed " << heading << " degrees from the nose");
    ASSERT_EQ(gun->LineOfFireMeetsOwnUnit(), blocked);
    if (blocked) {
      EXPECT_THAT(strip.GetText(), testing::HasSubstr(held));
    } else {
      EXPECT_THAT(strip.GetText(), testing::Not(testing::HasSubstr("BLOCKED")));
    }
  }
}

// The strip's dark band lies only under words: a drone pilot, whose figures are all on the OSD, sees the sky instead.
TEST(StatusStrip, HasNoEmptyBandOverAnFpvDrone) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::FPV_Drone});
  ASSERT_TRUE(game.LaunchDrone());
  game.Run(1);
  const auto& strip = *UnitStatusText::Instance;
  ASSERT_TRUE(strip.dataText->GetText().empty() && strip.weaponText->GetText().empty() &&
              strip.lockedTargetText->GetText().empty())
      << strip.dataText->GetText() << strip.weaponText->GetText() << strip.lockedTargetText->GetText();
  EXPECT_FALSE(strip.band->IsActive());
}

// A soldier's weapon and its hint stay on the screen in every language: longer words widen their box leftward.
TEST(StatusStrip, KeepsASoldiersWeaponWordsOnTheScreen) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::FPV_Drone});
  game.Run(0.5f);
  Text& words = *UnitStatusText::Instance->weaponText;
  UiRect& box = UiRect::Of(words.Node());
  const float rightEdge = box.ScreenRect().Max().x;
  for (const char* locale : {"de", "id", "en"}) {
    ASSERT_TRUE(Localization::SetLocale(locale));
    game.Run(0.3f);
    EXPECT_THAT(words.GetText(), testing::HasSubstr(Localization::Get("Hud-FireToLaunch"))) << locale;
    EXPECT_LE(words.PreferredWidth(), box.Width() + 0.5f) << locale;
    EXPECT_NEAR(box.ScreenRect().Max().x, rightEdge, 0.5f) << locale;
  }
}

// The lock lamp and the guidance keys widen to their words in every language, still side by side, clear of the
// target's name in the middle.
TEST(StatusStrip, FitsTheLockLampAndTheGuidanceKeysToTheirWords) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::Classic_Air2Ground, .vehicle = "ah-64"});
  game.Run(1);
  const UnitStatusText& strip = *UnitStatusText::Instance;
  ASSERT_TRUE(strip.laserButton->Node().IsActive()) << "a helicopter offers all three guidances";
  strip.missileLockIndicator->SetActive(true);
  const std::vector<const SceneObject*> parts{&*strip.missileLockIndicator, &strip.homingButton->Node(),
                                              &strip.manualButton->Node(), &strip.laserButton->Node()};
  const auto face = [](const SceneObject& part) -> UiRect& { return UiRect::Of(*part.FindDescendant("Face")); };
  for (const std::string& locale : Localization::Locales()) {
    ASSERT_TRUE(Localization::SetLocale(locale));
    strip.lockedTargetText->SetText("ZSU-23-4 Shilka\n12.5km");  // the longest name of the roster
    game.Run(0.3f);
    SCOPED_TRACE(locale);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const Rect box = face(*parts[i]).ScreenRect();
      Text& word = *face(*parts[i]).Node().GetComponentInChildren<Text>();
      const float pixels = box.width / face(*parts[i]).LocalRect().width;
      EXPECT_LE(word.PreferredWidth() * pixels, box.width + 0.5f) << parts[i]->Name() << ": " << word.GetText();
      for (std::size_t j = i + 1; j < parts.size(); ++j) {
        EXPECT_FALSE(box.Overlaps(face(*parts[j]).ScreenRect())) << parts[i]->Name() << " " << parts[j]->Name();
      }
    }
    UiRect& name = UiRect::Of(strip.lockedTargetText->Node());
    const float pixels = name.ScreenRect().width / name.LocalRect().width;
    EXPECT_LT(name.ScreenRect().Center().x + strip.lockedTargetText->PreferredWidth() / 2 * pixels,
              face(*strip.missileLockIndicator).ScreenRect().x);
  }
  ASSERT_TRUE(Localization::SetLocale("en"));
}

}  // namespace
}  // namespace velkor
