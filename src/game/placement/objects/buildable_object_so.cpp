#include "game/placement/objects/buildable_object_so.h"

#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<BuildableGridObjectCategorySO, BuildableEdgeObjectCategorySO, BuildableCornerObjectCategorySO,
                    BuildableFreeObjectCategorySO, BuildableGridObjectSO, BuildableEdgeObjectSO,
                    BuildableCornerObjectSO, BuildableFreeObjectSO>
    registered;

}  // namespace

void RandomPrefabs::Describe(Fields& fields) { VELKOR_FIELDS(fields, objectPrefab, ghostObjectPrefab, probability); }

void BuildableObjectSO::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, objectName, randomPrefabs, eachPlacementUseRandomPrefab);
}

void BuildableGridObjectSO::Describe(Fields& fields) {
  BuildableObjectSO::Describe(fields);
  VELKOR_FIELDS(fields, placementType, buildableGridObjectCategorySO);
}

void BuildableEdgeObjectSO::Describe(Fields& fields) {
  BuildableObjectSO::Describe(fields);
  VELKOR_FIELDS(fields, placementType, buildableEdgeObjectCategorySO, mergeWithBuildableCornerObject,
                buildableCornerObjectSO);
}

void BuildableCornerObjectSO::Describe(Fields& fields) {
  BuildableObjectSO::Describe(fields);
  VELKOR_FIELDS(fields, placementType, buildableCornerObjectCategorySO);
}

void BuildableFreeObjectSO::Describe(Fields& fields) {
  BuildableObjectSO::Describe(fields);
  VELKOR_FIELDS(fields, placementType, buildableFreeObjectCategorySO, objectBaseSpacingAlongSpline,
                surfaceNormalDirectionLayerMask, affectByFreeObjectSnappers);
}

}  // namespace velkor
