/*
 * Gives physics tests a world, builders for shapes, bodies and ground, and a component that
 * records callbacks in the order they arrive. Colliders and free bodies come from one builder that
 * creates an object, places it and adds a single component; further bodies and logs are attached
 * to the object of an existing part. Ground is sampled from a height function, and its height at a
 * point can be read back from the collider as the expected value.
 */
#pragma once

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/height_map.h"
#include "engine/scene/mesh.h"
#include "tests/support/near.h"
#include "tests/support/test_world.h"

namespace velkor {

/// Writes down what its object is told: "+Name" for an enter and "-Name" for an exit, with "?" before a trigger's.
class TouchLog final : public Component {
 public:
  std::vector<std::string> entries;
  Collision first;
  ContactPoint firstPoint;
  int stays = 0;
  std::function<void()> onEnter;

 private:
  void OnContactEnter(const Collision& collision) override {
    // Filled by a contact only if nothing is logged yet: after an earlier trigger entry, both
    // fields keep their defaults.
    if (entries.empty()) {
      first = collision;
      firstPoint = collision.contacts[0];
    }
    entries.push_back("+" + collision.collider->Name());
    // Runs once the entry is in the list, so the callback can already read it; trigger enters do
    // not call it.
    if (onEnter) onEnter();
  }
  void OnContactStay(const Collision&) override { ++stays; }
  void OnContactExit(const Collision& collision) override { entries.push_back("-" + collision.collider->Name()); }
  void OnTriggerEnter(Collider& other) override { entries.push_back("?+" + other.Name()); }
  void OnTriggerStay(Collider&) override { ++stays; }
  void OnTriggerExit(Collider& other) override { entries.push_back("?-" + other.Name()); }
};

/// A world in which a frame is one physics step, with parts to build from.
class PhysicsFixture : public testing::Test {
 protected:
  PhysicsFixture() {
    world.WriteContent("settings/physics.asset.json", R"({"type": "PhysicsSettings"})");
    world.SetFrameRate(50);
  }

  template <class T>
  static Ref<T> Make(std::string_view name, Vec3 position, Ref<SceneObject> parent = {}) {
    const auto object = SceneObject::Create(name, parent);
    // Placed before the component is added, so that it starts out in position; with a parent, the
    // position is relative to it.
    object->SetLocalPosition(position);
    return object->AddComponent<T>();
  }

  static Ref<BoxCollider> Box(std::string_view name, Vec3 position, Vec3 size = Vec3::ONE,
                              Ref<SceneObject> parent = {}) {
    const auto box = Make<BoxCollider>(name, position, parent);
    box->SetShape({}, size);
    return box;
  }

  // The top lies at -1 + 2 / 2 = 0, so y is the height over the floor.
  static Ref<BoxCollider> Floor() { return Box("Floor", {0, -1, 0}, {2000, 2, 2000}); }
  static Ref<Rigidbody> BodyOn(Ref<Component> part) { return part->Node().AddComponent<Rigidbody>(); }
  static Ref<TouchLog> LogOn(Ref<Component> part) { return part->Node().AddComponent<TouchLog>(); }

  static Ref<Rigidbody> Weightless(Vec3 position = {}) {
    const auto body = Make<Rigidbody>("Body", position);
    body->SetUseGravity(false);
    body->SetAngularDamping(0);
    return body;
  }

  /// A cube of side 1. Triangles 2n and 2n + 1 are the face toward -x, +x, -y, +y, -z, +z.
  static Ref<Mesh> Cube() {
    const auto mesh = Assets::Create<Mesh>();
    // Bits 0, 1 and 2 of i pick the side in x, y and z: corner 5 is (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i) mesh->positions.push_back({(i & 1) - 0.5f, (i >> 1 & 1) - 0.5f, (i >> 2) - 0.5f});
    mesh->indices = {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                     2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
    mesh->Commit();
    return mesh;
  }

  /// Centred on the origin, with heights in metres from 0 to 1000.
  static Ref<TerrainCollider> Terrain(float side, int resolution,
                                      const std::function<float(float x, float z)>& height) {
    std::vector<float> heights;
    // 257 samples over 1000 m bound 256 cells of 3.90625 m, so resolution must be at least 2.
    const float cell = side / (resolution - 1);
    for (int z = 0; z < resolution; ++z) {
      for (int x = 0; x < resolution; ++x) heights.push_back(height(x * cell - side / 2, z * cell - side / 2) / 1000);
    }
    const auto map = Assets::Create<HeightMap>();
    map->Reset(resolution);
    map->Write(0, 0, resolution, heights);
    // The samples run from the object's corner, so moving it back by half a side puts each where
    // the height function was asked.
    const auto terrain = Make<TerrainCollider>("Terrain", {-side / 2, 0, -side / 2});
    terrain->SetShape(map, {side, 1000, side});
    return terrain;
  }

  static float Hills(float x, float z) {
    // Stays within 104 and 296, inside the range that Terrain can store.
    return 200 + 90 * std::sin(x / 400) * std::cos(z / 310) + 6 * std::sin(z / 37);
  }

  static float GroundAt(const TerrainCollider& terrain, Vec3 point) {
    // Dividing x and z alike by Size().x needs a square terrain; the result is measured from the
    // terrain's own base.
    return terrain.Heights()->Sample((point - terrain.Position()).XZ() / terrain.Size().x) * terrain.Size().y;
  }

  /// One of each convex kind, all a metre high.
  static std::vector<Ref<Collider>> EveryConvex(Vec3 position, Vec3 spacing) {
    const auto capsule = Make<CapsuleCollider>("Capsule", position + spacing * 2);
    capsule->SetShape({}, 0.5f, 3, Axis::Z);
    const auto hull = Make<MeshCollider>("Hull", position + spacing * 3);
    hull->SetShape(Cube(), true);
    return {Box("Box", position), Make<SphereCollider>("Sphere", position + spacing), capsule, hull};
  }

  TestWorld world;
};

}  // namespace velkor
