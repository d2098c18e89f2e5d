/*
 * Wraps C++ functions so that scripts can call them with JSON arguments and get JSON back.
 * ScriptMethod stores the function with its parameters; on a call, SignatureOf yields the argument
 * types, Convert makes a value for each position, and Result turns what the function returns into
 * JSON. The lookup and listing helpers at the end work on any table whose entries have a name.
 */
#pragma once

#include <functional>
#include <tuple>

#include "game/mission/api/script_values.h"

namespace velkor {

class IUnit;

struct ScriptParameter {
  // Not explicit, so a bare name in a table becomes a parameter that must be given.
  ScriptParameter(const char* parameterName) : name(parameterName) {}
  ScriptParameter(const char* parameterName, Json value) : name(parameterName), fallback(std::move(value)) {}

  // Only the pointer is kept, so the text must outlive the table, as a literal does.
  const char* name;
  Json fallback;  ///< null: it must be given
};

namespace detail {

/// The argument at `index`, or what stands in for it. Only text, units and values taken as they come may be null.
const Json& ArgumentFor(const ScriptParameter& parameter, const ScriptArgs& args, int index, bool nullable);
Ref<IUnit> UnitArgument(const Json& token, const HandleTable& handles);

/// A `double` is a coordinate, and bounded as one.
template <class T>
T Convert(const ScriptParameter& parameter, const ScriptArgs& args, int index) {
  using namespace ScriptValue;
  // True for text, Json and unit references; a null for a number, a bool or an enum takes the
  // fallback or is an error.
  const Json& value = ArgumentFor(parameter, args, index, /*nullable=*/std::is_class_v<T>);
  if constexpr (std::same_as<T, double>) {
    return ToMeasure(value);
  } else if constexpr (std::same_as<T, float>) {
    return ToFloat(value);
  } else if constexpr (std::same_as<T, int>) {
    return ToInt(value);
  } else if constexpr (std::same_as<T, bool>) {
    return ToBool(value);
  } else if constexpr (std::is_enum_v<T>) {
    // The cast accepts any number, so the check for a name is what keeps values outside the enum
    // from the method.
    const auto member = static_cast<T>(ToInt(value));
    if (EnumName(member).empty()) throw MissionApiException(std::string("there is no such ") + parameter.name);
    return member;
  } else if constexpr (std::same_as<T, std::string>) {
    return value.IsNull() ? "" : ToText(value);
  } else if constexpr (std::same_as<T, Json>) {
    return value;
  } else {
    // Every other type ends here, so a new parameter type needs its own branch above unless a unit
    // reference converts to it.
    return UnitArgument(value, args.handles);
  }
}

inline Json Result(Json value, HandleTable&) { return value; }
inline Json Result(Vec3 vector, HandleTable&) { return ScriptValue::Direction(vector); }
Json Result(Ref<IUnit> unit, HandleTable& handles);

template <class... Args>
struct Signature {
  template <class Self, class Function, std::size_t... INDEX>
  static Json Call(Self& self, Function function, std::span<const ScriptParameter> parameters, const ScriptArgs& args,
                   std::index_sequence<INDEX...>) {
    // The braces make the conversions run from left to right, so the first bad argument is the one
    // reported, and all are done before the function runs. Parameters taken by reference are
    // stored as values, which live until the call is over.
    [[maybe_unused]] const std::tuple<std::decay_t<Args>...> values{
        Convert<std::decay_t<Args>>(parameters[INDEX], args, INDEX)...};
    const auto run = [&] {
      if constexpr (std::is_member_function_pointer_v<Function>) {
        return (self.*function)(std::get<INDEX>(values)...);
      } else {
        return function(std::get<INDEX>(values)...);
      }
    };
    if constexpr (std::is_void_v<decltype(run())>) {
      run();
      // A function without a result replies with null.
      return {};
    } else {
      return Result(run(), args.handles);
    }
  }

  using Indices = std::index_sequence_for<Args...>;
};

// These are declared only for decltype and need no bodies: a member taking (int, bool) yields
// Signature<int, bool>.
template <class R, class... Args>
Signature<Args...> SignatureOf(R (*)(Args...));
template <class R, class Owner, class... Args>
Signature<Args...> SignatureOf(R (Owner::*)(Args...));
template <class R, class Owner, class... Args>
Signature<Args...> SignatureOf(R (Owner::*)(Args...) const);

}  // namespace detail

/// A function of `Self` under the name by which scripts call it. Its arguments are converted by their types.
template <class Self>
struct ScriptMethod {
  template <class Function>
  ScriptMethod(const char* methodName, Function function, std::vector<ScriptParameter> parameters = {})
      : name(methodName), call([function, parameters = std::move(parameters)](Self& self, const ScriptArgs& args) {
          using Signature = decltype(detail::SignatureOf(function));
          // The lambda owns its copies of the function and the parameters, so an entry can be
          // copied freely.
          return Signature::Call(self, function, parameters, args, typename Signature::Indices{});
        }) {}

  std::string_view name;
  std::function<Json(Self&, const ScriptArgs&)> call;
};

/// The entry of that name in a table of methods, operations or groups.
const auto& FindFunction(const auto& table, std::string_view name) {
  // The result refers into the table, so the table must outlive it; do not pass a temporary.
  for (const auto& entry : table) {
    if (entry.name == name) return entry;
  }
  throw MissionApiException("unknown function");
}

Json NamesOf(const auto& table) {
  Json names = Json::Array();
  for (const auto& entry : table) names.Push(entry.name);
  return names;
}

}  // namespace velkor
