/*
 * Passes livery requests on to the store, the paintable and the shared file format, and keeps no
 * state of its own. Shared liveries cross this border as plain strings on one side and enciphered
 * file text on the other.
 */
#include "game/livery/livery_service.h"

#include "game/livery/livery_bundle.h"
#include "game/livery/livery_mod_file.h"
#include "game/livery/livery_upload.h"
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

// A file that reads but holds no livery gives none, while the cipher and JSON errors of
// FromFileText go on to the caller.
std::optional<SharedLivery> LiveryService::ReadSharedFile(std::string_view text) {
  const auto file = LiveryModFile::FromFileText(text);
  if (!file || !file->set) return std::nullopt;
  return SharedLivery{.vehicleID = file->vehicleID,
                      .vehicleName = file->vehicleName,
                      .name = file->name,
                      .author = file->author,
                      .authorEntityId = file->authorEntityId,
                      .country = file->country,
                      .livery = file->set->ToJson()};
}

std::optional<Liveries::PackedLivery> LiveryService::PackSharedFile(const SharedLivery& livery) {
  const VehicleDecalSet set = VehicleDecalSet::FromJson(livery.livery);
  const LiveryModFile file = LiveryModFile::ForUpload(livery.vehicleID, livery.vehicleName, livery.name, livery.author,
                                                      livery.authorEntityId, livery.country, set);
  // The hash is of the set as parsed, not of the file's copy, whose source and country ForUpload
  // has changed. UploadLivery hashes in the same way.
  return PackedLivery{.file = file.ToFileText(), .contentHash = LiveryUpload::LiveryContentHash(set)};
}

}  // namespace velkor
