/*
 * Registers the wall grid system and its marker during static initialisation.
 */
#include "game/placement/vertical/tessarel_xy.h"

#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<TessarelXY, EditorGridVisualHandlerXY> registered;

}  // namespace
}  // namespace velkor
