/*
 * Counts heap allocations through replaced global operators and times physics steps with 2000
 * rounds in flight over a floor and 1000 boxes. The set-up and a few first steps stay outside the
 * count. The benchmark fails if a timed step allocates on the thread that runs it.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/scene/clock.h"
#include "engine/scene/world.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/projectile.h"

namespace {
// One count for each thread, so other threads neither race on it nor add to what the benchmark
// reads.
thread_local std::size_t allocations = 0;
}  // namespace

// The default array form of new calls this one, so arrays are counted too. Memory comes from
// malloc, which is why both forms of delete below must use free.
void* operator new(std::size_t size) {
  ++allocations;
  return std::malloc(size);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace velkor {
namespace {

constexpr int STEPS = 250;  // within a round's lifetime

void AddBox(Vec3 position, Vec3 size) {
  const auto object = SceneObject::Create("Box");
  object->SetPosition(position);
  object->AddComponent<BoxCollider>()->SetShape({}, size);
}

/// A frame of one physics step, with the rounds and their tracers climbing away over a town.
void RoundsInFlight2000(benchmark::State& state) {
  World world;
  AddBox({0, -5, 0}, {20000, 10, 20000});
  for (int i = 0; i < 1000; ++i) AddBox((Random().InsideUnitSphere() * 4000).WithY(5), {12, 10, 16});

  const auto ammo = Assets::Load<AmmoConfig>("weapons/ammo/20mm");
  const auto tracer = Assets::Load<TracerConfig>("weapons/ammo/tracer");
  for (int i = 0; i < 2000; ++i) {
    const auto round = MyPoolManager::Spawn(ammo->projectilePrefab, (Random().InsideUnitSphere() * 2000).WithY(12));
    round->SetRaycastVelocity(Quat::Euler(Random().Range(-20, -2), Random().Range(0, 360), 0).Forward() * ammo->speed);
    round->AttachTracer(tracer);
  }
  // What the first steps allocate, such as buffers growing to size, falls before the count begins.
  for (int i = 0; i < 3; ++i) world.Step(Time::FIXED_DELTA);

  std::size_t allocated = 0;
  for (auto _ : state) {
    const std::size_t before = allocations;
    world.Step(Time::FIXED_DELTA);
    allocated += allocations - before;
  }
  if (allocated > 0) state.SkipWithError("rounds in flight allocate");
}
// The fixed count stops the library from choosing a longer run in which rounds would expire.
BENCHMARK(RoundsInFlight2000)->Iterations(STEPS)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velkor
