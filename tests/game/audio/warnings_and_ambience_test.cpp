/*
 * Flies aircraft through a simulated game and checks by clip name which voice warnings, seeker
 * tones and ambience sounds play. Most flight tests force a position or velocity and then run
 * frames until a clip starts or a time limit passes, so a false result from such a run means
 * silence for that whole time. Urgency between phrases is tested without an aircraft, by offering
 * phrases straight to the warning system. The ambience tests spawn their sound components and
 * watch the audio sources, and order matters throughout because earlier clips, cooldowns and rests
 * carry over within a test.
 */
#include "engine/physics/rigidbody.h"
#include "game/audio/ambience/random_sound_player.h"
#include "game/audio/ambience/sound_controller.h"
#include "game/audio/warnings/voice_warning_system.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "tests/game/audio/sound_test_game.h"

namespace velkor {
namespace {

// True means that the phrase was taken, not that it can be heard: OverG is taken further down and
// yet gives way to Behind.
bool Say(VWSPhrase phrase) { return OfferPhrase(phrase, Assets::Load<VWSClipPool>("sounds/voice/warnings")); }

TEST_F(SoundTest, DivingAtTheGroundGivesPullUpThreeTimesAndThenRests) {
  const auto jet = Watch("f-16", {0, 900, 0});
  game.Run(1);
  EXPECT_FALSE(Plays("pull-up"));
  std::vector<float> calls;
  // Twenty seconds at 60 frames a second, so a frame number divided by 60 is a time in seconds.
  for (int frame = 0; frame < 20 * 60; ++frame) {
    // The jet is put back on every frame, so the danger stays constant and only the warning's own
    // timing spaces the calls. Along a 60 degree dive the ground is 900 / sin 60, or about 1,040
    // m, away: under five seconds at 220 m/s.
    jet->PlaceAt({0, 900, 0}, Quat::Euler(60, 0, 0));
    jet->rigidbody->SetVelocity(jet->Forward() * 220);
    // Read before the step, so that only the frame on which the clip starts is noted and not each
    // frame of its length.
    const bool wasSpeaking = Plays("pull-up");
    game.Step();
    if (!wasSpeaking && Plays("pull-up")) calls.push_back(static_cast<float>(frame) / 60);
  }
  // A call waits for the one before to cool down, and for the next look at the ground.
  const float spacing =
      Assets::Load<VWSClipPool>("sounds/voice/warnings")->Get(VWSPhrase::PullUp)->TotalCooldown() + 0.5f;
  // Asserted, since the lines below read up to the fourth call.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_LT(calls[0], 1);
  // Three calls have two gaps between them; the rest comes only after the third.
  EXPECT_LE(calls[2] - calls[0], 2 * spacing + 0.05f);
  EXPECT_GT(calls[3] - calls[2], VWSNagGate::REST_MIN_SEC);
  EXPECT_LT(calls[3] - calls[2], VWSNagGate::REST_MAX_SEC + 2.5f);
}

TEST_F(SoundTest, DescentSaysAltitudeThenTooLowAndADeathSaysEjectLate) {
  const auto jet = Watch("f-16", {0, 700, 0});
  // Sets the height once and then renews only the velocity, so a sinking jet does lose height: at
  // -20 m/s it can go from 150 m to 120 m within the 1.5 seconds.
  const auto heardWhileFlying = [&](float height, float sinkRate, std::string_view clip) {
    jet->PlaceAt({0, height, 0}, {});
    return game.RunUntil(
        [&] {
          jet->rigidbody->SetVelocity({0, sinkRate, 150});
          return Plays(clip);
        },
        1.5f);
  };
  EXPECT_FALSE(heardWhileFlying(700, 0, "altitude"));
  EXPECT_TRUE(heardWhileFlying(450, 0, "altitude"));
  // Lets the first call finish, so that the next check would hear a new one and not the tail of
  // the old.
  game.Run(2);
  EXPECT_FALSE(heardWhileFlying(300, 0, "altitude"));
  EXPECT_TRUE(heardWhileFlying(150, -20, "too-low"));
  EXPECT_FALSE(Plays("pull-up"));

  game.Run(3);
  // The two waits together place the start of the eject call between 1.4 and 1.6 seconds after
  // death.
  jet->Dead({});
  EXPECT_FALSE(game.RunUntil([&] { return Plays("eject"); }, 1.4f));
  EXPECT_TRUE(game.RunUntil([&] { return Plays("eject"); }, 0.2f));
}

// The sea is a trigger that a jet dies in, far above the bed that the ground's rays find.
TEST_F(SoundTest, TheSeaIsGroundToTheWarnings) {
  constexpr float SURFACE = 1100;  // metres above the bed
  game.Spawn("maps/sea-water", {0, SURFACE, 0});
  const auto jet = Watch("f-16", {0, SURFACE + 700, 0});
  // Height is held on every check here, so the result belongs to exactly the height given.
  const auto heard = [&](float height, Quat attitude, float speed, std::string_view clip) {
    return game.RunUntil(
        [&] {
          jet->PlaceAt({0, height, 0}, attitude);
          jet->rigidbody->SetVelocity(attitude * Vec3::FORWARD * speed);
          return Plays(clip);
        },
        1.5f);
  };
  EXPECT_FALSE(heard(SURFACE + 700, {}, 150, "altitude"));
  EXPECT_TRUE(heard(SURFACE + 400, {}, 150, "altitude")) << "400 m above the water, 1,500 m above the bed";
  game.Run(2);
  // 1,000 m along the dive reach the water and not the bed.
  EXPECT_TRUE(heard(SURFACE + 400, Quat::Euler(30, 0, 0), 200, "pull-up"));
}

TEST_F(SoundTest, HelicopterSpeaksOnceThePlayerIsAboard) {
  const auto heli = Watch("ah-1", {0, 400, 0});
  game.Step(2);
  // The same event is raised before and after the player takes the seat, which leaves the seat as
  // the only difference.
  heli->onCountermeasureEmitted();
  EXPECT_FALSE(Plays("chaff-flare"));
  heli->seatSystem->EnterFirstDriVehicleSeat(SeatUser::Player);
  game.Step(2);
  heli->onCountermeasureEmitted();
  EXPECT_TRUE(Plays("chaff-flare"));
}

TEST_F(SoundTest, MissileOnTheRightSaysSo) {
  const auto jet = Watch("f-16", {0, 3000, 0});
  game.Step(2);
  const auto rail = game.Spawn("weapons/missiles/aim-120", jet->Position() + Vec3{2000, 0, 0});
  // Filled before the event is raised, because the phrase is expected at once, without a step in
  // between.
  jet->sensorHit->noticedMissiles = {rail->GetComponentInChildren<MissileORVA>(Search::IncludeInactive)};
  jet->sensorHit->onIncomingChanged(true);
  EXPECT_TRUE(Plays("missile-right"));
  // The heading comes first, then the direction to the missile. 45 degrees off the nose still
  // counts as ahead, while a missile due forward is on the left of a jet heading right.
  EXPECT_EQ(BearingPhrase(Vec3::FORWARD, {1, 0, 1}), VWSPhrase::Ahead);
  EXPECT_EQ(BearingPhrase(Vec3::RIGHT, {0, 0, 1}), VWSPhrase::Left);
}

TEST_F(SoundTest, MoreUrgentWarningCutsInAndAStaleOneIsDropped) {
  EXPECT_TRUE(Say(VWSPhrase::Altitude));
  EXPECT_TRUE(Say(VWSPhrase::Left));
  EXPECT_TRUE(Plays("missile-left") && !Plays("altitude"));
  EXPECT_FALSE(Say(VWSPhrase::Left));
  // Unlike Altitude, the missile call is not cut off: both clips sound together.
  EXPECT_TRUE(Say(VWSPhrase::PullUp));
  EXPECT_TRUE(Plays("missile-left") && Plays("pull-up"));

  EXPECT_TRUE(Say(VWSPhrase::OverG) && Say(VWSPhrase::Behind));
  EXPECT_TRUE(game.RunUntil([&] { return Plays("missile-behind"); }, 3));
  EXPECT_FALSE(game.RunUntil([&] { return Plays("over-g"); }, 5));
}

TEST_F(SoundTest, HeatSeekerGrowlsFindsAndLocks) {
  const auto jet = Watch("f-16", {0, 3000, 0}, SeatUser::Player);
  game.Run(0.5f);
  const auto weapons = jet->seatSystem->GetPlayerSeat()->argumentedWeaponSystem;
  // Tries each weapon system at most once, so the test does not depend on where the heat seeker
  // stands in the loadout.
  for (int i = 0; i < weapons->WeaponSystemTypeCount() && !Plays("seeker-search"); ++i) {
    weapons->SelectNextWeaponSystem();
    game.Run(0.5f);
  }
  ASSERT_TRUE(Plays("seeker-search"));
  game.SpawnUnit("mig-29", jet->Position() + jet->Forward() * 1200);
  EXPECT_TRUE(game.RunUntil([&] { return Plays("seeker-found"); }, 5));
  EXPECT_TRUE(game.RunUntil([&] { return Plays("seeker-locked"); }, 1.3f));
}

TEST_F(SoundTest, AmbienceOfOneClipPlaysItAgain) {
  const auto player = game.Spawn("sounds/ambience/player")->GetComponent<RandomSoundPlayer>();
  player->audioClips = {Assets::Load<AudioClip>("sounds/ambience/sea-1")};
  player->keepLoop = true;
  // Coarse frames keep the long waits cheap: 300 seconds are 3,000 steps at this rate.
  game.SetFrameRate(10);
  EXPECT_TRUE(game.RunUntil([&] { return player->audioSource2->IsPlaying(); }, 300));
  // The second source starting shows that the only clip was chosen again.
  EXPECT_TRUE(game.RunUntil([&] { return player->audioSource1->IsPlaying(); }, 300));
}

TEST_F(SoundTest, PlaylistKeepsItsWaitWhileStoppedAndEndsAfterItsLastClip) {
  const auto list = game.SpawnJson(R"({"components": {"AudioSource": {}, "SoundController": {
    "clips": ["sounds/ui/click", "sounds/warnings/search"], "changeClip": true, "clipChangeTimeRange": [3, 3]}}})");
  const auto controller = list->GetComponent<SoundController>();
  // Two of the three seconds of waiting are used up before the stop. The first clip must then
  // follow within 1.3 seconds of resuming, which a wait begun afresh would miss.
  game.Run(2);
  controller->StopChangeClip();
  EXPECT_FALSE(game.RunUntil([&] { return controller->IsPlaying(); }, 5));
  controller->ResumeChangeClip();
  for (const char* clip : {"click", "search"}) {
    EXPECT_TRUE(game.RunUntil([&] { return controller->IsPlaying(); }, clip[0] == 'c' ? 1.3f : 3));
    EXPECT_EQ(list->GetComponent<AudioSource>()->clip->Name(), clip);
    // Time for the clip to end, or the next pass would find it still playing and read its name.
    game.Run(0.5f);
  }
  // Ten seconds is well beyond the three-second wait, so a playlist that started over would be
  // caught.
  EXPECT_FALSE(game.RunUntil([&] { return controller->IsPlaying(); }, 10));
}

}  // namespace
}  // namespace velkor
