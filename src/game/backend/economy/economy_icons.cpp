/*
 * Registers the item, currency and calendar icon classes during static initialisation.
 */
#include "game/backend/economy/economy_icons.h"

#include "engine/scene/register.h"

namespace velkor::backend {
namespace {
const RegisterTypes<ItemsIcons, CurrencyIcons, CalendarIcons> registered;
}  // namespace
}  // namespace velkor::backend
