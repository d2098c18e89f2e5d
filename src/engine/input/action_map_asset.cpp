/*
 * Describes the fields of an action map asset and checks its bindings, so that the asset can be
 * loaded as data.
 */
#include "engine/input/action_map_asset.h"

#include "engine/input/binding.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {
const RegisterTypes<ActionMapAsset> registered;
}  // namespace

void BindingDefinition::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, path, negative, positive, up, down, left, right, normalize, modifier, scale, interaction);
}

void ActionDefinition::Describe(Fields& fields) { VELKOR_FIELDS(fields, kind, interaction, bindings); }

void ActionMapAsset::Describe(Fields& fields) { VELKOR_FIELDS(fields, actions); }

void ActionMapAsset::Validate() const {
  for (const auto& [name, action] : actions) {
    for (const BindingDefinition& definition : action.bindings) {
      // Built as `InputAction` would build it, with the action's interaction, and then discarded:
      // only the construction matters.
      [[maybe_unused]] const Binding lookedUp(definition, action.interaction);
    }
  }
}

}  // namespace velkor
