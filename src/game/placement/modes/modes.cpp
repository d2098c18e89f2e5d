/*
 * Hands the destroyer, selector and mover component types to the scene's registry through a
 * constant built during static initialisation.
 */
#include "engine/scene/register.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/modes/buildable_object_mover.h"
#include "game/placement/modes/buildable_object_selector.h"

namespace velkor {
namespace {

const RegisterTypes<BuildableObjectDestroyer, BuildableObjectSelector, BuildableObjectMover> registered;

}  // namespace
}  // namespace velkor
