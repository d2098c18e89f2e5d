#include "game/audio/guns/turret_single_sound.h"

#include "engine/scene/register.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/effects/sound_set.h"
#include "game/weapons/guns/turret.h"

namespace velkor {
namespace {
const RegisterTypes<TurretSingleSound> registered;
}  // namespace

void TurretSingleSound::Describe(Fields& fields) { VELKOR_FIELDS(fields, turret, firingSounds); }

void TurretSingleSound::Awake() {
  if (!turret) turret = Node().GetComponentInParent<Turret>();
  if (turret) Listen(turret->fired, &TurretSingleSound::RegisterFiringSound);
}

void TurretSingleSound::RegisterFiringSound() {
  if (turret) PlaySoundSet(firingSounds, turret->Muzzle().Position(), turret->Unit());
}

}  // namespace velkor
