/*
 * Darkens the materials of a wreck's renderers and can put the originals back. Renderers using the
 * same source material share one scorched copy, kept per world and counted by use. Apply takes a
 * use for each material slot and Restore returns it, so the two must stay balanced or copies leak
 * or vanish early.
 */
#include "game/damage/wreck_scorch.h"

#include <map>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {

constexpr float BASE_COLOR_SCALE = 0.2f;
constexpr float SMOOTHNESS_SCALE = 0.3f;

struct Copy {
  Ref<Material> material;
  int users = 0;
};

WorldLocal<std::map<Ref<Material>, Copy>> copies;

Ref<Material> MakeScorched(const Material& source) {
  const auto copy = source.Clone();
  copy->SetName(source.Name() + " (scorched)");
  copy->SetColor("_BaseColor", source.GetColor("_BaseColor").Brightened(BASE_COLOR_SCALE));
  copy->SetColor("_EmissionColor", Color::BLACK);
  // Pulls roughness towards 1: 0.5 becomes 0.85.
  if (source.Has("_Roughness")) copy->SetFloat("_Roughness", Lerp(1, source.GetFloat("_Roughness"), SMOOTHNESS_SCALE));
  return copy;
}

Ref<Material> Take(Ref<Material> source) {
  if (!source || source->IsBlended()) return source;
  Copy& copy = (*copies)[source];
  if (copy.users++ == 0) copy.material = MakeScorched(*source);
  return copy.material;
}

void Release(Ref<Material> source) {
  const auto found = copies->find(source);
  // Blended materials were not copied, so they are not found here.
  if (found == copies->end() || --found->second.users > 0) return;
  Destroy(found->second.material);
  copies->erase(found);
}

}  // namespace

int WreckScorch::CopyCount() { return static_cast<int>(copies->size()); }

void WreckScorch::Apply(std::span<const Ref<MeshRenderer>> renderers) {
  for (const auto renderer : renderers) {
    if (!renderer) continue;
    // The originals must be saved before the loop below overwrites them.
    _paint.push_back({renderer, renderer->materials});
    for (Ref<Material>& material : renderer->materials) material = Take(material);
  }
}

void WreckScorch::Restore() {
  // Emptying _paint first keeps a second Restore from releasing twice.
  for (const Paint& paint : std::exchange(_paint, {})) {
    if (paint.renderer) paint.renderer->materials = paint.materials;
    std::ranges::for_each(paint.materials, Release);
  }
}

}  // namespace velkor
