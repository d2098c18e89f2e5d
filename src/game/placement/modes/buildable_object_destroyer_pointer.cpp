// The destroy mode's side that follows the pointer: the hover, the press and release, and the screen rectangle.

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_built_objects_manager.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/mouse_interaction_utilities.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/objects/buildable_object.h"

namespace velkor {
namespace {

float PlanarDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

void BuildableObjectDestroyer::InitializeScreenSpaceSelector() {
  _rectangle.Create(screenSpaceSelector, Ref<SceneObject>(Node()), selectorColor);
}

void BuildableObjectDestroyer::Update() {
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
        activeTessarel = object->GetOccupiedGridSystem();
        return !IsDestructionBlockedByDestructableObjectType(object);
      },
      [this](Ref<BuildableObject> object) { HoverEnter(object); },
      [this](Ref<BuildableObject> object) { HoverExit(object); }, {});
}

void BuildableObjectDestroyer::UpdateDestructionKeyHodling() {
  const Vec3 pointer = MouseInteractionUtilities::GetCurrentMousePosition();
  if (PlanarDistance(pointer, _rectangle.start) <= mode_pointer::RECTANGLE_DEAD_ZONE) return;
  if (_rectangle.resetSinceStart) return;
  InitializeScreenSpaceSelector();
  _rectangle.Show(true);
  ResetIndividualDestruction();
  _rectangle.Stretch(pointer);
  UpdateScreenSpaceSelectionVisuals();
}

bool BuildableObjectDestroyer::IsAreaCandidate(const Ref<BuildableObject>& object) const {
  if (!object) return false;
  const Ref<BuildableObjectSO> definition = object->GetBuildableObjectSO();
  if (!definition || !definition->isObjectDestructable) return false;
  if (IsDestructionBlockedByDestructableObjectType(object)) return false;
  return destructableObjectsLayerMask.Has(object->Node().Layer());
}

void BuildableObjectDestroyer::UpdateScreenSpaceSelectionVisuals() {
  Ref<GridBuiltObjectsManager> built;
  if (!gridManager || !gridManager->TryGetGridBuiltObjectsManager(built)) return;
  const Rect rect = _rectangle.Widened(areaDestructionPadding);
  // A copy: the hover notices may make their listeners change the list.
  const std::vector<Ref<BuildableObject>> objects = built->GetBuiltObjectsList();
  for (const Ref<BuildableObject>& object : objects) {
    if (!IsAreaCandidate(object)) continue;
    const bool inside = mode_pointer::ScreenRectangle::Contains(rect, object);
    const auto marked = std::find(destructableObjectsList.begin(), destructableObjectsList.end(), object);
    if (inside && marked == destructableObjectsList.end()) {
      destructableObjectsList.push_back(object);
      HoverEnter(object);
    } else if (!inside && marked != destructableObjectsList.end()) {
      destructableObjectsList.erase(marked);
      HoverExit(object);
    }
  }
}

void BuildableObjectDestroyer::SetInputDestroyBuildableObject() {
  if (!PassesModeGate(activeTessarel)) return;
  _rectangle.resetSinceStart = false;
  isDestructionKeyHolding = true;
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
  if (_rectangle.resetSinceStart) {
    _rectangle.resetSinceStart = false;
    return;
  }
  _rectangle.end = MouseInteractionUtilities::GetCurrentMousePosition();
  _rectangle.Show(false);
  if (PlanarDistance(_rectangle.end, _rectangle.start) < mode_pointer::RECTANGLE_DEAD_ZONE) {
    InvokeDestoryBuildableObject();
    return;
  }
  Ref<GridBuiltObjectsManager> built;
  if (gridManager && gridManager->TryGetGridBuiltObjectsManager(built)) {
    const Rect rect = _rectangle.Widened(areaDestructionPadding);
    for (const Ref<BuildableObject>& object : std::vector(built->GetBuiltObjectsList())) {
      if (!IsAreaCandidate(object) || !mode_pointer::ScreenRectangle::Contains(rect, object)) continue;
      if (std::find(destructableObjectsList.begin(), destructableObjectsList.end(), object) ==
          destructableObjectsList.end()) {
        destructableObjectsList.push_back(object);
      }
    }
  }
  while (!destructableObjectsList.empty()) {
    const Ref<BuildableObject> object = destructableObjectsList.back();
    destructableObjectsList.pop_back();
    SetInputDestroyBuildableObject(object, false, false, false);
  }
}

void BuildableObjectDestroyer::InvokeDestoryBuildableObject() {
  const Ref<BuildableObject> object = mode_pointer::Probe(destructableObjectsLayerMask);
  if (!object) return;
  activeTessarel = object->GetOccupiedGridSystem();
  if (!PassesModeGate(activeTessarel) || IsDestructionBlockedByDestructableObjectType(object)) return;
  DestroyBuildableObject(object, false, false);
}

void BuildableObjectDestroyer::ResetAreaDestruction() {
  _rectangle.Show(false);
  isDestructionKeyHolding = false;
  _rectangle.resetSinceStart = true;
  while (!destructableObjectsList.empty()) {
    const Ref<BuildableObject> object = destructableObjectsList.back();
    destructableObjectsList.pop_back();
    HoverExit(object);
  }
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
  ResetAreaDestruction();
  ResetIndividualDestruction();
  destructableObjectType = type;
}

}  // namespace velkor
