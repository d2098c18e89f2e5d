#include "game/placement/objects/buildable_object.h"

#include "engine/scene/register.h"
#include "game/placement/objects/buildable_free_object_snapper.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {
namespace {

const RegisterTypes<BuildableGridObject, BuildableEdgeObject, BuildableCornerObject, BuildableFreeObject,
                    BuildableFreeObjectSnapper>
    registered;

}  // namespace

void BuildableFreeObjectSnapper::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, snapAllFreeObjects, snapFreeObjectCategoriesList);
}
}  // namespace velkor
