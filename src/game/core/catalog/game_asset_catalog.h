#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/asset.h"

namespace velkor {

class Item;
class SceneObject;
class Sprite;

/// Finds content by the bare names that saves, scripts and menus know. The names are gathered from the folders, so
/// adding a file is enough, and no name from outside can lead anywhere else. An unknown name gives none.
namespace GameAssetCatalog {

/// The path of the file "<name><suffix>" anywhere under `folder`; empty if there is none.
std::string_view FindPath(std::string_view folder, std::string_view suffix, std::string_view name);

/// The sorted names of all such files.
std::vector<std::string> Names(std::string_view folder, std::string_view suffix);

/// The data asset "<name>.asset.json" anywhere under `folder`.
template <class T>
Ref<T> FindAsset(std::string_view folder, std::string_view name) {
  const std::string_view path = FindPath(folder, ".asset.json", name);
  return path.empty() ? Ref<T>() : Assets::Load<T>(path);
}

Ref<Sprite> GetFlag(std::string_view countryCode);

/// "TankBattle.js", from content/missions/.
Ref<TextAsset> GetMissionScript(std::string_view name);

Ref<SceneObject> GetUnitPrefab(std::string_view idOrName);
Ref<SceneObject> GetUnitPrefab(Ref<Item> item);

}  // namespace GameAssetCatalog

/// The units and turrets that can be bought or spawned: every "units/<kind>/<id>/<id>.template.json".
namespace UnitAddressCatalog {

std::vector<std::string> Ids();

/// The id as the catalogue spells it, whatever the case and with or without "(Clone)"; empty for a stranger.
std::string ResolvePrefabName(std::string_view idOrName);

/// Loaded on first use, and kept.
Ref<SceneObject> GetPrefab(std::string_view idOrName);

}  // namespace UnitAddressCatalog
}  // namespace velkor
