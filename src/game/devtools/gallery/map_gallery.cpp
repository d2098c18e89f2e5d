/*
 * Flies one camera path worked out anew each frame from the elapsed time. Start must load the map
 * first, because each later pose is built from the start pose it stores.
 */
#include "game/devtools/gallery/map_gallery.h"

#include "engine/render/environment/terrain.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/scene.h"
#include "game/devtools/gallery/world_gallery.h"

namespace velkor {
namespace {

const RegisterTypes<MapGallery> registered;

constexpr float RETREAT = 1.6f;      // metres backward for each metre up
constexpr float SWEEP = 50;          // degrees to the right over the flight
constexpr float STEEPEST_LOOK = 23;  // degrees down, which keeps the horizon in the picture

}  // namespace

void MapGallery::Describe(Fields& fields) { VELKOR_FIELDS(fields, map, seconds, eyeHeight, topHeight); }

void MapGallery::Start() {
  const Ref<SceneObject> land = Scenes::Load(fmt::format("maps/{0}/{0}", map), SceneLoad::Add)->Roots().front();
  const Ref<SceneObject> ashore = land->FindChild("Points/PlayerGroundStartPosition");
  // The naval start stands in on maps that have no ground start.
  _start = (ashore ? ashore : land->FindChild("Points/PlayerNavalStartPosition"))->GetPose();
}

void MapGallery::Update() {
  _elapsed += Time::Delta();
  const float share = Clamp01(_elapsed / seconds);
  // Height grows by equal factors in equal times: halfway from 1.8 m to 6000 m it is about 104 m,
  // not 3000.
  const float height = eyeHeight * std::pow(topHeight / eyeHeight, share);
  const Quat heading = _start.rotation * Quat::Euler(0, SWEEP * share, 0);
  const Vec3 place = _start.position + heading * Vec3::BACK * (RETREAT * (height - eyeHeight));
  const float ground = Max(LandHeightAt(FindComponents<Terrain>(), place), 0);
  // Hills behind the start can rise above the path, so the camera keeps its own height above them,
  // up to 100 m.
  Node().SetPose({place.WithY(Max(_start.position.y + height, ground + Min(height, 100))),
                  heading * Quat::Euler(STEEPEST_LOOK * share, 0, 0)});
}

}  // namespace velkor
