/*
 * Plants a wood once and draws it as instances for each view. `Start` builds a detailed and a
 * plain fir, then throws random places and keeps those that pass the tests for grove, clearing and
 * height of the ground. `Submit` sorts the trees in sight by distance and adds at most two draws,
 * one for each mesh.
 */
#include "game/devtools/gallery/gallery_wood.h"

#include "engine/base/random.h"
#include "engine/render/environment/terrain.h"
#include "engine/render/material.h"
#include "engine/scene/mesh.h"
#include "engine/scene/register.h"
#include "game/devtools/gallery/world_gallery.h"

namespace velkor {
namespace {

const RegisterTypes<GalleryWood> registered;

constexpr float TREE_HEIGHT = 16;  // m
constexpr float NEAR_RANGE = 330;  // m
constexpr float GROVE_SIZE = 260;  // m
constexpr float GROVE_LEVEL = 0.6f;
constexpr float LOWEST_GROUND = 4;  // m
constexpr Color NEEDLES{0.2f, 0.32f, 0.17f}, BARK{0.3f, 0.23f, 0.17f};

/// Every other point of the rim is drawn in by `notch`, which makes boughs of it.
void AddCone(Mesh& mesh, float base, float top, float radius, int sides, float notch, Color color) {
  const auto tip = static_cast<std::uint32_t>(mesh.positions.size());
  mesh.positions.push_back({0, top, 0});
  mesh.normals.push_back(Vec3::UP);
  mesh.colors.push_back(color.Brightened(0.85f));
  for (int side = 0; side < sides; ++side) {
    // Turning by the height of the base keeps the boughs of stacked tiers from lining up. With a
    // notch of 0.4 the odd points sit at 60% of the radius, 0.4 m higher and darker.
    const float bearing = 360.0f * side / sides + 47 * base, inset = side % 2 * notch;
    const Vec3 outward{SinDeg(bearing), 0, CosDeg(bearing)};
    mesh.positions.push_back((outward * (radius * (1 - inset))).WithY(base + inset));
    mesh.normals.push_back(outward.WithY(0.6f).Normalized());
    mesh.colors.push_back(color.Brightened(1.1f - 1.1f * inset));
    // The remainder joins the last side to the first. The cone stays open underneath.
    mesh.indices.insert(mesh.indices.end(), {tip, tip + 1 + side, tip + 1 + (side + 1) % sides});
  }
}

Ref<Mesh> CreateFir(bool detailed) {
  constexpr int TIERS = 7;
  const Ref<Mesh> mesh = Assets::Create<Mesh>("Fir");
  if (detailed) {
    // The trunk begins a metre below the ground, which hides its foot on a slope.
    AddCone(*mesh, -1, TREE_HEIGHT / 2, 0.4f, 4, 0, BARK);
    for (int tier = 0; tier < TIERS; ++tier) {
      // Bases rise by about 2 m a tier while a tier is up to 4.5 m tall, so they overlap. The last
      // starts near 14 m and is cut off at the tree's height.
      const float base = Lerp(1.8f, TREE_HEIGHT, float(tier) / TIERS);
      AddCone(*mesh, base, Min(base + 4.5f, TREE_HEIGHT), Lerp(3.8f, 0.3f, float(tier) / TIERS), 12, 0.4f, NEEDLES);
    }
  } else {
    AddCone(*mesh, 0.5f, TREE_HEIGHT, 3.8f, 5, 0, NEEDLES.Brightened(0.88f));
  }
  mesh->Commit();
  return mesh;
}

}  // namespace

void GalleryWood::Describe(Fields& fields) {
  Renderer::Describe(fields);
  VELKOR_FIELDS(fields, count, radius, clearing);
}

void GalleryWood::Start() {
  constexpr int TRIES_A_TREE = 100;
  _nearMesh = CreateFir(true);
  _farMesh = CreateFir(false);
  _material = Material::Create();
  _material->SetFloat("_Roughness", 1);

  const std::vector<Ref<Terrain>> terrains = FindComponents<Terrain>();
  RandomStream random;
  // The limit on tries, two million for 20000 trees, ends the loop where hardly any place fits;
  // the wood then has fewer trees.
  for (int tries = 0; std::ssize(_trees) < count && tries < TRIES_A_TREE * count; ++tries) {
    const Vec2 offset = random.InsideUnitCircle() * radius;
    const float grove =
        PerlinNoise(offset.x / GROVE_SIZE + 50, offset.y / GROVE_SIZE + 50) + random.Range(-0.05f, 0.05f);
    const Vec3 place = Position() + Vec3{offset.x, 0, offset.y};
    const float ground = LandHeightAt(terrains, place);
    if (grove < GROVE_LEVEL || offset.Length() < clearing || ground < LOWEST_GROUND) continue;
    _trees.push_back(Mat4::Compose(place.WithY(ground), Quat::Euler(0, random.Range(0, 360), 0),
                                   Vec3::ONE * random.Range(0.6f, 1.3f)));
  }
}

void GalleryWood::OnDestroy() {
  Destroy(_nearMesh);
  Destroy(_farMesh);
  Destroy(_material);
}

void GalleryWood::Submit(RenderView& view) {
  _near.clear();
  _far.clear();
  // The box must hold the largest tree: at a scale of 1.3 a fir is 20.8 m tall, and a cube of 25.6
  // m centred at 8 m reaches just that high.
  for (const Mat4& tree : _trees) {
    const Bounds box =
        Bounds::FromCenter(tree.Translation() + Vec3::UP * (TREE_HEIGHT / 2), Vec3::ONE * TREE_HEIGHT * 1.6f);
    const bool near = Distance(box.Center(), view.eye.position) < NEAR_RANGE;
    // A near tree out of sight is still drawn if its shadow may fall into view; a far one is not.
    if (view.frustum.Intersects(box) || (near && view.MayShadow(box))) (near ? _near : _far).push_back(tree);
  }
  if (!_near.empty())
    view.draws.Add({.mesh = _nearMesh, .material = _material, .instances = _near, .shadows = shadows});
  if (!_far.empty()) view.draws.Add({.mesh = _farMesh, .material = _material, .instances = _far});
}

}  // namespace velkor
