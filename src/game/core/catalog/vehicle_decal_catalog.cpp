/*
 * Builds the decal lists when the catalogue loads and answers lookups by key from a map made of
 * them. OnLoaded fills both lists from their folders, and FindEntry derives the map on demand. The
 * map holds copies, and only a changed number of entries or a reset count makes it new.
 */
#include "game/core/catalog/vehicle_decal_catalog.h"

#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "engine/ui/sprite.h"

namespace velkor {
namespace {

const RegisterTypes<VehicleDecalCatalog> registered;

constexpr std::string_view PICTURE_SUFFIX = ".png";

void Gather(std::vector<VehicleDecalCatalog::Entry>& entries, std::string_view folder) {
  if (folder.empty()) return;
  for (const std::string& path : Assets::List(folder, PICTURE_SUFFIX)) {
    entries.push_back({.key = path.substr(path.rfind('/') + 1), .path = path});
  }
}

}  // namespace

void VehicleDecalCatalog::Entry::Describe(Fields& fields) { VELKOR_FIELDS(fields, key, path, hidden); }

void VehicleDecalCatalog::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, shapes, insignia, shapesFolder, insigniaFolder);
}

void VehicleDecalCatalog::OnLoaded() {
  // The listed entries are set aside and added after the gathered ones. As later entries win in
  // the lookup, a listed one can replace a picture of the same key, for instance to hide it.
  std::vector<Entry> listedShapes = std::move(shapes), listedInsignia = std::move(insignia);
  shapes.clear();
  insignia.clear();
  Gather(shapes, shapesFolder);
  Gather(insignia, insigniaFolder);
  shapes.insert(shapes.end(), listedShapes.begin(), listedShapes.end());
  insignia.insert(insignia.end(), listedInsignia.begin(), listedInsignia.end());
  // A reload may yield as many entries as before, which the count alone would not notice.
  _lookupSourceCount = -1;
}

Ref<VehicleDecalCatalog> VehicleDecalCatalog::Instance() {
  static WorldLocal<Ref<VehicleDecalCatalog>> cached;
  if (!*cached) *cached = Assets::Load<VehicleDecalCatalog>(PATH);
  return *cached;
}

const VehicleDecalCatalog::Entry* VehicleDecalCatalog::FindEntry(std::string_view key) {
  const int count = static_cast<int>(shapes.size() + insignia.size());
  if (count != _lookupSourceCount) {
    _lookup.clear();
    // Insignia come second, so they overwrite shapes of the same key.
    for (const auto* list : {&shapes, &insignia}) {
      for (const Entry& entry : *list) _lookup.insert_or_assign(entry.key, entry);
    }
    _lookupSourceCount = count;
  }
  const auto found = _lookup.find(key);
  return found == _lookup.end() ? nullptr : &found->second;
}

Ref<Sprite> VehicleDecalCatalog::GetShape(std::string_view key) {
  const Entry* entry = FindEntry(key);
  return entry ? Assets::Load<Sprite>(entry->path) : Ref<Sprite>();
}

bool VehicleDecalCatalog::IsInsignia(std::string_view key) const {
  return std::ranges::any_of(insignia, [&](const Entry& entry) { return entry.key == key; });
}

}  // namespace velkor
