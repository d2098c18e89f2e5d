#pragma once

#include <array>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/curve.h"
#include "engine/base/enum_names.h"
#include "engine/base/geometry.h"
#include "engine/base/json.h"
#include "engine/scene/ref.h"

/// Lists members as fields under their own names, less a leading underscore:
///
///     void DamageSmoke::Describe(Fields& fields) { VELKOR_FIELDS(fields, startHealth, maxRate, smoke); }
#define VELKOR_FIELDS(fields, ...) (fields).AddAll(#__VA_ARGS__, __VA_ARGS__)

namespace velkor {

class FieldReader;
class FieldWriter;
class RefMap;

/// A value that content may not have. Whoever loads the file adds its name.
struct FieldError : std::runtime_error {
  FieldError(std::string_view field, std::string_view problem);
};

/// How values of one C++ type are read, written and copied.
struct FieldType {
  void (*read)(void* value, const Json& json, FieldReader& reader);
  Json (*write)(const void* value, FieldWriter& writer);
  void (*copy)(void* to, const void* from, const RefMap& copies);
};

/// Specialise it, with the three functions of `FieldType`, to make another type usable as a field. Already usable: bool,
/// numbers, string, Json, scoped enums (by name), vectors, Quat (Euler angles), Color, Rect, Bounds, Curve, Gradient,
/// LayerMask, Ref, any struct with a `Describe`, and vector, array, optional and map (by string) of these.
template <class T>
struct FieldTraits;

template <class T>
inline constexpr FieldType FIELD_TYPE{&FieldTraits<T>::Read, &FieldTraits<T>::Write, &FieldTraits<T>::Copy};

/// The tunable fields of one type. The one list serves loading, saving, validation and cloning.
class Fields {
 public:
  struct Field {
    std::string_view name;
    std::ptrdiff_t offset;
    const FieldType* type;
  };

  template <class T>
  static Fields Of(T& instance) {
    Fields fields(&instance);
    instance.Describe(fields);
    return fields;
  }

  /// `name` must be a literal, and `member` a member of the object that is being described.
  template <class T>
  void Add(std::string_view name, T& member) {
    Add(name, &member, FIELD_TYPE<T>);
  }

  template <class... T>
  void AddAll(std::string_view names, T&... members) {
    (Add(TakeName(names), &members, FIELD_TYPE<T>), ...);
  }

  std::span<const Field> All() const { return _fields; }

  /// Sets the fields that `json` names; an unknown name is an error.
  void Read(void* instance, const Json& json, FieldReader& reader) const;
  Json Write(const void* instance, FieldWriter& writer) const;
  void Copy(void* to, const void* from, const RefMap& copies) const;

 private:
  explicit Fields(const void* instance) : _instance(instance) {}
  void Add(std::string_view name, const void* member, const FieldType& type);
  static std::string_view TakeName(std::string_view& names);

  const void* _instance;
  std::vector<Field> _fields;
};

}  // namespace velkor
