/*
 * Announces blocking areas through three events and hands their settings to the shared cover
 * logic. The overrides are hooks of GridAreaCover: PopulateCoverage writes the block lists and the
 * colour into the cover data, and the Raise methods tell listeners that a disabler is ready, has
 * changed or is gone. Listeners subscribe through the static accessors, which return the same
 * events that the Raise methods fire.
 */
#include "game/placement/areas/grid_area_disabler.h"

#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {
namespace {

const RegisterTypes<GridAreaDisabler> registered;

WorldLocal<GridEvent<GridAreaDisabler::OnGridAreaDisablerInitializedDelegate>> initialized;
WorldLocal<GridEvent<GridAreaDisabler::OnGridAreaDisablerUpdatedDelegate>> updated;
WorldLocal<GridEvent<GridAreaDisabler::OnGridAreaDisablerDisabledDelegate>> disabled;

}  // namespace

GridEvent<GridAreaDisabler::OnGridAreaDisablerInitializedDelegate>& GridAreaDisabler::OnGridAreaDisablerInitialized() {
  return *initialized;
}
GridEvent<GridAreaDisabler::OnGridAreaDisablerUpdatedDelegate>& GridAreaDisabler::OnGridAreaDisablerUpdated() {
  return *updated;
}
GridEvent<GridAreaDisabler::OnGridAreaDisablerDisabledDelegate>& GridAreaDisabler::OnGridAreaDisablerDisabled() {
  return *disabled;
}

void GridAreaDisabler::Describe(Fields& fields) {
  // The base is called explicitly so that its own fields are described as well; the list below
  // names just those declared here.
  GridAreaCover::Describe(fields);
  VELKOR_FIELDS(fields, blockAllGridObjects, blockGridObjectCategoriesList, blockGridObjectsList, blockAllEdgeObjects,
                blockEdgeObjectCategoriesList, blockEdgeObjectsList, blockAllCornerObjects,
                blockCornerObjectCategoriesList, blockCornerObjectsList, blockAllFreeObjects,
                blockFreeObjectCategoriesList, blockFreeObjectsList, blockedCellHighlightColor);
}

void GridAreaDisabler::PopulateCoverage(GridAreaCoverData& data) const {
  // The order inside the braces matters: the block-all flag, then the categories, then the single
  // objects.
  data.gridObjects = {blockAllGridObjects, blockGridObjectCategoriesList, blockGridObjectsList};
  data.edgeObjects = {blockAllEdgeObjects, blockEdgeObjectCategoriesList, blockEdgeObjectsList};
  data.cornerObjects = {blockAllCornerObjects, blockCornerObjectCategoriesList, blockCornerObjectsList};
  data.freeObjects = {blockAllFreeObjects, blockFreeObjectCategoriesList, blockFreeObjectsList};
  data.highlightColor = blockedCellHighlightColor;
}

void GridAreaDisabler::RaiseInitialized() {
  // Peek can give null, and then nothing is raised.
  if (const auto* event = initialized.Peek()) (*event)(Ref<GridAreaDisabler>(this), GetData());
}

void GridAreaDisabler::RaiseUpdated() {
  if (const auto* event = updated.Peek()) (*event)(Ref<GridAreaDisabler>(this));
}

void GridAreaDisabler::RaiseDisabled() {
  if (const auto* event = disabled.Peek()) (*event)(Ref<GridAreaDisabler>(this));
}

}  // namespace velkor
