/*
 * Turns a mesh and its materials into draws, and gives its solid triangles to whoever lays decals
 * on them. Submit goes by the size on screen: it drops what is tiny, takes the lower mesh for what
 * is small, and adds one draw for the whole mesh or one for each section. AppendSurface and
 * SurfaceRevision belong together, since the revision is built from the mesh and from the
 * materials that decide which sections are solid.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/render/material.h"
#include "engine/scene/mesh.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<MeshRenderer, HeatSource> registered;

/// Metres. Anything smaller is a wheel or a hatch, never a target, and may go sooner.
constexpr float DETAIL_SIZE = 1.5f;

// Of the diagonal of the bounds.
constexpr float MIN_PIXELS = 1;
// For parts whose diagonal is under DETAIL_SIZE: at 3 pixels a metre, one of 1 metre covers 3
// pixels and is dropped, while one of 2 metres covers 6 and stays.
constexpr float MIN_DETAIL_PIXELS = 4;
constexpr float MIN_SHADOW_PIXELS = 10;
constexpr float LOWER_MESH_PIXELS = 70;

/// Keeps the small parts of a nearby vehicle in full detail.
constexpr float LOWER_MESH_PIXELS_PER_METER = 16;

}  // namespace

void MeshRenderer::Describe(Fields& fields) {
  Renderer::Describe(fields);
  VELKOR_FIELDS(fields, mesh, lowerMesh, materials);
}

Bounds MeshRenderer::WorldBounds() const {
  // Submit relies on a missing mesh giving empty bounds, as it returns on them before it uses the
  // mesh.
  return mesh && !mesh->GetBounds().IsEmpty() ? mesh->GetBounds().Transformed(Node().LocalToWorld()) : Bounds{};
}

void MeshRenderer::AppendSurface(const Bounds& region, std::vector<Vec3>& corners) const {
  if (!mesh) return;
  const Mat4& toWorld = Node().LocalToWorld();
  // A mirroring transform turns the triangles' faces round.
  const Vec3 x = toWorld.TransformVector(Vec3::RIGHT), y = toWorld.TransformVector(Vec3::UP);
  // The sign of the transform's determinant: a scale of -1 on one axis makes it negative, on two
  // axes positive again.
  const bool mirrored = Dot(Cross(x, y), toWorld.TransformVector(Vec3::FORWARD)) < 0;
  const std::vector<Vec3>& positions = mesh->positions;
  const std::vector<std::uint32_t>& indices = mesh->indices;
  const auto append = [&](std::size_t first, std::size_t count) {
    // The range is cut to the indices there are, and an incomplete last triangle is left out.
    const std::size_t end = std::min(first + count, indices.size());
    for (std::size_t i = first; i + 2 < end; i += 3) {
      if (std::max({indices[i], indices[i + 1], indices[i + 2]}) >= positions.size()) continue;
      const Vec3 a = toWorld.TransformPoint(positions[indices[i]]);
      Vec3 b = toWorld.TransformPoint(positions[indices[i + 1]]);
      Vec3 c = toWorld.TransformPoint(positions[indices[i + 2]]);
      Bounds triangle;
      for (const Vec3 corner : {a, b, c}) triangle.Include(corner);
      // Tests the triangle's box, not the triangle, so one that only passes near the region may be
      // appended. Triangles are added whole, not clipped.
      if (!triangle.Intersects(region)) continue;
      if (mirrored) std::swap(b, c);
      corners.insert(corners.end(), {a, b, c});
    }
  };
  // Glass, smoke and markings of its own are no ground for a decal.
  const auto solid = [this](std::size_t section) {
    // Sections beyond the last material use the last one, as in Submit. A missing material counts
    // as solid.
    const Ref<Material>& material =
        materials.empty() ? Ref<Material>() : materials[std::min(section, materials.size() - 1)];
    return !material || !material->IsBlended();
  };
  if (materials.size() <= 1 || mesh->sections.empty()) {
    if (solid(0)) append(0, indices.size());
    return;
  }
  for (std::size_t section = 0; section < mesh->sections.size(); ++section) {
    const Mesh::Section& range = mesh->sections[section];
    // Negative values are ruled out before they turn into huge unsigned ones.
    if (solid(section) && range.firstIndex >= 0 && range.indexCount > 0) append(range.firstIndex, range.indexCount);
  }
}

std::uint64_t MeshRenderer::SurfaceRevision() const {
  if (!mesh) return 0;
  // The id fills the upper 32 bits and the revision the lower; the cast keeps a negative revision
  // from spilling into the id. The transform is not part of this, so moving the object leaves the
  // result unchanged.
  std::uint64_t revision = std::uint64_t{mesh.Id().index} << 32 ^ static_cast<std::uint32_t>(mesh->Revision());
  // Which sections are solid, and so take a decal, is the materials'.
  for (const Ref<Material>& material : materials) {
    // The lowest bit holds whether the material is blended: index 5 gives 11 if blended, else 10.
    // Multiplying at each step makes the order of materials count.
    revision =
        revision * 0x100000001b3ull ^ (std::uint64_t{material.Id().index} << 1 | (material && material->IsBlended()));
  }
  return revision;
}

void MeshRenderer::Submit(RenderView& view) {
  const Bounds bounds = WorldBounds();
  if (bounds.IsEmpty()) return;
  const float pixelsPerMeter = view.PixelsPerMeter(bounds.Center());
  const float size = bounds.Size().Length();
  const float pixels = size * pixelsPerMeter;
  if (pixels < (size < DETAIL_SIZE ? MIN_DETAIL_PIXELS : MIN_PIXELS)) return;

  // Both limits must be met: 3 metres at 20 pixels a metre is only 60 pixels but keeps the full
  // mesh, while 10 metres at 5 takes the lower one.
  const bool small = pixels < LOWER_MESH_PIXELS && pixelsPerMeter < LOWER_MESH_PIXELS_PER_METER;
  Draw draw{.mesh = lowerMesh && small ? lowerMesh : mesh,
            .properties = &properties,
            .transform = Node().LocalToWorld(),
            .bounds = bounds,
            .shadows = pixels < MIN_SHADOW_PIXELS && shadows != ShadowMode::ShadowsOnly ? ShadowMode::Off : shadows,
            .receiveShadows = receiveShadows};

  // Declared outside the condition because the draw points to it until the loop below has added
  // the draws. Working on a copy keeps the heat out of the renderer's own properties.
  Properties heated;
  if (const auto source = view.thermal ? Node().GetComponentInParent<HeatSource>() : nullptr) {
    heated = properties;
    heated.SetFloat("_Heat", source->IsEnabled() ? source->heat : 0);
    draw.properties = &heated;
  }

  // Counted on the mesh chosen above, as the lower one may be divided differently. Three sections
  // with two materials use materials 0, 1 and 1. With at most one material, or a mesh without
  // sections, a single draw covers everything.
  const int sections = materials.size() > 1 ? static_cast<int>(draw.mesh->sections.size()) : 1;
  for (int section = 0; section < std::max(sections, 1); ++section) {
    draw.section = sections > 1 ? section : Draw::ALL_SECTIONS;
    if (!materials.empty()) draw.material = materials[std::min<std::size_t>(section, materials.size() - 1)];
    view.draws.Add(draw);
  }
}

void HeatSource::Describe(Fields& fields) { VELKOR_FIELDS(fields, heat); }

}  // namespace velkor
