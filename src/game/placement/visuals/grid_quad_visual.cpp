/*
 * Lays out one quad a cell, gives each its own mesh and can press the corners onto whatever
 * physics surface a ray finds. CellCentres gives the positions, CreateQuad turns each into a child
 * object and bends it at once, and SetupMaterials puts one material on all of them. Quads and
 * material may come in either order, since each step picks up what the other has left.
 * UpdateAllQuadVertices bends the existing meshes again in place, and HasMoved measures from the
 * position noted at the last bend.
 */
#include "game/placement/visuals/grid_quad_visual.h"

#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/texture.h"
#include "engine/scene/mesh.h"
#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/visuals/visual_grid_rules.h"

namespace velkor {
namespace {

/// Each vertex's normal the mean of the faces that meet there, as a bent quad's light would have it.
void RecomputeNormals(Mesh& mesh) {
  mesh.normals.assign(mesh.positions.size(), Vec3{});
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    // The cross product is left at its full length, twice the triangle's area, so larger triangles
    // pull a shared corner's normal further their way; only the sum is brought to unit length.
    const Vec3 face = Cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
    for (const std::uint32_t corner : {a, b, c}) mesh.normals[corner] += face;
  }
  for (Vec3& normal : mesh.normals) normal = normal.Normalized();
}

}  // namespace

void GridQuadVisual::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, warpAroundSurfaceBelow, customWarpSurfaceLayerMask, raycastAboveOffset,
                spaceBetweenVisualAndSurface, areaShape, cellSize, width, length, radius, visualMaterial,
                cellImageTexture, cellShowColor, cellHideColor, cellShowColorHDR, cellHideColorHDR,
                colorTransitionSpeed, useScrollingNoise, noiseTexture, textureTiling, textureScrolling);
}

std::vector<Vec3> GridQuadVisual::CellCentres(GridAxis axis, Vec3 centre, AreaShape shape, float cellSize, int width,
                                              int length, float radius) {
  std::vector<Vec3> centres;
  if (width < 1) return centres;
  const float s = cellSize;
  for (int c = 0; c < width; ++c) {
    for (int r = 0; r < length; ++r) {
      // Centres the row on the object: with 3 cells of 2 metres the offsets are -3 + 0 + 1 = -2,
      // then 0, then 2. An even count puts the object on the line between two cells.
      const float first = -s * static_cast<float>(width) / 2 + s * static_cast<float>(c) + s / 2;
      const float second = -s * static_cast<float>(length) / 2 + s * static_cast<float>(r) + s / 2;
      const Vec3 at = axis == GridAxis::XZ ? centre + Vec3{first, 0, second} : centre + Vec3{first, second, 0};
      // Measured to the cell's centre, with the rim included: 3 by 3 cells of 2 metres around the
      // origin and a radius of 2 keep the middle and its four neighbours, while the corners at
      // 2.83 fall out.
      if (shape == AreaShape::Circle && Distance(at, centre) > radius) continue;
      centres.push_back(at);
    }
  }
  return centres;
}

// Starts a fresh list without destroying the objects of the former one; ClearQuads does that.
void GridQuadVisual::GenerateQuads(GridAxis axis) {
  quads.clear();
  for (const Vec3 at : CellCentres(axis, Position(), areaShape, cellSize, width, length, radius)) CreateQuad(at, axis);
}

void GridQuadVisual::CreateQuad(Vec3 position, GridAxis axis) {
  const Ref<SceneObject> quad = SceneObject::Create(QUAD_NAME);
  quad->SetPose(position, axis == GridAxis::XZ ? Quat::Euler(90, 0, 0) : Quat());
  quad->SetLocalScale({cellSize, cellSize, 1});
  // Parented after the pose and scale are set in world terms, and keeping them, so the parent's
  // own turn does not tilt the cell.
  quad->SetParent(Ref<SceneObject>(&Node()), Keep::WorldPose);
  const Ref<MeshRenderer> renderer = quad->AddComponent<MeshRenderer>();
  // A quad of its own, so that bending one leaves the others as they are.
  const Ref<Mesh> shape = Assets::Create<Mesh>();
  const Mesh& unit = *PrimitiveMesh(Primitive::Quad);
  shape->positions = unit.positions;
  shape->normals = unit.normals;
  shape->uvs = unit.uvs;
  shape->indices = unit.indices;
  shape->Commit();
  renderer->mesh = shape;
  renderer->shadows = ShadowMode::Off;
  // Before SetupMaterials there is none to give; that call then reaches this quad through the
  // list.
  if (visualSharedMaterial) renderer->SetMaterial(visualSharedMaterial);
  quads.push_back(quad);
  UpdateQuadVertices(*quad, axis);
}

void GridQuadVisual::SetupMaterials() {
  // Works on a clone, so the settings below leave visualMaterial as it was. Each call makes a new
  // one, which is why every quad has to be handed it again.
  visualSharedMaterial = visualMaterial ? visualMaterial->Clone() : Material::Create("shaders/area-cells");
  for (const Ref<SceneObject>& quad : quads) {
    if (!quad) continue;
    if (const Ref<MeshRenderer> renderer = quad->GetComponent<MeshRenderer>()) {
      renderer->SetMaterial(visualSharedMaterial);
      renderer->shadows = ShadowMode::Off;
    }
  }
  Material& material = *visualSharedMaterial;
  material.SetTexture(cellTextureID, cellImageTexture);
  material.SetColor(cellColorOverrideID, cellShowColor);
  material.SetColor(hdrOverrideID, cellShowColorHDR);
  SetKeyword(material, "_USE_SCROLLING_NOISE", useScrollingNoise);
  if (!useScrollingNoise) return;
  material.SetTexture(noiseTextureID, noiseTexture);
  material.SetVector(textureTilingID, Vec4{textureTiling.x, textureTiling.y, 0, 0});
  material.SetVector(textureScrollID, Vec4{textureScrolling.x, textureScrolling.y, 0, 0});
}

void GridQuadVisual::UpdateQuadVertices(SceneObject& quad, GridAxis axis) {
  // Noted even when bending is off, so HasMoved compares with the latest call either way.
  previousTransformPosition = Position();
  if (!warpAroundSurfaceBelow) return;
  const Ref<MeshRenderer> renderer = quad.GetComponent<MeshRenderer>();
  if (!renderer || !renderer->mesh) return;
  Mesh& mesh = *renderer->mesh;
  const Ref<GridManager> manager = GridManager::Instance;
  const LayerMask layers = customWarpSurfaceLayerMask | (manager ? manager->GetGridSystemLayerMask() : LayerMask{});
  const Mat4& toWorld = quad.LocalToWorld();
  // Needs a cellSize other than zero: it is the quad's scale, and a flattened matrix has no
  // inverse.
  const Mat4 toLocal = toWorld.Inverse();
  for (Vec3& vertex : mesh.positions) {
    Vec3 world = toWorld.TransformPoint(vertex);
    const bool ground = axis == GridAxis::XZ;
    // The ray starts from the corner's present place, earlier bends included. A corner at height 0
    // with an offset of 10 casts from 10; once it rests at 3.25, the next cast starts from 13.25.
    // On the upright plane the ray starts at a lower z and runs towards higher z.
    const Vec3 start = ground ? world + Vec3{0, raycastAboveOffset, 0} : world - Vec3{0, 0, raycastAboveOffset};
    const Vec3 direction = ground ? Vec3{0, -1, 0} : Vec3{0, 0, 1};
    const auto hit = Physics::Raycast({start, direction}, INF, {.layers = layers});
    // A corner with nothing under it keeps its last local position.
    if (!hit) continue;
    if (ground) {
      world.y = hit->point.y + spaceBetweenVisualAndSurface;
    } else {
      // The gap is on the side the ray came from: a surface at z 5 with a gap of 0.25 puts the
      // corner at 4.75.
      world.z = hit->point.z - spaceBetweenVisualAndSurface;
    }
    vertex = toLocal.TransformPoint(world);
  }
  RecomputeNormals(mesh);
  mesh.Commit();
}

void GridQuadVisual::UpdateAllQuadVertices(GridAxis axis) {
  for (const Ref<SceneObject>& quad : quads) {
    if (quad) UpdateQuadVertices(*quad, axis);
  }
}

void GridQuadVisual::ClearQuads() {
  for (const Ref<SceneObject>& quad : quads) {
    if (quad) Destroy(quad);
  }
  quads.clear();
}

bool GridQuadVisual::HasMoved() const {
  // The limit is about 0.00001 metres once the root is taken, so a shift of 0.00002 counts and one
  // of 0.000005 does not.
  return DistanceSquared(Position(), previousTransformPosition) >= MOVED_SQUARED;
}

}  // namespace velkor
