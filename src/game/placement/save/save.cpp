/*
 * Registers the save and load component with the engine's scene types.
 */
#include "engine/scene/register.h"
#include "game/placement/save/grid_save_and_load_manager.h"

namespace velkor {
namespace {

const RegisterTypes<GridSaveAndLoadManager> registered;

}  // namespace
}  // namespace velkor
