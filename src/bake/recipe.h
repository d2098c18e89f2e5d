#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/enum_names.h"
#include "engine/base/json.h"
#include "engine/base/vector.h"

namespace velkor::bake {

/// Why something cannot be baked. The text names the file, and the field if there is one.
struct BakeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// A place in a recipe: the whole of it, a field, or a field that is not there. Cheap to copy.
///
///     const float span = recipe["wing"]["span"].Float();  // required
///     const int ribs = recipe["wing"]["ribs"].Int(8);     // optional
///
/// It remembers which fields were asked for, so that those nobody knows can be refused afterwards.
class Recipe {
 public:
  Recipe(std::string file, Json json);

  /// Whether there is a value here.
  explicit operator bool() const { return !_value->IsNull(); }

  Recipe operator[](std::string_view key) const;
  Recipe operator[](int index) const;

  /// Both are empty for a missing field. `Members` counts as asking for every one.
  std::vector<Recipe> Items() const;
  std::vector<std::pair<std::string, Recipe>> Members() const;

  // Without a fallback the field is required. A value of the wrong kind is an error either way.
  bool Bool() const;
  int Int() const;
  float Float() const;
  std::string String() const;
  Vec2 Vector2() const;
  Vec3 Vector3() const;
  Color Colour() const;  ///< "#RRGGBB" and the like, or [r, g, b] or [r, g, b, a] in 0..1
  std::vector<float> Floats() const;
  bool Bool(bool fallback) const { return *this ? Bool() : fallback; }
  int Int(int fallback) const { return *this ? Int() : fallback; }
  float Float(float fallback) const { return *this ? Float() : fallback; }
  std::string String(std::string_view fallback) const { return *this ? String() : std::string(fallback); }
  Vec2 Vector2(Vec2 fallback) const { return *this ? Vector2() : fallback; }
  Vec3 Vector3(Vec3 fallback) const { return *this ? Vector3() : fallback; }
  Color Colour(Color fallback) const { return *this ? Colour() : fallback; }

  /// The position of the text among `names`.
  int Choice(std::span<const std::string_view> names) const;
  int Choice(std::initializer_list<std::string_view> names) const { return Choice(std::span(names)); }

  /// The value of a scoped enum that has this name, in any case.
  template <class E>
  E Enum() const {
    return static_cast<E>(Choice(ENUM_NAMES<E>));
  }
  template <class E>
  E Enum(E fallback) const {
    return *this ? Enum<E>() : fallback;
  }

  /// The value as it stands, to test its kind or to pass it on. Nothing inside it counts as asked for or as unknown.
  const Json& Raw() const { return *_value; }

  /// Throws a BakeError that names the file and this field.
  [[noreturn]] void Fail(std::string_view problem) const;
  void Require(bool condition, std::string_view problem) const {
    if (!condition) Fail(problem);
  }

  /// Fails at the first field that nobody asked for, in any object from here down that was looked into.
  void RefuseUnknownFields() const;

 private:
  struct Document;

  Recipe Child(const Json& value, std::string path) const;
  void Expect(bool isRightKind, std::string_view kind) const;

  std::shared_ptr<Document> _document;
  const Json* _value;
  std::string _path;
};

}  // namespace velkor::bake
