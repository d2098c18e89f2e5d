/*
 * Answers questions about a hub item's fields and turns the item into JSON and back. ToSnapshot
 * and FromSnapshot are a pair that meets only in the key names, so a new field has to be added to
 * both or it is lost when an installed item is read again. The lookups scan short lists from the
 * front and match exactly. Nothing here keeps state outside the item.
 */
#include "game/community/ugc_item.h"

#include <algorithm>

#include "engine/base/text.h"

namespace velkor::community {

std::string UgcItem::AuthorLabel() const {
  std::string label = CreatorName.empty() ? "unknown" : CreatorName;
  // A tag "A1B2C3D4E5F60718" without a name reads "unknown#A1B2". A tag of any other length is
  // left off.
  if (CreatorId.size() == 16) label += "#" + CreatorId.substr(0, 4);
  return label;
}

std::tm UgcItem::Created() const {
  const auto time = static_cast<std::time_t>(CreatedUnix);
  std::tm local{};
  localtime_r(&time, &local);
  return local;
}

// An empty result can mean a missing property or an empty value; HasProp tells the two apart.
std::string UgcItem::Prop(std::string_view key) const {
  const auto found = std::ranges::find(Props, key, &UgcProp::key);
  return found == Props.end() ? std::string() : found->value;
}

bool UgcItem::HasProp(std::string_view key) const {
  return std::ranges::find(Props, key, &UgcProp::key) != Props.end();
}

bool UgcItem::HasTag(std::string_view tag) const { return std::ranges::find(Tags, tag) != Tags.end(); }

std::string UgcItem::FormatNumber(double value) {
  std::string text = FormatFixed(value, 3);
  // Only digits after a point are stripped: "1.000" shrinks to "1." and then "1", while a text
  // without a point, such as "100", must keep its zeros.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative such as -0.0001 is rounded to "-0.000" and stripped to "-0", which would
  // otherwise show a sign on zero.
  if (text == "-0") text = "0";
  return text;
}

Json UgcItem::ToSnapshot() const {
  auto tags = Json::Array();
  for (const auto& tag : Tags) tags.Push(tag);
  auto props = Json::Array();
  for (const auto& prop : Props) props.Push(Json::Object({{"key", prop.key}, {"value", prop.value}}));
  return Json::Object({{"Id", Id},
                       {"Name", Name},
                       {"Summary", Summary},
                       {"ContentType", ContentType},
                       {"CreatorId", CreatorId},
                       {"CreatorName", CreatorName},
                       {"CreatedUnix", CreatedUnix},
                       {"UpdatedUnix", UpdatedUnix},
                       {"Tags", std::move(tags)},
                       {"Props", std::move(props)},
                       {"FileId", FileId},
                       {"FileUrl", FileUrl},
                       {"FileName", FileName},
                       {"ThumbUrl", ThumbUrl},
                       {"ModerationStatus", ModerationStatus}});
}

UgcItem UgcItem::FromSnapshot(const Json& snapshot) {
  UgcItem item;
  // Copies a value only when it is text. A missing key, or a number where text belongs, leaves the
  // field at its default and doesn't fail the whole snapshot.
  const auto text = [&](std::string_view key, std::string& into) {
    if (snapshot[key].IsString()) into = snapshot[key].AsString();
  };
  text("Id", item.Id);
  text("Name", item.Name);
  text("Summary", item.Summary);
  text("ContentType", item.ContentType);
  text("CreatorId", item.CreatorId);
  text("CreatorName", item.CreatorName);
  item.CreatedUnix = snapshot["CreatedUnix"].Int64Or(0);
  item.UpdatedUnix = snapshot["UpdatedUnix"].Int64Or(0);
  for (const auto& tag : snapshot["Tags"].Items()) item.Tags.push_back(tag.StringOr());
  for (const auto& prop : snapshot["Props"].Items()) {
    item.Props.push_back({prop["key"].StringOr(), prop["value"].StringOr()});
  }
  text("FileId", item.FileId);
  text("FileUrl", item.FileUrl);
  text("FileName", item.FileName);
  text("ThumbUrl", item.ThumbUrl);
  text("ModerationStatus", item.ModerationStatus);
  return item;
}

}  // namespace velkor::community
