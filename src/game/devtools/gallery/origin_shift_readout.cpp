/*
 * Moves an object forward in Update and, in LateUpdate, writes its x and that of each watched
 * object, both as the scene has it and as an absolute value. Reading after the move keeps the
 * numbers of one frame together. A shift changes the scene value, while the absolute one runs on.
 */
#include "game/devtools/gallery/origin_shift_readout.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "game/core/runtime/floating_origin.h"

namespace velkor {
namespace {
const RegisterTypes<OriginShiftReadout> registered;
}  // namespace

void OriginShiftReadout::Describe(Fields& fields) { VELKOR_FIELDS(fields, mover, speed, watched, text); }

void OriginShiftReadout::Awake() { FloatingOrigin::Bootstrap(); }

void OriginShiftReadout::Update() {
  if (mover) mover->Move(mover->Forward() * (speed * Time::Delta()));
}

void OriginShiftReadout::LateUpdate() {
  if (!text) return;
  std::string lines = fmt::format("shifts {}", FloatingOrigin::ShiftCount());
  if (mover)
    lines += fmt::format("   camera x: scene {:.0f}, world {:.0f}", mover->Position().x,
                         FloatingOrigin::ToAbsolute(mover->Position()).x);
  for (const auto object : watched) {
    // Empty entries are skipped, so an object may vanish while it is being watched.
    if (!object) continue;
    lines += fmt::format("\n{}: scene x {:.0f}, world x {:.0f}", object->Name(), object->Position().x,
                         FloatingOrigin::ToAbsolute(object->Position()).x);
  }
  text->SetText(lines);
}

}  // namespace velkor
