#pragma once

#include <vector>

#include "engine/base/color.h"
#include "engine/scene/component.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class Tessarel;

/// Drives the grids of the placement scene by keys, until the grid input does: 1 to 5 put every grid in one mode
/// (none, build, destroy, select, move), Page Up and Page Down step the active grid's level, H toggles the heat map,
/// C tints the cells that it names on every grid, and Backspace clears the tints.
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

  void Describe(Fields& fields);

 private:
  void Start() override;
  void Update() override;
  void Tint();
  void ClearTints();
};

}  // namespace velkor
