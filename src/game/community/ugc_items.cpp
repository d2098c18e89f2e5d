// Reading item objects of the hub's replies, with their counts, and the tests that classify an item.

#include <cmath>
#include <limits>

#include "engine/base/text.h"
#include "game/community/ugc_service.h"
#include "game/community/ugc_transfer.h"
#include "protocol/hub.h"

namespace velkor::community {
namespace {

/// A property's value as the item keeps it: a fraction at most three decimals long, a whole number in digits.
std::string PropText(const Json& value) {
  // A null reads as empty text, like a property that isn't there. Only real numbers are shortened,
  // so 2.5 is kept as "2.5"; whole numbers take the default path and never pass through a double.
  switch (value.GetKind()) {
    case Json::Kind::Null: return {};
    case Json::Kind::Real: return UgcItem::FormatNumber(value.AsDouble());
    default: return ReadText(value);
  }
}

// Limits instead of wrapping: 3000000000 becomes 2147483647, where a bare cast would turn it
// negative.
int AsCount(std::int64_t value) {
  return static_cast<int>(
      std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// Reading an item also records its like and download counts by id, in the service and not in the
// item. Comparing or storing items therefore ignores counts, and LikesOf and DownloadsOf give the
// figures of the reply read last.
UgcItem UgcService::ReadItem(const Json& object) {
  UgcItem item;
  item.Id = ReadText(object["id"]);
  item.ContentType = ReadText(object["type"]);
  item.Name = ReadText(object["name"]);
  item.Summary = ReadText(object["summary"]);
  item.CreatorId = ReadText(object["creatorTag"]);
  item.CreatorName = ReadText(object["creatorName"]);
  item.CreatedUnix = ReadNumber(object["created"]);
  item.UpdatedUnix = ReadNumber(object["updated"]);
  item.Tags = ReadTexts(object["tags"]);
  for (const auto& [key, value] : object["props"].Members()) item.Props.push_back({key, PropText(value)});
  item.FileId = ReadText(object["fileId"]);
  item.FileUrl = ReadText(object["fileUrl"]);
  item.FileName = ReadText(object["fileName"]);
  item.ThumbUrl = ReadText(object["thumbUrl"]);
  // Only a true boolean marks the item; a missing key, false or the number 1 leaves the status
  // empty.
  if (const Json& hidden = object["hidden"]; hidden.IsBool() && hidden.AsBool()) {
    item.ModerationStatus = std::string(NOT_PUBLIC);
  }
  likeCounts[item.Id] = AsCount(ReadNumber(object["likes"]));
  downloadCounts[item.Id] = AsCount(ReadNumber(object["downloads"]));
  return item;
}

std::vector<UgcItem> UgcService::ReadItems(const Json& reply) {
  std::vector<UgcItem> items;
  for (const auto& element : reply["items"].Items()) {
    // Elements that aren't objects are skipped, so the list can be shorter than the reply's.
    if (element.IsObject()) items.push_back(ReadItem(element));
  }
  return items;
}

std::string_view UgcService::SortName(UgcSort sort) {
  namespace hub = protocol::hub;
  switch (sort) {
    case UgcSort::Popular: return hub::SORT_POPULAR;
    case UgcSort::Hot: return hub::SORT_HOT;
    case UgcSort::MostDownloaded: return hub::SORT_DOWNLOADS;
    case UgcSort::MostLiked: return hub::SORT_LIKES;
    // Covers Newest and any value outside the enumeration.
    default: return hub::SORT_NEWEST;
  }
}

// Either sign is enough, so an item with another type but a vehicle property is handled as a
// livery throughout.
bool UgcService::IsLiveryItem(const UgcItem& item) {
  return item.ContentType == LIVERY_TYPE || item.HasProp(PROP_VEHICLE);
}

std::string UgcService::LiveryVehicleOf(const UgcItem& item) { return item.Prop(PROP_VEHICLE); }
std::string UgcService::LiveryVehicleNameOf(const UgcItem& item) { return item.Prop(PROP_VEHICLE_NAME); }
// Empty when the item has no country, the same form PrepareLiveryUpload gives a livery without one
// before it compares the two.
std::string UgcService::LiveryCountryOf(const UgcItem& item) { return item.Prop(PROP_COUNTRY); }

// Text that isn't a number gives 0. Fractions are cut towards zero, so "1.9" gives 1, and the
// value is limited to the range of int before the cast, which is undefined for a double beyond it.
int UgcService::PropInt(const UgcItem& item, std::string_view key) {
  const auto value = ParseDouble(item.Prop(key));
  if (!value) return 0;
  const double cut = std::trunc(*value);
  return static_cast<int>(std::clamp(cut, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

// An item without the format property reads as 0 and passes; "1" passes too, and "2" is the first
// that doesn't.
bool UgcService::IsLiveryFormatCompatible(const UgcItem& item) { return PropInt(item, PROP_LIVERY_FORMAT) < 2; }
bool UgcService::IsMissionFormatCompatible(const UgcItem& item) { return PropInt(item, PROP_FORMAT_VERSION) < 2; }

bool UgcService::IsSensitive(const UgcItem& item) const { return SensitiveIds.contains(item.Id); }

// An id no reply has brought yet, such as that of an item known only from its snapshot, counts as
// 0.
int UgcService::LikesOf(const UgcItem& item) const {
  const auto found = likeCounts.find(item.Id);
  return found == likeCounts.end() ? 0 : found->second;
}

int UgcService::DownloadsOf(const UgcItem& item) const {
  const auto found = downloadCounts.find(item.Id);
  return found == downloadCounts.end() ? 0 : found->second;
}

}  // namespace velkor::community
