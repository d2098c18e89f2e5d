/*
 * Start lifts the children onto land or sea and then stores where each flyer begins. From then on
 * a single clock, advanced in Update, picks the view, replays the effects and restarts the
 * flights, with Wrapped telling when a period has come round.
 */
#include "game/devtools/gallery/world_gallery.h"

#include "engine/render/effects/particle_system.h"
#include "engine/render/environment/sea.h"
#include "engine/render/environment/terrain.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/runtime/my_pool_manager.h"

namespace velkor {
namespace {
const RegisterTypes<WorldGallery> registered;
}  // namespace

float LandHeightAt(std::span<const Ref<Terrain>> terrains, Vec3 position) {
  // The first terrain that has a height here wins; where none has, the land counts as 0.
  for (const Ref<Terrain>& terrain : terrains) {
    if (const std::optional<float> height = terrain->HeightAt(position)) return *height;
  }
  return 0;
}

void WorldGallery::Repeat::Describe(Fields& fields) { VELKOR_FIELDS(fields, effect, period, withPool); }

void WorldGallery::Flight::Describe(Fields& fields) { VELKOR_FIELDS(fields, flyer, speed, turn, period, headStart); }

void WorldGallery::Describe(Fields& fields) { VELKOR_FIELDS(fields, camera, views, secondsPerView, repeats, flights); }

void WorldGallery::Start() {
  const std::vector<Ref<Terrain>> terrains = FindComponents<Terrain>();
  const float seaLevel = Sea::Instance ? Sea::Instance->Level() : -INF;
  for (const Ref<SceneObject>& child : Node().Children()) {
    // A child placed at 10 over land 120 high ends up at 130.
    child->Move(Vec3::UP * Max(LandHeightAt(terrains, child->Position()), seaLevel));
  }
  // Taken after the lifting, or a flyer among the children would restart at its unlifted height.
  for (Flight& flight : flights) flight.start = flight.flyer->GetPose();
}

void WorldGallery::Update() {
  _seconds += Time::Delta();
  // With three views of 4 s each, second 9 shows the third and second 12 the first again.
  if (!views.empty()) camera->SetPose(views[FloorToInt(_seconds / secondsPerView) % views.size()]->GetPose());
  for (const Repeat& repeat : repeats) {
    if (!Wrapped(repeat.period)) continue;
    repeat.effect->Play();
    if (repeat.withPool) MyPoolManager::Spawn(repeat.withPool, repeat.effect->Node().Position());
  }
  for (const Flight& flight : flights) Fly(flight);
}

void WorldGallery::Fly(const Flight& flight) const {
  SceneObject& flyer = *flight.flyer;
  if (Wrapped(flight.period, flight.headStart)) {
    flyer.SetActive(false);
    flyer.SetPose(flight.start);
    flyer.SetActive(true);
  }
  flyer.RotateLocal(Quat::Euler(flight.turn * Time::Delta()));
  flyer.Move(flyer.Forward() * (flight.speed * Time::Delta()));
}

bool WorldGallery::Wrapped(float period, float headStart) const {
  // True in the frame that passes a multiple of the period: with period 4 and frames of 0.02 s,
  // 8.01 leaves 0.01 and counts, 8.03 leaves 0.03 and does not. A head start of 3 on a period of 8
  // brings the first restart at 5 s.
  return std::fmod(_seconds + headStart, period) < Time::Delta();
}

}  // namespace velkor
