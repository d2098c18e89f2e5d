#include "engine/scene/register.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/camera/camera_types.h"
#include "game/hud/instruments/hud_advanced_script.h"
#include "game/hud/stage/hud_parent.h"

namespace velkor {

/// Keeps one head-up display for each kind of aircraft, and lends it to the pilot whom the camera follows. The
/// player's own drone has its on-screen display instead.
class FlightDisplays final : public Component {
 public:
  struct Entry {
    UnitType unitType = UnitType::Air;
    Ref<HUDParent> display;

    void Describe(Fields& fields) { VELKOR_FIELDS(fields, unitType, display); }
  };

  std::vector<Entry> displays;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, displays); }

 private:
  void Update() override {
    const Ref<VehicleSeat> seat = CameraManager::Instance ? CameraManager::Instance->selectedSeat : nullptr;
    if (std::exchange(_seat, seat) == seat) return;
    const Ref<IUnit> flown = seat.Is<VehicleSeatDriver>() ? seat->Unit() : nullptr;
    for (const auto& [unitType, display] : displays) {
      display->Node().SetActive(false);
      if (flown && !IsDrone(*flown) && flown->GetUnitType() == unitType) Lend(*display, *flown);
    }
  }

  void Lend(HUDParent& display, const IUnit& unit) const {
    display.seat = _seat;
    for (const auto hud : display.Node().GetComponentsInChildren<HudAdvancedScript>(Search::IncludeInactive)) {
      hud->aircraft = unit.Node();
    }
    display.Node().SetActive(true);
  }

  Ref<VehicleSeat> _seat;
};

namespace {
const RegisterTypes<FlightDisplays> registered;
}  // namespace

}  // namespace velkor
