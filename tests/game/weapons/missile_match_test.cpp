/*
 * Runs whole sequences around missiles rather than single flights: a rocket pod emptied, spawners
 * working through salvos and waves, a drone and a steered missile borrowing the player, and a
 * defence match lost and won. Between these, two tests feed the content loader faulty JSON and
 * demand exactly one error that names the bad field. The flight tests drive the simulation forward
 * with Run or RunUntil and then read the state, so their time spans are part of what they check.
 */
#include "game/core/stage/missile_wave_stage.h"
#include "game/hud/camera/camera_manager.h"
#include "game/loadout/weapon_definition.h"
#include "game/weapons/ballistics.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/missile_mode_selector.h"
#include "game/weapons/missiles/missile_wave_spawner.h"
#include "game/weapons/missiles/rocket_pod.h"
#include "game/weapons/munition_events.h"
#include "tests/game/weapons/missile_range.h"

namespace velkor {
namespace {

TEST_F(MissileRange, APodHitsItsMarkerEmptiesAndStaysEmpty) {
  const auto pod = Hang<RocketPod>(Flying("ah-1", Team::Blue, {0, 60, -1000}), "hydra");
  std::vector<Vec3> impacts;
  // The callback writes to impacts, which is declared first and therefore outlives the connection.
  const Connection listening =
      MunitionEvents::Get().bombExploded.Connect([&](DropBomb& rocket) { impacts.push_back(rocket.Position()); });
  // The condition is run for its side effect: each check pulls the trigger again, and the run
  // lasts the full time unless TryFire returns a negative number.
  const auto pull = [&](float seconds) { game.RunUntil([&] { return pod->TryFire() < 0; }, seconds); };

  pod->mode = RocketPodMode::Single;
  pull(1);
  // A whole second of pulling releases one rocket in single mode, which leaves 18 of 19.
  EXPECT_EQ(pod->GetAmmoCount(), 18);
  game.Run(4);
  ASSERT_EQ(impacts.size(), 1u);
  EXPECT_LT(Distance(impacts[0], pod->freefallEstimatedHitPosition->Position()), 25);
  EXPECT_FALSE(pod->CalculateRocketImpact(0, 400, 0)) << "level, and without gravity";

  pod->mode = RocketPodMode::Burst;
  pull(0.9f);
  // Burst mode has let go of five by now, 18 - 5 = 13, although the trigger is still being pulled.
  EXPECT_EQ(pod->GetAmmoCount(), 13);
  pull(4);
  // Rockets in the air need time to land before the impacts are counted; all 19 include the single
  // one fired first.
  game.Run(30);
  EXPECT_EQ(impacts.size(), 19u);
  EXPECT_FALSE(pod->ready);
  EXPECT_EQ(pod->TryFire(), 0);
}

TEST_F(MissileRange, ThePairSpawnerFiresEverySalvo) {
  game.Spawn("weapons/missiles/pair-spawner");
  int intercepted = 0;
  const Connection listening = MunitionEvents::Get().bombExploded.Connect(
      [&](DropBomb& missile) { intercepted += missile.team == Team::Red && missile.Position().y > 50; });
  game.Run(8);
  EXPECT_EQ(DropBomb::Active().size(), 12u);
  game.Run(25);
  EXPECT_GE(intercepted, 4);
}

TEST_F(MissileRange, AWaveWaitsForTheLastAndForItsTime) {
  const auto spawner = game.Spawn("weapons/missiles/wave-spawner")->GetComponent<MissileWaveSpawner>();
  spawner->totalWaves = 2;
  game.Run(10);
  EXPECT_EQ(spawner->currentWave, 1);
  for (const auto missile : spawner->currentWaveMissiles) Destroy(missile);
  game.Run(0.5f);
  EXPECT_EQ(spawner->currentWave, 2);
  for (const auto missile : spawner->currentWaveMissiles) Destroy(missile);
  // With the last missile gone the spawner is still unfinished after two seconds and finished
  // after three, so an empty sky alone does not end it.
  game.Run(2);
  EXPECT_FALSE(spawner->IsFinished());
  game.Run(1);
  EXPECT_TRUE(spawner->IsFinished());
}

TEST_F(MissileRange, ADroneRailLendsThePlayerToItsDroneUntilThatDies) {
  // Hang looks under weapons/missiles, so the template has to be written there, and before Hang is
  // called.
  game.WriteContent("weapons/missiles/test-rail.template.json", R"({"extends": "weapons/missiles/kh-29", "components": {
    "GuidedMissileHolder": null, "ShahedRailHolder": {"missileLauncher": ".", "dronePrefab": "units/air/su-25/su-25"}}})");
  const auto owner = Flying("ah-1", Team::Blue, HIGH, {}, SeatUser::Player);
  const auto rail = Hang(owner, "test-rail");
  EXPECT_EQ(rail->TryFire(), 0) << "nothing is locked";
  // Manual mode lets the rail fire with nothing locked, where the attempt just before returned 0.
  WeaponsOf(owner)->missileModeSelector->SetManualMode();
  ASSERT_EQ(rail->TryFire(), 1);
  const auto drone = game.PlayerUnit();
  ASSERT_NE(drone, owner);
  EXPECT_EQ(drone->team, Team::Blue);
  // Negating the "or" demands that both are false: no refill and no controls for the owner while
  // the drone flies. Both must be true again after its death.
  EXPECT_FALSE(rail->CanRefill() || PlayerInputHandlerOf(*owner)->IsEnabled());

  drone->Dead({});
  EXPECT_EQ(game.PlayerUnit(), owner);
  EXPECT_TRUE(rail->CanRefill() && PlayerInputHandlerOf(*owner)->IsEnabled());
}

TEST(MissileTemplate, FaultsThatWouldGoUnnoticedInFlightAreRefused) {
  // Each case pairs a faulty component with the field that the error has to name.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"("MissileORVA": {"doNotDespawn": false})", "doNotDespawn"},
      {R"("GuidedMissile": {"enabled": true})", "guidedMissileForIUnit"},
      {R"("MissileORVA": {"enableColliderLater": null})", "enableColliderLater"},
      {R"("MissileORVA": {"proximityFuze": 0.5})", "proximityFuze"},
  };
  for (const auto& [fault, field] : cases) {
    TestWorld world;
    // Doubled braces are literal to fmt, so the innermost {} is replaced by the fault and ends up
    // as the content of "components".
    world.WriteContent("faulty.template.json",
                       fmt::format(R"({{"extends": "weapons/missiles/missile", "components": {{{}}}}})", fault));
    EXPECT_FALSE(Assets::LoadTemplate("faulty")) << field;
    const auto errors = world.TakeErrors();
    EXPECT_TRUE(errors.size() == 1 && errors[0].find(field) != std::string::npos) << field;
  }
}

TEST(StoreDefinition, MustBearTheNameOfItsTemplate) {
  TestWorld world;
  // The first definition names a template other than its own file name. The second agrees with its
  // file name, but no template called phantom is written here.
  world.WriteContent("weapons/definitions/sidewinder.asset.json",
                     R"({"type": "WeaponDefinition", "prefabName": "aim-9"})");
  world.WriteContent("weapons/definitions/phantom.asset.json",
                     R"({"type": "WeaponDefinition", "prefabName": "phantom"})");
  for (const std::string_view name : {"sidewinder", "phantom"}) {
    EXPECT_FALSE(Assets::Load<WeaponDefinition>(fmt::format("weapons/definitions/{}", name))) << name;
    const auto errors = world.TakeErrors();
    EXPECT_TRUE(errors.size() == 1 && errors[0].find("prefabName") != std::string::npos) << name;
  }
  EXPECT_TRUE(Assets::Load<WeaponDefinition>("weapons/definitions/aim-9"));
}

TEST(SteeredMissile, TakesTheCameraAndTheControlsAndGivesBothBack) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::Classic_Air2Ground, .vehicle = "f-16"});
  const auto jet = game.PlayerUnit();
  const auto weapons = jet->seatSystem->GetPlayerSeat()->argumentedWeaponSystem;
  const auto jetControls = PlayerInputHandlerOf(*jet);
  weapons->SelectWeaponSystemByCategory(WeaponSystemTypeCategory::GuidedMissileHolder);
  weapons->missileModeSelector->SelectNextMode();
  game.Run(0.5f);
  weapons->TryFire();
  game.Run(1);

  const auto missile = game.PlayerUnit().As<GuidedMissile>();
  ASSERT_TRUE(missile);
  EXPECT_EQ(CameraManager::Instance->selectedUnit, game.PlayerUnit());
  EXPECT_FALSE(jetControls->IsEnabled());
  const auto missileControls = PlayerInputHandlerOf(*missile);
  ASSERT_TRUE(missileControls && missileControls->IsEnabled());

  // The input is set on the missile itself with its handler switched off, so the turn measured
  // comes from this value alone.
  missileControls->SetEnabled(false);
  missile->pitchYawInput = {1, 0};
  const Vec3 course = missile->Forward();
  game.Run(1);
  // A full second of input has to turn the course by 20 to 34 degrees about the vertical.
  EXPECT_NEAR(SignedAngle(course, missile->Forward(), Vec3::UP), 27, 7);

  missile->DetonateManually();
  game.Run(0.1f);
  EXPECT_EQ(game.PlayerUnit(), jet);
  EXPECT_EQ(CameraManager::Instance->selectedUnit, jet);
  EXPECT_TRUE(jetControls->IsEnabled());
}

TEST(MissileWaveDefense, IsLostIfTheGunIsSilentAndWonIfItIsAimed) {
  for (const bool fights : {false, true}) {
    TestGame game(5);  // whose first wave has a fourth missile still on its way at the third hit
    game.StartMatch({.mode = GamePlayMode::MissileWaveDefense, .vehicle = "m163-vads"});
    const auto weapons = game.PlayerUnit()->seatSystem->GetFirstGunnerSeat()->argumentedWeaponSystem;
    const auto gun = weapons->alwaysReadyTurrets.front();
    const auto defend = [&] {
      for (const auto missile : DropBomb::Active()) {
        const Vec3 offset = missile->Position() - gun->Position();
        // In the silent run this skips every missile, so the gun never fires while the match is
        // still polled for its end.
        if (!fights || !missile->IsAlive() || offset.Length() > 1500) continue;
        // Without an intercept solution the time is 0, which makes the aim the missile's present
        // position. With 2 seconds of flight the aim is moved ahead by two seconds of travel and
        // raised by ROUND_GRAVITY * 4 / 2, which makes up for the drop of the round.
        const float seconds = InterceptTime(offset, missile->Velocity(), gun->ammoConfig->speed).value_or(0);
        const Vec3 aim =
            missile->Position() + missile->Velocity() * seconds + Vec3::UP * (ROUND_GRAVITY * Square(seconds) / 2);
        gun->TurretLookAt(aim, false, true);
        gun->TryFire();
        // One missile is engaged per check: the first in the list that is alive and within 1500.
        break;
      }
      return Stage::Instance->winConditionManual;
    };
    ASSERT_TRUE(game.RunUntil(defend, 120));
    EXPECT_EQ(Stage::Instance->PlayerWon(), fights) << Stage::Instance->missileDefenceResultText;
    EXPECT_TRUE(game.PlayerUnit()->IsAlive());
    if (fights) continue;
    const auto& waves = *MissileWaveStage::Instance;
    EXPECT_EQ(waves.currentWave, 1) << "the third missile through ends the match";
    EXPECT_EQ(Stage::Instance->missileDefenceResultText,
              fmt::format("<color=red>0/{}</color>", waves.totalMissileSpawnCount))
        << "a silent gun intercepts nothing, though missiles were still on their way";
    game.Run(20);
    EXPECT_EQ(waves.missilesHitTarget, MissileWaveStage::HITS_TO_LOSE) << "what lands after the end is not counted";
  }
}

}  // namespace
}  // namespace velkor
