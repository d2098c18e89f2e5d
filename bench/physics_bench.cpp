/*
 * Measures rays, lines of sight, sphere casts and whole steps on a shared battlefield, and then a
 * pile of falling boxes both through the engine and in Bullet alone. Scene building and the choice
 * of rays come before the timed loops. The two pile benchmarks take their poses from one function
 * and run the same number of steps, so their times can be set side by side.
 */
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/height_map.h"
#include "engine/scene/world.h"

namespace velkor {
namespace {

constexpr float MAP_SIDE = 40000;  // metres
constexpr int PILE_SIZE = 500;
constexpr int PILE_STEPS = 200;  // falling, tumbling and settling

// The terms add up to between 41 and 559, so a height divided by 1000 stays within 0 to 1 and no
// ground reaches the 700 that tells flying vehicles from driving ones.
float GroundHeight(float x, float z) {
  return 300 + 250 * std::sin(x / 900) * std::cos(z / 700) + 9 * std::sin(z / 53);
}

Vec3 AboveGround(float spread, float height) {
  const Vec2 place = Random().InsideUnitCircle() * spread;
  return {place.x, GroundHeight(place.x, place.y) + height, place.y};
}

// The position is local to the parent; without a parent it is the place in the world.
Ref<SceneObject> AddBox(Vec3 position, Vec3 size, Ref<SceneObject> parent = {}) {
  const auto object = SceneObject::Create("Box", parent);
  object->SetLocalPosition(position);
  object->AddComponent<BoxCollider>()->SetShape({}, size);
  return object;
}

/// A full-size terrain with a thousand buildings and two hundred vehicles of eight parts.
std::vector<Ref<SceneObject>> MakeBattlefield() {
  constexpr int RESOLUTION = 2049;
  // 2049 samples bound 2048 cells, so a cell is 40000 / 2048 = 19.53 metres wide.
  constexpr float CELL = MAP_SIDE / (RESOLUTION - 1);
  std::vector<float> heights;
  for (int z = 0; z < RESOLUTION; ++z) {
    for (int x = 0; x < RESOLUTION; ++x) {
      // Samples run along x within each row of z and are centred on the origin: index 1024 falls
      // on 1024 * 19.53125 - 20000 = 0. The division by 1000 is undone by the collider's height of
      // 1000 below.
      heights.push_back(GroundHeight(x * CELL - MAP_SIDE / 2, z * CELL - MAP_SIDE / 2) / 1000);
    }
  }
  const auto map = Assets::Create<HeightMap>();
  map->Reset(RESOLUTION);
  map->Write(0, 0, RESOLUTION, heights);
  const auto terrain = SceneObject::Create("Terrain");
  // The first sample was taken at -20000 on both axes, so the terrain's corner must lie there for
  // the collider to agree with GroundHeight, which places everything else.
  terrain->SetPosition({-MAP_SIDE / 2, 0, -MAP_SIDE / 2});
  terrain->AddComponent<TerrainCollider>()->SetShape(map, {MAP_SIDE, 1000, MAP_SIDE});

  for (int i = 0; i < 1000; ++i) AddBox(AboveGround(4000, 4), {12, 10, 16});
  std::vector<Ref<SceneObject>> vehicles;
  for (int i = 0; i < 200; ++i) {
    // Odd vehicles start 3 metres above the ground and even ones 900, which puts the latter at 941
    // or higher.
    const auto vehicle = vehicles.emplace_back(AddBox(AboveGround(4000, i % 2 ? 3 : 900), {3, 1, 7}));
    // Seven parts sit at z from -3 to 3 along the hull, which is itself the eighth. They get no
    // Rigidbody of their own.
    for (int part = 1; part < 8; ++part) AddBox({0, 1, part - 4.0f}, Vec3::ONE, vehicle);
    vehicle->AddComponent<Rigidbody>()->SetInterpolate(true);
  }
  Physics::Raycast({});  // builds the trees
  return vehicles;
}

void RayOverTerrain5Km(benchmark::State& state) {
  const World world;
  MakeBattlefield();
  std::vector<Ray> rays;
  for (int i = 0; i < 4096; ++i) {
    const Vec3 direction = Quat::Euler(Random().Range(-2, 4), Random().Range(0, 360), 0).Forward();
    rays.push_back({AboveGround(4000, Random().Range(20, 500)), direction});
  }
  std::size_t next = 0;
  // Cycles through rays made beforehand, so drawing random numbers is not timed.
  for (auto _ : state) benchmark::DoNotOptimize(Physics::Raycast(rays[next++ % rays.size()], 5000));
}
BENCHMARK(RayOverTerrain5Km);

// A sensor's look from one vehicle to another: does anything that stands still lie between?
void LinesOfSight(benchmark::State& state) {
  const World world;
  const auto vehicles = MakeBattlefield();
  constexpr QueryFilter COVER{~LayerMask::Of(IGNORE_RAYS_LAYER), Triggers::Ignore, Bodies::Ignore};
  std::size_t next = 0;
  for (auto _ : state) {
    const Vec3 eye = vehicles[next % vehicles.size()]->Position() + Vec3::UP * 3;
    // The two ends are never the same vehicle: among 200, that would need 6 * next + 3 to be a
    // multiple of 200, and it is odd. The first pairs are 0 with 3 and 1 with 10. Another vehicle
    // count or other factors could break this.
    const Vec3 top = vehicles[(next * 7 + 3) % vehicles.size()]->Position() + Vec3::UP * 2;
    ++next;
    benchmark::DoNotOptimize(Physics::LinecastAny(eye, top, COVER));
  }
}
BENCHMARK(LinesOfSight);

void SphereCasts2000(benchmark::State& state) {
  const World world;
  MakeBattlefield();
  std::vector<Ray> bullets;
  for (int i = 0; i < 2000; ++i) {
    // Every fourth cast starts within 30 metres of the ground, where there is more to hit; the
    // others start anywhere up to 900.
    bullets.push_back({AboveGround(4000, Random().Range(2, i % 4 ? 900 : 30)), Random().OnUnitSphere()});
  }
  RayHit hits[96];
  for (auto _ : state) {
    for (const Ray& bullet : bullets) benchmark::DoNotOptimize(Physics::SphereCastAll(bullet, 0.1f, 20, hits));
  }
}
BENCHMARK(SphereCasts2000);

void Step200VehiclesWithTurningParts(benchmark::State& state) {
  World world;
  const auto vehicles = MakeBattlefield();
  for (auto _ : state) {
    for (const auto vehicle : vehicles) {
      const auto body = vehicle->GetComponent<Rigidbody>();
      // Works because the ground stays below 560 and the flying half starts above 940.
      const bool flies = body->Position().y > 700;
      // Velocity is set anew in each step to keep all vehicles moving. On the ground Min lets a
      // fall go on but cancels a rise: -5 stays -5, while 3 becomes 0.
      body->SetVelocity(flies ? Vec3{0, 0, 250} : Vec3{0, Min(body->Velocity().y, 0), 10});
      // Turning a part against its hull makes the step deal with a body whose shape has changed.
      vehicle->Child(0)->RotateLocal(Quat::Euler(0, 1, 0));
    }
    world.Step(Time::FIXED_DELTA);
  }
}
BENCHMARK(Step200VehiclesWithTurningParts)->Iterations(500);

// Fills layers of 7 by 7 by integer division: index 100 gives x = 2 * 1.8, z = 0 and y = 1 + 2 *
// 1.8 = 4.6. The spacing of 1.8 exceeds a unit cube's diagonal of 1.73, so no boxes overlap at the
// start however they are turned. Seeding by index gives both benchmarks the same turns.
Pose PoseInPile(int index) {
  const Vec3 place{index % 7 * 1.8f, 1 + index / 49 * 1.8f, index / 7 % 7 * 1.8f};
  return {place, RandomStream(index).Rotation()};
}

void Step500Bodies(benchmark::State& state) {
  World world;
  AddBox({0, -1, 0}, {200, 2, 200});
  for (int i = 0; i < PILE_SIZE; ++i) {
    const auto box = AddBox({}, Vec3::ONE);
    box->SetPose(PoseInPile(i));
    box->AddComponent<Rigidbody>();
  }
  for (auto _ : state) world.Step(Time::FIXED_DELTA);
}
BENCHMARK(Step500Bodies)->Iterations(PILE_STEPS);

void Step500BodiesInBareBullet(benchmark::State& state) {
  // Bullet takes half extents, so these match the 200 by 2 by 200 floor and the unit boxes of the
  // engine's pile.
  btBoxShape floor({100, 1, 100}), box({0.5f, 0.5f, 0.5f});
  // The world holds pointers to the bodies. A deque does not move its elements when it grows at
  // the end, and being declared before the world it outlives it.
  std::deque<btRigidBody> bodies;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);

  const auto add = [&](btCollisionShape& shape, float mass, const Pose& pose) {
    btVector3 inertia;
    shape.calculateLocalInertia(mass, inertia);
    btRigidBody& body = bodies.emplace_back(mass, nullptr, &shape, inertia);
    const auto [at, turn] = pose;
    body.setWorldTransform(btTransform({turn.x, turn.y, turn.z, turn.w}, {at.x, at.y, at.z}));
    body.setFriction(std::sqrt(0.6f));  // Bullet multiplies the two
    world.addRigidBody(&body);
  };
  add(floor, 0, {{0, -1, 0}});
  for (int i = 0; i < PILE_SIZE; ++i) add(box, 1, PoseInPile(i));
  // With zero substeps Bullet advances once by exactly the given time, instead of saving it up
  // towards a fixed step of its own.
  for (auto _ : state) world.stepSimulation(Time::FIXED_DELTA, 0);
}
BENCHMARK(Step500BodiesInBareBullet)->Iterations(PILE_STEPS);

}  // namespace
}  // namespace velkor
