/*
 * Chooses the value that each argument of a script method is converted from, and carries units
 * across as handles.
 */
#include "game/mission/api/script_methods.h"

#include "game/core/runtime/unit.h"

namespace velkor::detail {

const Json& ArgumentFor(const ScriptParameter& parameter, const ScriptArgs& args, int index, bool nullable) {
  // An explicit null is passed on where the type allows it; an argument left off the end takes the
  // fallback.
  if (!args[index].IsNull() || (nullable && index < args.Count())) return args[index];
  if (!parameter.fallback.IsNull()) return parameter.fallback;
  throw MissionApiException(fmt::format("argument {} ({}) is missing", index + 1, parameter.name));
}

Ref<IUnit> UnitArgument(const Json& token, const HandleTable& handles) {
  // No unit and a destroyed unit both arrive as an empty reference; only a live object of another
  // kind is an error.
  if (token.IsNull() || handles.Find(HandleTable::HandleNumber(token)).WasDestroyed()) return {};
  if (const auto unit = handles.Resolve<Object>(token).As<IUnit>()) return unit;
  throw MissionApiException("wrong kind of handle");
}

Json Result(Ref<IUnit> unit, HandleTable& handles) { return handles.HandleToken(unit); }

}  // namespace velkor::detail
