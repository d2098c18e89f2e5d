#pragma once

// A livery's way onto the community hub: the shared file it travels as, and the content hash by which the device
// later tells whether the stored livery is still the one it published.

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/task.h"
#include "game/community/ugc_service.h"
#include "game/livery/vehicle_decal_set.h"

namespace velkor::LiveryUpload {

/// 32 hexadecimal digits of the livery's content key: the same for a livery saved again without a change.
std::string LiveryContentHash(const VehicleDecalSet& livery);

/// Publishes the livery, or replaces the own upload `existing`, as its enciphered shared file signed with the
/// player's name and tag.
Task<community::UgcResult<std::optional<community::UgcItem>>> UploadLivery(
    community::UgcService& service, std::string liveryName, std::string vehicleId, std::string vehicleName,
    const VehicleDecalSet& livery, std::string summary, std::optional<std::string> logoJpg,
    std::optional<std::string> country, std::optional<community::UgcItem> existing);

community::LiveryUploadState UploadStateOf(std::string_view vehicleId, std::string_view liveryName,
                                           const VehicleDecalSet& livery);

}  // namespace velkor::LiveryUpload
