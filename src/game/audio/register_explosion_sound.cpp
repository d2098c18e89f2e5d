#include "engine/scene/component.h"
#include "engine/scene/register.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/effects/sound_set.h"

namespace velkor {

/// Lets a bang be heard from its object each time that it is switched on.
class RegisterExplosionSound final : public Component {
 public:
  Ref<SoundSet> soundSet;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, soundSet); }

 private:
  void OnEnable() override { PlaySoundSet(soundSet, Position(), {}); }
};

namespace {
const RegisterTypes<RegisterExplosionSound> registered;
}  // namespace

}  // namespace velkor
