/*
 * Plays generated tones in a test world and compares the mixed samples with numbers worked out by
 * hand. In the fixture's tests, Looping starts a source, stepping the world adds output to
 * `heard`, and Level, Frequency and Peak read it back. The other tests do without the capture:
 * they run the limiter on a block, follow playback time, or write WAV files and load them as
 * clips.
 */
#include <gmock/gmock.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/limiter.h"
#include "engine/audio/wav_recorder.h"
#include "tests/support/sound_capture.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

constexpr int RATE = Audio::SAMPLE_RATE;

/// Half of full scale; a frequency of 0 gives a constant.
Ref<AudioClip> Tone(float frequency, int frames = RATE, int rate = RATE) {
  std::vector<std::int16_t> samples;
  samples.reserve(frames);
  // A cosine starts at 1, so frequency 0 holds 16384, which is 0.5 of the 16-bit range. A clip of
  // one second holds whole cycles of a whole-numbered frequency and so loops without a jump.
  for (int i = 0; i < frames; ++i) samples.push_back(RoundToInt(16384 * std::cos(2.0 * PI * frequency * i / rate)));
  const auto clip = Assets::Create<AudioClip>();
  clip->SetSamples(samples, rate);
  return clip;
}

Ref<AudioSource> Looping(TestWorld& world, Ref<AudioClip> clip, Vec3 position = {}) {
  const auto source = world.Add<AudioSource>(position);
  source->clip = clip;
  source->loop = true;
  // A source at the origin is not placed in space; a test that needs distance or direction must
  // pass another position.
  source->spatialBlend = position == Vec3::ZERO ? 0 : 1;
  source->Play();
  return source;
}

class Sound : public testing::Test {
 protected:
  /// What is heard once changes have settled.
  StereoSample Level() {
    // Reads a single sample, so it suits constant tones, and it moves time on by two frames, which
    // tests that check playback times must count.
    world.Step(2);
    return heard.back();
  }

  /// Over the last quarter of a second.
  float Frequency() const {
    int crossings = 0;
    // Counts rising zero crossings on the left: 250 in a quarter second make 1000. The result
    // moves in steps of 4, hence the tolerance of 5 where it is used. More than RATE / 4 samples
    // must have been heard, as the loop also reads the one before the first.
    for (std::size_t i = heard.size() - RATE / 4; i < heard.size(); ++i)
      crossings += heard[i - 1].left < 0 && heard[i].left >= 0;
    return crossings * 4;
  }

  float Peak() const {
    return std::abs(std::ranges::max(heard, {}, [](auto s) { return std::abs(s.left); }).left);
  }

  TestWorld world;
  std::vector<StereoSample>& heard = SoundCapture::Start()->samples;
};

TEST_F(Sound, StartsJoinsAndEndsOnExactSamples) {
  world.SetFrameRate(47);
  // At half the rate, 1001 frames last 2002 output samples, so the loop takes over at 1234 + 2002
  // = 3236. Both clips hold 0.5, so a gap at the join would read 0 and an overlap more than 0.5.
  const auto opening = Looping(world, Tone(0, 1001, RATE / 2)), loop = Looping(world, Tone(0, 77));
  opening->loop = false;
  opening->PlayScheduled(1234.0 / RATE);
  loop->PlayScheduled(1234.0 / RATE + opening->clip->PreciseLength());
  // The end falls inside a pass of the 77-frame clip: 9876 - 3236 = 6640 samples are 86 passes and
  // 18 samples.
  loop->SetScheduledEnd(9876.0 / RATE);
  EXPECT_TRUE(loop->IsPlaying());
  world.Run(0.3f);
  for (int i = 0; i < std::ssize(heard); ++i) ASSERT_EQ(heard[i].left, i >= 1234 && i < 9876 ? 0.5f : 0) << i;
  EXPECT_FALSE(opening->IsPlaying() || loop->IsPlaying());
}

TEST_F(Sound, DopplerFollowsSpeedAndIgnoresAShiftOfTheWorld) {
  world.Add<AudioListener>();
  const auto source = Looping(world, Tone(1000), {0, 0, 900});
  // The expected values fit a speed of sound of 340: 1000 * 340 / (340 - 85) = 1333 coming closer
  // and 1000 * 340 / (340 + 85) = 800 going away. Level 0.5 makes 170 count as 85.
  const std::tuple<float, float, float> cases[] = {{-85, 1, 1333}, {85, 1, 800}, {170, 0.5f, 800}, {170, 0, 1000}};
  for (const auto [speed, level, expected] : cases) {
    source->dopplerLevel = level;
    for (int frame = 0; frame < 60; ++frame) {
      // Frame 50 lies in the last 15 frames, which are what Frequency measures. Taken for
      // movement, 20 units in one frame would be a speed of 1200 and spoil the count.
      if (frame == 50) World::Shift({0, 0, 20});
      source->Node().Move({0, 0, speed / 60});
      world.Step();
    }
    EXPECT_NEAR(Frequency(), expected, 5) << speed;
  }
}

TEST_F(Sound, FadesWithDistanceAndComesFromItsSide) {
  const auto source = Looping(world, Tone(0), {0, 0, 1});
  source->minDistance = 10;
  source->maxDistance = 110;
  source->rolloffCurve = {{0, 1}, {0.5f, 0.1f}};
  const float full = Level().left;
  // With distances 10 and 110, logarithmic gives 10 / 40 = 0.25 and stays at 10 / 110 past the
  // maximum; linear gives (110 - 35) / 100 = 0.75. The custom curve is read at 55 / 110 = 0.5.
  const std::tuple<Rolloff, float, float> cases[] = {{Rolloff::Logarithmic, 40, 0.25f},
                                                     {Rolloff::Logarithmic, 900, 1 / 11.0f},
                                                     {Rolloff::Linear, 35, 0.75f},
                                                     {Rolloff::Linear, 120, 0},
                                                     {Rolloff::Custom, 55, 0.1f}};
  for (const auto [rolloff, distance, share] : cases) {
    source->rolloff = rolloff;
    source->Node().SetPosition({0, 0, distance});
    EXPECT_NEAR(Level().left / full, share, 0.001f) << distance;
  }
  // Turned 90 degrees to the left, the listener has the source, which lies along +Z, on its right.
  world.Add<AudioListener>()->Node().SetRotation(Quat::Euler(0, -90, 0));
  const StereoSample fromTheRight = Level();
  EXPECT_GT(fromTheRight.right, 4 * fromTheRight.left);
}

TEST_F(Sound, APausedListenerHoldsAllButExemptSources) {
  const auto engine = Looping(world, Tone(0)), menu = Looping(world, Tone(0));
  // Each source has a channel to itself, so left tells of the engine and right of the menu.
  engine->pan = -1;
  menu->pan = 1;
  menu->ignoreListenerPause = true;
  world.Step(6);
  Audio::SetListenerPaused(true);
  const StereoSample paused = Level();
  EXPECT_EQ(paused.left, 0);
  EXPECT_EQ(paused.right, 0.5f);
  // Six frames make 0.1 s; the two that Level stepped while paused must add nothing to the source
  // or the clock.
  EXPECT_NEAR(engine->PlaybackTime(), 0.1f, 1e-4f);
  EXPECT_NEAR(Audio::Clock(), 0.1, 1e-4);
  Audio::SetListenerPaused(false);
  EXPECT_EQ(Level().left, 0.5f);
}

TEST_F(Sound, ACrowdNeverClipsAndLeavesRoomForWhatMatters) {
  const auto clip = Tone(100);
  std::vector<Ref<AudioSource>> crowd;
  for (int i = 0; i < 200; ++i) crowd.emplace_back(Looping(world, clip))->pan = -1;
  const auto warning = Looping(world, Tone(0));
  warning->pan = 1;
  warning->volume = 0.2f;
  // With equal priorities the quiet warning gets no place in the mix; priority 0 then brings it
  // in.
  EXPECT_EQ(Level().right, 0);
  warning->priority = 0;
  EXPECT_GT(Level().right, 0);
  EXPECT_THAT(Peak(), testing::AllOf(testing::Gt(0.9f), testing::Lt(1.0f)));
  // Sources left out of the mix keep time too: two calls of Level are 4 frames.
  for (const auto source : crowd) ASSERT_NEAR(source->PlaybackTime(), 4 / 60.0f, 1e-4f);
}

TEST_F(Sound, GroupsSnapshotsAndFiltersShapeTheMix) {
  world.WriteContent("all.asset.json", R"({"type": "AudioGroup", "exposedAs": "Master"})");
  world.WriteContent("guns.asset.json", R"({"type": "AudioGroup", "parent": "all", "level": -20})");
  world.WriteContent("inside.asset.json",
                     R"({"type": "AudioSnapshot", "settings": [{"group": "all", "level": -20, "lowPass": 400}]})");
  const auto source = Looping(world, Tone(0));
  source->group = Assets::Load<AudioGroup>("guns");
  EXPECT_NEAR(Level().left, 0.05f, 1e-4f);
  EXPECT_TRUE(source->group->SetExposedLevel("Master", 20));
  Assets::Load<AudioSnapshot>("inside")->TransitionTo(1);
  world.Step(28);
  // The exposed +20 and the snapshot's level add up. After 28 + 2 frames the snapshot is halfway,
  // at -10, so with the -20 of guns the sum is -10 dB: 0.5 * 0.316 = 0.158.
  EXPECT_NEAR(Level().left, 0.158f, 0.005f);

  source->clip = Tone(4000);
  source->Play();
  world.Run(1);
  // Peak looks at all that was heard, so the louder transition has to go first.
  heard.clear();
  world.Step();
  // At ten times the cutoff the filter leaves 1 / (1 + 10 * 10) = 1 / 101, and the levels have
  // settled at -20 dB, or 0.05.
  EXPECT_NEAR(Peak(), 0.05f / 101, 1e-4f);
}

/// A quiet hum with one sample four times too loud: the gain is down as the bang comes, and back up 0.6 s later.
TEST(SoundLimiter, TurnsDownAheadOfABangAndBackUpSlowly) {
  constexpr float HUM = 0.5f, BANG = 2;
  std::vector<StereoSample> block(RATE, {HUM, HUM});
  const int bang = RATE / 10;
  block[bang] = {BANG, -BANG};
  Limiter().Process(block);
  // Holds only where the input was the hum, so not at 0 seconds, where the left channel held the
  // bang.
  const auto gainAt = [&](float seconds) { return block[bang + RoundToInt(seconds * RATE)].left / HUM; };

  const float lowest = Limiter::CEILING / BANG;
  EXPECT_NEAR(block[bang].right, -Limiter::CEILING, 1e-4f);
  EXPECT_EQ(gainAt(-0.01f), 1);
  EXPECT_LT(gainAt(-0.001f), 1) << "the gain is already falling";
  // The gain climbs in a straight line by 1 / 0.6 a second, about 0.167 in 0.1 s, and stops at 1.
  EXPECT_NEAR(gainAt(0.1f), lowest + 0.1f / 0.6f, 1e-3f);
  EXPECT_NEAR(gainAt(0.3f), lowest + 0.3f / 0.6f, 1e-3f);
  EXPECT_EQ(gainAt(0.4f), 1);
}

TEST(SoundWithoutOutput, StillKeepsTime) {
  TestWorld world;
  const auto source = world.Add<AudioSource>();
  source->clip = Tone(0);
  source->pitch = 2;
  source->SetPlaybackTime(0.2f);
  source->Play();
  world.Step(12);
  // 12 frames at pitch 2 cover 0.4 s of the clip, on top of the 0.2 s it started from.
  EXPECT_NEAR(source->PlaybackTime(), 0.6f, 1e-4f);
  source->PlayOneShot(source->clip);
  // The one-shot lasts 1 s / 2 = 30 frames. The clip itself ends after 12, so at 29 the one-shot
  // alone keeps the source playing.
  world.Step(29);
  EXPECT_TRUE(source->IsPlaying());
  world.Step(2);
  EXPECT_FALSE(source->IsPlaying());
}

TEST(SoundFiles, ARecordingLoadsBackAndADamagedOneIsReportedOnce) {
  TestWorld world;
  const TemporaryFolder folder;
  WavRecorder(folder.Path() / "mix.wav").Write(std::vector<StereoSample>(480, {0.25f, -0.5f}));
  Assets::AddRoot(folder.Path());
  const auto clip = Assets::Load<AudioClip>("mix");
  EXPECT_FLOAT_EQ(clip->Length(), 0.01f);
  // Samples alternate left and right, so the last is the right channel: -0.5 * 32768.
  EXPECT_NEAR(clip->Samples().back(), -16384, 1);

  world.WriteContent("damaged.wav", "RIFF????WAVE");
  // The second load runs only if the first gave nothing, and must not report the error again.
  EXPECT_FALSE(Assets::Load<AudioClip>("damaged") || Assets::Load<AudioClip>("damaged"));
  EXPECT_THAT(world.TakeErrors(), testing::ElementsAre(testing::HasSubstr("damaged")));
}

TEST(SoundFiles, AreReadAgainWhenHeardOnceLetGoButKeptWhilePlaying) {
  TestWorld world;
  const TemporaryFolder folder;
  const auto write = [&](std::string_view file, float level) {
    WavRecorder(folder.Path() / file).Write(std::vector<StereoSample>(480, {level, level}));
  };
  write("held.wav", 0.25f);
  write("idle.wav", 0.25f);
  Assets::AddRoot(folder.Path());
  const auto held = Assets::Load<AudioClip>("held"), idle = Assets::Load<AudioClip>("idle");
  EXPECT_NEAR(held->Samples()[0], 8192, 1);
  EXPECT_NEAR(idle->Samples()[0], 8192, 1);
  const auto source = world.Add<AudioSource>();
  source->clip = held;
  source->loop = true;
  source->Play();

  const auto letGo = [&] {
    World::ReturnFreeMemoryAfterFrame();
    world.Step();
  };
  // The files now differ from what was read, so the level shows whether samples were kept or read
  // anew.
  write("held.wav", -0.5f);
  write("idle.wav", -0.5f);
  letGo();
  EXPECT_NEAR(held->Samples()[0], 8192, 1) << "a clip that plays keeps its samples";
  EXPECT_NEAR(idle->Samples()[0], -16384, 1);

  std::filesystem::remove(folder.Path() / "idle.wav");
  letGo();
  // The length outlives the file: 480 frames of two channels.
  EXPECT_EQ(idle->Samples().size(), 960u);
  EXPECT_EQ(idle->Samples()[0], 0) << "a file that is gone sounds as silence";
  EXPECT_THAT(world.TakeErrors(), testing::ElementsAre(testing::HasSubstr("idle")));
}

TEST(SoundFiles, SamplesSetOnAClipOnceReadFromAFileAreNotLetGo) {
  TestWorld world;
  const TemporaryFolder folder;
  WavRecorder(folder.Path() / "tone.wav").Write(std::vector<StereoSample>(480, {0.25f, 0.25f}));
  Assets::AddRoot(folder.Path());
  const auto clip = Assets::Load<AudioClip>("tone");
  ASSERT_FALSE(clip->Samples().empty());
  clip->SetSamples(std::vector<std::int16_t>(100, 1000), 48000, 1);
  const auto source = world.Add<AudioSource>();  // one that is not playing it
  source->Play();

  World::ReturnFreeMemoryAfterFrame();
  world.Step();
  // Reading the file again would bring back 960 samples of about 8192 instead of these 100.
  ASSERT_EQ(clip->Samples().size(), 100u);
  EXPECT_EQ(clip->Samples()[0], 1000);
}

}  // namespace
}  // namespace velkor
