#include "engine/render/mesh_renderer.h"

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
  return mesh && !mesh->GetBounds().IsEmpty() ? mesh->GetBounds().Transformed(Node().LocalToWorld()) : Bounds{};
}

void MeshRenderer::Submit(RenderView& view) {
  const Bounds bounds = WorldBounds();
  if (bounds.IsEmpty()) return;
  const float pixelsPerMeter = view.PixelsPerMeter(bounds.Center());
  const float size = bounds.Size().Length();
  const float pixels = size * pixelsPerMeter;
  if (pixels < (size < DETAIL_SIZE ? MIN_DETAIL_PIXELS : MIN_PIXELS)) return;

  const bool small = pixels < LOWER_MESH_PIXELS && pixelsPerMeter < LOWER_MESH_PIXELS_PER_METER;
  Draw draw{.mesh = lowerMesh && small ? lowerMesh : mesh,
            .properties = &properties,
            .transform = Node().LocalToWorld(),
            .bounds = bounds,
            .shadows = pixels < MIN_SHADOW_PIXELS && shadows != ShadowMode::ShadowsOnly ? ShadowMode::Off : shadows,
            .receiveShadows = receiveShadows};

  Properties heated;
  if (const auto source = view.thermal ? Node().GetComponentInParent<HeatSource>() : nullptr) {
    heated = properties;
    heated.SetFloat("_Heat", source->IsEnabled() ? source->heat : 0);
    draw.properties = &heated;
  }

  const int sections = materials.size() > 1 ? static_cast<int>(draw.mesh->sections.size()) : 1;
  for (int section = 0; section < std::max(sections, 1); ++section) {
    draw.section = sections > 1 ? section : Draw::ALL_SECTIONS;
    if (!materials.empty()) draw.material = materials[std::min<std::size_t>(section, materials.size() - 1)];
    view.draws.Add(draw);
  }
}

void HeatSource::Describe(Fields& fields) { VELKOR_FIELDS(fields, heat); }

}  // namespace velkor
