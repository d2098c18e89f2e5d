/*
 * Registers the ground grid's editor marker component during static initialisation.
 */
#include "game/placement/visuals/editor_grid_visual_handler_xz.h"

#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<EditorGridVisualHandlerXZ> registered;

}  // namespace
}  // namespace velkor
