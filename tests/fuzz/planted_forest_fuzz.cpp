/*
 * Any bytes are either refused with a ContentError or load as a forest whose collected trees each
 * name an existing prototype.
 */
#include "game/core/terrain/forest/planted_forest.h"

#include "engine/scene/world.h"

using namespace velkor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const World world;
  const auto forest = Assets::Create<PlantedForest>();
  try {
    forest->LoadFile({reinterpret_cast<const char*>(data), size});
  } catch (const ContentError&) {
    // A refusal is a valid outcome; any other exception type escapes and fails the run.
    return 0;
  }
  std::vector<TreeSpot> spots;
  for (const ForestCell cell : {ForestCell{0, 0}, {-50, -50}, {49, 49}, {-250, 249}}) {
    forest->CollectCell(cell, [](Vec2 point) { return point.x; }, spots);
    for (const TreeSpot& spot : spots) {
      // With three prototypes, 0 to 2 pass and 3 or -1 aborts.
      if (spot.prototype < 0 || spot.prototype >= forest->PrototypeCount()) std::abort();
    }
  }
  return 0;
}
