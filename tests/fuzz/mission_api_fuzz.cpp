#include "engine/scene/asset.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "game/mission/api/mission_api.h"
#include "game/mission/tessarel_js_converter.h"

// Each line is "operation arguments", called in a played mission; an empty one lets a frame pass. Every call is
// answered with a value or an error.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velkor;
  World world;
  Scenes::Load("scenes/arena");
  Instantiate(Assets::LoadTemplate("game/missions"));
  const auto context = std::make_shared<MissionContext>();
  const TessarelJSConverter& converter = *TessarelJSConverter::Instance;
  context->isGameplay = true;
  context->assets = {converter.spawnableUnitDatabase, converter.objectDatabase, converter.missilePairSpawnerPrefab,
                     converter.missileWaveSpawnerPrefab};
  MissionApi::SetContext(context);

  for (const std::string_view line : Split({reinterpret_cast<const char*>(data), size}, '\n')) {
    if (line.empty()) world.Step(1.0f / 30);
    const std::string_view op = line.substr(0, line.find(' '));
    const Json reply = Json::Parse(MissionApi::Call(op, line.substr(op.size())));
    if (reply.Has("v") == reply.Has("e")) std::abort();
  }
  return 0;
}
