#include "game/livery/livery_service.h"

#include "game/livery/livery_bundle.h"
#include "game/livery/vehicle_decal_paintable.h"
#include "game/livery/vehicle_decal_store.h"

namespace velkor {

void LiveryService::TryApplySaved(IUnit& unit, std::string_view vehicleId) {
  VehicleDecalPaintable::TryApplySaved(unit, vehicleId);
}

std::string LiveryService::ExportBundle() { return VehicleDecalStore::ExportBundle().Serialize(); }

bool LiveryService::HasBundleContent() { return !VehicleDecalStore::ExportBundle().entries.empty(); }

bool LiveryService::MergeBundle(std::string_view text) {
  return VehicleDecalStore::MergeBundle(LiveryBundle::Parse(text));
}

}  // namespace velkor
