#pragma once

#include "engine/camera/pov_aim.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/mesh.h"
#include "game/core/runtime/seat_system.h"
#include "game/hud/camera/camera_manager.h"
#include "tests/game/support/test_game.h"

namespace velkor {

/// Opens the arena in `game`, with the game's cameras.
inline void OpenCameraArena(TestGame& game) {
  game.OpenArena();
  game.Spawn("game/cameras");
}

/// The ships that a player sails.
inline constexpr std::string_view PLAYER_SHIPS[] = {"frigate", "destroyer-class"};

/// Opens the arena with the game's cameras in `game` and puts the player aboard `ship`, on the water at its middle.
inline Ref<IUnit> BoardShip(TestGame& game, std::string_view ship) {
  OpenCameraArena(game);
  return game.SpawnUnit(ship, {0, 1, 0}, Team::Blue, SeatUser::Player);
}

/// Where `ray` first meets a triangle drawn of `root` within `reach`, passing over the renderers that `passOver` names,
/// and whether it meets that triangle's back, as a ray from inside what the triangle belongs to does.
struct DrawnHit {
  float distance;
  bool back;
};
template <class PassOver>
std::optional<DrawnHit> FirstDrawnHit(const SceneObject& root, const Ray& ray, float reach, PassOver passOver) {
  std::optional<DrawnHit> nearest;
  for (const auto renderer : root.GetComponentsInChildren<MeshRenderer>()) {
    if (!renderer->mesh || passOver(*renderer)) continue;
    const Mesh& mesh = *renderer->mesh;
    const Mat4& toWorld = renderer->Node().LocalToWorld();
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      const Vec3 a = toWorld.TransformPoint(mesh.positions[mesh.indices[i]]);
      const Vec3 ab = toWorld.TransformPoint(mesh.positions[mesh.indices[i + 1]]) - a;
      const Vec3 ac = toWorld.TransformPoint(mesh.positions[mesh.indices[i + 2]]) - a;
      const Vec3 p = Cross(ray.direction, ac);
      const float det = Dot(ab, p);
      if (std::abs(det) < 1e-8f) continue;
      const Vec3 s = ray.origin - a;
      const float u = Dot(s, p) / det;
      const Vec3 q = Cross(s, ab);
      const float v = Dot(ray.direction, q) / det;
      const float t = Dot(ac, q) / det;
      if (u < 0 || v < 0 || u + v > 1 || t <= 0 || t > reach) continue;
      if (!nearest || t < nearest->distance) nearest = DrawnHit{t, Dot(Cross(ab, ac), ray.direction) > 0};
    }
  }
  return nearest;
}

/// How far along `ray` it first meets a triangle drawn of `root` that is not of `skip`; none within `reach`.
inline std::optional<float> DrawnAlong(const SceneObject& root, const SceneObject& skip, const Ray& ray, float reach) {
  const auto hit =
      FirstDrawnHit(root, ray, reach, [&](const MeshRenderer& renderer) { return renderer.Node().IsUnder(skip); });
  return hit ? std::optional(hit->distance) : std::nullopt;
}

/// The arena with the game's cameras.
class CameraTest : public testing::Test {
 protected:
  using enum GameCameraType;

  CameraTest() {
    OpenCameraArena(game);
    cameras = CameraManager::Instance;
  }

  /// Spawns a unit and follows its first seat.
  Ref<IUnit> Watch(std::string_view id, Vec3 position, float heading = 0) {
    const auto unit = game.SpawnUnit(id, position, Team::Blue, SeatUser::None, heading);
    cameras->SetCamera(unit->seatSystem->GetAnySeat());
    return unit;
  }

  GameCameraType Type() const { return cameras->currentGameCameraType; }
  const Camera& Eye() const { return *cameras->mainCamera; }

  static constexpr Vec3 ALOFT{0, 1500, 0};

  TestGame game;
  Ref<CameraManager> cameras;
};

}  // namespace velkor
