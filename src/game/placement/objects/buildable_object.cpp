#include "game/placement/objects/buildable_object.h"

#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<BuildableGridObject, BuildableEdgeObject, BuildableCornerObject, BuildableFreeObject> registered;

}  // namespace
}  // namespace velkor
