/*
 * Draws the sea as one large flat disc and gives its material the depth of the ground as textures.
 * Each Submit calls SoundBeds first, which picks the two terrains of least x size and bakes a
 * depth texture when a place gets another height map. The disc is built once and shared, while the
 * depth textures belong to the Sea and go with it.
 */
#include "engine/render/environment/sea.h"

#include "engine/render/environment/rings.h"
#include "engine/render/environment/terrain.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/height_map.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<Sea> registered;

constexpr float DEEP = 24;  // m, as in sea.glsl
constexpr int SEA_ORDER = 20;

Ref<Mesh> DiscMesh() {
  constexpr float RADIUS = 95000, RING_RATIO = 1.25f;
  static Ref<Mesh> mesh;
  if (mesh) return mesh;
  std::vector<Vec2> profile;
  // Each ring has 0.8 of the radius of the one outside it, so rings lie close near the centre and
  // far apart toward the rim.
  for (float radius = RADIUS; radius > 4; radius /= RING_RATIO) profile.push_back({radius, 0});
  profile.push_back({0, 0});
  // CreateRings faces up where the radius grows, so the profile has to run from the centre
  // outward.
  std::ranges::reverse(profile);
  return mesh = CreateRings(profile, 48);
}

/// The signed root of the depth, which keeps most of its few levels for the waterline.
Image DepthImage(const Terrain& terrain, float level) {
  const HeightMap& heights = *terrain.Heights();
  const float levelAboveCorner = level - terrain.Position().y;
  Image image{heights.Resolution(), heights.Resolution(), 1, {}};
  image.pixels.reserve(heights.Heights().size());
  for (const float height : heights.Heights()) {
    const float depth = Clamp((levelAboveCorner - height * terrain.Size().y) / DEEP, -1, 1);
    // The waterline becomes 127, full depth 255 and full height above water 0. A depth of 6 m is a
    // quarter of DEEP, its root a half, and the texel 191.
    image.pixels.push_back(static_cast<std::uint8_t>(127.99f * (1 + Sign(depth) * std::sqrt(std::abs(depth)))));
  }
  return image;
}

/// Where the texture lies whose texels are centred on the terrain's samples.
Vec4 AreaOf(const Terrain& terrain) {
  // Five samples over 100 m lie 25 m apart, but five texels of that width cover 125 m, so the area
  // reaches half a cell beyond the terrain on each side.
  const Vec3 cell = terrain.Size() / static_cast<float>(terrain.Heights()->Resolution() - 1);
  const Vec3 corner = terrain.Position() - cell / 2, size = terrain.Size() + cell;
  return {corner.x, corner.z, 1 / size.x, 1 / size.z};
}

std::array<const Terrain*, 2> FinestTerrains() {
  std::array<const Terrain*, 2> finest{};
  for (const Renderer* renderer : Renderer::All()) {
    if (&renderer->Type() != &TypeOf<Terrain>()) continue;
    const auto* terrain = static_cast<const Terrain*>(renderer);
    for (const Terrain*& place : finest) {
      // The swap hands a displaced terrain on to the next place: sizes 8000, 2000 and 4000 end as
      // 2000 and 4000. Once an empty place is filled, terrain is null and the rest is skipped.
      if (terrain && terrain->Heights() && (!place || terrain->Size().x < place->Size().x)) std::swap(terrain, place);
    }
  }
  return finest;
}

}  // namespace

void Sea::Describe(Fields& fields) {
  Renderer::Describe(fields);
  VELKOR_FIELDS(fields, deepColor, shallowColor, shoreColor);
}

void Sea::OnEnable() {
  Renderer::OnEnable();
  Instance = this;
}

void Sea::OnDisable() {
  Renderer::OnDisable();
  // Another sea may have been enabled since and taken the place, which must then stay.
  if (Instance == Ref<Sea>(this)) Instance = {};
}

void Sea::OnDestroy() {
  for (const Bed& bed : _beds) Destroy(bed.depths);
}

void Sea::SoundBeds() {
  static const std::array<PropertyId, 2> DEPTH_IDS{"uNearDepths", "uFarDepths"}, AREA_IDS{"uNearArea", "uFarArea"};
  const std::array<const Terrain*, 2> terrains = FinestTerrains();
  for (std::size_t i = 0; i < _beds.size(); ++i) {
    // Baking visits every height sample, so it is done only when the map differs from the one last
    // baked for this place.
    if (terrains[i] && terrains[i]->Heights() != _beds[i].heights) {
      Destroy(_beds[i].depths);
      _beds[i] = {terrains[i]->Heights(), Texture::Create(DepthImage(*terrains[i], Level()))};
    }
    properties.SetTexture(DEPTH_IDS[i], _beds[i].depths);
    properties.SetVector(AREA_IDS[i], terrains[i] ? AreaOf(*terrains[i]) : Vec4{});
  }
}

void Sea::Submit(RenderView& view) {
  SoundBeds();
  properties.SetFloat("uLevel", Level());
  properties.SetColor("uDeepColor", deepColor);
  properties.SetColor("uShallowColor", shallowColor);
  properties.SetColor("uShoreColor", shoreColor);
  view.draws.Add({.mesh = DiscMesh(),
                  .material = Assets::Load<Material>("environment/sea"),
                  .properties = &properties,
                  .receiveShadows = receiveShadows,
                  .order = SEA_ORDER});
}

}  // namespace velkor
