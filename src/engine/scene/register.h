#pragma once

#include "engine/scene/fields.h"
#include "engine/scene/type_info.h"

namespace velkor {

/// Lets content name these components and data assets. One in each .cpp, in its anonymous namespace:
///
///     const RegisterTypes<DamageSmoke> registered;
template <class... T>
struct RegisterTypes {
  RegisterTypes() { (TypeInfo::Register(TypeOf<T>()), ...); }
};

}  // namespace velkor
