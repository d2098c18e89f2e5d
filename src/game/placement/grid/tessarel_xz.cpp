/*
 * Registers TessarelXZ as a scene type through one static object.
 */
#include "game/placement/grid/tessarel_xz.h"

#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<TessarelXZ> registered;

}  // namespace
}  // namespace velkor
