#pragma once

#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class BuildableObject;

/// The select mode: picks placed objects to rotate, flip or remove. TODO(placement): the mode itself.
class BuildableObjectSelector final : public Component {
 public:
  SelectionMode selectionMode = SelectionMode::IndividualAndArea;

  // What the placed objects hear. Each names the placed object concerned.
  using OnBuildableObjectHoverEnterDelegate = void(Ref<BuildableObject> buildableObject);
  using OnBuildableObjectHoverExitDelegate = void(Ref<BuildableObject> buildableObject);
  GridEvent<OnBuildableObjectHoverEnterDelegate> OnBuildableObjectHoverEnter;
  GridEvent<OnBuildableObjectHoverExitDelegate> OnBuildableObjectHoverExit;
  using OnBuildableObjectSelectedDelegate = void(Ref<BuildableObject> buildableObject);
  using OnBuildableObjectDeselectedDelegate = void(Ref<BuildableObject> buildableObject);
  GridEvent<OnBuildableObjectSelectedDelegate> OnBuildableObjectSelected;
  GridEvent<OnBuildableObjectDeselectedDelegate> OnBuildableObjectDeselected;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, selectionMode); }
  void SetSelectionMode(SelectionMode mode) { selectionMode = mode; }
};

}  // namespace velkor
