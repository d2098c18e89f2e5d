#pragma once

#include "engine/scene/component.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class BuildableObject;

/// The move mode: picks a placed object up and puts it down elsewhere. TODO(placement): the mode itself.
class BuildableObjectMover final : public Component {
 public:
  void Describe(Fields&) {}

  // What the placed objects hear. Each names the placed object concerned.
  using OnBuildableObjectHoverEnterDelegate = void(Ref<BuildableObject> buildableObject);
  using OnBuildableObjectHoverExitDelegate = void(Ref<BuildableObject> buildableObject);
  GridEvent<OnBuildableObjectHoverEnterDelegate> OnBuildableObjectHoverEnter;
  GridEvent<OnBuildableObjectHoverExitDelegate> OnBuildableObjectHoverExit;
  using OnBuildableObjectStartMovingDelegate = void(Ref<BuildableObject> buildableObject);
  using OnBuildableObjectEndMovingDelegate = void(Ref<BuildableObject> buildableObject);
  GridEvent<OnBuildableObjectStartMovingDelegate> OnBuildableObjectStartMoving;
  GridEvent<OnBuildableObjectEndMovingDelegate> OnBuildableObjectEndMoving;
};

}  // namespace velkor
