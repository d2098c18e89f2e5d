/*
 * Drives whole matches through TestGame, from boot or a mode start through loading and play to the
 * result and back to the menu. Velkor holds the state and the transitions, Stage decides the
 * outcome, and the inventory, progress and lineup show what the player keeps. Loading takes many
 * steps, so tests run the game until a condition holds before they look at the outcome. The last
 * tests damage saved records on purpose and check what is recovered at the next boot.
 */
#include <gmock/gmock.h>

#include <regex>

#include "engine/base/enum_names.h"
#include "engine/base/preferences.h"
#include "engine/render/environment/sky.h"
#include "engine/render/graphics.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/match_events.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/settings/game_settings.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/stage/stage.h"
#include "game/loadout/vehicle_lineup.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/item.h"
#include "game/progress/player_progress.h"
#include "game/weapons/guns/projectile.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

using enum GamePlayMode;

// Returns false if the result state is not reached within the limit of 10, so callers assert on it
// before they read rewards or inventory.
bool RunToResult(TestGame& game) {
  return game.RunUntil([] { return Velkor::CurrentState() == GameState::Result; }, 10);
}

TEST(MatchFlow, TheBarOnlyMovesForwardAndASecondRequestIsDropped) {
  TestGame game;
  game.Boot();
  Velkor& velkor = *Velkor::Instance;
  velkor.choices.userMapName = "Mostar";
  velkor.ModeStart(Classic_Air2Ground);
  // This request arrives while the first is still loading. Had it won, the player would sit in a
  // tank; the checks for an air unit and a session count of 1 below show that it was dropped.
  velkor.ModeStart(TankBattle);
  std::vector<float> bar;
  bool worldDrawnUnderIt = false;
  ASSERT_TRUE(game.RunUntil(
      [&] {
        // The condition doubles as a probe that samples the game at each check. The |= keeps a
        // single bad sample from being hidden by later good ones.
        worldDrawnUnderIt |= velkor.loadingScreen.IsShown() && !Graphics::WorldCovered();
        // The comma operator stores the progress before the transition is tested, so the final
        // sample is the one taken when loading has just ended.
        return bar.push_back(velkor.loadingScreen.Progress()), !velkor.IsInTransition();
      },
      10));

  EXPECT_TRUE(std::ranges::is_sorted(bar));
  EXPECT_FALSE(worldDrawnUnderIt) << "nobody sees it, and it is slow to draw";
  EXPECT_FALSE(Graphics::WorldCovered());
  EXPECT_EQ(bar.back(), LoadingScreen::LOADING_MISSION_READY);
  EXPECT_FALSE(velkor.loadingScreen.IsShown());
  EXPECT_EQ(velkor.sessionPlayCount, 1);
  EXPECT_EQ(TestGame::PlayerUnit()->GetUnitType(), UnitType::Air);
  EXPECT_EQ(MapLoader::Get().CurrentMapConfig()->sceneName, "Mostar");
  EXPECT_EQ(Time::Scale(), 1);
}

TEST(MatchFlow, WithoutAScriptThePlayCountAloneDecidesMapSkyAndEnemies) {
  // Builds a fresh game for each call, so two results can agree only through the play count or the
  // seed, not through state left over from an earlier match.
  const auto matchAt = [](int playCount, std::uint64_t seed) {
    TestGame game(seed);
    Velkor::SetPlayCount(playCount);
    game.StartMatch({.mode = CustomMission});
    // Time of day is compared in half-hour steps: 13.1 and 12.9 both round to 26, so slight drift
    // while the match starts does not matter.
    std::vector<std::string> match{MapLoader::Get().CurrentMapConfig()->sceneName,
                                   std::string(Sky::Instance->TargetWeather()->Name()),
                                   std::to_string(RoundToInt(Sky::Instance->TimeOfDay() * 2))};
    for (const auto unit : Stage::Instance->AllUnitsExceptPlayer()) match.push_back(unit->unitName);
    return match;
  };
  const auto twelfth = matchAt(12, 1);
  // Three entries are map, weather and time; the rest are units, of which at least five are wanted
  // so that the comparison covers a real line-up.
  EXPECT_GE(twelfth.size(), 3u + 5);
  // Another seed with the same play count must give the same match, and below, the same seed with
  // another play count a different one.
  EXPECT_EQ(matchAt(12, 2), twelfth);
  EXPECT_NE(matchAt(0, 1), twelfth);
}

TEST(MatchFlow, AWinIsPaidOnceBeforeTheResult) {
  TestGame game;
  game.StartMatch({.mode = Classic_Ground2Air_Easy, .vehicle = "t-72"});
  IUnit& tank = *TestGame::PlayerUnit();
  // The nested assignments set all three counters at once: 2 air kills and 3 ground kills make 5
  // in total, which the general reward rule turns into 490 gold and 25 experience for a win.
  tank.killCount = (tank.airKillCount = 2) + (tank.groundKillCount = 3);
  const int gold = InventoryWrapper::GetCurrency();
  int paidAtTheEnd = 0;
  // Notes how much gold has arrived by the time matchEnded fires. If the payment came after the
  // event, this would stay at 0.
  const auto ended =
      MatchEvents::Get().matchEnded.Connect([&](bool) { paidAtTheEnd += InventoryWrapper::GetCurrency() - gold; });

  Stage::Instance->GameOverManually(true);
  // The first decision stands: neither of these two losing calls may turn the win around or pay
  // again.
  Stage::Instance->GameOverManually(false);
  Stage::Instance->Decide(false);
  EXPECT_TRUE(Stage::Instance->PlayerWon());
  EXPECT_EQ(InventoryWrapper::GetCurrency() - gold, 490);
  ASSERT_TRUE(RunToResult(game));
  game.Run(5);
  EXPECT_EQ(Stage::Instance->reward, 490);
  EXPECT_EQ(Stage::Instance->expReward, 25);
  EXPECT_GE(paidAtTheEnd, 490);
  EXPECT_EQ(Velkor::PlayCount(), 1);
}

TEST(MatchFlow, AnEventVehicleGoesToTheWinnerAndIsFlownNext) {
  const struct {
    GamePlayMode mode;
    std::string_view item;
    UnitType type;
  } events[] = {{ChristmasGiftDelivery, "flying-wing", UnitType::Air}, {T72AprilsFool, "flying-tank", UnitType::Heli}};
  for (const auto& [mode, id, type] : events) {
    // Each event is played once lost and once won in a game of its own, so a vehicle won in one
    // run cannot make the next one pass.
    for (const bool won : {false, true}) {
      SCOPED_TRACE(testing::Message() << EnumName(mode) << (won ? " won" : " lost"));
      TestGame game;
      game.StartMatch({.mode = mode});
      const Ref<Item> item = Item::Find(id);
      ASSERT_TRUE(item && Stage::Instance);
      EXPECT_EQ(TestGame::PlayerUnit()->sourcePrefab, GameAssetCatalog::GetUnitPrefab(item)) << "lent for the match";
      EXPECT_FALSE(InventoryWrapper::HasItem(item));
      Stage::Instance->GameOverManually(won);
      ASSERT_TRUE(RunToResult(game));
      EXPECT_EQ(InventoryWrapper::HasItem(item), won);
      EXPECT_EQ(InventoryWrapper::EquippedItem(type) == item, won);
      // Counting in the bag of a newly added PlayerProgress catches both a missing item and one
      // entered twice.
      EXPECT_EQ(std::ranges::count(game.Add<PlayerProgress>()->bag, id), won ? 1 : 0) << "and kept";
    }
  }
}

TEST(MatchFlow, TheFourthQuickStartIsABossAndItsReturnRebuildsTheStage) {
  TestGame game;
  game.Boot();
  Velkor& velkor = *Velkor::Instance;
  for (int round = 1; round <= 4; ++round) {
    velkor.GameQuickStart();
    ASSERT_TRUE(game.RunUntil([&] { return !velkor.IsInTransition(); }, 10));
    EXPECT_EQ(velkor.gamePlayMode, round < 4 ? Classic_Ground2Air_Easy : Classic_Ground2Air_1vs1);
    // Keeps a handle on this round's stage, because Stage::Instance refers to another one by the
    // time the destruction is checked.
    const auto stage = Stage::Instance;
    stage->forceQuitFlag = true;
    ASSERT_TRUE(RunToResult(game));
    velkor.ToMain();
    // After rounds one to three the menu is back at once. The fourth leaves a transition running,
    // hence the wait on the next line.
    EXPECT_EQ(velkor.IsInTransition(), round == 4) << "only the boss round's return loads a map";
    ASSERT_TRUE(game.RunUntil([&] { return !velkor.IsInTransition(); }, 10));
    EXPECT_TRUE(stage.WasDestroyed()) << "the menu's stage is one of its own";
  }
  EXPECT_EQ(velkor.sessionPlayCount, 0);
  EXPECT_TRUE(Stage::Instance);
}

TEST(MatchFlow, EachModeStartsInAVehicleThatSuitsIt) {
  const struct {
    GamePlayMode mode;
    std::string_view owned, requested, expected;
  } cases[] = {
      {TankBattle, "", "", "T-72"},
      {TankBattle, "m1-abrams", "", "M1 Abrams"},
      {TankBattle, "", "m163-vads", "M163 VADS"},
      {TankBattle, "", "humvee", "Humvee"},  // taken as asked, though the mode has vehicles of its own
      {MissileWaveDefense, "", "", "ZSU-23-4 Shilka"},
      {Ground2Air_Drone_Wave, "", "", "ZSU-23-4 Shilka"},
      {Classic_Ground2Air_Easy, "t-72", "", "M163 VADS"},
      {AC130_Operation, "", "", "AC-130"},
      // The gunship is kept to its own mode, owned or asked for.
      {Air2AirBattle, "ac-130", "", "MiG-29"},
      {Air2AirBattle, "", "ac-130", "MiG-29"},
      {Classic_Air2Ground, "", "ac-130", "MiG-29"},
      {Air2AirBattle, "", "f-16", "F-16"},
  };
  for (const auto& [mode, owned, requested, expected] : cases) {
    SCOPED_TRACE(testing::Message() << EnumName(mode) << " " << owned << requested);
    TestGame game;
    game.Boot();
    VehicleLineup& lineup = *VehicleLineup::Instance;
    if (!owned.empty()) {
      InventoryWrapper::AddItem(Item::Find(owned));
      lineup.PlaceAndEquip(Item::Find(owned));
      // PlaceAndEquip has just made the owned vehicle the equipped one. Without this step the
      // cases would test the equipped vehicle and not mere ownership.
      lineup.EquipSlot(0);  // the one that comes with the game stays the chosen one
    }
    game.StartMatch({.mode = mode, .vehicle = std::string(requested)});
    const Ref<IUnit> unit = TestGame::PlayerUnit();
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->unitName, expected);
    if (mode == AC130_Operation) {
      EXPECT_EQ(unit->seatSystem->GetPlayerSeat(), unit->seatSystem->GetFirstGunnerSeat()) << "at the guns";
      EXPECT_EQ(unit->seatSystem->GetFirstDriverSeat()->CurrentUser(), SeatUser::AI) << "flown by the AI";
      EXPECT_NE(Stage::Instance->AllUnitsExceptPlayer().size(), 0u) << "with something to shoot at";
    }
  }
}

TEST(MatchFlow, PlayWithTheGunshipEquippedStartsTheGunshipMode) {
  TestGame game;
  game.Boot();
  const Velkor& velkor = *Velkor::Instance;
  // The mode follows from the item passed in; neither vehicle has been bought or equipped here.
  EXPECT_EQ(velkor.QuickStartMode(Item::Find("ac-130")), AC130_Operation);
  EXPECT_EQ(velkor.QuickStartMode(Item::Find("f-16")), Classic_Air2Ground);
}

TEST(MatchFlow, TheVehicleBehindTheMenuOutlastsWhateverStillFiresAtIt) {
  TestGame game;
  game.Boot();
  game.Step(2);
  const auto shown = SpawnManager::Instance->PreviewUnit();
  const auto round = game.Add<Projectile>({0, 900, 0});
  round->damage = 1000;
  // The hit is applied directly, so the round's position and flight play no part.
  shown->ApplyProjectileHit(*round, shown->AimPoint(), {});
  // The full 1000 points are taken off, so the unit survives a hit that counted, not one that was
  // ignored.
  EXPECT_EQ(shown->maxHp - shown->currentHp, round->damage);
  EXPECT_TRUE(shown->IsAlive());
}

TEST(MatchFlow, AStartWithoutAFittingMapReturnsToTheMenu) {
  TestGame game;
  // Leaves Mostar as the sole map on offer, which cannot serve a naval mode. It has to be written
  // before StartMatch, which makes the choice.
  game.WriteContent("stages/standard.template.json",
                    R"({"components": {"Stage": {"sceneBasedMaps": ["maps/Mostar/Mostar-map"]}}})");
  game.StartMatch({.mode = Classic_Navy2Air_Easy, .missionScript = "function Init() {} function SpawnUnits() {}"});
  EXPECT_THAT(game.TakeErrors(), testing::ElementsAre(testing::HasSubstr("no map fits")));
  EXPECT_EQ(Velkor::CurrentState(), GameState::Main);
  // The script handed to the failed start must be gone, or a later start could pick it up.
  EXPECT_TRUE(Velkor::Instance->customMissionJS.empty());
  EXPECT_FALSE(Velkor::Instance->loadingScreen.IsShown());
}

// A mission that cannot be read plays no empty match that counts as won: the start gives up and says why.
TEST(MatchFlow, AMissionThatFailsToLoadStartsNothing) {
  // The scripts fail at different points: while parsing, after an await, inside a plain call, for
  // want of either function, and as bytes that are no script. The last needs its length of 12
  // spelled out because it contains zero bytes, at which a plain C string would end. Its literal
  // is split after \x7f since the E that follows would otherwise be read as another hex digit.
  const std::pair<std::string, const char*> BROKEN[] = {
      {"function Init() {", "SyntaxError"},
      {"async function Init() { await 0; throw new Error('no map for me'); } function SpawnUnits() {}",
       "no map for me"},
      {"function Init() { null.x; } function SpawnUnits() {}", "TypeError"},
      {"function Init() {}", "no function SpawnUnits"},
      {"function SpawnUnits() {}", "no function Init"},
      {std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0\xff\xfe",
                   12),
       "the mission cannot be played"},
  };
  // All scripts share one game, so each failure must also leave it fit for the next start.
  TestGame game;
  game.Boot();
  for (const auto& [script, why] : BROKEN) {
    SCOPED_TRACE(why);
    const int gold = InventoryWrapper::GetCurrency(), plays = Velkor::PlayCount();
    game.StartMatch({.mode = CustomMission, .missionScript = script});
    // ElementsAre demands exactly one error per script, so a second message about the same failure
    // breaks the test too.
    EXPECT_THAT(game.TakeErrors(), testing::ElementsAre(testing::HasSubstr(why)));
    // Gives a start that was only delayed time to show itself before state, gold and play counts
    // are compared.
    game.Step(30);
    EXPECT_EQ(Velkor::CurrentState(), GameState::Main);
    EXPECT_EQ(InventoryWrapper::GetCurrency(), gold);
    EXPECT_EQ(Velkor::PlayCount(), plays);
    EXPECT_EQ(Velkor::Instance->sessionPlayCount, 0);
  }
}

TEST(Progress, SurvivesARestartAndABrokenSlotIsSetAside) {
  TemporaryFolder data;
  // One call stands for one run of the program. The data folder outlives it, and both the folder
  // and the preferences must be in place before Boot, which otherwise would not see what the
  // previous run saved.
  const auto inOneRun = [&](const auto& play) {
    TestGame game;
    Files::SetDataFolder(data.Path());
    Preferences::Load();
    game.Boot();
    play(game);
  };
  inOneRun([](TestGame&) {
    // Tops the purse up to exactly the price, so the purchase leaves 0 gold, a value that differs
    // from the starting gold and so proves that the save was read.
    InventoryWrapper::AddCurrency(Item::Find("f-16")->price - InventoryWrapper::GetCurrency());
    ASSERT_TRUE(InventoryWrapper::BuyItem(Item::Find("f-16")));
    VehicleLineup::Instance->PlaceAndEquip(Item::Find("f-16"));
    StatsWrapper::AddExp(45);
    Velkor::SetPlayCount(7);
    GameSettings::Instance().optionAircraftInvertY.Set(true);
    Velkor::Instance->Save(true);
  });
  inOneRun([&](TestGame&) {
    EXPECT_EQ(InventoryWrapper::GetCurrency(), 0);
    EXPECT_TRUE(InventoryWrapper::Equiped(Item::Find("f-16")));
    EXPECT_EQ(VehicleLineup::Instance->GetEquippedVehicle(), Item::Find("f-16"));
    EXPECT_EQ(StatsWrapper::GetLevel(), 2);
    EXPECT_EQ(Velkor::PlayCount(), 7);
    EXPECT_TRUE(GameSettings::Instance().optionAircraftInvertY);
  });
  // A field of the wrong type, and then one bad byte, cost only the field that holds it.
  const std::string saved = Files::Read(data.Path() / "slot1.json").value();
  ASSERT_TRUE(Files::Write(data.Path() / "slot1.json",
                           std::regex_replace(saved, std::regex(R"("gold": \d+)"), R"("gold": "much")")));
  const auto keptTheVehicle = [] {
    EXPECT_TRUE(InventoryWrapper::Equiped(Item::Find("f-16")));
    EXPECT_EQ(VehicleLineup::Instance->GetEquippedVehicle(), Item::Find("f-16"));
  };
  inOneRun([&](TestGame& game) {
    EXPECT_EQ(InventoryWrapper::GetCurrency(), PlayerProgress::Instance->startingGold);
    EXPECT_EQ(StatsWrapper::GetLevel(), 2);
    keptTheVehicle();
    EXPECT_TRUE(game.Logged("the save's gold could not be read"));
    // A quoted number is still valid JSON, so the slot is read as usual and no copy is set aside.
    EXPECT_FALSE(Files::Read(data.Path() / "slot1.json.broken"));
  });
  // A raw control byte makes the text itself invalid JSON, unlike the wrong type above. The slot
  // is therefore kept as a .broken copy, while the fields around the damage are still recovered.
  ASSERT_TRUE(
      Files::Write(data.Path() / "slot1.json", std::regex_replace(saved, std::regex(R"("xp": 4)"), "\"xp\": \x01")));
  inOneRun([&](TestGame& game) {
    EXPECT_EQ(StatsWrapper::GetLevel(), 1);
    EXPECT_EQ(InventoryWrapper::GetCurrency(), 0);
    keptTheVehicle();
    EXPECT_TRUE(game.Logged("the save's xp could not be read"));
    EXPECT_TRUE(Files::Read(data.Path() / "slot1.json.broken"));
  });
}

TEST(VehicleLineup, MendsWhatASavedRecordGetsWrong) {
  TestGame game;
  // The record must be stored before Boot. It names an unknown vehicle in slot 1 and equips slot 7
  // of a list of three; the lineup ends up with the F-16 equipped and slot 1 empty.
  Preferences::SetString("VehicleLineup", R"({"slots": [{"vehicleID": "t-72"}, {"vehicleID": "gone"},
                                                        {"vehicleID": "f-16"}], "equippedSlotIndex": 7})");
  game.Boot();
  const VehicleLineup& lineup = *VehicleLineup::Instance;
  EXPECT_EQ(lineup.GetEquippedVehicle(), Item::Find("f-16"));
  EXPECT_FALSE(lineup.HasSlot(1));
  EXPECT_EQ(lineup.GetCIWS(-1), Item::Find(lineup.defaultCIWS));
}

}  // namespace
}  // namespace velkor
