/*
 * Registers the settings asset, names its fields and refuses any rule whose layer is out of range.
 */
#include "engine/physics/physics_settings.h"

#include "engine/scene/register.h"

namespace velkor {
namespace {
const RegisterTypes<PhysicsSettings> registered;
}  // namespace

void PhysicsSettings::LayerRule::Describe(Fields& fields) { VELKOR_FIELDS(fields, layer, ignores); }

void PhysicsSettings::Describe(Fields& fields) { VELKOR_FIELDS(fields, gravity, layers); }

void PhysicsSettings::Validate() const {
  for (const LayerRule& rule : layers) {
    // Both ends are checked: -1 throws, while 0 and `LAYER_COUNT - 1` pass.
    if (rule.layer < 0 || rule.layer >= LAYER_COUNT) throw FieldError("layers", "a layer must be in 0..31");
  }
}

}  // namespace velkor
