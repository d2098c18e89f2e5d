/*
 * Registers `TextTab` with the scene system; its behaviour comes from `BaseTab`.
 */
#include "game/backend/ui/base_tab.h"

#include "engine/scene/register.h"

namespace velkor::backend {
namespace {

const RegisterTypes<TextTab> registered;

}  // namespace
}  // namespace velkor::backend
