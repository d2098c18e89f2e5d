/*
 * Announces allowing areas through three events and fills the cover data with what they allow.
 * GridAreaCover drives it through the overrides: PopulateCoverage translates the enable fields
 * into the form shared with disablers, and the Raise methods notify whoever subscribed through the
 * static accessors. The initialised event also hands over the data record, while the other two
 * pass just the enabler.
 */
#include "game/placement/areas/grid_area_enabler.h"

#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {
namespace {

const RegisterTypes<GridAreaEnabler> registered;

WorldLocal<GridEvent<GridAreaEnabler::OnGridAreaEnablerInitializedDelegate>> initialized;
WorldLocal<GridEvent<GridAreaEnabler::OnGridAreaEnablerUpdatedDelegate>> updated;
WorldLocal<GridEvent<GridAreaEnabler::OnGridAreaEnablerDisabledDelegate>> disabled;

}  // namespace

GridEvent<GridAreaEnabler::OnGridAreaEnablerInitializedDelegate>& GridAreaEnabler::OnGridAreaEnablerInitialized() {
  return *initialized;
}
GridEvent<GridAreaEnabler::OnGridAreaEnablerUpdatedDelegate>& GridAreaEnabler::OnGridAreaEnablerUpdated() {
  return *updated;
}
GridEvent<GridAreaEnabler::OnGridAreaEnablerDisabledDelegate>& GridAreaEnabler::OnGridAreaEnablerDisabled() {
  return *disabled;
}

void GridAreaEnabler::Describe(Fields& fields) {
  // Without this call the fields that the base class describes would be missing from the enabler's
  // description.
  GridAreaCover::Describe(fields);
  VELKOR_FIELDS(fields, enableAllGridObjects, enableGridObjectCategoriesList, enableGridObjectsList,
                enableAllEdgeObjects, enableEdgeObjectCategoriesList, enableEdgeObjectsList, enableAllCornerObjects,
                enableCornerObjectCategoriesList, enableCornerObjectsList, enableAllFreeObjects,
                enableFreeObjectCategoriesList, enableFreeObjectsList, enabledCellHighlightColor);
}

void GridAreaEnabler::PopulateCoverage(GridAreaCoverData& data) const {
  // Flag, categories, single objects: the same order holds for the four kinds, and
  // GridAreaDisabler fills its data in that order too.
  data.gridObjects = {enableAllGridObjects, enableGridObjectCategoriesList, enableGridObjectsList};
  data.edgeObjects = {enableAllEdgeObjects, enableEdgeObjectCategoriesList, enableEdgeObjectsList};
  data.cornerObjects = {enableAllCornerObjects, enableCornerObjectCategoriesList, enableCornerObjectsList};
  data.freeObjects = {enableAllFreeObjects, enableFreeObjectCategoriesList, enableFreeObjectsList};
  data.highlightColor = enabledCellHighlightColor;
}

void GridAreaEnabler::RaiseInitialized() {
  // Nothing is raised when Peek gives null. GetData returns a shared pointer, so a listener may
  // keep the record.
  if (const auto* event = initialized.Peek()) (*event)(Ref<GridAreaEnabler>(this), GetData());
}

void GridAreaEnabler::RaiseUpdated() {
  if (const auto* event = updated.Peek()) (*event)(Ref<GridAreaEnabler>(this));
}

void GridAreaEnabler::RaiseDisabled() {
  if (const auto* event = disabled.Peek()) (*event)(Ref<GridAreaEnabler>(this));
}

}  // namespace velkor
