// The destroy mode's side that follows the pointer: the hover, the press and release, and the screen rectangle.

#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/mouse_interaction_utilities.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/objects/buildable_object.h"

namespace velkor {

void BuildableObjectDestroyer::InitializeScreenSpaceSelector() {
  _rectangle.Create(screenSpaceSelector, Ref<SceneObject>(Node()), selectorColor);
}

void BuildableObjectDestroyer::Update() {
  // The gate is asked before anything else, so the hover and the rectangle both stand still while
  // it refuses.
  if (!PassesModeGate(activeTessarel)) return;
  if (!isDestructionKeyHolding) {
    UpdateIndividualDestructionHover();
  } else if (destroyMode == DestroyMode::IndividualAndArea) {
    UpdateDestructionKeyHodling();
  }
}

void BuildableObjectDestroyer::UpdateIndividualDestructionHover() {
  _hover.Update(
      mode_pointer::Probe(destructableObjectsLayerMask),
      [this](const Ref<BuildableObject>& object) {
        // The filter also moves activeTessarel to the hovered object's grid system, even when the
        // next line then refuses the object; the next Update is gated by that grid system.
        activeTessarel = object->GetOccupiedGridSystem();
        return !IsDestructionBlockedByDestructableObjectType(object);
      },
      [this](Ref<BuildableObject> object) { HoverEnter(object); },
      [this](Ref<BuildableObject> object) { HoverExit(object); }, {});
}

void BuildableObjectDestroyer::UpdateDestructionKeyHodling() {
  const Vec3 pointer = MouseInteractionUtilities::GetCurrentMousePosition();
  if (!_rectangle.IsDragged(pointer)) return;
  InitializeScreenSpaceSelector();
  _rectangle.Show(true);
  // The single hover ends before the rectangle marks anything. The other way round, an object that
  // is both under the pointer and in the rectangle would hear its HoverExit after its HoverEnter.
  ResetIndividualDestruction();
  _rectangle.Stretch(pointer);
  UpdateScreenSpaceSelectionVisuals();
}

bool BuildableObjectDestroyer::IsAreaCandidate(const Ref<BuildableObject>& object) const {
  if (!object) return false;
  const Ref<BuildableObjectSO> definition = object->GetBuildableObjectSO();
  if (!definition || !definition->isObjectDestructable) return false;
  if (IsDestructionBlockedByDestructableObjectType(object)) return false;
  // A single pick gets the layer test from the ray's mask; objects gathered by a rectangle meet no
  // ray, so the mask is applied here.
  return destructableObjectsLayerMask.Has(object->Node().Layer());
}

mode_pointer::ScreenRectangle::Rules BuildableObjectDestroyer::RectangleRules() {
  // The empty third rule is where the select mode passes its test for objects already selected;
  // destroying keeps no selection.
  return {areaDestructionPadding,
          [this](const Ref<BuildableObject>& object) { return IsAreaCandidate(object); },
          {},
          [this](Ref<BuildableObject> object) { HoverEnter(object); },
          [this](Ref<BuildableObject> object) { HoverExit(object); }};
}

void BuildableObjectDestroyer::UpdateScreenSpaceSelectionVisuals() {
  _rectangle.Mark(gridManager, RectangleRules(), destructableObjectsList);
}

void BuildableObjectDestroyer::SetInputDestroyBuildableObject() {
  if (!PassesModeGate(activeTessarel)) return;
  _rectangle.resetSinceStart = false;
  isDestructionKeyHolding = true;
  // Individual mode destroys on the press itself. With areas, the press just hands over where the
  // pointer is, and the release decides between one object and a rectangle.
  if (destroyMode == DestroyMode::Individual) {
    InvokeDestoryBuildableObject();
  } else {
    _rectangle.Press(MouseInteractionUtilities::GetCurrentMousePosition());
  }
}

void BuildableObjectDestroyer::SetInputDestroyBuildableObjectComplete() {
  if (!PassesModeGate(activeTessarel)) return;
  isDestructionKeyHolding = false;
  if (destroyMode == DestroyMode::Individual) return;
  // The first callback gets no object and probes under the pointer; the second is handed one
  // object at a time.
  _rectangle.Release(
      MouseInteractionUtilities::GetCurrentMousePosition(), gridManager, RectangleRules(), destructableObjectsList,
      [this] { InvokeDestoryBuildableObject(); },
      [this](Ref<BuildableObject> object) { SetInputDestroyBuildableObject(object, false, false, false); });
}

void BuildableObjectDestroyer::InvokeDestoryBuildableObject() {
  const Ref<BuildableObject> object = mode_pointer::Probe(destructableObjectsLayerMask);
  if (!object) return;
  // Switched before the gate, so that the grid system the object stands on is the one judged, not
  // the one that was active before.
  activeTessarel = object->GetOccupiedGridSystem();
  if (!PassesModeGate(activeTessarel) || IsDestructionBlockedByDestructableObjectType(object)) return;
  DestroyBuildableObject(object, false, false);
}

void BuildableObjectDestroyer::ResetAreaDestruction() {
  isDestructionKeyHolding = false;
  _rectangle.Reset(destructableObjectsList, [this](Ref<BuildableObject> object) { HoverExit(object); });
}

void BuildableObjectDestroyer::ResetIndividualDestruction() {
  _hover.Reset([this](Ref<BuildableObject> object) { HoverExit(object); });
}

void BuildableObjectDestroyer::SetInputGridModeReset() {
  ResetAreaDestruction();
  ResetIndividualDestruction();
}

void BuildableObjectDestroyer::SetInputAreaDestructionReset() { ResetAreaDestruction(); }

void BuildableObjectDestroyer::SetInputDestructableBuildableObjectType(DestructableBuildableObjectType type) {
  // Both resets come before the new type is stored, so what was marked under the old type hears
  // its HoverExit first.
  ResetAreaDestruction();
  ResetIndividualDestruction();
  destructableObjectType = type;
}

}  // namespace velkor
