#include "game/placement/previews/placement_preview.h"

#include "game/placement/objects/buildable_object.h"

namespace velkor {

bool PlacementPreview::TryGetGhostObjectVisual(Ref<SceneObject>& ghostObjectVisual) const {
  ghostObjectVisual = _ghostObjectVisual;
  return static_cast<bool>(ghostObjectVisual);
}

bool PlacementPreview::TryGetBoxPlacementHolderObject(Ref<SceneObject>& boxPlacementHolderObject) const {
  boxPlacementHolderObject = _boxPlacementHolderObject;
  return static_cast<bool>(boxPlacementHolderObject);
}

Vec3 PlacementPreview::GetObjectScaleForObjectGridAlphaMask() const {
  // TODO(placement): a multi-placement's extent, once the previews make one.
  if (!_ghostObjectVisual) return {};
  const Ref<BuildableObject> placed = _ghostObjectVisual->GetComponentInChildren<BuildableObject>();
  return placed ? placed->GetObjectScale() : Vec3{};
}

Vec3 PlacementPreview::GetObjectPositionForObjectGridAlphaMask() const {
  return _ghostObjectVisual ? _ghostObjectVisual->Position() : Vec3{};
}

}  // namespace velkor
