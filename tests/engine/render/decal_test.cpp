#include <gtest/gtest.h>

#include "engine/render/decal_geometry.h"
#include "engine/render/decal_projector.h"
#include "engine/render/environment/terrain.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/scene/height_map.h"
#include "tests/support/picture_test.h"

namespace velkor {
namespace {

float AreaOf(const DecalGeometry& geometry) {
  float area = 0;
  const auto& v = geometry.Vertices();
  const auto& i = geometry.Indices();
  for (std::size_t t = 0; t + 2 < i.size(); t += 3)
    area += Cross(v[i[t + 1]].position - v[i[t]].position, v[i[t + 2]].position - v[i[t]].position).Length() / 2;
  return area;
}

// A box without width, height or depth is no place for a picture: it takes nothing, rather than corners without a
// place in it.
TEST(DecalGeometry, AFlatBoxCoversNothing) {
  for (const Vec3 size : {Vec3{0, 2, 4}, Vec3{2, 0, 4}, Vec3{2, 2, 0}}) {
    DecalGeometry geometry;
    geometry.Begin(Mat4::Compose({}, Quat::Euler(90, 0, 0)).Inverse(), size);
    geometry.AddTriangles(std::vector<Vec3>{{-10, 0, -10}, {-10, 0, 10}, {10, 0, -10}});
    EXPECT_TRUE(geometry.IsEmpty()) << size.x << " " << size.y << " " << size.z;
  }
}

// A box 2 m across that looks straight down from the origin: x and y across, z down.
DecalGeometry DownwardBox(Vec3 size = {2, 2, 4}) {
  DecalGeometry geometry;
  geometry.Begin(Mat4::Compose({}, Quat::Euler(90, 0, 0)).Inverse(), size);
  return geometry;
}

// Each face is cut to the box, whatever part of it lies inside; the picture runs from 0 to 1 across the box, and what
// faces away from the projector, or lies beyond its depth, takes none of it.
TEST(DecalGeometry, CutsEachFaceToTheBoxAndSpansThePictureAcrossIt) {
  struct Case {
    const char* what;
    std::vector<Vec3> corners;
    float area;
  };
  // Counterclockwise from above: up is the front.
  const std::vector<Vec3> ground{{-10, -1, -10}, {-10, -1, 10}, {10, -1, -10},
                                 {10, -1, 10},   {10, -1, -10}, {-10, -1, 10}};
  const Case cases[] = {
      {"ground larger than the box", ground, 4},
      {"a corner of a triangle in the box", {{0, -1, 0}, {0, -1, 10}, {10, -1, 0}}, 1},
      {"the ground seen from below", {ground[0], ground[2], ground[1]}, 0},
      {"a wall along the projection", {{0, -2, -1}, {0, 0, -1}, {0, -2, 1}}, 0},
      {"ground beneath the box", {{-10, -3, -10}, {-10, -3, 10}, {10, -3, -10}}, 0},
      {"a slope of 45 degrees",
       {{-10, -11, -10}, {-10, 9, 10}, {10, -11, -10}, {10, 9, 10}, {10, -11, -10}, {-10, 9, 10}},
       4 * std::sqrt(2.0f)},
  };
  for (const Case& c : cases) {
    DecalGeometry geometry = DownwardBox();
    geometry.AddTriangles(c.corners);
    EXPECT_NEAR(AreaOf(geometry), c.area, 1e-3f) << c.what;
    for (const Vertex& vertex : geometry.Vertices()) {
      EXPECT_LE(std::abs(vertex.position.x), 1.0001f) << c.what;
      EXPECT_LE(std::abs(vertex.position.z), 1.0001f) << c.what;
      EXPECT_NEAR(vertex.uv.x, vertex.position.x / 2 + 0.5f, 1e-4f) << c.what;
      EXPECT_GT(vertex.normal.y, 0.5f) << c.what;
    }
  }
}

class Decal : public PictureTest {
 protected:
  Decal() {
    camera->Node().SetPosition({0, 10, 0});
    camera->Node().SetRotation(Quat::Euler(90, 0, 0));
    ground = CreatePrimitive(Primitive::Plane);
    ground->SetLocalScale(Vec3::ONE * 40);
    ground->GetComponent<MeshRenderer>()->SetMaterial(Flat(Color::GREEN));

    projector = world.Add<DecalProjector>();
    projector->Node().SetPosition({0, 1, 0});
    projector->Node().SetRotation(Quat::Euler(90, 0, 0));
    projector->size = {2, 2, 4};
    projector->material = Flat(Color::RED, BlendMode::Alpha);
    projector->material->depthBias = 1;
  }

  static Ref<Material> Flat(Color color, BlendMode blend = BlendMode::Opaque) {
    const auto material = Material::Create("shaders/unlit", blend);
    material->SetColor("_BaseColor", color);
    return material;
  }

  Ref<SceneObject> ground;
  Ref<DecalProjector> projector;
};

TEST_F(Decal, LiesOnTheGroundInsideItsBoxAndFollowsWhatMoves) {
  EXPECT_GT(SeenAt({0, 0, 0}).r, 0.7f);
  EXPECT_LT(SeenAt({3, 0, 0}).r, 0.1f);

  projector->Node().SetPosition({3, 1, 0});
  EXPECT_LT(SeenAt({0, 0, 0}).r, 0.1f);
  EXPECT_GT(SeenAt({3, 0, 0}).r, 0.7f);

  // Ground that sinks out of the box's depth takes it no longer.
  ground->SetPosition({0, -5, 0});
  EXPECT_LT(SeenAt({3, -5, 0}).r, 0.1f);
}

TEST_F(Decal, LeavesSeeThroughSurfacesAndOtherLayersAlone) {
  const auto rock = CreatePrimitive(Primitive::Cube);
  rock->SetPosition({0.5f, 0, 0.5f});
  rock->SetLayer(5);
  rock->GetComponent<MeshRenderer>()->SetMaterial(Flat(Color::BLUE));
  projector->surfaceLayers = ~LayerMask::Of(5);
  EXPECT_LT(SeenAt({0.5f, 0.5f, 0.5f}).r, 0.1f);
  EXPECT_GT(SeenAt({-0.5f, 0, -0.5f}).r, 0.7f);

  ground->GetComponent<MeshRenderer>()->SetMaterial(Flat(Color::GREEN.WithAlpha(0.5f), BlendMode::Alpha));
  EXPECT_LT(SeenAt({-0.5f, 0, -0.5f}).r, 0.1f);
  EXPECT_TRUE(projector->Geometry().IsEmpty());
}

// On land the decal lies on the height map's own triangles, however the slopes run, and only where the box is.
TEST_F(Decal, LiesOnTheLandAsItRises) {
  DestroyImmediate(ground);
  constexpr int RESOLUTION = 33;
  std::vector<float> samples(RESOLUTION * RESOLUTION);
  for (int z = 0; z < RESOLUTION; ++z) {
    for (int x = 0; x < RESOLUTION; ++x) samples[z * RESOLUTION + x] = static_cast<float>((x * 7 + z * z) % 11) / 10;
  }
  const auto heights = Assets::Create<HeightMap>();
  heights->Reset(RESOLUTION);
  heights->Write(0, 0, RESOLUTION, samples);
  const auto land = world.SpawnJson(R"({"components": {"Terrain": {}}})", {-20, -2, -20})->GetComponent<Terrain>();
  land->SetShape(heights, {40, 2, 40});
  projector->size = {4, 4, 10};

  const DecalGeometry& geometry = projector->Geometry();
  ASSERT_FALSE(geometry.IsEmpty());
  float covered = 0;
  const auto& vertices = geometry.Vertices();
  const auto& indices = geometry.Indices();
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const Vec3 a = vertices[indices[t]].position, b = vertices[indices[t + 1]].position,
               c = vertices[indices[t + 2]].position;
    covered += std::abs(Cross(b - a, c - a).y) / 2;  // as seen from above
  }
  EXPECT_NEAR(covered, 16, 1e-2f);
  for (const Vertex& vertex : vertices) {
    EXPECT_LE(std::max(std::abs(vertex.position.x), std::abs(vertex.position.z)), 2.0001f);
    EXPECT_NEAR(vertex.position.y, land->HeightAt(vertex.position).value_or(-99), 1e-3f) << vertex.position.x;
  }
}

}  // namespace
}  // namespace velkor
