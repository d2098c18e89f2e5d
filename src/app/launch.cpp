/*
 * Turns the command line's switches into a running scene. Names are checked against the same lists
 * that `--list` prints, then either a developer scene is loaded and configured or the boot scene
 * is loaded, and last the multiplayer test is set up if one was asked for. A bad name ends the
 * launch with a UsageError.
 */
#include "app/launch.h"

#include "app/session.h"
#include "engine/base/enum_names.h"
#include "engine/render/environment/sky.h"
#include "engine/scene/asset.h"
#include "engine/scene/scene.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/game_types.h"
#include "game/core/stage/spawn_manager.h"
#include "game/devtools/flight/flight_scene.h"
#include "game/devtools/gallery/hangar_gallery.h"
#include "game/devtools/gallery/map_gallery.h"
#include "game/devtools/mptest/clone_auto_join_test.h"
#include "game/devtools/mptest/mp_test_driver.h"
#include "game/devtools/tools/debug_overlays.h"
#include "game/editor/grid/editor_mission_grid.h"

namespace velkor {
namespace {

constexpr std::string_view DEV_SCENES = "scenes/dev/";
constexpr std::string_view BOOT_SCENE = "scenes/boot";
constexpr std::string_view SCENE_SUFFIX = ".scene.json";
constexpr std::string_view PROBE_PREFIX = "probe-";

std::vector<std::string> DevSceneNames() {
  std::vector<std::string> names = Assets::List(DEV_SCENES, SCENE_SUFFIX);
  // Leaves the name as `--scene` takes it; Launch puts the folder back in front.
  for (std::string& name : names) name.erase(0, DEV_SCENES.size());
  return names;
}

std::vector<std::string> MapNames() {
  std::vector<std::string> names = Assets::List("maps/", SCENE_SUFFIX);
  // Keeps what follows the last slash, so "maps/a/b" becomes "b". Without a slash npos + 1 wraps
  // to 0 and nothing is cut.
  for (std::string& name : names) name.erase(0, name.rfind('/') + 1);
  return names;
}

std::vector<std::string> ModeNames() {
  std::vector<std::string> names;
  for (const std::string_view name : ENUM_NAMES<GamePlayMode>) {
    // Skips values without a name, and None, which `--mode` therefore refuses.
    if (!name.empty() && name != EnumName(GamePlayMode::None)) names.emplace_back(name);
  }
  return names;
}

/// Refuses a name that `--list <kind>s` does not print.
void RequireListed(std::string_view kind, const std::string& name) {
  // An empty name means the switch was not given and passes. The plural is made by adding an s, so
  // the kind must be the singular of one that ListNames knows.
  if (name.empty() || std::ranges::count(ListNames(fmt::format("{}s", kind)), name) > 0) return;
  throw UsageError(fmt::format("--{0}: no {0} is named \"{1}\"; see --list {0}s", kind, name));
}

/// Hands a developer scene, before its first frame, the switches that it has a use for.
void ConfigureDevScene(const Options& options) {
  if (const auto gallery = FindComponent<HangarGallery>()) gallery->vehicle = options.vehicle;
  // Without `--map` the gallery keeps the map it was loaded with.
  if (const auto gallery = FindComponent<MapGallery>(); gallery && !options.map.empty()) gallery->map = options.map;
  if (const auto scene = FindComponent<FlightScene>()) {
    RequireListed("vehicle", options.vehicle);
    scene->vehicle = options.vehicle;
    // A probe ends the program with its verdict, in a window too; other scenes stay for a person to look at.
    const bool probe = options.scene.starts_with(PROBE_PREFIX);
    // An input script always keeps the scene open. Without one, a headless run, a time limit or a
    // probe lets it quit by itself.
    scene->quitWhenDone = options.input.empty() && (options.headless || options.seconds || probe);
  }
  const auto sky = Sky::Instance;
  if (sky && options.hour) sky->SetTimeOfDay(*options.hour);
  if (sky && !options.weather.empty()) {
    sky->ChangeWeatherInstantly(RequireWeather(*sky, options.weather));
  }
}

}  // namespace

Ref<Weather> RequireWeather(const Sky& sky, std::string_view name) {
  if (const auto weather = sky.FindWeather(name)) return weather;
  std::vector<std::string_view> names;
  // Empty entries are passed over, so the message lists only weathers that exist.
  for (const Ref<Weather>& weather : sky.Weathers()) {
    if (weather) names.push_back(weather->Name());
  }
  throw UsageError(
      fmt::format("--weather: no weather is named \"{}\"; there are \"{}\"", name, fmt::join(names, "\", \"")));
}

std::vector<std::string> ListNames(std::string_view kind) {
  if (kind == "scenes") return DevSceneNames();
  if (kind == "maps") return MapNames();
  if (kind == "modes") return ModeNames();
  // Every kind not matched above ends here, not just "vehicles", so a caller has to rule out
  // unknown kinds itself.
  return UnitAddressCatalog::Ids();
}

void Launch(Session& session) {
  const Options& options = session.GetOptions();
  // These checks come before any loading, so a mistyped name fails at once.
  RequireListed("scene", options.scene);
  RequireListed("mode", options.mode);
  RequireListed("map", options.map);
  // Both hooks are set before a scene loads, so its objects find them in place from the start.
  SpawnManager::placementDiagnostics = &PxDiag::Env;
  MissionGrid::Provide<EditorGridLink>();

  if (!options.scene.empty()) {
    Scenes::Load(std::string(DEV_SCENES) + options.scene);
    ConfigureDevScene(options);
    // Clock times, such as those at which screenshots fall due, then count from the loaded scene
    // and leave out the loading.
    session.RestartClock();
  } else {
    // The boot path has no ConfigureDevScene to check the vehicle, so it is done here, before the
    // load.
    RequireListed("vehicle", options.vehicle);
    Scenes::Load(BOOT_SCENE);
  }
  if (!options.mpTest.empty()) {
    MpTestDriver::Bootstrap(options.mpTest, options.mpRole);
    CloneAutoJoinTest::Bootstrap(options.mpTest, options.mpRole);
  }
}

}  // namespace velkor
