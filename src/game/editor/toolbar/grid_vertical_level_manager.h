#pragma once

#include "engine/scene/component.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class BuildableObjectSO;
class GridManager;
class MissionEditorUnitCategories;
class Tessarel;

/// Puts aircraft and helicopters on the grid's upper level and everything else on the ground: while building, the
/// level follows the kind of unit chosen, and every other mode works on the ground.
class GridVerticalLevelManager final : public Component {
 public:
  static constexpr int GROUND_LEVEL = 0;
  static constexpr int AIR_LEVEL = 1;

  Ref<GridManager> gridManager;
  Ref<Tessarel> gridSystem;  ///< the hub's active one unless set, then the one whose mode changed last
  Ref<MissionEditorUnitCategories> unitCategories;

  void Describe(Fields& fields);

  void SetVerticalLevel(int index);  ///< clamped to the grid's levels
  void UpdateVerticalLevel();
  void RefreshVerticalLevel() { UpdateVerticalLevel(); }

 private:
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnGridModeChanged(const Ref<Tessarel>& tessarel, GridMode mode);

  Ref<BuildableObjectSO> _currentBuildableObject;  ///< the one last seen in build mode; kept when the mode ends
  GridMode _previousGridMode = GridMode::None;
  Connection _modeChanged;
};

}  // namespace velkor
