/*
 * Keeps the guidance mode chosen for a seat and steps it round a fixed ring, passing over modes
 * that are not on offer.
 */
#include "game/weapons/missiles/missile_mode_selector.h"

#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<MissileModeSelector> registered;

MissileMode After(MissileMode mode) {
  switch (mode) {
    case MissileMode::Laser: return MissileMode::Homing;
    case MissileMode::Homing: return MissileMode::Manual;
    case MissileMode::Manual: return MissileMode::Laser;
    case MissileMode::Unguided: break;
  }
  return mode;
}

}  // namespace

void MissileModeSelector::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, used, useHoming, useManual, useLaser, currentMode);
}

bool MissileModeSelector::Offers(MissileMode mode) const {
  return (mode == MissileMode::Laser && useLaser) || (mode == MissileMode::Homing && useHoming) ||
         (mode == MissileMode::Manual && useManual);
}

void MissileModeSelector::SelectNextMode() {
  // With homing current and manual not offered, laser is tried next. If nothing else is offered,
  // the ring leads back to the current mode; Unguided follows itself and so stays.
  MissileMode next = After(currentMode);
  while (next != currentMode && !Offers(next)) next = After(next);
  currentMode = next;
}

}  // namespace velkor
