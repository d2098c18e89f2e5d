/*
 * Measures what recording a match costs in a frame and how long a jump within a replay takes. Both
 * benchmarks build the same melee of 16 units, which has already recorded 320 seconds when its
 * constructor returns. One then times a recorder of its own; the other plays the held recording
 * back and seeks in it. Each also reports a size in megabytes.
 */
#include <benchmark/benchmark.h>

#include "engine/base/random.h"
#include "engine/scene/world.h"
#include "game/core/match_events.h"
#include "game/core/runtime/unit.h"
#include "game/replay/runtime/game_replay_manager.h"
#include "game/replay/runtime/match_recorder.h"
#include "game/weapons/guns/turret.h"

namespace velkor {
namespace {

constexpr int UNITS = 16;
constexpr float FRAME = 1.0f / 60;

/// Jets and tanks that never stop moving or turning their guns, for longer than a recording keeps.
struct Melee {
  Melee() {
    for (int i = 0; i < UNITS; ++i) {
      const auto prefab = Assets::LoadTemplate(i % 2 ? "units/air/f-16/f-16" : "units/ground/t-72/t-72");
      units.push_back(Instantiate(prefab, {100.0f * i, 1000, 0}, {})->GetComponent<IUnit>());
    }
    replays->StartRecording();
    // 320 seconds at 60 frames a second come to about 19200 steps.
    for (int frame = 0; frame < 320 / FRAME; ++frame) Step();
  }

  void Step() {
    for (const auto unit : units) {
      const Vec3 twitch = Random().InsideUnitSphere();
      // Resetting the height to 1000 undoes any fall, while the small random shifts and turns
      // leave something new to record in each frame.
      unit->PlaceAt(unit->Position().WithY(1000) + twitch * 0.1f, unit->Rotation() * Quat::Euler(twitch * 0.1f));
      for (const auto gun : unit->Node().GetComponentsInChildren<Turret>()) gun->TurretLookAt(twitch * 1e4f, true);
    }
    world.Step(FRAME);
  }

  // Members are built in this order: the world must exist before the manager's object is created
  // in it, and it is destroyed last.
  World world;
  Ref<GameReplayManager> replays = SceneObject::Create("Replays")->AddComponent<GameReplayManager>();
  std::vector<Ref<IUnit>> units;
};

/// The recorder's share of a frame.
void Record16Units(benchmark::State& state) {
  Melee melee;
  // Ends the recording that Melee began, leaving the recorder below as the one to measure.
  melee.replays->StopRecording();
  MatchRecorder recorder;
  for (auto _ : state) {
    melee.Step();
    // Only the recorder's update is reported, not the far larger work of moving the melee. The
    // 20000 iterations make about 333 seconds of play.
    const auto start = std::chrono::steady_clock::now();
    recorder.Update();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["MB"] = static_cast<double>(recorder.Bytes()) / 1e6;
}
BENCHMARK(Record16Units)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20000);

void SeekAmong16Units(benchmark::State& state) {
  Melee melee;
  melee.replays->StartPlayback();
  for (auto _ : state) melee.replays->SeekPlayback(Random().Value());
  const Replay& replay = *melee.replays->HeldReplay();
  state.counters["fileMB"] = static_cast<double>(replay.frames.Encode().size() + replay.data.ToJson().size()) / 1e6;
}
BENCHMARK(SeekAmong16Units)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace
}  // namespace velkor
