/*
 * A countdown in Update spawns copies of the effect, and a listener on each distinct copy counts
 * its disabling. The counts are of events, not copies: one copy used five times adds five to both.
 */
#include "game/devtools/gallery/pool_return_readout.h"

#include <algorithm>

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/weapons/effects/effect_timers.h"

namespace velkor {
namespace {
const RegisterTypes<PoolReturnReadout> registered;
}  // namespace

void PoolReturnReadout::Describe(Fields& fields) { VELKOR_FIELDS(fields, effect, text, interval); }

void PoolReturnReadout::Update() {
  _untilNext -= Time::Delta();
  if (_untilNext > 0 || !effect) return;
  // Set before the spawn is checked, so a spawn that yields nothing waits a full interval too.
  _untilNext = interval;
  const auto copy = MyPoolManager::Spawn(effect, Position());
  if (!copy) return;
  ++_spawned;
  // The pool hands the same copies out again: each is listened to once.
  if (std::ranges::count(_heard, copy) == 0) {
    _heard.push_back(copy);
    Listen(copy->onDisableCallback, [this] {
      ++_returned;
      Show();
    });
  }
  Show();
}

void PoolReturnReadout::Show() const {
  if (text) text->SetText(fmt::format("Puffs out {}  back in the pool {}", _spawned, _returned));
}

}  // namespace velkor
