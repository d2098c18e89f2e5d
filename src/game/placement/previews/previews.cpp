/*
 * Registers the four preview components with the engine's scene types as one static object during
 * start-up.
 */
#include "engine/scene/register.h"
#include "game/placement/previews/buildable_object_ghosts.h"

namespace velkor {
namespace {

const RegisterTypes<BuildableGridObjectGhost, BuildableEdgeObjectGhost, BuildableCornerObjectGhost,
                    BuildableFreeObjectGhost>
    registered;

}  // namespace
}  // namespace velkor
