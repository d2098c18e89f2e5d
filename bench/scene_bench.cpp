/*
 * Measures the scene's own overhead: stepping 10000 components that do or do not override Update,
 * stepping an empty world, and copying a template of 50 objects. The step benchmarks share one
 * function that fills the world and runs a few frames before timing. The empty world is the base
 * to subtract from the other two.
 */
#include <benchmark/benchmark.h>

#include "engine/scene/component.h"
#include "engine/scene/register.h"
#include "engine/scene/world.h"

namespace velkor {
namespace {

constexpr int COMPONENT_COUNT = 10'000;
constexpr float FRAME_SECONDS = 1.0f / 60;

class Busy final : public Component {
  void Update() override {}
};

// Leaves Update alone, unlike Busy, so it shows what a component costs a frame merely by existing.
// Its fields give the copying benchmark values to carry over.
struct Idle final : Component {
  float strength = 0;
  Vec3 offset;
  std::string label;
  Ref<SceneObject> target;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, strength, offset, label, target); }
};

// Constructed before main runs, so the template can name both types in its JSON.
const RegisterTypes<Busy, Idle> registered;

template <class T>
void StepWith(int count, benchmark::State& state) {
  World world;
  for (int i = 0; i < count; ++i) SceneObject::Create("Object")->AddComponent<T>();
  for (int frame = 0; frame < 3; ++frame) world.Step(FRAME_SECONDS);
  for (auto _ : state) world.Step(FRAME_SECONDS);
}

void FrameWith10000EmptyUpdates(benchmark::State& state) { StepWith<Busy>(COMPONENT_COUNT, state); }
BENCHMARK(FrameWith10000EmptyUpdates);

void FrameWith10000IdleComponents(benchmark::State& state) { StepWith<Idle>(COMPONENT_COUNT, state); }
BENCHMARK(FrameWith10000IdleComponents);

// With a count of zero no component is added, so the type argument makes no difference.
void FrameWithNothing(benchmark::State& state) { StepWith<Idle>(0, state); }
BENCHMARK(FrameWithNothing);

/// A root and seven limbs of seven objects, each with two components.
Json FiftyObjects() {
  const Json leaf = Json::Parse(R"({"position": [0, 1, 0], "components": {"Busy": {},
      "Idle": {"strength": 2, "offset": [1, 2, 3], "label": "A label too long to be stored inline", "target": "#"}}})");
  const auto withChildren = [&](const Json& child, int count) {
    Json parent = leaf;
    Json& children = parent.Set("children", Json::Object());
    for (int i = 0; i < count; ++i) children.Set(fmt::format("Child{}", i), child);
    return parent;
  };
  // The inner call makes a limb of 1 + 6 = 7 objects, and the outer one a root with seven limbs: 1
  // + 7 * 7 = 50.
  return withChildren(withChildren(leaf, 6), 7);
}

void Instantiate50Objects(benchmark::State& state) {
  World world;
  const Ref<SceneObject> original = Assets::MakeTemplate("fifty", FiftyObjects());
  for (auto _ : state) {
    const Ref<SceneObject> copy = Instantiate(original, {1, 2, 3}, {});
    // Removing the copy is not timed, but it has to happen in each round, or the world would fill
    // up and later copies would be made in a larger one.
    state.PauseTiming();
    DestroyImmediate(copy);
    world.Step(FRAME_SECONDS);
    state.ResumeTiming();
  }
}
BENCHMARK(Instantiate50Objects);

}  // namespace
}  // namespace velkor
