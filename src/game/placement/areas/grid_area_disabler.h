/*
 * Declares the settings and events of an area cover that forbids objects. Four groups of three
 * fields, for grid, edge, corner and free objects, hold a flag for the whole kind, a list of
 * categories and a list of single definitions. PopulateCoverage passes them to the base class's
 * data, and of the three static events the initialised one carries that data along.
 */
#pragma once

#include <vector>

#include "game/placement/areas/grid_area_cover.h"

namespace velkor {

/// Blocks the placement of chosen objects on the cells of the areas it lists, and can tint those cells.
class GridAreaDisabler final : public GridAreaCover {
 public:
  using OnGridAreaDisablerInitializedDelegate = void(Ref<GridAreaDisabler> gridAreaDisabler,
                                                     std::shared_ptr<GridAreaDisablerData> gridAreaDisablerData);
  using OnGridAreaDisablerUpdatedDelegate = void(Ref<GridAreaDisabler> gridAreaDisabler);
  using OnGridAreaDisablerDisabledDelegate = void(Ref<GridAreaDisabler> gridAreaDisabler);
  static GridEvent<OnGridAreaDisablerInitializedDelegate>& OnGridAreaDisablerInitialized();
  static GridEvent<OnGridAreaDisablerUpdatedDelegate>& OnGridAreaDisablerUpdated();
  static GridEvent<OnGridAreaDisablerDisabledDelegate>& OnGridAreaDisablerDisabled();

  // With the flags false and the lists empty, as they start, a new disabler names no object until
  // these are filled in.
  bool blockAllGridObjects = false;
  std::vector<Ref<BuildableGridObjectCategorySO>> blockGridObjectCategoriesList;
  std::vector<Ref<BuildableGridObjectSO>> blockGridObjectsList;
  bool blockAllEdgeObjects = false;
  std::vector<Ref<BuildableEdgeObjectCategorySO>> blockEdgeObjectCategoriesList;
  std::vector<Ref<BuildableEdgeObjectSO>> blockEdgeObjectsList;
  bool blockAllCornerObjects = false;
  std::vector<Ref<BuildableCornerObjectCategorySO>> blockCornerObjectCategoriesList;
  std::vector<Ref<BuildableCornerObjectSO>> blockCornerObjectsList;
  bool blockAllFreeObjects = false;
  std::vector<Ref<BuildableFreeObjectCategorySO>> blockFreeObjectCategoriesList;
  std::vector<Ref<BuildableFreeObjectSO>> blockFreeObjectsList;
  Color blockedCellHighlightColor{0, 0, 0, 0};

  void Describe(Fields& fields);

 private:
  // A blocking field added above must also be written here to reach the cover data.
  void PopulateCoverage(GridAreaCoverData& data) const override;
  void RaiseInitialized() override;
  void RaiseUpdated() override;
  void RaiseDisabled() override;
};

}  // namespace velkor
