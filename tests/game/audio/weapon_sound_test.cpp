/*
 * Checks weapon sounds mostly by listening to the captured output, through its onset time and its
 * level over short windows, and otherwise by counting active layers or asking which clip plays.
 * Sound from afar is expected late at 300 metres a second, and the explosion, burst and
 * origin-shift tests build on that figure. The plain GunSound tests need no listener: one works
 * the loop's cut time out from numbers, the other walks the shipped templates. Captured times run
 * from the start of the recording, so a test that measures again clears the samples first.
 */
#include "engine/base/random.h"
#include "game/audio/guns/turret_loop_sound.h"
#include "game/audio/guns/turret_single_sound.h"
#include "game/audio/sound_manager.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/weapons/effects/sound_set.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/missile_whiz.h"
#include "game/weapons/munition_events.h"
#include "tests/game/audio/sound_test_game.h"

namespace velkor {
namespace {

// Sets the explosion off straight ahead on the z axis, so that z alone is the distance from the
// origin.
void Bang(float distance, Ref<IUnit> cause = {}) {
  PlaySoundSet(Assets::Load<SoundSet>("weapons/sounds/explosion-large"), {0, 0, distance}, cause);
}

int Layers() { return SoundManager::Instance->ActiveExplosionSounds(); }

TEST_F(SoundTest, ExplosionIsHeardAtOnceFromThreeHundredMetresAndLateFromAfar) {
  // A copy of the shared random stream. If playing sounds drew from that stream, the two would
  // give different bits at the end.
  RandomStream simulation = Random();
  // Up to 300 m there is no delay; from 301 m the full travel time applies, 301 / 300 or about 1
  // second, and 3,000 m take 10.
  for (const auto [distance, delay] : {std::pair{300.f, 0.f}, {301.f, 1.f}, {3000.f, 10.f}}) {
    capture->samples.clear();
    Bang(distance);
    game.Run(delay + 6);
    EXPECT_NEAR(Onset(), delay, 0.03f) << distance;
    EXPECT_GT(Level(delay, delay + 0.5f), 0.003f) << distance;
  }
  EXPECT_EQ(Random().NextBits(), simulation.NextBits());
}

TEST_F(SoundTest, ExplosionLayersGoByDistanceAndStopAtTheLimit) {
  for (const auto [distance, layers] : {std::pair{50.f, 2}, {150.f, 3}, {250.f, 2}}) {
    Bang(distance);
    game.Step();
    EXPECT_EQ(Layers(), layers) << distance;
    // The layers must die away first, or they would be counted with those of the next distance.
    ASSERT_TRUE(game.RunUntil([] { return Layers() == 0; }, 6));
  }
  // Twenty explosions at 150 m ask for 60 layers, three each, of which 12 are allowed.
  for (int i = 0; i < 20; ++i) Bang(150);
  game.Step();
  EXPECT_EQ(Layers(), 12);
}

TEST_F(SoundTest, AShiftOfTheWorldCarriesAWaitingBangAlong) {
  Bang(3000);
  game.Run(5);
  // Half of the ten-second delay has passed. The waiting bang moves from 3,000 m to 1,000 m on the
  // z axis but is still due after the remaining five seconds.
  FloatingOrigin::Shift({0, 0, -2000});
  ASSERT_TRUE(game.RunUntil([] { return Layers() > 0; }, 5.1f));
  for (const auto source : sound->GetComponentsInChildren<AudioSource>()) {
    if (source->IsPlaying()) EXPECT_NEAR(source->Position().z, 1000, 0.01f) << source->clip->Name();
  }
}

TEST_F(SoundTest, OwnTankGunIsHeardFromInsideHoweverLoudTheBattle) {
  const auto tank = Watch("t-72", {0, 0.2f, 0});
  CameraManager::Instance->SetCameraByType(GameCameraType::UNIT_FPS_POV);
  game.Run(1);
  // Fills the limit on explosion layers before the gun fires, so its sound has to be heard in
  // spite of them.
  for (int i = 0; i < 20; ++i) Bang(150);
  game.Step();
  const auto gun = tank->Node().FindDescendant("Turret")->GetComponent<Turret>();
  ASSERT_TRUE(game.RunUntil([&] { return gun->TryFire() > 0; }, 1));
  game.Step();
  EXPECT_TRUE(Plays("cannon-inside"));
}

TEST_F(SoundTest, DistantBurstArrivesLateWholeAndEndsOnAShot) {
  // At 47 frames a second a shot every 0.1 seconds falls between frames, 4.7 of them apart, so
  // even spacing cannot come from the frame rate.
  game.SetFrameRate(47);
  const auto gun = game.Spawn("weapons/guns/machine-gun-12.7", {0, 50, 600})->GetComponent<Turret>();
  for (int frame = 0; frame < 47; ++frame) {
    gun->KeepFiringAlive();
    game.Step();
  }
  game.Run(5);
  const float onset = Onset();
  EXPECT_NEAR(onset, 2.03f, 0.05f);

  // A shot is a sudden rise.
  std::vector<float> shots{onset};
  for (float t = onset + 0.05f; t < Recorded() - 0.1f; t += 0.002f) {
    const float level = Level(t, t + 0.012f);
    // A new shot needs 60 ms since the last one, at least half the level of the first, and a clear
    // jump over the 20 ms just before; echoes and tails fail one of these.
    if (t - shots.back() > 0.06f && level > 0.5f * Level(onset, onset + 0.012f) && level > 1.8f * Level(t - 0.02f, t)) {
      shots.push_back(t);
    }
  }
  // One second of fire gives twelve shots, the last about 1.1 seconds after the first.
  EXPECT_NEAR(shots.back() - onset, 1.1f, 0.12f);
  for (std::size_t i = 1; i < shots.size(); ++i) EXPECT_NEAR(shots[i] - shots[i - 1], 0.1f, 0.015f) << i;
  EXPECT_EQ(Level(5, 6), 0);
}

TEST(GunSound, LoopIsCutOnTheFirstShotThatLeavesRoomForTheEndClip) {
  TestGame game;
  const auto config = Assets::Create<GunSoundConfig>();
  // Without a shot interval there is nothing to align to, and the loop is cut at the time asked
  // for.
  EXPECT_EQ(QuantizedStopTimes(*config, 10.5, 10, 1, 1).cut, 10.5);
  config->loopShotInterval = 0.2f;
  config->loopFirstShotOffset = 0.04f;
  config->endClipShotOffset = 0.03f;
  // At pitch 2 the shots fall at 10.02 and every 0.1 after it. The one at 10.52 would need the end
  // clip to start at 10.49, before the stop at 10.5, so the cut moves to 10.62 and the end clip
  // starts 0.03 earlier.
  const BurstStop stop = QuantizedStopTimes(*config, 10.5, 10, 2, 1);
  EXPECT_NEAR(stop.cut, 10.62, 1e-6);
  EXPECT_NEAR(stop.endStart, 10.59, 1e-6);
}

TEST(GunSound, EveryGunHasOneSoundAndALoopKeepsItsRate) {
  TestGame game;
  int guns = 0;
  for (const char* folder : {"units", "weapons/guns"}) {
    for (const std::string& path : Assets::List(folder, ".template.json")) {
      const bool isVehicle = std::ranges::count(path, '/') == 3;
      if (path.starts_with("units") ? !isVehicle : path.ends_with("slewing") || path.find("tank") != path.npos)
        continue;
      for (const auto gun : Assets::LoadTemplate(path)->GetComponentsInChildren<Turret>(Search::IncludeInactive)) {
        SCOPED_TRACE(path + " " + gun->Name());
        ++guns;
        const auto loop = gun->GetComponent<TurretLoopSound>();
        // Both sides are plain yes or no, so inequality demands exactly one of the two sound
        // components.
        EXPECT_NE(!loop, !gun->GetComponent<TurretSingleSound>());
        // A higher pitch shortens the loop's shot interval, so the interval as heard is compared
        // with the cooldown, to within a tenth.
        if (loop) EXPECT_NEAR(loop->config->loopShotInterval / loop->pitchMultiplier / gun->cooldown, 1, 0.1f);
      }
    }
  }
  // Keeps the test from passing because the folders listed nothing.
  EXPECT_GT(guns, 15);
}

TEST_F(SoundTest, WhizPeaksAsTheMissilePassesAndAThirdInARowIsRefused) {
  // A listener grants the whiz by filling in the request's source; an empty source is a refusal.
  const auto whiz = [] {
    WhizRequest request;
    MunitionEvents::Get().missileWhizzed(request);
    return static_cast<bool>(request.source);
  };
  ASSERT_TRUE(whiz());
  game.Run(1.5f);
  float loudest = 0;
  // Finds the start of the loudest 40 ms window, which is why half a window is added before
  // comparing.
  for (float t = 0; t < 1.3f; t += 0.01f) loudest = Level(t, t + 0.04f) > Level(loudest, loudest + 0.04f) ? t : loudest;
  EXPECT_NEAR(loudest + 0.02f, MissileWhiz::WHIZ_LEAD, 0.04f);

  EXPECT_TRUE(whiz() && whiz());
  EXPECT_FALSE(whiz());
  game.Run(0.7f);
  EXPECT_TRUE(whiz());
}

}  // namespace
}  // namespace velkor
