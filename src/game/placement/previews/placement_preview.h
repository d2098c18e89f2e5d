#pragma once

#include "engine/scene/component.h"
#include "engine/scene/fields.h"

namespace velkor {

/// What a placement preview tells the object grid, whose alpha mask can follow it: the preview's visual object (the
/// copy of the active definition under the pointer) or, during a multi-placement, the holder of its copies.
/// TODO(placement): the previews themselves, which make, move and colour these copies.
class PlacementPreview : public Component {
 public:
  void Describe(Fields&) {}

  /// The visual object, and whether there is one.
  bool TryGetGhostObjectVisual(Ref<SceneObject>& ghostObjectVisual) const;
  /// The holder of a multi-placement's copies, and whether there is one.
  bool TryGetBoxPlacementHolderObject(Ref<SceneObject>& boxPlacementHolderObject) const;
  /// The size of what is shown, for the mask to widen by.
  Vec3 GetObjectScaleForObjectGridAlphaMask() const;
  /// Where what is shown stands.
  Vec3 GetObjectPositionForObjectGridAlphaMask() const;

  void SetGhostObjectVisual(Ref<SceneObject> visual) { _ghostObjectVisual = visual; }
  void SetBoxPlacementHolderObject(Ref<SceneObject> holder) { _boxPlacementHolderObject = holder; }

 protected:
  PlacementPreview() = default;

 private:
  Ref<SceneObject> _ghostObjectVisual;
  Ref<SceneObject> _boxPlacementHolderObject;
};

}  // namespace velkor
