#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class BuildableCornerObject;
class BuildableCornerObjectCategorySO;
class BuildableEdgeObject;
class BuildableEdgeObjectCategorySO;
class BuildableFreeObject;
class BuildableGridObject;
class BuildableGridObjectCategorySO;
class GridModifierSO;

/// What stands in one cell: per kind and category the placed object that touches it, and the cell's modifier values.
///
/// A record is a value whose collections are shared: a copy of a stored record sees later changes to a collection
/// that existed when it was copied. A collection that an accessor creates on a copy lives only in that copy until the
/// copy is written back, which is why every writer reads the record, changes it and stores it again.
struct GridCellData {
  template <class Category, class Object>
  using ByCategory = std::shared_ptr<std::map<Ref<Category>, Ref<Object>>>;
  using GridObjects = ByCategory<BuildableGridObjectCategorySO, BuildableGridObject>;
  using EdgeObjects = ByCategory<BuildableEdgeObjectCategorySO, BuildableEdgeObject>;
  using CornerObjects = ByCategory<BuildableCornerObjectCategorySO, BuildableCornerObject>;
  using FreeObjects = std::shared_ptr<std::vector<Ref<BuildableFreeObject>>>;
  using CustomModifiers = std::shared_ptr<std::map<Ref<GridModifierSO>, float>>;

  GridObjects buildableGridObject;
  EdgeObjects buildableEdgeObjectNorth;
  EdgeObjects buildableEdgeObjectEast;
  EdgeObjects buildableEdgeObjectSouth;
  EdgeObjects buildableEdgeObjectWest;
  CornerObjects buildableCornerObjectNorthEast;
  CornerObjects buildableCornerObjectSouthEast;
  CornerObjects buildableCornerObjectSouthWest;
  CornerObjects buildableCornerObjectNorthWest;
  FreeObjects buildableFreeObject;  ///< those whose origin lies in the cell, in the order they came
  CustomModifiers customModifier;

  // Each returns its collection, creating an empty one in this record first when there is none.
  std::map<Ref<BuildableGridObjectCategorySO>, Ref<BuildableGridObject>>& GetBuildableGridObjectData();
  std::map<Ref<BuildableEdgeObjectCategorySO>, Ref<BuildableEdgeObject>>& GetBuildableEdgeObjectNorthData();
  std::map<Ref<BuildableEdgeObjectCategorySO>, Ref<BuildableEdgeObject>>& GetBuildableEdgeObjectEastData();
  std::map<Ref<BuildableEdgeObjectCategorySO>, Ref<BuildableEdgeObject>>& GetBuildableEdgeObjectSouthData();
  std::map<Ref<BuildableEdgeObjectCategorySO>, Ref<BuildableEdgeObject>>& GetBuildableEdgeObjectWestData();
  std::map<Ref<BuildableCornerObjectCategorySO>, Ref<BuildableCornerObject>>& GetBuildableCornerObjectNorthEastData();
  std::map<Ref<BuildableCornerObjectCategorySO>, Ref<BuildableCornerObject>>& GetBuildableCornerObjectSouthEastData();
  std::map<Ref<BuildableCornerObjectCategorySO>, Ref<BuildableCornerObject>>& GetBuildableCornerObjectSouthWestData();
  std::map<Ref<BuildableCornerObjectCategorySO>, Ref<BuildableCornerObject>>& GetBuildableCornerObjectNorthWestData();
  std::vector<Ref<BuildableFreeObject>>& GetBuildableFreeObjectData();
  std::map<Ref<GridModifierSO>, float>& GetCustomModifierData();
  /// The edge objects along one side, and the corner objects on one corner: one of the four collections above.
  std::map<Ref<BuildableEdgeObjectCategorySO>, Ref<BuildableEdgeObject>>& GetBuildableEdgeObjectData(
      EdgeObjectCellDirection side);
  std::map<Ref<BuildableCornerObjectCategorySO>, Ref<BuildableCornerObject>>& GetBuildableCornerObjectData(
      CornerObjectCellDirection corner);

  /// 0 for a modifier that the cell has no value of.
  float GetCustomModifierValue(Ref<GridModifierSO> modifier);

  /// All eleven collections absent, as in a record that was never written.
  bool IsBlank() const;
};

/// The store of a grid system's cell records: for each level a map from cell to record. It checks no bounds and
/// announces nothing; the levels do both, and every read and write goes through them.
class GridDataHandler final : public Component {
 public:
  void Describe(Fields&) {}

  /// Empties the store and makes room for that many levels.
  void InitializeGridDataHandler(int verticalGridCount);
  int VerticalGridCount() const { return static_cast<int>(_gridCellDataDictionary.size()); }

  /// The cell's record, a fresh one stored first when it has none. A level outside the store gives a fresh record
  /// and stores nothing.
  GridCellData GetCellData(int verticalGridIndex, Int2 cell);
  /// Stores the record, replacing any earlier one. Nothing for a level outside the store.
  void SetCellData(int verticalGridIndex, Int2 cell, const GridCellData& data);

 private:
  std::vector<std::map<Int2, GridCellData>> _gridCellDataDictionary;
};

}  // namespace velkor
