#include <gtest/gtest.h>

#include "engine/camera/pov_aim.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/mesh.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/camera/camera_types.h"
#include "game/units/ground/ground_unit.h"
#include "game/weapons/guns/turret.h"
#include "tests/game/hud/camera_test_game.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

using enum GameCameraType;

bool IsUnder(const SceneObject& node, const SceneObject& root) {
  for (const SceneObject* at = &node; at; at = at->Parent().Get()) {
    if (at == &root) return true;
  }
  return false;
}

/// How far along `ray` it first meets a triangle drawn of `root` that is not of `skip`; none within `reach`.
std::optional<float> DrawnAlong(const SceneObject& root, const SceneObject& skip, const Ray& ray, float reach) {
  std::optional<float> nearest;
  for (const auto renderer : root.GetComponentsInChildren<MeshRenderer>()) {
    if (!renderer->mesh || IsUnder(renderer->Node(), skip)) continue;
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
      if (!nearest || t < *nearest) nearest = t;
    }
  }
  return nearest;
}

// From the close-in gun on a ship's after deck, its domes, funnels and the deckhouse were a wall in the views from the
// muzzle and the sight as soon as they looked forward along the ship, where the gun also has to look. Those views see
// the sea ahead over them.
TEST(ShipViews, FromTheAfterGunTheMuzzleAndSightSeeOverTheShipAhead) {
  for (const std::string_view ship : PLAYER_SHIPS) {
    TestGame game;
    const auto own = BoardShip(game, ship);
    const auto gun = own->GetComponent<GroundUnit>()->ciws;
    ASSERT_TRUE(gun) << ship;
    ASSERT_LT(gun->Node().Position().z, 0) << ship << ": the gun stands aft";
    const auto gunner = own->seatSystem->PlayerSwitchToNextSeat();
    ASSERT_TRUE(gunner) << ship;
    game.Run(0.5f);

    const auto cameras = CameraManager::Instance;
    for (const auto type : {CIWS_FPS, CIWS_ATTATCHED_BUT_STABILIZED}) {
      cameras->SetCameraByType(type);
      AimAlong(cameras->CurrentVirtualCamera(), Quat::Euler(-2, 0, 0).Forward());
      game.Run(2);
      const Camera& eye = *Camera::Main();
      int blocked = 0, rays = 0;
      for (float up = 0; up <= 8; up += 2) {
        for (float aside = -12; aside <= 12; aside += 3) {
          const Vec3 along = eye.Rotation() * Quat::Euler(-up, aside, 0).Forward();
          blocked += DrawnAlong(own->Node(), gun->Node(), {eye.Position(), along}, 200).has_value();
          ++rays;
        }
      }
      EXPECT_LE(blocked, rays / 6) << ship << " " << static_cast<int>(type);
    }
  }
}

}  // namespace
}  // namespace velkor
