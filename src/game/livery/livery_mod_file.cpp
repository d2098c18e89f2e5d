/*
 * Builds a livery file for sharing and converts it to and from its enciphered text. Writing goes
 * from the fields to JSON to cipher text; reading goes the same way back, then checks the stamps'
 * sizes before the file is handed out.
 */
#include "game/livery/livery_mod_file.h"

#include "engine/base/json.h"
#include "engine/scene/clock.h"
#include "game/livery/livery_cipher.h"

namespace velkor {

LiveryModFile LiveryModFile::ForUpload(std::string_view vehicleId, std::string_view vehicleName, std::string_view name,
                                       std::string_view author, std::string_view authorEntityId,
                                       std::string_view country, const VehicleDecalSet& set) {
  LiveryModFile file;
  file.vehicleID = vehicleId;
  file.vehicleName = vehicleName;
  file.name = name;
  file.author = author;
  file.authorEntityId = authorEntityId;
  file.country = country;
  file.published = std::chrono::floor<std::chrono::seconds>(Time::UtcNow().time_since_epoch()).count();
  // The changes below go to the file's own set; the caller's is const and stays as it was.
  VehicleDecalSet& shared = file.set.emplace(set.Clone());
  shared.source.clear();
  shared.country = country;
  return file;
}

std::string LiveryModFile::ToJson() const {
  Json json = Json::Object({{"format", format},
                            {"vehicleID", vehicleID},
                            {"vehicleName", vehicleName},
                            {"name", name},
                            {"author", author},
                            {"authorEntityId", authorEntityId},
                            {"country", country},
                            {"published", published}});
  // The set's `ToJson` gives text; parsing it nests the set as an object instead of a quoted
  // string.
  json.Set("set", set ? Json::Parse(set->ToJson()) : Json());
  return json.Dump();
}

std::string LiveryModFile::ToFileText() const { return LiveryCipher::Encrypt(ToJson()); }

// Fails in two ways a caller must handle: text that does not decipher or is no JSON object throws,
// while an object without a list of stamps, or with a size that cannot be drawn, gives nothing.
std::optional<LiveryModFile> LiveryModFile::FromFileText(std::string_view text) {
  // Untagged text passes through `Decrypt` unchanged, so a plain JSON file is read too.
  const Json json = Json::Parse(LiveryCipher::Decrypt(text));
  if (!json.IsObject()) throw JsonError("a livery file is no object");
  const Json& set = json["set"];
  if (!set.IsObject() || !set["stamps"].IsArray()) return std::nullopt;
  LiveryModFile file;
  // A file that names no format counts as the current one.
  file.format = json["format"].IntOr(FormatVersion);
  file.vehicleID = json["vehicleID"].StringOr();
  file.vehicleName = json["vehicleName"].StringOr();
  file.name = json["name"].StringOr();
  file.author = json["author"].StringOr();
  file.authorEntityId = json["authorEntityId"].StringOr();
  file.country = json["country"].StringOr();
  file.published = json["published"].Int64Or(0);
  VehicleDecalSet& livery = file.set.emplace(VehicleDecalSet::FromJson(set.Dump()));
  // Somebody else's sizes: one that is not finite and above zero would be stored as it is and drawn without end.
  if (!livery.HasDrawableSizes()) return std::nullopt;
  // The set's own country wins; the file's only fills a gap.
  if (!livery.HasCountry() && !file.country.empty()) livery.country = file.country;
  return file;
}

}  // namespace velkor
