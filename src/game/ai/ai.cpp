/*
 * Finds a gunner's unit as it awakes, keeping one already set, and registers the aircraft gunner
 * type.
 */
#include "game/ai/ai.h"

#include "engine/scene/register.h"
#include "game/core/runtime/unit.h"

namespace velkor {
namespace {
const RegisterTypes<AiAirUnit> registered;
}  // namespace

void Ai::Describe(Fields& fields) { VELKOR_FIELDS(fields, parent); }

void Ai::Awake() {
  if (!parent) parent = Node().GetComponentInParent<IUnit>();
}

}  // namespace velkor
