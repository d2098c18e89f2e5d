/*
 * Turns a livery into JSON text and back, so that it can be stored, shared or compared. The reader
 * takes absent time and text fields as defaults but throws on a wrong shape, which lets a caller
 * tell a damaged text from an empty livery.
 */
#include "game/livery/vehicle_decal_set.h"

#include <algorithm>

#include "engine/base/json.h"

namespace velkor {
namespace {

std::string TextOf(const Json& json, std::string_view key) {
  const Json* value = json.Find(key);
  return value && !value->IsNull() ? value->AsString() : std::string();
}

}  // namespace

// Works on a copy, so the livery itself keeps its fields. Country and extra stay in the key: the
// same stamps under two flags give two keys.
std::string VehicleDecalSet::ContentKey() const {
  VehicleDecalSet content = Clone();
  content.modified = 0;
  content.version.clear();
  content.source.clear();
  return content.ToJson();
}

// True for a livery without stamps.
bool VehicleDecalSet::HasDrawableSizes() const { return std::ranges::all_of(stamps, &DecalStamp::HasDrawableSize); }

std::string VehicleDecalSet::ToJson() const {
  Json list = Json::Array();
  for (const DecalStamp& stamp : stamps) list.Push(stamp.ToJson());
  return Json::Object({{"stamps", std::move(list)},
                       {"modified", modified},
                       {"version", version},
                       {"source", source},
                       {"country", country},
                       {"extra", extra}})
      .Dump();
}

VehicleDecalSet VehicleDecalSet::FromJson(std::string_view text) {
  const Json json = Json::Parse(text);
  if (!json.IsObject()) throw JsonError("a livery is no object");
  VehicleDecalSet set;
  const Json& stamps = json["stamps"];
  if (!stamps.IsNull() && !stamps.IsArray()) throw JsonError("the stamps are no list");
  for (const Json& stamp : stamps.Items()) set.stamps.push_back(DecalStamp::FromJson(stamp));
  // A missing or null time leaves 0.
  if (const Json* modified = json.Find("modified"); modified && !modified->IsNull()) set.modified = modified->AsInt64();
  set.version = TextOf(json, "version");
  set.source = TextOf(json, "source");
  set.country = TextOf(json, "country");
  set.extra = TextOf(json, "extra");
  return set;
}

}  // namespace velkor
