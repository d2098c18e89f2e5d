#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/livery/vehicle_decal_set.h"

namespace velkor {

/// What a shared livery file holds: the livery, for which vehicle, and who made it. The file is the enciphered JSON of
/// this record, which the community hub keeps as "livery.json" in an installed item's folder.
struct LiveryModFile {
  // NOLINTBEGIN(readability-identifier-naming): the names that the hub knows these by
  static constexpr int FormatVersion = 1;
  static constexpr std::string_view FileName = "livery.json";
  // NOLINTEND(readability-identifier-naming)

  int format = FormatVersion;
  std::string vehicleID;
  std::string vehicleName;
  std::string name;            ///< given by its author
  std::string author;          ///< the author's user name at upload
  std::string authorEntityId;  ///< the author's creator tag, by which the hub knows the player's own uploads
  std::string country;         ///< flag key; empty for none
  std::int64_t published = 0;  ///< UTC Unix seconds of the upload
  std::optional<VehicleDecalSet> set;

  /// A file for an upload: the livery's copy has no source and the file's country.
  static LiveryModFile ForUpload(std::string_view vehicleId, std::string_view vehicleName, std::string_view name,
                                 std::string_view author, std::string_view authorEntityId, std::string_view country,
                                 const VehicleDecalSet& set);

  std::string ToJson() const;
  /// The enciphered JSON, as it is shared.
  std::string ToFileText() const;

  /// Deciphers and reads a shared file. None for a file without a livery or without a stamp list, and for one whose
  /// stamps have sizes that cannot be drawn. A livery without a country takes the file's. Throws
  /// `LiveryCipherError` or `JsonError` for a file that does not read.
  static std::optional<LiveryModFile> FromFileText(std::string_view text);
};

}  // namespace velkor
