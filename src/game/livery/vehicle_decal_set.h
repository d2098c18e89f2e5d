#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/livery/decal_stamp.h"

namespace velkor {

/// One livery: the stamps in the order in which they are painted, a later one over an earlier, and what the store
/// and the hub keep beside them. Its JSON text is what the preferences hold and what a shared file embeds.
struct VehicleDecalSet {
  std::vector<DecalStamp> stamps;
  std::int64_t modified = 0;  ///< Unix seconds of the last local edit, rising with every save under one key
  std::string version;        ///< of the game at the last local edit
  std::string source;         ///< empty for the player's own; "ugc:" and the item id for one taken from the hub
  std::string country;        ///< flag key; empty or "transparentflag" for none
  std::string extra;          ///< the fields of a bundle line that this version does not know, joined by tabs

  static constexpr std::string_view NO_COUNTRY = "transparentflag";
  static constexpr std::string_view COMMUNITY_PREFIX = "ugc:";

  bool IsCommunity() const { return !source.empty(); }
  bool HasCountry() const { return !country.empty() && country != NO_COUNTRY; }

  VehicleDecalSet Clone() const { return *this; }

  /// The JSON of the livery without its edit time, version and origin: equal for two liveries that look alike.
  std::string ContentKey() const;

  /// Whether every stamp has a size that can be drawn.
  bool HasDrawableSizes() const;

  /// The keys in the order "stamps", "modified", "version", "source", "country", "extra".
  std::string ToJson() const;
  /// Throws `JsonError` for text that is no livery.
  static VehicleDecalSet FromJson(std::string_view text);
};

/// A livery by vehicle and preset, as the cloud bundle carries it.
struct LiveryEntry {
  std::string vehicleID;
  std::string preset;  ///< empty for the vehicle's current livery
  std::optional<VehicleDecalSet> set;
};

}  // namespace velkor
