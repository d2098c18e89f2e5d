#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/scene/object.h"

namespace velkor {

/// What the engine knows of one concrete kind of object.
struct TypeInfo {
  TypeInfo(const std::type_info& type, Object* (*construct)(), void (*describe)(Object&, Fields&), int executionOrder);

  std::unique_ptr<Object> Create() const;
  const Fields& GetFields() const;

  static void Register(const TypeInfo& type);
  static const TypeInfo* Find(std::string_view name);

  std::string name;  ///< the class's name, less "velkor::"
  int executionOrder;
};

template <class T>
const TypeInfo& TypeOf() {
  constexpr int order = [] {
    if constexpr (requires { T::EXECUTION_ORDER; }) return T::EXECUTION_ORDER;
    return 0;
  }();
  static const TypeInfo type(
      typeid(T), []() -> Object* { return new T(); },
      [](Object& instance, Fields& fields) { static_cast<T&>(instance).Describe(fields); }, order);
  return type;
}

}  // namespace velkor
