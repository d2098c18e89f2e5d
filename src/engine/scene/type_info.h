#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/scene/object.h"

namespace velkor {

/// How a kind of asset with a file format of its own is read.
struct AssetFormat {
  std::string_view suffix;
  void (*load)(Object& asset, std::string bytes) = nullptr;
  void (*loadPlaceholder)(Object& asset) = nullptr;
  std::size_t headBytes = std::string::npos;  ///< how much of the file `load` is given: all of it unless the kind says
};

/// What the engine knows of one concrete kind of object.
struct TypeInfo {
  TypeInfo(const std::type_info& type, Object* (*construct)(), void (*describe)(Object&, Fields&), int executionOrder,
           const AssetFormat& format);

  std::unique_ptr<Object> Create() const;
  const Fields& GetFields() const;

  static void Register(const TypeInfo& type);
  static const TypeInfo* Find(std::string_view name);

  std::string name;  ///< the class's name, less "velkor::"
  int executionOrder;
  AssetFormat format;

  // Learnt while the program runs.
  mutable unsigned unusedHooks = 0;
  mutable std::vector<signed char> testAnswers;

 private:
  Object* (*_construct)();
  void (*_describe)(Object&, Fields&);
  mutable const Fields* _fields = nullptr;
};

namespace detail {

template <class T>
constexpr int ExecutionOrderOf() {
  if constexpr (requires { T::EXECUTION_ORDER; }) return T::EXECUTION_ORDER;
  return 0;
}

template <class T>
AssetFormat FormatOf() {
  AssetFormat format;
  if constexpr (requires(T& asset, std::string bytes) { asset.LoadFile(std::move(bytes)); }) {
    format.suffix = T::FILE_SUFFIX;
    // A kind that keeps the bytes can take them rather than copy them; one that only reads them is passed a reference.
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    format.load = [](Object& asset, std::string bytes) { static_cast<T&>(asset).LoadFile(std::move(bytes)); };
  }
  if constexpr (requires { T::FILE_HEAD_BYTES; }) format.headBytes = T::FILE_HEAD_BYTES;
  if constexpr (requires(T& asset) { asset.LoadPlaceholder(); }) {
    format.loadPlaceholder = [](Object& asset) { static_cast<T&>(asset).LoadPlaceholder(); };
  }
  return format;
}

}  // namespace detail

template <class T>
const TypeInfo& TypeOf() {
  // Never freed: objects may ask for their type while the program ends.
  static const TypeInfo* const type = new TypeInfo(
      typeid(T), []() -> Object* { return new T(); },
      [](Object& instance, Fields& fields) { static_cast<T&>(instance).Describe(fields); },
      detail::ExecutionOrderOf<T>(), detail::FormatOf<T>());
  return *type;
}

}  // namespace velkor
