/*
 * Registers the waypoint ring's component type; its behaviour is inline.
 */
#include "game/units/ground/way_road.h"

#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<WayRoad> registered;

}  // namespace
}  // namespace velkor
