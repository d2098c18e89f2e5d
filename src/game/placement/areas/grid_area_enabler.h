/*
 * Declares the settings and events of an area cover that permits objects. The fields come in four
 * groups, one for each kind of object, and PopulateCoverage maps them onto the same cover data
 * that a disabler fills, which lets both kinds share the base class's logic. The private overrides
 * raise the static events, so other code subscribes to those and does not call the hooks.
 */
#pragma once

#include <vector>

#include "game/placement/areas/grid_area_cover.h"

namespace velkor {

/// Allows chosen objects on the cells of the areas it lists, even where a disabler blocks them, and can tint those
/// cells; its tint wins over a disabler's.
class GridAreaEnabler final : public GridAreaCover {
 public:
  using OnGridAreaEnablerInitializedDelegate = void(Ref<GridAreaEnabler> gridAreaEnabler,
                                                    std::shared_ptr<GridAreaEnablerData> gridAreaEnablerData);
  using OnGridAreaEnablerUpdatedDelegate = void(Ref<GridAreaEnabler> gridAreaEnabler);
  using OnGridAreaEnablerDisabledDelegate = void(Ref<GridAreaEnabler> gridAreaEnabler);
  static GridEvent<OnGridAreaEnablerInitializedDelegate>& OnGridAreaEnablerInitialized();
  static GridEvent<OnGridAreaEnablerUpdatedDelegate>& OnGridAreaEnablerUpdated();
  static GridEvent<OnGridAreaEnablerDisabledDelegate>& OnGridAreaEnablerDisabled();

  // A new enabler allows nothing by itself: the four flags start false and the lists start empty.
  bool enableAllGridObjects = false;
  std::vector<Ref<BuildableGridObjectCategorySO>> enableGridObjectCategoriesList;
  std::vector<Ref<BuildableGridObjectSO>> enableGridObjectsList;
  bool enableAllEdgeObjects = false;
  std::vector<Ref<BuildableEdgeObjectCategorySO>> enableEdgeObjectCategoriesList;
  std::vector<Ref<BuildableEdgeObjectSO>> enableEdgeObjectsList;
  bool enableAllCornerObjects = false;
  std::vector<Ref<BuildableCornerObjectCategorySO>> enableCornerObjectCategoriesList;
  std::vector<Ref<BuildableCornerObjectSO>> enableCornerObjectsList;
  bool enableAllFreeObjects = false;
  std::vector<Ref<BuildableFreeObjectCategorySO>> enableFreeObjectCategoriesList;
  std::vector<Ref<BuildableFreeObjectSO>> enableFreeObjectsList;
  // All four components start at zero; PopulateCoverage passes the colour on as the highlight
  // colour.
  Color enabledCellHighlightColor{0, 0, 0, 0};

  void Describe(Fields& fields);

 private:
  // An enabling field added above must be written here as well, or the cover data will not contain
  // it.
  void PopulateCoverage(GridAreaCoverData& data) const override;
  void RaiseInitialized() override;
  void RaiseUpdated() override;
  void RaiseDisabled() override;
};

}  // namespace velkor
