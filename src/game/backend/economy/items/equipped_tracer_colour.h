#pragma once

// What a tracer colour bought on the backend does in a match: while one is equipped, the player's gun tracers burn in
// its colour.

#include "engine/scene/component.h"

namespace velkor {
class Material;
}  // namespace velkor

namespace velkor::backend {

class QRVInventoryItem;

class EquippedTracerColour final : public Component {
 public:
  Ref<Material> tracerMaterial;  ///< the material of the tracers that take the colour

  void Describe(Fields& fields);

  /// Tints the tracers after the equipped tracer colour of the inventory's cache, or clears the tint without one.
  void ApplyFromCache();

 private:
  void Start() override;
  void OnEquipChanged(const QRVInventoryItem& item, bool equipped);
  void Apply(const QRVInventoryItem* item);
};

}  // namespace velkor::backend
