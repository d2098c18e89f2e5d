#pragma once

// What the community hub holds: items, each an uploaded mission or livery with its metadata, properties and the
// addresses of its file and thumbnail; a page of search results; and the filter of a search with its sort order.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/json.h"

namespace velkor::community {

// NOLINTBEGIN(readability-identifier-naming): the names the hub's callers know these by
inline constexpr std::string_view MISSION_TYPE = "Mission";
inline constexpr std::string_view LIVERY_TYPE = "Livery";
/// The moderation state of an item that the hub hides from the public.
inline constexpr std::string_view NOT_PUBLIC = "NotPublic";

inline constexpr std::string_view PROP_FORMAT_VERSION = "format_version";
inline constexpr std::string_view PROP_LIVERY_FORMAT = "livery_format";
inline constexpr std::string_view PROP_VEHICLE = "vehicle";
inline constexpr std::string_view PROP_VEHICLE_NAME = "vehicle_name";
inline constexpr std::string_view PROP_COUNTRY = "country";

/// Characters of an uploaded name. (NAME_MAX is taken by the system's limits.)
inline constexpr int ITEM_NAME_MAX = 60;
inline constexpr int PAGE_SIZE_MAX = 50;     ///< items per "list" call
inline constexpr int ITEM_ID_LENGTH = 32;    ///< characters of an item id the hub makes
inline constexpr int IDS_PER_REQUEST = 100;  ///< ids per "items" call of a restore
// NOLINTEND(readability-identifier-naming)

struct UgcProp {
  std::string key;
  std::string value;
  bool operator==(const UgcProp&) const = default;
};

/// One item of the hub. Its plain JSON form is also the snapshot of an installed item.
struct UgcItem {
  std::string Id;  ///< 32 characters for items that the hub makes
  std::string Name;
  std::string Summary;
  std::string ContentType;  ///< MISSION_TYPE or LIVERY_TYPE
  std::string CreatorId;    ///< the uploader's creator tag
  std::string CreatorName;
  std::int64_t CreatedUnix = 0;  ///< s since 1970
  std::int64_t UpdatedUnix = 0;
  std::vector<std::string> Tags;  ///< a mission's genres
  std::vector<UgcProp> Props;     ///< in the order the hub sent them
  std::string FileId;             ///< changes when the upload is replaced
  std::string FileUrl;
  std::string FileName;
  std::string ThumbUrl;
  std::string ModerationStatus;  ///< empty, or NOT_PUBLIC

  /// The uploader's name ("unknown" without one), with "#" and the first four characters of a 16-character tag.
  std::string AuthorLabel() const;
  /// `CreatedUnix` as the local date and time.
  std::tm Created() const;
  /// The value of the first property of that key (matched exactly); empty without one.
  std::string Prop(std::string_view key) const;
  bool HasProp(std::string_view key) const;
  bool HasTag(std::string_view tag) const;

  /// At most three decimals and no trailing zeros: 1.0 reads "1", 2.5 "2.5".
  static std::string FormatNumber(double value);

  /// The plain JSON form, keys in the order of the fields.
  Json ToSnapshot() const;
  /// The fields of the same names; missing ones keep their defaults.
  static UgcItem FromSnapshot(const Json& snapshot);

  bool operator==(const UgcItem&) const = default;
};

/// One page of search results.
struct UgcPage {
  std::vector<UgcItem> Items;
  std::optional<std::string> ContinuationToken;  ///< none on the last page

  bool HasMore() const { return ContinuationToken && !ContinuationToken->empty(); }
};

/// How a stored livery stands to the player's uploads: none of its vehicle and name, one with the same content, or
/// one whose content has changed since.
enum class LiveryUploadState { NotUploaded = 0, Published = 1, ChangedSinceUpload = 2 };

enum class UgcSort { Newest = 0, Popular = 1, Hot = 2, MostDownloaded = 3, MostLiked = 4 };

/// The filter of a search. Empty texts filter nothing.
struct UgcQuery {
  std::string contentType;
  std::optional<std::string> vehicleID;
  std::optional<std::string> country;
  std::optional<std::string> genre;
  std::optional<std::string> phrase;
  UgcSort sort = UgcSort::Newest;
  bool excludeSensitive = false;
};

}  // namespace velkor::community
