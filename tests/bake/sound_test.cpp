/*
 * Renders sound recipes written as JSON and checks the samples, or the error, that comes out. Each
 * test goes through Render, which parses the text, renders it with a seed and keeps the first
 * track alone. Between them the tests cover the seam of a loop, repeatability, peak level and the
 * field an error names.
 */
#include "bake/sound/sound.h"

#include <gmock/gmock.h>

namespace velkor::bake {
namespace {

Track Render(std::string_view json, std::uint64_t seed = 1) {
  return RenderSound(Recipe("test.sound.json", Json::Parse(json)), seed)[0];
}

TEST(SoundRecipe, LoopsBendNoMoreAtTheSeamThanElsewhere) {
  for (
      const char* layer : {
          R"("source": "sine", "frequency": 101.3, "drift": {"rate": 5, "depth": 0.1}, "effects": [{"tremolo": 3.3}])",
          R"("source": "brown", "effects": [{"lowpass": 200, "slope": 24}, {"flutter": 7}, {"reverb": 1.5}])",
          R"("source": "impulses", "frequency": 31, "effects": [{"lowpass": 90, "q": 9}, {"echo": 0.3, "feedback": 0.7}])",
          R"("layers": {"shot": {"source": "sine", "frequency": 77, "seconds": 0.33, "start": 0.05, "repeat": {"every": 0.1}}})",
      }) {
    const Track track = Render(fmt::format(R"({{"seconds": 0.5, "loop": true, {}}})", layer));
    // Indices wrap, so at(-1) is the last sample and at(Size()) the first; bend(-1) and bend(0)
    // are the two that reach across the seam.
    const auto at = [&](int i) { return track.samples[Modulo(i, track.Size())]; };
    // The second difference: 0.1, 0.2, 0.3 gives 0, while a jump such as 0, 0, 1 gives 1.
    const auto bend = [&](int i) { return std::abs(at(i - 1) - 2 * at(i) + at(i + 1)); };
    float sharpest = 0;
    for (int i = 2; i < track.Size() - 2; ++i) sharpest = Max(sharpest, bend(i));
    EXPECT_LE(Max(bend(-1), bend(0)), 1.5f * sharpest) << layer;
  }
}

TEST(SoundRecipe, RepeatsItselfExactlyAndPeaksWhereItIsTold) {
  constexpr std::string_view RECIPE = R"({"source": "speech", "text": "-Pull up", "peak": -6,
    "layers": {"hiss": {"source": "pink", "gain": 20}}, "effects": [{"drive": 30}]})";
  const Track track = Render(RECIPE);
  EXPECT_NEAR(track.Seconds(), 0.7f, 0.4f);
  EXPECT_TRUE(track.samples == Render(RECIPE).samples);
  EXPECT_FALSE(track.samples == Render(RECIPE, 2).samples);
  // A peak of -6 dB is 10^(-6/20) = 0.501 of full scale, taken over both signs.
  EXPECT_NEAR(Max(std::ranges::max(track.samples), -std::ranges::min(track.samples)), 0.501f, 0.001f);
  EXPECT_EQ(track.samples.back(), 0);
}

TEST(SoundRecipe, NamesTheFieldThatIsWrong) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"source": "white"})", "seconds"},
      {R"({"seconds": 1, "source": "sine", "frequency": [[1, 50], [0, 90]]})", "frequency"},
      {R"({"seconds": 1, "layers": {"hum": {}}})", "hum"},
      {R"({"seconds": 1, "source": "white", "effects": [{"wah": 1}]})", "effects"},
      {R"({"seconds": 1, "source": "white", "effects": [{"echo": 0.1, "feedback": 1.2}]})", "feedback"},
  };
  for (const auto& [json, field] : cases) {
    EXPECT_THAT([&] { Render(json); }, testing::ThrowsMessage<BakeError>(testing::HasSubstr(field)));
  }
}

}  // namespace
}  // namespace velkor::bake
