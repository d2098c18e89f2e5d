#include "engine/base/random.h"
#include "engine/scene/asset.h"
#include "engine/scene/internal/clocks.h"
#include "engine/scene/internal/object_table.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "game/mission/api/mission_api.h"
#include "game/mission/tessarel_js_converter.h"

namespace {

using namespace velkor;

/// One world serves every input, so that templates and assets are read once rather than for each input. Each input
/// starts as the first did: no objects but a fresh arena, ids handed out in the same order, the mission API's handles
/// and script world forgotten, the origin back at zero, and the clocks and dice started as a new world starts them. A
/// reply can still differ from a fresh process's in its last digits, where bodies pile up; an input that breaks the
/// game is saved, and run alone it starts from a fresh world.
void StartRound() {
  static World* const world = new World();
  MissionApi::Reset();
  // The origin is a sum of single-precision shifts: a few shifts back take it to zero exactly.
  for (int shift = 0; shift < 8 && World::Origin() != Vec3d{}; ++shift) World::Shift(World::Origin().ToFloat());
  while (!Scenes::Loaded().empty()) Scenes::Unload(Scenes::Loaded().back());
  detail::ResetObjectOrder();
  detail::clocks = {.isVirtual = true, .start = std::chrono::steady_clock::now()};
  Random() = RandomStream(WorldSettings{}.seed);

  Scenes::Load("scenes/arena");
  Instantiate(Assets::LoadTemplate("game/missions"));
  const auto context = std::make_shared<MissionContext>();
  const TessarelJSConverter& converter = *TessarelJSConverter::Instance;
  context->isGameplay = true;
  context->assets = {converter.spawnableUnitDatabase, converter.objectDatabase, converter.missilePairSpawnerPrefab,
                     converter.missileWaveSpawnerPrefab};
  MissionApi::SetContext(context);
  std::ignore = world;
}

}  // namespace

// Each line is "operation arguments", called in a played mission; an empty one lets a frame pass. Every call is
// answered with a value or an error.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StartRound();
  for (const std::string_view line : Split({reinterpret_cast<const char*>(data), size}, '\n')) {
    if (line.empty()) World::Current().Step(1.0f / 30);
    const std::string_view op = line.substr(0, line.find(' '));
    const Json reply = Json::Parse(MissionApi::Call(op, line.substr(op.size())));
    if (reply.Has("v") == reply.Has("e")) std::abort();
  }
  return 0;
}
