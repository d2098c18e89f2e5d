#include "engine/scene/register.h"
#include "game/placement/areas/grid_area_disabler_manager.h"
#include "game/placement/areas/grid_area_enabler_manager.h"
#include "game/placement/areas/grid_modifier_so.h"

namespace velkor {
namespace {

const RegisterTypes<GridModifierSO, GridAreaDisablerManager, GridAreaEnablerManager> registered;

}  // namespace
}  // namespace velkor
