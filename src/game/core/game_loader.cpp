#include "engine/base/log.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/register.h"
#include "engine/scene/scene.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/runtime/floating_origin.h"
#include "game/loadout/vehicle_lineup.h"

namespace velkor {

/// All there is in the boot scene: it lets its loading sign show for a moment, then brings up the game scene, which
/// keeps the same sign up until the menu is ready.
class GameLoader final : public Component {
 private:
  static constexpr float SIGN_SECONDS = 0.5f;

  void Start() override { StartWorldTask(Load()); }

  static Task<> Load() {
    co_await Seconds(SIGN_SECONDS);
    try {
      PrefetchEquippedVehicle();
      FloatingOrigin::ResetToZero();
    } catch (const std::exception& error) {
      Log::Error("GameLoader error: {}", error.what());
    }
    Scenes::Load("scenes/game");
  }

  static void PrefetchEquippedVehicle() {
    if (UnitAddressCatalog::GetPrefab(VehicleLineup::PeekSavedEquippedVehicleId())) return;
    if (const auto ids = UnitAddressCatalog::Ids(); !ids.empty()) UnitAddressCatalog::GetPrefab(ids.front());
  }
};

namespace {
const RegisterTypes<GameLoader> registered;
}  // namespace

}  // namespace velkor
