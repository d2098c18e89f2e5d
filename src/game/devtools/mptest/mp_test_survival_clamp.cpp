// The survival clamp: 300 hit points more for a unit that a scenario needs alive, topped up whenever it has lost more
// than half of them, until its time is out or `survivalClampStop` gives the unit its own hit points back.

#include <fmt/format.h>

#include "engine/scene/clock.h"
#include "game/core/runtime/unit.h"
#include "game/devtools/mptest/mp_test_driver.h"
#include "game/devtools/mptest/mp_test_text.h"

namespace velkor {
namespace {

constexpr float BUFFER_HP = 300;
constexpr float TOP_UP_BELOW_HP = 150;  ///< of the buffer lost before it is filled again
constexpr float PERIOD_SECONDS = 0.25f;

}  // namespace

Task<> MpTestDriver::SurvivalClamp(Ref<IUnit> unit, float seconds) {
  if (!unit) co_return;
  survivalClampStop = false;
  const float base = unit->currentHp;
  const float buffered = base + BUFFER_HP;
  unit->currentHp = buffered;
  Log(fmt::format("KEEPALIVE armor buffer +300 (hp {:.1f} -> {:.1f})", base, buffered));
  float absorbed = 0;
  const double end = mptest::RealSinceStart() + seconds;
  while (mptest::RealSinceStart() < end && unit && unit->IsAlive() && !survivalClampStop) {
    if (unit->currentHp < buffered - TOP_UP_BELOW_HP) {
      absorbed += buffered - unit->currentHp;
      Log(fmt::format("KEEPALIVE hp {:.1f} -> {:.1f} (totalAbsorbed={:.1f})", unit->currentHp, buffered, absorbed));
      unit->currentHp = buffered;
    }
    co_await Seconds(PERIOD_SECONDS);
  }
  if (unit && !unit->IsAlive()) {
    Log("KEEPALIVE unit died anyway (one-shot past the buffer)");
  } else if (survivalClampStop && unit) {
    unit->currentHp = base;
    Log(fmt::format("KEEPALIVE buffer removed (hp -> {:.1f}, totalAbsorbed={:.1f})", base, absorbed));
  }
}

}  // namespace velkor
