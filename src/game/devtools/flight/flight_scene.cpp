/*
 * Prepares the clock, debug lines and overlay for a flight scene, and ends its run with an exit
 * code. Two helpers list the wheeled aircraft and format local time.
 */
#include "game/devtools/flight/flight_scene.h"

#include <ctime>

#include "engine/render/effects/debug_lines.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world.h"
#include "engine/ui/dev_overlay.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/devtools/flight/museum_free_camera.h"
#include "game/units/air/aircraft.h"

namespace velkor {

void FlightScene::Describe(Fields& fields) { VELKOR_FIELDS(fields, freeCamera); }

void FlightScene::Awake() {
  // A time scale left over from elsewhere would change the pace of the run.
  Time::SetScale(1);
  DebugLines::SetVisible(true);
  Listen(DevOverlay::Drawing(), &FlightScene::DrawOverlay);
}

Ref<SceneObject> FlightScene::ChosenOr(Ref<SceneObject> usual) const {
  return vehicle.empty() ? usual : GameAssetCatalog::GetUnitPrefab(vehicle);
}

void FlightScene::Finish(bool passed) {
  _done = true;
  // Without quitWhenDone the program keeps running, and only IsDone tells that the run is over.
  if (quitWhenDone) World::RequestQuit(passed ? 0 : 1);
}

std::vector<Ref<SceneObject>> CatalogueJets() {
  std::vector<Ref<SceneObject>> jets;
  for (const std::string& id : UnitAddressCatalog::Ids()) {
    const auto prefab = UnitAddressCatalog::GetPrefab(id);
    const auto model = prefab ? prefab->GetComponent<Aircraft>() : nullptr;
    if (model && !model->gearLegs.empty()) jets.push_back(prefab);
  }
  return jets;
}

std::string LocalTimeText(const char* format) {
  // The local offset is already added, so gmtime_r must split the time without applying a zone
  // again. Text that does not fit the 64 characters comes back empty.
  const std::time_t now = std::chrono::system_clock::to_time_t(Time::UtcNow() + Time::LocalOffset());
  std::tm calendar{};
  std::array<char, 64> text{};
  return {text.data(), std::strftime(text.data(), text.size(), format, gmtime_r(&now, &calendar))};
}

}  // namespace velkor
