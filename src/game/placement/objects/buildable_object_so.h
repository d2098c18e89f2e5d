#pragma once

#include <string>
#include <vector>

#include "engine/base/vector.h"
#include "engine/scene/asset.h"
#include "engine/scene/fields.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class SceneObject;

// What can be placed on a grid: one definition asset per placeable thing, shared by every grid system, preview and
// placed copy. TODO(placement): the definitions' other fields (pictures, materials, footprints, rules).

/// A category keys placed objects in the cells: a cell holds one object per category of each kind.
class BuildableGridObjectCategorySO final : public Asset {
 public:
  void Describe(Fields&) {}
};
class BuildableEdgeObjectCategorySO final : public Asset {
 public:
  void Describe(Fields&) {}
};
class BuildableCornerObjectCategorySO final : public Asset {
 public:
  void Describe(Fields&) {}
};
class BuildableFreeObjectCategorySO final : public Asset {
 public:
  void Describe(Fields&) {}
};

/// One template among which a placement draws, by weight.
struct RandomPrefabs {
  Ref<SceneObject> objectPrefab;
  Ref<SceneObject> ghostObjectPrefab;  ///< the preview's; the object's own when none
  float probability = 0;

  void Describe(Fields& fields);
  bool operator==(const RandomPrefabs&) const = default;
};

/// The base of the four kinds of definition.
class BuildableObjectSO : public Asset {
 public:
  std::string objectName;
  std::vector<RandomPrefabs> randomPrefabs;
  bool eachPlacementUseRandomPrefab = true;

  void Describe(Fields& fields);

 protected:
  BuildableObjectSO() = default;
};

class BuildableGridObjectSO : public BuildableObjectSO {
 public:
  GridObjectPlacementType placementType = GridObjectPlacementType::SinglePlacement;
  Ref<BuildableGridObjectCategorySO> buildableGridObjectCategorySO;

  void Describe(Fields& fields);
};

class BuildableCornerObjectSO final : public BuildableObjectSO {
 public:
  CornerObjectPlacementType placementType = CornerObjectPlacementType::SinglePlacement;
  Ref<BuildableCornerObjectCategorySO> buildableCornerObjectCategorySO;

  void Describe(Fields& fields);
};

class BuildableEdgeObjectSO final : public BuildableObjectSO {
 public:
  EdgeObjectPlacementType placementType = EdgeObjectPlacementType::SinglePlacement;
  Ref<BuildableEdgeObjectCategorySO> buildableEdgeObjectCategorySO;
  bool mergeWithBuildableCornerObject = false;  ///< places corner posts at the ends of its edges
  Ref<BuildableCornerObjectSO> buildableCornerObjectSO;

  void Describe(Fields& fields);
};

class BuildableFreeObjectSO final : public BuildableObjectSO {
 public:
  FreeObjectPlacementType placementType = FreeObjectPlacementType::SinglePlacement;
  Ref<BuildableFreeObjectCategorySO> buildableFreeObjectCategorySO;
  float objectBaseSpacingAlongSpline = 1;     ///< metres between objects along a spline, before the player changes it
  LayerMask surfaceNormalDirectionLayerMask;  ///< surfaces whose slope the object takes
  bool affectByFreeObjectSnappers = false;

  void Describe(Fields& fields);
};

}  // namespace velkor
