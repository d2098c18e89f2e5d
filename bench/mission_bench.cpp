#include <benchmark/benchmark.h>

#include "engine/scene/world.h"
#include "game/mission/mission_sandbox.h"

namespace velkor {
namespace {

/// What a script costs in a frame in which nothing is due.
void QuietScriptFrame(benchmark::State& state) {
  const World world;
  const auto sandbox = MissionSandbox::Start();
  sandbox->Eval("setInterval(() => {}, 250); setTimeout(() => {}, 5000);");
  for (auto _ : state) sandbox->Frame();
}
BENCHMARK(QuietScriptFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velkor
