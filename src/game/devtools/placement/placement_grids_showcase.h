#pragma once

#include <map>
#include <vector>

#include "engine/base/color.h"
#include "engine/scene/component.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class BuildableObject;
class Tessarel;
class TouchControl;

/// Shows off the grids of the placement scene, which the grid input drives: it marks what the modes report (the object
/// that a click would destroy, pick up or select, and what is selected), shows the on-screen panel on a touch screen,
/// and by keys C tints the cells that it names on every grid, Backspace clears the tints and V
/// takes the camera to the next of its views.
class PlacementGridsShowcase final : public Component {
 public:
  /// A cell and its tint.
  struct CellTint {
    Int2 cell;
    Color color;

    void Describe(Fields& fields);
  };

  std::vector<Ref<Tessarel>> grids;
  std::vector<CellTint> tints;  ///< on every level of each grid
  bool tintAtStart = true;
  GridMode startMode = GridMode::None;
  Ref<SceneObject> touchPanel;          ///< shown only on a touch screen
  Ref<SceneObject> hoverMarker;         ///< under what a click would pick up or select
  Ref<SceneObject> destroyMarker;       ///< under what a click would destroy
  Ref<SceneObject> selectedMarker;      ///< under what is selected
  Ref<SceneObject> viewCamera;          ///< the camera that V moves
  Ref<TouchControl> viewButton;         ///< a panel button that does as V does
  std::vector<Ref<SceneObject>> views;  ///< the poses that it takes in turn, the first at the start

  void Describe(Fields& fields);

 private:
  /// The markers of one object, by template.
  using Markers = std::map<const SceneObject*, Ref<SceneObject>>;

  void Start() override;
  void Update() override;
  void Tint();
  void ClearTints();
  void NextView();
  void FollowModes();
  void Mark(const Ref<BuildableObject>& object, const Ref<SceneObject>& marker, bool shown);
  void Unmark(const Ref<BuildableObject>& object);

  std::map<Ref<BuildableObject>, Markers> _marked;
  std::vector<Connection> _modes;
  Connection _viewPressed;
  std::size_t _view = 0;
};

}  // namespace velkor
