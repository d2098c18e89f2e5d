/*
 * Registers both heat-map types during static initialization, through one constant of namespace
 * scope.
 */
#include "engine/scene/register.h"
#include "game/placement/heatmap/grid_heat_map.h"
#include "game/placement/heatmap/grid_heat_map_manager.h"

namespace velkor {
namespace {

const RegisterTypes<GridHeatMap, GridHeatMapManager> registered;

}  // namespace
}  // namespace velkor
