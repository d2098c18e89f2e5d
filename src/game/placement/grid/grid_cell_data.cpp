/*
 * Stores what stands in each grid cell, level by level, in records made of shared collections. The
 * accessors of a record create a missing collection on first use through Ensure, so an untouched
 * cell holds only null pointers. The handler hands records out by value and takes them back whole:
 * a caller gets a record, changes it through the accessors and stores it again.
 * InitializeGridDataHandler must run first, because until then there are no levels and reads and
 * writes reach nothing.
 */
#include "game/placement/grid/grid_cell_data.h"

#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<GridDataHandler> registered;

// Takes the pointer by reference so that a new collection stays in the record it was created for.
// The returned reference is good only while some record still shares that collection.
template <class Collection>
Collection& Ensure(std::shared_ptr<Collection>& collection) {
  if (!collection) collection = std::make_shared<Collection>();
  return *collection;
}

}  // namespace

auto GridCellData::GetBuildableGridObjectData()
    -> std::map<Ref<BuildableGridObjectCategorySO>, Ref<BuildableGridObject>>& {
  return Ensure(buildableGridObject);
}
auto GridCellData::GetBuildableEdgeObjectNorthData()
    -> std::map<Ref<BuildableEdgeObjectCategorySO>, Ref<BuildableEdgeObject>>& {
  return Ensure(buildableEdgeObjectNorth);
}
auto GridCellData::GetBuildableEdgeObjectEastData()
    -> std::map<Ref<BuildableEdgeObjectCategorySO>, Ref<BuildableEdgeObject>>& {
  return Ensure(buildableEdgeObjectEast);
}
auto GridCellData::GetBuildableEdgeObjectSouthData()
    -> std::map<Ref<BuildableEdgeObjectCategorySO>, Ref<BuildableEdgeObject>>& {
  return Ensure(buildableEdgeObjectSouth);
}
auto GridCellData::GetBuildableEdgeObjectWestData()
    -> std::map<Ref<BuildableEdgeObjectCategorySO>, Ref<BuildableEdgeObject>>& {
  return Ensure(buildableEdgeObjectWest);
}
auto GridCellData::GetBuildableCornerObjectNorthEastData()
    -> std::map<Ref<BuildableCornerObjectCategorySO>, Ref<BuildableCornerObject>>& {
  return Ensure(buildableCornerObjectNorthEast);
}
auto GridCellData::GetBuildableCornerObjectSouthEastData()
    -> std::map<Ref<BuildableCornerObjectCategorySO>, Ref<BuildableCornerObject>>& {
  return Ensure(buildableCornerObjectSouthEast);
}
auto GridCellData::GetBuildableCornerObjectSouthWestData()
    -> std::map<Ref<BuildableCornerObjectCategorySO>, Ref<BuildableCornerObject>>& {
  return Ensure(buildableCornerObjectSouthWest);
}
auto GridCellData::GetBuildableCornerObjectNorthWestData()
    -> std::map<Ref<BuildableCornerObjectCategorySO>, Ref<BuildableCornerObject>>& {
  return Ensure(buildableCornerObjectNorthWest);
}
std::vector<Ref<BuildableFreeObject>>& GridCellData::GetBuildableFreeObjectData() {
  return Ensure(buildableFreeObject);
}
auto GridCellData::GetBuildableEdgeObjectData(EdgeObjectCellDirection side)
    -> std::map<Ref<BuildableEdgeObjectCategorySO>, Ref<BuildableEdgeObject>>& {
  switch (side) {
    case EdgeObjectCellDirection::North: return GetBuildableEdgeObjectNorthData();
    case EdgeObjectCellDirection::East: return GetBuildableEdgeObjectEastData();
    case EdgeObjectCellDirection::South: return GetBuildableEdgeObjectSouthData();
    // West leaves the switch for the final return, so a value outside the four sides also gets the
    // west collection.
    case EdgeObjectCellDirection::West: break;
  }
  return GetBuildableEdgeObjectWestData();
}
auto GridCellData::GetBuildableCornerObjectData(CornerObjectCellDirection corner)
    -> std::map<Ref<BuildableCornerObjectCategorySO>, Ref<BuildableCornerObject>>& {
  switch (corner) {
    case CornerObjectCellDirection::NorthEast: return GetBuildableCornerObjectNorthEastData();
    case CornerObjectCellDirection::SouthEast: return GetBuildableCornerObjectSouthEastData();
    case CornerObjectCellDirection::SouthWest: return GetBuildableCornerObjectSouthWestData();
    // As with the sides, the last corner shares the final return with values outside the
    // enumeration.
    case CornerObjectCellDirection::NorthWest: break;
  }
  return GetBuildableCornerObjectNorthWestData();
}
std::map<Ref<GridModifierSO>, float>& GridCellData::GetCustomModifierData() { return Ensure(customModifier); }

float GridCellData::GetCustomModifierValue(Ref<GridModifierSO> modifier) {
  // Going through the accessor creates the collection when it is absent, so even a lookup leaves
  // this record no longer blank. The `find` below adds no entry for the modifier itself.
  const auto& values = GetCustomModifierData();
  const auto found = values.find(modifier);
  return found != values.end() ? found->second : 0;
}

// Tests the pointers and not their contents: a record whose only map was created and then emptied
// is not blank. A new collection in the record needs its own term here.
bool GridCellData::IsBlank() const {
  return !buildableGridObject && !buildableEdgeObjectNorth && !buildableEdgeObjectEast && !buildableEdgeObjectSouth &&
         !buildableEdgeObjectWest && !buildableCornerObjectNorthEast && !buildableCornerObjectSouthEast &&
         !buildableCornerObjectSouthWest && !buildableCornerObjectNorthWest && !buildableFreeObject && !customModifier;
}

void GridDataHandler::InitializeGridDataHandler(int verticalGridCount) {
  // Replaces every level with an empty map, so earlier records are dropped even when the count
  // stays the same. Copies that callers still hold keep their collections alive. A negative count
  // is taken as 0.
  _gridCellDataDictionary.assign(std::max(verticalGridCount, 0), {});
}

GridCellData GridDataHandler::GetCellData(int verticalGridIndex, Int2 cell) {
  // With three levels the indices 0 to 2 pass; -1 and 3 get a blank record.
  if (verticalGridIndex < 0 || verticalGridIndex >= VerticalGridCount()) return {};
  // The subscript inserts a blank record for a new cell, so reading also grows the map. The caller
  // receives a copy: if it then creates the free-object list, the stored record still has none
  // until SetCellData.
  return _gridCellDataDictionary[verticalGridIndex][cell];
}

void GridDataHandler::SetCellData(int verticalGridIndex, Int2 cell, const GridCellData& data) {
  if (verticalGridIndex < 0 || verticalGridIndex >= VerticalGridCount()) return;
  // Copies the pointers and not the collections, so after this the caller's record and the stored
  // one share them, and an object the caller adds to an existing collection shows in both.
  _gridCellDataDictionary[verticalGridIndex][cell] = data;
}

}  // namespace velkor
