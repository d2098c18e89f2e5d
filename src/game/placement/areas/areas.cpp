/*
 * Registers GridModifierSO with the scene system during static initialisation.
 */
#include "engine/scene/register.h"
#include "game/placement/areas/grid_modifier_so.h"

namespace velkor {
namespace {

const RegisterTypes<GridModifierSO> registered;

}  // namespace
}  // namespace velkor
