/*
 * Publishes a livery to the hub and asks for its upload state, with one hash of the content key
 * behind both, so that an unchanged livery matches its upload.
 */
#include "game/livery/livery_upload.h"

#include "engine/net/codecs.h"
#include "game/livery/livery_mod_file.h"

namespace velkor::LiveryUpload {

using community::UgcService;

std::string LiveryContentHash(const VehicleDecalSet& livery) { return Md5Hex(livery.ContentKey()); }

// The file and the hash are made before the task is returned, so the livery need not outlive the
// call.
Task<community::UgcResult<std::optional<community::UgcItem>>> UploadLivery(
    UgcService& service, std::string liveryName, std::string vehicleId, std::string vehicleName,
    const VehicleDecalSet& livery, std::string summary, std::optional<std::string> logoJpg,
    std::optional<std::string> country, std::optional<community::UgcItem> existing) {
  // The tag in the file is the author's own word, kept for the file format; the hub decides who owns the item.
  const LiveryModFile file =
      LiveryModFile::ForUpload(vehicleId, vehicleName, liveryName, UgcService::CurrentUsername().value_or(""),
                               service.MyTag(), country.value_or(""), livery);
  std::string hash = LiveryContentHash(livery);
  // The strings are moved only now, after ForUpload has read them. The file has strings of its
  // own, so the order in which the arguments are evaluated does not matter.
  return service.UploadLivery(std::move(liveryName), std::move(vehicleId), std::move(vehicleName), file.ToFileText(),
                              std::move(hash), std::move(summary), std::move(logoJpg), std::move(country),
                              std::move(existing));
}

community::LiveryUploadState UploadStateOf(std::string_view vehicleId, std::string_view liveryName,
                                           const VehicleDecalSet& livery) {
  return UgcService::UploadStateOf(vehicleId, liveryName, LiveryContentHash(livery));
}

}  // namespace velkor::LiveryUpload
