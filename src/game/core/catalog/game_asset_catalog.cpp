/*
 * Turns bare names into assets through indices of the content folders, one for each pair of folder
 * and suffix, built when first asked for. Flags, mission scripts and units all take their path
 * from FindPath and load it only if it is not empty. Units share folder and suffix with bases and
 * parts, so UnitAddressCatalog tells them apart by where the file lies.
 */
#include "game/core/catalog/game_asset_catalog.h"

#include <map>

#include "engine/base/text.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world_local.h"
#include "engine/ui/sprite.h"
#include "game/progress/item.h"

namespace velkor {
namespace {

constexpr std::string_view UNITS_FOLDER = "units";
constexpr std::string_view TEMPLATE_SUFFIX = ".template.json";

using PathsByName = std::map<std::string, std::string, std::less<>>;

const PathsByName& Index(std::string_view folder, std::string_view suffix) {
  static WorldLocal<std::map<std::string, PathsByName>> indices;
  const auto [index, isNew] = indices->try_emplace(fmt::format("{}/*{}", folder, suffix));
  if (isNew) {
    // The listed paths come without the suffix. "units/ground/m1/m1" is filed under "m1"; if two
    // folders hold the same name, the path listed last wins.
    for (const std::string& path : Assets::List(folder, suffix)) index->second[path.substr(path.rfind('/') + 1)] = path;
  }
  // Map nodes stay in place when others are added, so this reference, and the views FindPath gives
  // into it, survive the building of further indices.
  return index->second;
}

/// A unit has a folder of its own name; bases and parts do not.
bool IsUnit(std::string_view name) {
  const std::string_view path = GameAssetCatalog::FindPath(UNITS_FOLDER, TEMPLATE_SUFFIX, name);
  return MatchesWildcard(path, fmt::format("{0}/*/{1}/{1}", UNITS_FOLDER, name));
}

}  // namespace

std::string_view GameAssetCatalog::FindPath(std::string_view folder, std::string_view suffix, std::string_view name) {
  const PathsByName& index = Index(folder, suffix);
  const auto found = index.find(name);
  return found == index.end() ? std::string_view() : found->second;
}

std::vector<std::string> GameAssetCatalog::Names(std::string_view folder, std::string_view suffix) {
  std::vector<std::string> names;
  for (const auto& [name, path] : Index(folder, suffix)) names.push_back(name);
  return names;
}

Ref<Sprite> GameAssetCatalog::GetFlag(std::string_view countryCode) {
  const std::string_view path = FindPath("ui/flags", ".png", ToLower(countryCode));
  return path.empty() ? Ref<Sprite>() : Assets::Load<Sprite>(path);
}

Ref<TextAsset> GameAssetCatalog::GetMissionScript(std::string_view name) {
  constexpr std::string_view SUFFIX = ".js";
  // Both "TankBattle" and "TankBattle.js" are accepted, as the index knows names without the
  // suffix.
  if (name.ends_with(SUFFIX)) name.remove_suffix(SUFFIX.size());
  const std::string_view path = FindPath("missions", SUFFIX, name);
  return path.empty() ? Ref<TextAsset>() : Assets::Load<TextAsset>(std::string(path).append(SUFFIX));
}

Ref<SceneObject> GameAssetCatalog::GetUnitPrefab(std::string_view idOrName) {
  return UnitAddressCatalog::GetPrefab(idOrName);
}

Ref<SceneObject> GameAssetCatalog::GetUnitPrefab(Ref<Item> item) {
  return item ? GetUnitPrefab(item->ItemId()) : Ref<SceneObject>();
}

std::vector<std::string> UnitAddressCatalog::Ids() {
  std::vector<std::string> ids = GameAssetCatalog::Names(UNITS_FOLDER, TEMPLATE_SUFFIX);
  std::erase_if(ids, std::not_fn(IsUnit));
  return ids;
}

std::string UnitAddressCatalog::ResolvePrefabName(std::string_view idOrName) {
  // The clone mark is cut before lowering, which would change its capital C: "M1(Clone)" becomes
  // "m1".
  const std::string id = ToLower(ReplaceAll(idOrName, "(Clone)", ""));
  return IsUnit(id) ? id : "";
}

Ref<SceneObject> UnitAddressCatalog::GetPrefab(std::string_view idOrName) {
  const std::string id = ResolvePrefabName(idOrName);
  if (id.empty()) return {};
  return Assets::LoadTemplate(GameAssetCatalog::FindPath(UNITS_FOLDER, TEMPLATE_SUFFIX, id));
}

}  // namespace velkor
