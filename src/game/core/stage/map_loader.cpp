/*
 * Keeps one map scene loaded beside the game and decides which map comes next. AutoLoadMapAsync
 * builds a request from the current mode, the forced name and the player's pick, keeps the loaded
 * map if that meets the request, and otherwise lets Choose take one of the candidates.
 * LoadSpecificMapAsync then unloads the old scene before it reads the new one, reporting to the
 * loading screen as it goes. The last config is remembered after its scene is cleared, so that the
 * next choice can avoid repeating it.
 */
#include "game/core/stage/map_loader.h"

#include "engine/base/random.h"
#include "engine/base/scope_exit.h"
#include "engine/scene/register.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/scene/world_local.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/play_modes.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/velkor.h"

namespace velkor {
namespace {

const RegisterTypes<MapSceneConfig> registered;

constexpr int MAP_SEED = 0x5F3759DF;
constexpr std::string_view MAPS_FOLDER = "maps";

using Maps = std::vector<Ref<MapSceneConfig>>;

void ShowProgress(float progress) {
  if (Velkor::Instance) Velkor::Instance->loadingScreen.SetLoadingProgress(progress);
}

// The caller must keep the returned guard in a named local. In a coroutine that local lives across
// each co_await, so the origin stays held until the coroutine ends, by a throw as well.
[[nodiscard]] auto HoldOriginAtZero() {
  FloatingOrigin::GetSwitches().suspendedForRound = false;
  FloatingOrigin::ResetToZero();
  FloatingOrigin::Hold();
  return ScopeExit(&FloatingOrigin::Release);
}

Ref<MapSceneConfig> Named(std::span<const Ref<MapSceneConfig>> maps, std::string_view name) {
  const auto found =
      std::ranges::find(maps, name, [](Ref<MapSceneConfig> map) -> std::string_view { return map->sceneName; });
  return found == maps.end() ? nullptr : *found;
}

// An empty name makes no demand. With pickedName "Harbor" and no forced name, a loaded "Harbor"
// stays if it fits, while a loaded "Desert" sends the caller on to Choose.
bool WillDo(const MapSceneConfig& loaded, const MapRequest& request) {
  const auto allows = [&](const std::string& name) { return name.empty() || name == loaded.sceneName; };
  return request.Fits(loaded) && allows(request.pickedName) && allows(request.forcedName);
}

}  // namespace

void MapSceneConfig::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, sceneName, mapName, hasGround, hasSea, excludeFromRandom);
}

Maps MapSceneConfig::All() {
  Maps maps;
  for (const std::string& name : GameAssetCatalog::Names(MAPS_FOLDER, "-map.asset.json")) {
    if (const auto map = Find(name)) maps.push_back(map);
  }
  return maps;
}

Ref<MapSceneConfig> MapSceneConfig::Find(std::string_view sceneName) {
  return GameAssetCatalog::FindAsset<MapSceneConfig>(MAPS_FOLDER, fmt::format("{}-map", sceneName));
}

Ref<MapSceneConfig> MapRequest::Choose(std::span<const Ref<MapSceneConfig>> maps) const {
  Maps fitting(maps.begin(), maps.end());
  std::erase_if(fitting, [&](Ref<MapSceneConfig> map) { return !Fits(*map); });
  if (fitting.empty()) return {};
  if (const auto forced = Named(maps, forcedName)) return forced;
  if (const auto picked = Named(fitting, pickedName)) return picked;

  // The previous map is dropped only while another one remains, so a mode with a single fitting
  // map can still be played twice in a row. With A, B and C fitting and B previous, the draw is
  // between A and C.
  if (fitting.size() > 1) std::erase(fitting, previous);
  Maps usual = fitting;
  std::erase_if(usual, [](Ref<MapSceneConfig> map) { return map->excludeFromRandom; });
  const Maps& pool = usual.empty() ? fitting : usual;
  // The seed comes from the play count alone, so the same count and the same pool give the same
  // map. The pool cannot be empty here, because it falls back to the fitting maps.
  return pool[SubtractiveRandom(playCount ^ MAP_SEED).Next(static_cast<int>(pool.size()))];
}

MapLoader& MapLoader::Get() {
  static WorldLocal<MapLoader> loader;
  return *loader;
}

Task<> MapLoader::LoadSpecificMapAsync(Ref<MapSceneConfig> config) {
  const auto hold = HoldOriginAtZero();
  // The config is compared as well as the scene, because _currentMapConfig outlives a cleared map
  // and does not by itself mean that anything is loaded.
  if (!IsLoaded() || _currentMapConfig != config) {
    co_await ClearLoadedMap();
    _loadedMapScene = co_await Scenes::LoadAsync(
        fmt::format("{0}/{1}/{1}", MAPS_FOLDER, config->sceneName), SceneLoad::Add,
        [](float share) { ShowProgress(Lerp(LoadingScreen::LOADING_UNLOADED, LoadingScreen::LOADING_READ, share)); });
    // Set after the load has finished, so a load that throws leaves the former config in place.
    _currentMapConfig = config;
  }
  ShowProgress(LoadingScreen::LOADING_MAP_READY);
}

Task<> MapLoader::AutoLoadMapAsync(Maps candidates) {
  const MapRequest request{
      .naval = IsNavalMode(Velkor::CurrentMode()) && Velkor::CurrentState() != GameState::MissionEditor,
      .forcedName = forceMapSceneName,
      .pickedName = Velkor::Instance ? Velkor::Instance->choices.userMapName : "",
      .previous = IsLoaded() ? nullptr : _currentMapConfig,
      .playCount = Velkor::PlayCount()};
  const auto map = IsLoaded() && WillDo(*_currentMapConfig, request) ? _currentMapConfig : request.Choose(candidates);
  if (!map) throw std::runtime_error("no map fits this mode");
  co_await LoadSpecificMapAsync(map);
}

Task<> MapLoader::ClearLoadedMap() {
  if (!IsLoaded()) co_return;
  const auto hold = HoldOriginAtZero();
  Scenes::Unload(_loadedMapScene);
  World::ReturnFreeMemoryAfterFrame();  // the map's terrain and models: the next one is read into what they leave
  ShowProgress(LoadingScreen::LOADING_UNLOADED);
  co_await NextFrame();
}

}  // namespace velkor
