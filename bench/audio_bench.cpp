/*
 * Times a world frame with 200 looping, fully spatial sources scattered within 400 units of the
 * origin. Both benchmarks share one set-up and differ only in the output handed to the audio
 * engine: a sink that drops the samples, or null.
 */
#include <benchmark/benchmark.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/base/random.h"
#include "engine/scene/world.h"

namespace velkor {
namespace {

struct Discard final : AudioOutput {
  // Marks the samples as used and drops them, so no device or file work enters the time.
  void Write(std::span<const StereoSample> samples) override { benchmark::DoNotOptimize(samples); }
};

void StepWith200Loops(benchmark::State& state, std::shared_ptr<AudioOutput> output) {
  World world;
  Audio::AddOutput(std::move(output));
  const auto clip = Assets::Create<AudioClip>();
  // 44100 samples at a rate of 44100 make a clip of one second, so looping keeps the sources busy
  // however long the run.
  clip->SetSamples(std::vector<std::int16_t>(44100, 8000), 44100);
  for (int i = 0; i < 200; ++i) {
    const auto source = SceneObject::Create("Engine")->AddComponent<AudioSource>();
    source->Node().SetPosition(Random().InsideUnitSphere() * 400);
    source->clip = clip;
    source->loop = true;
    source->spatialBlend = 1;
    source->Play();
  }
  for (auto _ : state) world.Step(1 / 60.0f);
}

void Hear200Loops(benchmark::State& state) { StepWith200Loops(state, std::make_shared<Discard>()); }
void Run200LoopsUnheard(benchmark::State& state) { StepWith200Loops(state, nullptr); }

BENCHMARK(Hear200Loops)->Unit(benchmark::kMicrosecond);
BENCHMARK(Run200LoopsUnheard)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velkor
