#include "game/placement/previews/placement_preview.h"

#include <algorithm>
#include <bit>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/clock.h"
#include "engine/scene/scene_object.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {

void PlacementPreview::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, ghostObjectLayer, ghostObjectMoveSpeed, ghostObjectRotationSpeed);
}

bool PlacementPreview::TryGetGhostObjectVisual(Ref<SceneObject>& ghostObjectVisual) const {
  ghostObjectVisual = ghostTransformVisual;
  return static_cast<bool>(ghostObjectVisual);
}

bool PlacementPreview::TryGetBoxPlacementHolderObject(Ref<SceneObject>& holder) const {
  holder = boxPlacementHolderObject;
  return static_cast<bool>(holder);
}

Vec3 PlacementPreview::GetObjectScaleForObjectGridAlphaMask() const {
  if (!ghostTransformVisual) return {};
  const Ref<BuildableObject> placed = ghostTransformVisual->GetComponentInChildren<BuildableObject>();
  return placed ? placed->GetObjectScale() : Vec3{};
}

Vec3 PlacementPreview::GetObjectPositionForObjectGridAlphaMask() const {
  return ghostTransformVisual ? ghostTransformVisual->Position() : Vec3{};
}

int PlacementPreview::GhostLayerOf(LayerMask mask) {
  if (mask.bits == 0 || mask.Has(31)) return 0;
  return 31 - std::countl_zero(mask.bits);
}

Ref<Material> PlacementPreview::GetPlacementMaterial(const BuildableObjectSO& definition, bool placeable) {
  if (!placeable && definition.invalidPlacementMaterial) return definition.invalidPlacementMaterial;
  return definition.validPlacementMaterial;
}

void PlacementPreview::ApplyMaterial(SceneObject& object, const Ref<Material>& material, LayerMask excludedLayers) {
  if (excludedLayers.Has(object.Layer())) return;
  if (const Ref<MeshRenderer> mesh = object.GetComponent<MeshRenderer>()) {
    std::fill(mesh->materials.begin(), mesh->materials.end(), material);
  }
  for (const Ref<SceneObject>& child : object.Children()) {
    if (child && child->Name() != GRID_AREA_VISUAL_GENERATOR_QUAD_NAME) ApplyMaterial(*child, material, excludedLayers);
  }
}

void PlacementPreview::SetLayerRecursive(SceneObject& object, int layer, LayerMask excludedLayers) {
  if (excludedLayers.Has(object.Layer())) return;
  object.SetLayer(layer);
  for (const Ref<SceneObject>& child : object.Children()) {
    if (child) SetLayerRecursive(*child, layer, excludedLayers);
  }
}

Ref<SceneObject> PlacementPreview::InstantiateVisual(const Ref<SceneObject>& prefab) {
  if (!prefab) return {};
  const Ref<SceneObject> visual = Instantiate(prefab, Vec3{}, Quat());
  if (!visual) return {};
  if (const Ref<BuildableObject> placed = visual->GetComponent<BuildableObject>()) {
    placed->SetIsInstantiatedByGhostObject(true);
  }
  return visual;
}

float PlacementPreview::SmoothingFactor(float speed) { return std::clamp(Time::Delta() * speed, 0.0f, 1.0f); }

}  // namespace velkor
