#include "engine/base/random.h"
#include "engine/scene/asset.h"
#include "engine/scene/internal/clocks.h"
#include "engine/scene/scene.h"
#include "engine/scene/task.h"
#include "engine/scene/world.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/stage.h"
#include "game/mission/api/mission_api.h"
#include "game/mission/tessarel_js_converter.h"

namespace {

using namespace velkor;

constexpr std::string_view MAP = "Mostar";
constexpr int FRAMES = 60;  // two seconds of play: events, timers and updates all run

/// The map is read once and kept, as a match keeps it while the mission plays. Each input then gets a fresh stage on
/// it, with nothing left of the last input's script, units or objects, the origin back at zero, and the clocks and dice
/// started as a new world starts them. The stage knows only this map, so a script that asks for another stays on it.
void StartRound() {
  static World* const world = new World();
  static const Ref<MapSceneConfig> map = [] {
    const auto config = MapSceneConfig::Find(MAP);
    StartWorldTask(MapLoader::Get().LoadSpecificMapAsync(config));
    while (!MapLoader::Get().IsLoaded()) World::Current().Step(1.0f / 30);
    return config;
  }();
  static Ref<Scene> stage;
  MissionApi::Reset();
  if (stage) Scenes::Unload(stage);
  // The origin is a sum of single-precision shifts: a few shifts back take it to zero exactly.
  for (int shift = 0; shift < 8 && World::Origin() != Vec3d{}; ++shift) World::Shift(World::Origin().ToFloat());
  detail::clocks = {.isVirtual = true, .start = std::chrono::steady_clock::now()};
  Random() = RandomStream(WorldSettings{}.seed);

  stage = Scenes::Load("scenes/arena", SceneLoad::Add);
  for (const auto root : stage->Roots()) {
    if (root->Name() == "Ground") DestroyImmediate(root);  // the map's own ground is under it
  }
  Stage::Instance->sceneBasedMaps = {map};
  Instantiate(Assets::LoadTemplate("game/missions"), Stage::Root());
  std::ignore = world;
}

}  // namespace

// The script engine keeps its pointers inside boxed values, where the leak checker cannot see them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libmozjs\n"; }

// Each input is a whole mission script, read as a match reads it and then played on the map for a while. Nothing that
// a script does may break the game.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StartRound();
  TessarelJSConverter& converter = *TessarelJSConverter::Instance;
  converter.ParseMapName({reinterpret_cast<const char*>(data), size});
  converter.ExecuteSpawnUnitsGameplay();
  for (int frame = 0; frame < FRAMES; ++frame) World::Current().Step(1.0f / 30);
  if (const auto units = Stage::Instance->AllUnits(); std::ssize(units) > MissionApi::MAX_UNITS + 1) std::abort();
  return 0;
}
