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
#include "engine/scene/asset.h"
#include "engine/scene/layers.h"

/// Lists members as fields under their own names, less a leading underscore:
///
///     void DamageSmoke::Describe(Fields& fields) { VELKOR_FIELDS(fields, startHealth, maxRate, smoke); }
#define VELKOR_FIELDS(fields, ...) (fields).AddAll(#__VA_ARGS__, __VA_ARGS__)

namespace velkor {

class Component;
class FieldReader;
class FieldWriter;
class RefMap;

/// A value that content may not have. Whoever loads the file adds its name.
struct FieldError : std::runtime_error {
  FieldError(std::string_view field, std::string_view problem);

  std::string field;
  std::string problem;
};

/// How values of one C++ type are read, written and copied.
struct FieldType {
  void (*read)(void* value, const Json& json, FieldReader& reader);
  Json (*write)(const void* value, FieldWriter& writer);
  void (*copy)(void* to, const void* from, const RefMap& copies);
};

/// Specialise it, with the three functions of `FieldType`, to make another type usable as a field. Already usable:
/// bool, numbers, string, Json, scoped enums (by name), vectors, Quat (Euler angles), Color, Rect, Bounds, Curve,
/// Gradient, LayerMask, Ref, any struct with a `Describe`, and vector, array, optional and map (by string) of these.
template <class T>
struct FieldTraits;

template <class T>
inline constexpr FieldType FIELD_TYPE{&FieldTraits<T>::Read, &FieldTraits<T>::Write, &FieldTraits<T>::Copy};

/// Reads values, knowing where in which file it is and what references mean there.
class FieldReader {
 public:
  virtual ~FieldReader() = default;

  /// Reads a part of the current value. The key or index goes into the text of any error.
  void ReadMember(std::string_view key, void* value, const FieldType& type, const Json& json);
  void ReadItem(int index, void* value, const FieldType& type, const Json& json);

  /// Throws a `FieldError` for the current value.
  [[noreturn]] void Fail(std::string_view problem) const;
  [[noreturn]] void FailAt(std::string_view key, std::string_view problem);

  // These fail for another kind of value, or another number of items than `count` if that is given.
  std::span<const Json> ItemsOf(const Json& json, int count = -1) const;
  std::span<const Json::Member> MembersOf(const Json& json) const;

  /// Every object that one reference names. This reader knows assets and templates, but no "#...".
  virtual std::vector<ObjectId> Resolve(const Json& json, const detail::RefTarget& target);

 protected:
  struct Step {
    std::string_view key;
    int index = -1;
  };

  void ReadAt(Step step, void* value, const FieldType& type, const Json& json);
  std::string PathText() const;

  std::vector<Step> _path;
};

/// Turns references back into text.
class FieldWriter {
 public:
  virtual ~FieldWriter() = default;

  /// This writer knows assets and templates; anything else is null.
  virtual Json WriteRef(ObjectId id);
};

/// Which copy stands for which original while a tree is being copied.
class RefMap {
 public:
  void Add(ObjectId original, ObjectId copy);
  void Clear();

  /// What lies outside the tree stands for itself.
  ObjectId operator[](ObjectId original) const;

 private:
  struct Entry {
    std::uint32_t generation = 0;
    ObjectId copy;
  };

  std::vector<Entry> _byIndex;
  std::vector<std::uint32_t> _used;
};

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

  static Fields Of(Object& instance, void (*describe)(Object&, Fields&)) {
    Fields fields(&instance);
    describe(instance, fields);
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

#include "engine/scene/field_traits.h"  // IWYU pragma: export
