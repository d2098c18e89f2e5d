#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/scene/asset.h"
#include "engine/scene/task.h"

namespace velkor {

class Scene;

/// What a map is good for. It lies beside its scene: "maps/<Name>/<Name>-map.asset.json".
class MapSceneConfig final : public Asset {
 public:
  std::string sceneName;
  std::string mapName;  ///< key of its name in the string table
  bool hasGround = true;
  bool hasSea = false;
  bool excludeFromRandom = false;  ///< chosen by chance only when nothing else fits

  void Describe(Fields& fields);

  static std::vector<Ref<MapSceneConfig>> All();
  static Ref<MapSceneConfig> Find(std::string_view sceneName);
};

/// What the choice of a map depends on.
struct MapRequest {
  bool naval = false;
  std::string forcedName;  ///< taken whether it fits or not
  std::string pickedName;  ///< the player's wish, taken if it fits
  Ref<MapSceneConfig> previous;
  int playCount = 0;

  bool Fits(const MapSceneConfig& map) const { return naval ? map.hasSea : map.hasGround; }

  /// None when no map fits.
  Ref<MapSceneConfig> Choose(std::span<const Ref<MapSceneConfig>> maps) const;
};

/// The one map that is loaded beside the game scene. It outlives stages, so the next match on it starts at once. The
/// floating origin is held at zero while a map comes or goes.
class MapLoader {
 public:
  static MapLoader& Get();

  std::string forceMapSceneName;

  /// The map that was loaded last, even if it has been cleared since.
  Ref<MapSceneConfig> CurrentMapConfig() const { return _currentMapConfig; }
  bool IsLoaded() const { return static_cast<bool>(_loadedMapScene); }
  Ref<Scene> LoadedMapScene() const { return _loadedMapScene; }

  Task<> LoadSpecificMapAsync(Ref<MapSceneConfig> config);

  /// Keeps the loaded map if it will do, else chooses one for the current mode. Throws when none of them fits.
  Task<> AutoLoadMapAsync(std::vector<Ref<MapSceneConfig>> candidates);

  Task<> ClearLoadedMap();

 private:
  Ref<MapSceneConfig> _currentMapConfig;
  Ref<Scene> _loadedMapScene;
};

}  // namespace velkor
