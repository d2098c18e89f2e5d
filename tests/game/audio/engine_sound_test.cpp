/*
 * Plays engine, boom and gun sounds in the test arena and judges them by source volumes, by the
 * state of their providers and by the loudness of the recorded mix. The recording starts with the
 * fixture, so times passed to Level count from there and advance as the game runs. Until a unit is
 * watched the listener is at the origin, so a spawn position also sets how far away a sound is
 * heard. Jets compete for two slots, which go to the nearest living ones, and changes are faded,
 * so the tests let time pass before they look.
 */
#include <fmt/format.h>

#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/audio/engines/engine_sound_pool.h"
#include "game/audio/engines/heli_sound_provider.h"
#include "game/audio/engines/jet_sound_provider.h"
#include "game/audio/engines/sounds_fa18.h"
#include "game/audio/guns/turret_loop_sound.h"
#include "game/audio/sonic_boom.h"
#include "game/audio/sound_debug_displays.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/rotor/helicopter_physics.h"
#include "game/weapons/guns/turret.h"
#include "tests/game/audio/sound_test_game.h"

namespace velkor {
namespace {

TEST(JetSound, FlybyGainPeaksAbeamAndDiesHeadOn) {
  EXPECT_NEAR(JetFlybyGain(250, 1), 0.385f, 1e-4f);
  EXPECT_NEAR(JetFlybyGain(100, 0.5f), 3.78f, 1e-4f);
  // At 2500 m the second argument alone, going from 0.1 to 1, cuts the gain about twentyfold.
  EXPECT_NEAR(JetFlybyGain(2500, 0.1f), 0.7f, 1e-4f);
  EXPECT_NEAR(JetFlybyGain(2500, 1), 0.0357f, 1e-4f);
}

TEST_F(SoundTest, NearestTwoJetsSoundHandOverByFadesAndOutliveFiftyDeaths) {
  const auto spawn = [&](float distance) {
    return game
        .SpawnJson(R"({"components": {"JetSoundProvider": {"config": "sounds/jet/fighter"}}})", {0, 0, distance})
        ->GetComponent<JetSoundProvider>();
  };
  const auto volumeAt = [&](float distance) {
    float sum = 0;
    for (const auto source : sound->GetComponentsInChildren<AudioSource>()) {
      // Each jet has a z of its own, so an exact match tells whose sources these are.
      if (source->IsPlaying() && source->Position().z == distance) sum += source->volume;
    }
    return sum;
  };
  spawn(100);
  spawn(200);
  const auto third = spawn(300);
  game.Run(1);
  const float full = volumeAt(200);
  // A product is above zero only if both jets are heard.
  EXPECT_GT(volumeAt(100) * full, 0);
  EXPECT_EQ(volumeAt(300), 0);

  third->Node().SetPosition({0, 0, 50});
  // The nearest two are now at 50 and 100, so the jet at 200 has to give up its slot. That need
  // not happen in the very next frame.
  ASSERT_TRUE(game.RunUntil([&] { return third->hasSlot; }, 0.35f));
  game.Run(0.18f);
  // Kept for comparison with the final volume 0.3 s later: the newcomer should be half way in
  // while the old jet is half way out.
  const float arriving = volumeAt(50);
  EXPECT_NEAR(volumeAt(200) / full, 0.5f, 0.1f);
  game.Run(0.3f);
  EXPECT_NEAR(arriving / volumeAt(50), 0.5f, 0.1f);
  EXPECT_EQ(volumeAt(200), 0);

  // They die at every stage of a hand-over.
  for (int i = 0; i < 50; ++i) {
    const auto doomed = spawn(10);
    // The jet is the nearest of all and lives 10 to 59 frames, then vanishes at once, with no time
    // to fade out by itself.
    game.Step(10 + i);
    DestroyImmediate(doomed->Node());
  }
  game.Run(1.5f);
  // A slot still held for a dead jet would raise this count or leave one of the two survivors
  // silent.
  EXPECT_EQ(JetSoundPool::Instance->GetActiveSlotCount(), 2);
  EXPECT_GT(volumeAt(50) * volumeAt(100), 0);
}

TEST_F(SoundTest, CrashedJetsFadeAwayAndGiveTheVoicesBack) {
  std::vector<Ref<JetSoundProvider>> lasting;
  for (const float x : {-100.f, 110.f}) {
    lasting.push_back(
        game.SpawnJson(R"({"components": {"JetSoundProvider": {"config": "sounds/jet/fighter"}}})", {x, 0, 0})
            ->GetComponent<JetSoundProvider>());
  }
  // They come nearer than the two, and each crashes at another stage of its hand-over; some wrecks are left lying.
  for (int i = 0; i < 50; ++i) {
    const auto jet = game.SpawnUnit("f-16", {0, 6, 30});
    // 7 and 40 share no factor, so the lifetimes run through every value from 1 to 40 frames. In
    // the same way 13 and 200 give fifty different waits after the crash.
    game.Step(1 + (i * 7) % 40);
    jet->Dead({});
    // The wreck is put back nearer to the listener than the lasting pair, so it would keep its
    // slot if distance alone decided.
    jet->PlaceAt({0, 6, 30}, Quat::Euler(80, 0, 0));
    jet->rigidbody->SetVelocity({0, -30, 0});
    game.Step(20 + (i * 13) % 200);
    // Five wrecks stay, those of i = 0, 10, 20, 30 and 40, and must not hold a slot merely by
    // existing.
    if (i % 10 != 0) DestroyImmediate(jet->Node());
  }
  // The last crashes need the whole death fade before their voices are free.
  game.Run(EngineSoundProvider::DEATH_FADE_DURATION + 1);
  EXPECT_EQ(JetSoundPool::Instance->GetActiveSlotCount(), 2);
  EXPECT_TRUE(lasting[0]->hasSlot && lasting[1]->hasSlot);
}

TEST_F(SoundTest, JetFirstHeardInFlightIsRunningAndThenFollowsItsThrottle) {
  const auto jet = Watch<AircraftKel>("f-16", {0, 3000, 0});
  const auto provider = jet->GetComponent<JetSoundProvider>();
  const auto rpmAfter = [&](float throttle, float seconds) {
    for (int frame = 0; frame < seconds * 60; ++frame) {
      jet->SetThrottle(throttle);
      game.Step();
    }
    return provider->GetCurrentState().spool.smoothedRpm;
  };
  // Half a second is enough only because the spool starts at the throttle's value and does not
  // wind up from rest.
  EXPECT_NEAR(rpmAfter(0.8f, 0.5f), 0.8f, 0.01f);
  EXPECT_GT(Level(Recorded() - 0.1f, INF), 0.005f);
  const float gliding = rpmAfter(0.2f, 0.5f);
  // This goes on from the 0.8 above: the spool sinks towards 0.2 but is still well short of it
  // after half a second.
  EXPECT_GT(gliding, 0.5f);
  EXPECT_LT(gliding, 0.75f);
}

TEST_F(SoundTest, AfterburnerIsLouderThanIdleAndTheCockpitIsDuller) {
  const auto jet = Watch<AircraftKel>("f-16", {0, 3000, 0});
  const auto hear = [&](float throttle) {
    for (int frame = 0; frame < 8 * 60; ++frame) {
      jet->SetThrottle(throttle);
      game.Step();
    }
    const float level = Level(Recorded() - 2, INF);
    // The second value is the share of the level left below 400 Hz. Being a ratio, it compares
    // tone even where the loudness differs.
    return std::pair{level, Level(Recorded() - 2, INF, 400) / level};
  };
  const float idle = hear(0).first;
  const auto [outside, outsideBass] = hear(1);
  // The engine has already run 8 s at full throttle, so what changes from here on comes from the
  // camera.
  CameraManager::Instance->SetCameraByType(GameCameraType::UNIT_FPS_POV);
  const auto [inside, insideBass] = hear(1);
  EXPECT_GT(idle, 0.005f);
  EXPECT_GT(outside, 2.5f * idle);
  EXPECT_GT(inside, 0.01f);
  EXPECT_GT(insideBass, outsideBass + 0.05f);
  EXPECT_FALSE(Plays("thunder"));
}

TEST_F(SoundTest, HelicopterIsFirstHeardRunningAndStopsEvenWithoutAShutDownClip) {
  const auto heli = game.SpawnUnit("ah-1", {0, 20, 0});
  // Keeps the helicopter hanging at its place, so its distance to the listener does not change the
  // levels.
  heli->rigidbody->SetKinematic(true);
  const auto provider = heli->GetComponent<HeliSoundProvider>();
  game.Run(2);
  EXPECT_NEAR(provider->Flight().rpmR, 0.9f, 0.011f);
  EXPECT_GT(Level(1, 2), 0.01f);

  // Both kinds of clip go before the engine is switched off, so the stop cannot depend on a clip
  // to play.
  provider->config->shutdownClips.clear();
  provider->config->cockpitShutdownClip = {};
  heli->GetComponent<HelicopterPhysics1>()->engineStatus = EngineStatus::OFF;
  game.Run(4);
  // 2 s and 4 s have been run, so this is the last half second of the recording.
  EXPECT_LT(Level(5.5f, 6), 1e-4f);
}

TEST_F(SoundTest, OwnEngineSetKeepsItsCockpitModeTrueAndItsGainsOutOfItsLevels) {
  const auto jet = Watch("f-16", {0, 3000, 0});
  const auto set =
      game.SpawnJson(R"({"active": false, "components": {"SoundsFA18": {"config": "sounds/jet/fighter"}}})")
          ->GetComponent<SoundsFA18>();
  // The set was spawned inactive so that it already hangs under its jet when it wakes.
  set->Node().SetParent(jet->Node(), Keep::LocalPose);
  set->Node().SetActive(true);
  set->StartIdleSounds();
  const auto cockpitModeFrom = [&](Ref<IUnit> unit, GameCameraType type) {
    CameraManager::Instance->SetCamera(type, unit->seatSystem->GetAnySeat());
    game.Run(2);
    return set->IsCockpitSnd();
  };
  const auto wingman = game.SpawnUnit("f-16", jet->Position() + Vec3{60, 0, 20});
  EXPECT_TRUE(cockpitModeFrom(jet, GameCameraType::UNIT_FPS_POV));
  EXPECT_FALSE(cockpitModeFrom(wingman, GameCameraType::TPS_Aircraft));
  // A gain above 1 written back into the level would compound over the frames run so far and push
  // this volume up.
  EXPECT_LT(set->Node().FindChild("Idle2")->GetComponent<AudioSource>()->volume, 1);
  EXPECT_FALSE(cockpitModeFrom(jet, GameCameraType::TPS_Aircraft));
  EXPECT_TRUE(cockpitModeFrom(jet, GameCameraType::UNIT_FPS_POV));
}

TEST_F(SoundTest, EngineOnAStandRunsJustBeforeItsStartUpEndsAndFallsSilentAgain) {
  const auto set = game.SpawnJson(R"({"components": {"JetSoundStand": {},
    "SoundsFA18": {"config": "sounds/jet/fighter", "stand": "."}}})")
                       ->GetComponent<SoundsFA18>();
  set->Startup();
  ASSERT_TRUE(game.RunUntil([&] { return set->stand->engineRunning; }, 10));
  // Nothing ran before Startup, so the length of the recording is the time since then. The engine
  // takes over 0.65 s before the start-up ends, which leaves no gap between them.
  EXPECT_NEAR(Recorded(), set->config->StartupSeconds() - 0.65f, 0.05f);
  game.Run(3);
  EXPECT_GT(Level(Recorded() - 1, INF), 0.005f);
  set->Shutdown();
  game.Run(8);
  EXPECT_FALSE(set->stand->engineRunning);
  // Exact silence can be asked for because Level without a cutoff passes the samples through, with
  // no filter tail.
  EXPECT_EQ(Level(Recorded() - 1, INF), 0);
}

TEST_F(SoundTest, BoomFollowsItsCloudUnlessTheJetSlowsAgain) {
  const auto jet = Watch("f-16", {0, 3000, 0});
  const auto boom = jet->Node().GetComponentInChildren<SonicBoom>();
  const auto boomsAt = [&](float speed, float seconds) {
    return game.RunUntil(
        [&] {
          // Set anew every frame, since drag and gravity would otherwise change the speed.
          jet->rigidbody->SetVelocity(jet->Forward() * speed);
          return boom->audioSource->IsPlaying();
        },
        seconds);
  };
  // 350 m/s is faster than sound, but 0.4 s of it brings only the cloud, not yet the boom.
  EXPECT_FALSE(boomsAt(350, 0.4f));
  EXPECT_TRUE(boom->sonicBoomEffect->IsActive());
  // Two seconds would be long enough for a boom still pending to sound, so slowing down must have
  // dropped it.
  EXPECT_FALSE(boomsAt(250, 2));
  EXPECT_TRUE(boomsAt(350, 1.4f));
  EXPECT_FALSE(boom->sonicBoomEffect->IsActive());
}

TEST_F(SoundTest, FiguresShowEachJetsSlotAndLayersAndEachGunsSources) {
  const auto figures = [&](std::string_view display) {
    const auto page =
        game.SpawnJson(fmt::format(R"({{"components": {{"Text": {{}}, "{}": {{"debugText": "."}}}}}})", display));
    return page->GetComponent<Text>();
  };
  for (const auto [name, distance] : {std::pair{"TwentyFiveCharactersLong.", 100.f}, {"Second", 200}, {"Third", 300}}) {
    game.SpawnJson(R"({"components": {"JetSoundProvider": {"config": "sounds/jet/fighter"}}})", {0, 0, distance})
        ->SetName(name);
  }
  const auto gun = game.Spawn("weapons/guns/machine-gun-12.7", {0, 50, 600})->GetComponent<Turret>();
  const auto jets = figures("JetSoundDebugDisplay");
  const auto guns = figures("TurretSoundDebugDisplay");
  game.Run(1);
  const std::string jetText = jets->GetText();
  // The name has 25 characters and is cut to 18 here.
  EXPECT_NE(jetText.find("[*] TwentyFiveCharacte  dist:100m"), jetText.npos) << jetText;
  EXPECT_NE(jetText.find("[*] Second  dist:200m"), jetText.npos) << jetText;
  const auto third = jetText.find("[-] Third  dist:300m");
  ASSERT_NE(third, jetText.npos) << jetText;
  // The count runs to the end of the text, so it holds only while the third jet, the farthest, is
  // listed last.
  EXPECT_EQ(std::ranges::count(jetText.substr(third), '\n'), 3) << "two lines and an empty one, with no layers";
  EXPECT_NE(jetText.find("    Ext: Idle="), jetText.npos) << jetText;
  EXPECT_NE(guns->GetText().find("=== Turret Sound Debug (1 found) ==="), std::string::npos) << guns->GetText();
  // Before the first shot the gun has no voices at all, which reads differently from a voice that
  // is off.
  EXPECT_NE(guns->GetText().find("Fire:no\n  N:null  F:null  C:null"), std::string::npos) << guns->GetText();

  game.RunUntil(
      [&] {
        // The trigger has to be renewed every frame for the gun to go on firing.
        gun->KeepFiringAlive();
        return gun->GetComponent<TurretLoopSound>()->FarVoice().IsPlaying();
      },
      3);
  for (int frame = 0; frame < 40; ++frame) {
    gun->KeepFiringAlive();
    game.Step();
  }
  // The gun is about 600 m from the listener, so its far voice plays while the near one exists but
  // is off.
  EXPECT_NE(guns->GetText().find("Fire:YES\n  N:OFF  F:[.L.] sv:"), std::string::npos) << guns->GetText();
}

}  // namespace
}  // namespace velkor
