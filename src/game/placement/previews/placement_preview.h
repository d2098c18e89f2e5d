#pragma once

#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/scene/layers.h"

namespace velkor {

class BuildableObjectSO;
class Material;

/// What a placement preview tells the object grid, whose alpha mask can follow it: the preview's visual object (the
/// copy of the active definition under the pointer) or, during a multi-placement, the holder of its copies. It also
/// holds the mechanics that every preview shares: the copies' layer, their tint and the smoothing of their motion.
class PlacementPreview : public Component {
 public:
  static constexpr float ADDITIVE_SCALE =
      0.01f;  ///< added to a copy's parent's scale, so that it shows over the object
  static constexpr std::string_view GRID_AREA_VISUAL_GENERATOR_QUAD_NAME = "GridAreaVisualGeneratorQuad";

  LayerMask ghostObjectLayer;           ///< the copies go on its highest layer
  float ghostObjectMoveSpeed = 25;      ///< rate at which the copy closes on its target, per second
  float ghostObjectRotationSpeed = 25;  ///< the same for its turn

  void Describe(Fields& fields);

  /// The visual object, and whether there is one.
  bool TryGetGhostObjectVisual(Ref<SceneObject>& ghostObjectVisual) const;
  /// The holder of a multi-placement's copies, and whether there is one.
  bool TryGetBoxPlacementHolderObject(Ref<SceneObject>& boxPlacementHolderObject) const;
  /// The size of what is shown, for the mask to widen by.
  virtual Vec3 GetObjectScaleForObjectGridAlphaMask() const;
  /// Where what is shown stands.
  virtual Vec3 GetObjectPositionForObjectGridAlphaMask() const;

  void SetGhostObjectVisual(Ref<SceneObject> visual) { ghostTransformVisual = visual; }
  void SetBoxPlacementHolderObject(Ref<SceneObject> holder) { boxPlacementHolderObject = holder; }

  /// The layer of `mask` that the copies take: its highest, or 0 for none or for the last layer of all.
  static int GhostLayerOf(LayerMask mask);
  /// The invalid material where the object may not go and the definition has one, else the valid one, else none.
  static Ref<Material> GetPlacementMaterial(const BuildableObjectSO& definition, bool placeable);
  /// Every mesh at and under `object` drawn with `material`, except under a layer of `excludedLayers` or a quad of a
  /// grid area's visual.
  static void ApplyMaterial(SceneObject& object, const Ref<Material>& material, LayerMask excludedLayers);
  /// `object` and everything under it on `layer`, except under a layer of `excludedLayers`.
  static void SetLayerRecursive(SceneObject& object, int layer, LayerMask excludedLayers);

 protected:
  PlacementPreview() = default;

  /// A copy of `prefab` at the world's origin that knows a preview made it.
  static Ref<SceneObject> InstantiateVisual(const Ref<SceneObject>& prefab);
  /// The share of the way to its target that a copy moves in this frame at `speed`.
  static float SmoothingFactor(float speed);

  Ref<SceneObject> ghostTransformVisual;
  Ref<SceneObject> parentTransform;
  Ref<SceneObject> boxPlacementHolderObject;
};

}  // namespace velkor
