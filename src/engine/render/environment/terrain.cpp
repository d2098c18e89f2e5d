/*
 * Draws a height map as instances of one grid patch and answers where its surface lies. For each
 * view, Submit has the terrain tree pick patches, leaves out those beyond the frustum or under the
 * sea, and adds up to two draws, for near and for far patches. The tree and the height and normal
 * textures are made on the first Submit and dropped by Release when the shape or the heights
 * change, so that the next Submit makes them again. HeightAt and AppendSurface read the height map
 * itself and work without them.
 */
#include "engine/render/environment/terrain.h"

#include "engine/base/parallel.h"
#include "engine/render/environment/sea.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/height_map.h"
#include "engine/scene/mesh.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<Terrain> registered;

constexpr std::array DETAIL_BY_QUALITY{1.6f, 1.9f, 2.3f, 3.0f};
constexpr std::array LAYER_RANGE_BY_QUALITY{200.0f, 600.0f, 1100.0f, 1600.0f};  // m
constexpr int TERRAIN_ORDER = 10;  // after what stands on it, whose pixels it then need not shade

/// A grid with the collider's diagonals, and one more ring of points on its border for a skirt.
Ref<Mesh> PatchMesh() {
  static Ref<Mesh> mesh;
  if (mesh) return mesh;
  mesh = Assets::Create<Mesh>("Terrain patch");
  constexpr int CELLS = TerrainTree::PATCH_CELLS, ROW = CELLS + 3;
  for (int z = -1; z <= CELLS + 1; ++z) {
    for (int x = -1; x <= CELLS + 1; ++x) {
      // Points of the outer ring are clamped onto the border, so they share its x and z, and a y
      // of 1 is all that tells them from the border's own points.
      const Vec3 point{Clamp(x, 0, CELLS), 0, Clamp(z, 0, CELLS)};
      const auto here = static_cast<std::uint32_t>(mesh->positions.size());
      mesh->positions.push_back(point.WithY(point.x != x || point.z != z ? 1 : 0));
      if (x > CELLS || z > CELLS) continue;
      mesh->indices.insert(mesh->indices.end(), {here, here + ROW, here + 1, here + 1, here + ROW, here + ROW + 1});
    }
  }
  mesh->Commit();
  return mesh;
}

/// The x and z of the normals, in red and green.
Image NormalImage(const HeightMap& heights, Vec3 size) {
  const int side = heights.Resolution();
  const Vec2 steepness{size.y * (side - 1) / size.x, size.y * (side - 1) / size.z};
  Image image = Image::Filled(side, side, Color::WHITE);
  ParallelFor(side, 32, [&](int begin, int end) {
    // On the border one neighbour lies outside the map, so the difference spans one cell and not
    // two. This counts on At answering such an index with the edge's own height.
    const auto span = [side](int index) { return index == 0 || index == side - 1 ? 1.0f : 2.0f; };
    for (int z = begin; z < end; ++z) {
      for (int x = 0; x < side; ++x) {
        // For a map 1000 m wide and 100 m high with 501 samples a side, steepness is 50: a
        // difference of 0.04 over two cells is 4 m in 4 m, and 0.04 * 50 / 2 gives a slope of 1.
        const Vec3 normal = Vec3{(heights.At(x - 1, z) - heights.At(x + 1, z)) * steepness.x / span(x), 1,
                                 (heights.At(x, z - 1) - heights.At(x, z + 1)) * steepness.y / span(z)}
                                .Normalized();
        image.Set(x, z, {normal.x / 2 + 0.5f, normal.z / 2 + 0.5f, 0});
      }
    }
  });
  return image;
}

}  // namespace

void TerrainLayer::Describe(Fields& fields) { VELKOR_FIELDS(fields, texture, tileSize); }

void Terrain::Describe(Fields& fields) {
  Renderer::Describe(fields);
  VELKOR_FIELDS(fields, _heights, _size, _hole, colorMap, layerMap, layers);
}

void Terrain::Validate() const {
  if (_size.x <= 0 || _size.y <= 0 || _size.z <= 0) throw FieldError("size", "must be above 0");
  if (layers.size() > MAX_LAYERS) throw FieldError("layers", "there can be four at most");
  for (const TerrainLayer& layer : layers) {
    if (!layer.texture || layer.tileSize <= 0)
      throw FieldError("layers", "each needs a texture and a tile size above 0");
  }
}

void Terrain::SetShape(Ref<HeightMap> heights, Vec3 size) {
  _heights = heights;
  _size = size;
  Release();
}

std::optional<float> Terrain::HeightAt(Vec3 position) const {
  const Vec2 local = (position - Position()).XZ();
  if (!_heights || !Rect{0, 0, _size.x, _size.z}.Contains(local) || _hole.Contains(local)) return std::nullopt;
  return Position().y + _heights->Sample({local.x / _size.x, local.y / _size.z}) * _size.y;
}

void Terrain::AppendSurface(const Bounds& region, std::vector<Vec3>& corners) const {
  // Fewer than two samples a side make no cell, and the size of one would be divided by 0.
  if (!_heights || _heights->Resolution() < 2) return;
  const int cells = _heights->Resolution() - 1;
  const Vec3 origin = Position();
  const Vec2 cell{_size.x / static_cast<float>(cells), _size.z / static_cast<float>(cells)};
  const auto first = [&](float at, float step) { return std::clamp(FloorToInt(at / step), 0, cells); };
  const int x0 = first(region.min.x - origin.x, cell.x), x1 = first(region.max.x - origin.x, cell.x) + 1;
  const int z0 = first(region.min.z - origin.z, cell.y), z1 = first(region.max.z - origin.z, cell.y) + 1;
  // Large regions are taken in coarser steps, rounded up to keep within MAX_DECAL_CELLS quads each
  // way. If that were 32, 100 cells would be crossed in steps of 4, as 25 quads.
  const int step = std::max(
      {1, (x1 - x0 + MAX_DECAL_CELLS - 1) / MAX_DECAL_CELLS, (z1 - z0 + MAX_DECAL_CELLS - 1) / MAX_DECAL_CELLS});
  const auto corner = [&](int x, int z) {
    // The last coarse quad may reach past the map and is cut off at its edge.
    x = std::min(x, cells), z = std::min(z, cells);
    return origin + Vec3{static_cast<float>(x) * cell.x, _heights->At(x, z) * _size.y, static_cast<float>(z) * cell.y};
  };
  for (int z = z0; z < std::min(z1, cells); z += step) {
    for (int x = x0; x < std::min(x1, cells); x += step) {
      const Vec3 a = corner(x, z), right = corner(x + step, z), ahead = corner(x, z + step);
      if (_hole.Contains((a - origin).XZ() + cell / 2)) continue;
      // Split as the height map is, so that the decal lies on the triangles that are drawn.
      corners.insert(corners.end(), {a, ahead, right, corner(x + step, z + step), right, ahead});
    }
  }
}

void Terrain::OnDestroy() { Release(); }

void Terrain::Release() {
  ++_revision;
  // An empty _tree is what makes Submit call Prepare.
  _tree.reset();
  Destroy(_heightTexture);
  Destroy(_normalTexture);
}

void Terrain::Prepare() {
  const int side = _heights->Resolution();
  _tree.emplace(*_heights, _size, _hole);
  _heightTexture = Texture::CreateFloat(side, side, {_heights->Heights().begin(), _heights->Heights().end()});
  _normalTexture = Texture::Create(NormalImage(*_heights, _size), TextureWrap::Clamp, TextureFilter::Mipmapped);
  // A change of the heights drops all that was derived from them until the next Submit.
  _heightsChanged = _heights->changed.Connect(this, &Terrain::Release);
  for (const Ref<Texture>& map : {colorMap, layerMap}) {
    // Otherwise filtering at the border would mix in the opposite edge.
    if (map) map->wrap = TextureWrap::Clamp;
  }
}

float Terrain::ClearanceOf(Vec3 localEye) const {
  // An eye beside the terrain is measured against the nearest point of its edge, and one below the
  // ground counts as 0.
  return Max(localEye.y - _heights->Sample({Clamp01(localEye.x / _size.x), Clamp01(localEye.z / _size.z)}) * _size.y,
             0);
}

void Terrain::SetProperties(float clearance) {
  const auto cells = static_cast<float>(_heights->Resolution() - 1);
  const auto toSamples = [&](Vec2 meters) {
    // The hole's edges snap to whole samples: with 500 cells over 1000 m, an edge at 100.6 m is
    // 50.3 and becomes 50.
    return Vec2{Round(meters.x / _size.x * cells), Round(meters.y / _size.z * cells)};
  };
  const Vec2 least = toSamples(_hole.Min()), greatest = toSamples(_hole.Max());
  properties.SetVector("uHole", Vec4{least.x, least.y, greatest.x, greatest.y});
  properties.SetVector("uCorner", Position());
  properties.SetVector("uSize", _size);
  properties.SetFloat("uCells", cells);
  properties.SetFloat("uEyeClearance", clearance);
  properties.SetTexture("uHeights", _heightTexture);
  properties.SetTexture("uNormals", _normalTexture);
  properties.SetTexture("uColorMap", colorMap);
  properties.SetTexture("uLayerMap", layerMap);
  if (layers.empty()) return;

  static const std::array<PropertyId, MAX_LAYERS> LAYER_IDS{"uLayer0", "uLayer1", "uLayer2", "uLayer3"};
  // Missing slots repeat the last layer, so with two layers slots 2 and 3 get the second. An empty
  // list has returned above, as size() - 1 would wrap round.
  const auto layer = [&](std::size_t index) { return layers[std::min(index, layers.size() - 1)]; };
  for (int index = 0; index < MAX_LAYERS; ++index) properties.SetTexture(LAYER_IDS[index], layer(index).texture);
  properties.SetVector("uTilesPerMeter", Vec4{1 / layer(0).tileSize, 1 / layer(1).tileSize, 1 / layer(2).tileSize,
                                              1 / layer(3).tileSize});
}

void Terrain::Submit(RenderView& view) {
  if (!_heights) return;
  if (!_tree) Prepare();
  const int quality = std::clamp(Graphics::Quality().level, 0, 3);
  const Vec3 corner = Position(), eye = view.eye.position - corner;
  const float clearance = ClearanceOf(eye);
  // Land wholly under water is left out for an eye above it. An eye below must see the bed, and
  // -INF lets the height test pass.
  const float seaLevel = Sea::Instance && eye.y + corner.y > Sea::Instance->Level() ? Sea::Instance->Level() : -INF;
  const auto wanted = [&](const Bounds& local) {
    return local.max.y + corner.y > seaLevel && view.frustum.Intersects({local.min + corner, local.max + corner});
  };
  // A zoomed sight picks the grid and the tiling layers that a nearer eye would, or the land it shows is a smear.
  const float zoom = view.DetailZoom();
  _patches.clear();
  _tree->Select({.eye = eye.XZ(),
                 .clearance = clearance,
                 .detail = DETAIL_BY_QUALITY[quality],
                 .zoom = zoom,
                 .wanted = std::cref(wanted)},
                _patches);
  if (zoom > 1) {
    for (const TerrainTree::Patch& patch : _patches) {
      view.SeeLand({patch.bounds.min + corner, patch.bounds.max + corner});
    }
  }

  // The tiling range grows with the zoom: 600 m at a zoom of 4 is 2400 m. No distance is less than
  // 0, so without layers all patches go to the far draw.
  const float layerRange = layers.empty() ? 0 : LAYER_RANGE_BY_QUALITY[quality] * zoom;
  SetProperties(clearance);
  properties.SetFloat("uDetailRange", layerRange);
  properties.SetFloat("uDetailZoom", zoom);
  for (const bool near : {true, false}) {
    _instances.clear();
    for (const TerrainTree::Patch& patch : _patches) {
      // Measured to the nearest point of the patch, so one that straddles the range is near as a
      // whole, and each patch lands in just one of the two draws.
      if ((Distance(patch.bounds.ClosestPoint(eye), eye) < layerRange) != near) continue;
      const Vec4 place{static_cast<float>(patch.x), static_cast<float>(patch.z), static_cast<float>(patch.stride)};
      _instances.push_back({{place, {patch.morphStart, patch.morphEnd}}});
    }
    if (_instances.empty()) continue;
    // Far patches take shadows only if these reach beyond the tiling range.
    view.draws.Add({.mesh = PatchMesh(),
                    .material = Assets::Load<Material>(near ? "environment/ground/near" : "environment/ground/far"),
                    .properties = &properties,
                    .instances = _instances,
                    .receiveShadows = receiveShadows && (near || view.shadowDistance > layerRange),
                    .order = TERRAIN_ORDER + (near ? 0 : 1)});
  }
}

}  // namespace velkor
